/*
 * Tests the opening of a session: where the connection values come from (command line, settings
 * file or access dialog), what a failed or incomplete opening does, the statistics database's
 * time-out, the workstation name and toolbar style, and the server date and date-text parsing. The
 * Sesion fixture replaces the lookup-service hooks with recorders so tests can check what was
 * pointed at and which catalogs were written. Most tests call AbreSesion and then inspect globals
 * such as gBaseDatos, gCaja and gTimeOut. abreYTermina gathers the checks for an opening that must
 * end the program.
 */
#include "BaseSesion.h"

#include "platform/Dialogos.h"
#include "platform/Utiles.h"
#include "reportes/MotorReportes.h"
#include "db/ado/BackendSQLite.h"
#include "session/Estadisticas.h"
#include "session/Formatos.h"
#include "session/Sesion.h"

#include <QFile>

namespace {

class Sesion : public BaseSesion {
protected:
    void SetUp() override {
        BaseSesion::SetUp();
        EnlaceConsultas& e = enlaceConsultas();
        // Each call is recorded as "cadena|SI|ruta" or "cadena|NO|ruta", so one string comparison
        // checks all three arguments.
        e.apunta = [this](const QString& cadena, bool usar, const QString& ruta) {
            apuntadas << cadena + QStringLiteral("|") + (usar ? "SI" : "NO") + QStringLiteral("|") + ruta;
        };
        // A real file is written, so a later opening finds the catalog present;
        // SegundaLlamadaNoReconectaNiReleeLaLinea relies on this to expect a single write.
        e.creaMascaraConsultas = [this](const QString& ruta) {
            catalogosEscritos << ruta;
            QFile f(ruta);
            if (f.open(QIODevice::WriteOnly)) f.write("catalogo");
        };
    }
    void TearDown() override {
        // Clearing the hooks keeps recorders that capture this fixture's members from being called
        // after it is gone.
        enlaceConsultas() = {};
        BaseSesion::TearDown();
    }

    // The opening must end the program: FinPrograma, once.
    void abreYTermina(bool usaIni, const QString& linea) {
        // The end of the program shows as a FinPrograma exception, and entorno.salida.llamadas
        // must count exactly one exit request.
        EXPECT_THROW(AbreSesion(usaIni, linea), FinPrograma) << linea.toStdString();
        EXPECT_EQ(entorno.salida.llamadas, 1);
        EXPECT_FALSE(gBaseDatos().gOpenFlag);
        // An empty pointing list, report connection and settings table show that no step after the
        // failed connection ran.
        EXPECT_TRUE(apuntadas.isEmpty());
        EXPECT_TRUE(gConexionReportes.isEmpty());
        EXPECT_TRUE(gTablaConfiguracion.isEmpty());   // no settings loaded
    }

    // Reads one column of the TIMEOUT row straight from the statistics database file, independent
    // of the session's own connection to it.
    QVariant estadistica(const QString& columna) const {
        return valorEn(archivoEstadisticas,
                       QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"));
    }

    QStringList apuntadas;
    QStringList catalogosEscritos;
};

TEST_F(Sesion, AbreLaBaseDemoDesdeLaLineaDeComando) {
    QString cadena;
    std::int32_t cursor = 3;
    AbreSesion(false,
               " ; @server=SQLITE; @dbname=" + archivoBase +
                   "; @usuario=demo; @Password=; @ParametroAdicional=P1; omra@ ; @UsuarioLogeado = juan; @Caja=2; "
                   "@Menu=M;",
               cadena, cursor);
    DB_Dll& b = gBaseDatos();
    ASSERT_TRUE(b.gOpenFlag);
    EXPECT_EQ(b.gServidor, "SQLITE");
    EXPECT_EQ(b.gDBName, archivoBase);
    EXPECT_EQ(b.gUsuario, "demo");
    // For the SQLite server the caller's empty connection string stays empty, unlike the Oracle
    // case in MarcaDeOracle.
    EXPECT_TRUE(cadena.isEmpty());

    EXPECT_EQ(gPuesto, "PUESTO1|OPERADOR");
    EXPECT_EQ(gFlatToolbars.toDouble(), 1.0);
    EXPECT_EQ(gParametroAdicional, "P1");
    EXPECT_EQ(gMenu, "M");
    EXPECT_EQ(gCaja, "2");
    EXPECT_EQ(gUsuarioLogeado, "demo");   // the connection's user, not "juan"
    EXPECT_EQ(gConexionReportes, "DSN=" + archivoBase + "; UID=demo");
    EXPECT_EQ(gArchivoAyuda, entorno.carpeta() + "htmlhelp/omraveltix.chm");
    EXPECT_EQ(reportes::MotorReportes::instancia().CarpetaAplicacion(), entorno.carpeta());

    // Time-out from the statistics database: missing, so written back as 0
    // and 360 used; read uncommitted on the main connection.
    EXPECT_TRUE(gBaseEstadisticas().gOpenFlag);
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(b.gCnn().CommandTimeout, 360);
    EXPECT_EQ(b.gCnn().IsolationLevel, 256);
    EXPECT_EQ(estadistica("VALOR"), "0");
    EXPECT_EQ(estadistica("Grupo"), "BaseDeDatos");

    // The lookup service is pointed at the connection and its catalog written.
    const QString catalogo = entorno.carpeta() + "consultas.kvx";
    // The lookup service gets the main connection's full string with usar true, and a catalog path
    // inside the application folder.
    EXPECT_EQ(apuntadas, QStringList{b.gConnString + "|SI|" + catalogo});
    EXPECT_EQ(catalogosEscritos, QStringList{catalogo});

    // One access-log row, with the task of the demo user's menu entry.
    EXPECT_EQ(valor(b, "SELECT COUNT(*) FROM Control_Acceso").toInt(), 1);
    // The fields are joined with "|" so one comparison checks the whole row; Usuario is stored
    // upper-case while NombreUsuario keeps the case it was given.
    EXPECT_EQ(valor(b, "SELECT Maquina || '|' || Usuario || '|' || Formulario || '|' || Tarea || '|' || "
                       "NombreUsuario FROM Control_Acceso"),
              "PUESTO1|DEMO|LX_TRANSP|REPORTE DE CHOFERES|demo");

    // Settings of the demo company loaded.
    EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(gCantidadDecimales, "2");
    EXPECT_EQ(gColorFondo, 12648447);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_EQ(entorno.salida.llamadas, 0);
}

TEST_F(Sesion, LosSinonimosTomanLaConfiguracionCargada) {
    {
        // This separate connection edits the demo database before the session opens, and is scoped
        // so it is gone before AbreSesion runs.
        ado::Connection c;
        c.Open("PROVIDER=SQLOLEDB;Server=SQLITE;Database =" + archivoBase + ";");
        c.Execute("UPDATE TA_CONFIGURACION SET VALOR = 'si' WHERE CLAVE = 'SS_CONFIDENCIALIDAD'");
        c.Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SS_EXENTOS_DEPOSITO', 'stock; ventas')");
    }
    AbreSesion(false, lineaDemo());
    const FuenteSinonimos& f = fuenteSinonimos();
    // Both callbacks must be set after the opening and must read the values just written: "si"
    // turns confidentiality on, and "stock; ventas" splits on ";" with blanks trimmed.
    ASSERT_TRUE(f.confidencialidad && f.exenciones);
    EXPECT_TRUE(f.confidencialidad());
    EXPECT_EQ(f.exenciones().deposito, QStringList({"stock", "ventas"}));
    EXPECT_TRUE(f.exenciones().familias.isEmpty());
}

TEST_F(Sesion, SegundaLlamadaNoReconectaNiReleeLaLinea) {
    AbreSesion(false, lineaDemo("@Caja=2;"));
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    // These changes come after the first opening, so the state of each one after the second
    // opening shows whether that step ran again.
    ejecuta(gBaseEstadisticas(), "UPDATE TA_CONFIGURACION SET VALOR = '120' WHERE CLAVE = 'TIMEOUT'");
    gBaseDatos().gCnn().CommandTimeout = 77;
    gConexionReportes.clear();
    gCantidadDecimales.clear();

    // A different server, database and cash box, none of which may replace the values of the first
    // opening.
    AbreSesion(false, "@server=SQLITE; @dbname=otra.db; @usuario=otro; @Caja=9;");
    EXPECT_EQ(gBaseDatos().gDBName, archivoBase);
    EXPECT_EQ(gCaja, "2");
    EXPECT_EQ(gTimeOut, 360);                          // statistics not read again
    EXPECT_EQ(gBaseDatos().gCnn().CommandTimeout, 77);   // time-out not applied again
    // This was cleared above, so finding it here shows it was rebuilt from the unchanged
    // connection.
    EXPECT_EQ(gConexionReportes, "DSN=" + archivoBase + "; UID=demo");
    EXPECT_EQ(gCantidadDecimales, "2");                // settings reloaded
    // Pointing happens on every opening, while the catalog is written only when it is missing.
    EXPECT_EQ(apuntadas.size(), 2);
    EXPECT_EQ(catalogosEscritos.size(), 1);            // the catalog exists now
    EXPECT_EQ(valor(gBaseDatos(), "SELECT COUNT(*) FROM Control_Acceso").toInt(), 2);   // another access
}

TEST_F(Sesion, TiempoDeEsperaDeLaBaseDeEstadisticas) {
    // Each case gives the stored text, the time-out used and the value left behind. 12.5 gives 12
    // and 13.5 gives 14, so halves go to the even number. 40000 falls back to 360 but stays
    // stored, " 30 seg" uses its leading number, and a missing or non-numeric value is written
    // back as 0.
    const struct {
        const char* guardado;   // nullptr: no row
        int tiempo;
        const char* queda;
    } casos[] = {
        {"120", 120, "120"}, {nullptr, 360, "0"},       {"0", 360, "0"},     {"12.5", 12, "12.5"},
        {"13.5", 14, "13.5"}, {"40000", 360, "40000"}, {"abc", 360, "0"}, {" 30 seg", 30, " 30 seg"},
    };
    // The main connection opens once; the statistics connection is reopened for each case so that
    // each case reads only its own row.
    conectaPrincipal();
    for (const auto& c : casos) {
        conectaEstadisticas();
        ejecuta(gBaseEstadisticas(), "DELETE FROM TA_CONFIGURACION");
        if (c.guardado)
            ejecuta(gBaseEstadisticas(),
                    QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('TIMEOUT', '%1', 'X')")
                        .arg(c.guardado));
        // Only the statistics step runs here, not the whole opening.
        AbreConexionEstadisticas();
        EXPECT_TRUE(gBaseEstadisticas().gOpenFlag);
        EXPECT_EQ(gTimeOut, c.tiempo) << (c.guardado ? c.guardado : "(none)");
        EXPECT_EQ(estadistica("VALOR"), c.queda) << (c.guardado ? c.guardado : "(none)");
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Sesion, EstadisticasInalcanzablesSinMensaje) {
    // With the statistics file gone the opening still succeeds without a message, using the
    // default of 360.
    QFile::remove(archivoEstadisticas);
    AbreSesion(false, lineaDemo());
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_FALSE(gBaseEstadisticas().gOpenFlag);
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(gBaseDatos().gCnn().CommandTimeout, 360);
    EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Sesion, SinConexionTerminaElPrograma) {
    // The only answer given is to the retry question; "No" ends the program without the access
    // dialog being shown.
    entorno.dialogos.respuestas = {Respuesta::No};   // "try again?" after the failure
    abreYTermina(false, "@server=SQLITE; @dbname=" + entorno.archivo("no_esta.db") + "; @usuario=demo;");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(dialogoAcceso.veces, 0);
}

TEST_F(Sesion, DatosIncompletosPidenLaConexion) {
    // A settings file that would connect: not read without UsaArchivoIni.
    entorno.escribe("ZQ500mk.INI", ("[PUESTO1|OPERADORBaseDeDatos]\r\nServidor=SQLITE\r\nDbName=" + archivoBase +
                                    "\r\n")
                                       .toUtf8());
    // Each line lacks something needed to connect, so the access dialog is asked for once before
    // the program ends; the settings file is ignored because usaIni is false.
    const char* lineas[] = {
        "",                                           // the report window's call
        "@server=#; @dbname=XE; @usuario=scott;",      // the Oracle marker alone
        "@server=SQLITE; @dbname=x.db; @usuario= ;",   // no user
        "@dbname=x.db; @usuario=ana;",                 // no server
    };
    for (const char* linea : lineas) {
        // These resets put each line back to a disconnected start, with its own exit and dialog
        // counts.
        reiniciaBasesDatos();
        entorno.salida.llamadas = 0;
        dialogoAcceso.veces = 0;
        abreYTermina(false, QString::fromUtf8(linea));
        EXPECT_EQ(dialogoAcceso.veces, 1) << linea;
    }
    // No line set a cash box, so it keeps its default of 1.
    EXPECT_EQ(gCaja, "1");
}

TEST_F(Sesion, MarcaDeOracle) {
    entorno.dialogos.respuestas = {Respuesta::No};
    QString cadena;
    std::int32_t cursor = 3;
    // A leading "#" marks Oracle: the rest becomes gServidor, and the other values build an Oracle
    // provider string into cadena.
    EXPECT_THROW(AbreSesion(false, "@server=#ORCL; @dbname=XE; @usuario=scott; @Password=tiger;", cadena, cursor),
                 FinPrograma);
    EXPECT_EQ(cadena, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=scott;Password=tiger;");
    EXPECT_EQ(gBaseDatos().gServidor, "ORCL");
    EXPECT_EQ(gBaseDatos().gDBName, "XE");

    // A connection string given by the caller is kept.
    reiniciaBasesDatos();
    entorno.dialogos.respuestas = {Respuesta::No};
    // A non-empty cadena from the caller is kept rather than rebuilt.
    cadena = "Provider=OraOLEDB.Oracle.1;Data Source=OTRA;";
    EXPECT_THROW(AbreSesion(false, "@server=#ORCL; @dbname=XE; @usuario=scott;", cadena, cursor), FinPrograma);
    EXPECT_EQ(cadena, "Provider=OraOLEDB.Oracle.1;Data Source=OTRA;");
}

TEST_F(Sesion, PuestoYEstiloDeBarras) {
    // The workstation is machine|user in upper case. With 30 and 29 characters it keeps 30 and 19,
    // 50 in all with the bar. FlatToolbars is 1 without a line, 0 for non-numeric text such as
    // "plano", and 2 from the leading digit of "2x".
    const struct {
        QString equipo, usuario;
        const char* ini;   // FlatToolbars line, nullptr for none
        QString puesto;
        double estilo;
    } casos[] = {
        {"pc-01", "ana", nullptr, "PC-01|ANA", 1},
        {"pc-01", "ana", "FlatToolbars=0", "PC-01|ANA", 0},
        {"pc-01", "ana", "FlatToolbars=plano", "PC-01|ANA", 0},
        {"pc-01", "ana", "FlatToolbars=2x", "PC-01|ANA", 2},
        {QString(30, 'e'), QString(29, 'u'), nullptr, QString(30, 'E') + "|" + QString(19, 'U'), 1},
    };
    for (const auto& c : casos) {
        ReiniciaVariablesSesion();
        reiniciaBasesDatos();
        entorno.ambiente.equipo = c.equipo;
        entorno.ambiente.nombreUsuario = c.usuario;
        const QString seccion = c.equipo.toUpper() + "|" + c.usuario.toUpper();
        QByteArray ini;
        // The section name is cut to 50 characters, as the workstation name is, so the long case
        // still finds its section.
        if (c.ini) ini = ("[" + seccion.left(50) + "]\r\n" + c.ini + "\r\n").toUtf8();
        entorno.escribe("ZQ500mk.INI", ini);
        EXPECT_THROW(AbreSesion(false, {}), FinPrograma);   // no connection: ends after these steps
        EXPECT_EQ(gPuesto, c.puesto);
        EXPECT_EQ(gFlatToolbars.toDouble(), c.estilo) << (c.ini ? c.ini : "");
    }
}

TEST_F(Sesion, ConexionDelArchivoDeConfiguracion) {
    const Utiles& u = utiles();
    // Writes the workstation's BaseDeDatos section. A null user or password leaves that key out,
    // while an empty one writes it blank. The "|" in "SQL|ITE" is dropped and the blanks around
    // DbName are trimmed, giving SQLITE and archivoBase.
    const auto ini = [&](const QString& usuario, const QString& password, const QString& extra = {}) {
        QString t = "[PUESTO1|OPERADORBaseDeDatos]\r\nServidor=SQL|ITE\r\nDbName= " + archivoBase + " \r\n";
        if (!usuario.isNull()) t += "Usuario=" + usuario + "\r\n";
        if (!password.isNull()) t += "UserPassWord=" + password + "\r\n";
        entorno.escribe("zq500mk.ini", (t + extra).toUtf8());
    };
    // Values stored encoded; a password with "=", ";" and "|" reaches the
    // connection whole, less its "|".
    ini(u.Codifica("demo"), u.Codifica("a=b;c|d"));
    AbreSesion(true, {});
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gServidor, "SQLITE");
    EXPECT_EQ(gBaseDatos().gDBName, archivoBase);
    EXPECT_EQ(gBaseDatos().gUsuario, "demo");
    EXPECT_EQ(gBaseDatos().gUserPassWord, "a=b;cd");
    EXPECT_EQ(gCaja, "1");
    EXPECT_EQ(gConexionReportes, "DSN=" + archivoBase + "; UID=demo");
    // What reached the backend: the whole password and no other server.
    {
        std::vector<ado::ParametrosConexion> vistos;
        // This factory records the parameters each connection receives and still returns a SQLite
        // backend, so the opening succeeds.
        ado::estableceFabricaBackend([&](const ado::ParametrosConexion& p) -> std::unique_ptr<ado::Backend> {
            vistos.push_back(p);
            return std::make_unique<ado::BackendSQLite>();
        });
        // These passwords look like connection-string syntax or quoting; each must arrive as one
        // value without changing the server or the user.
        for (const QString clave : {"p;UID=sa", "'abc", "{x}y", "}", "  b  ", "x;Server=127.0.0.1:1"}) {
            SCOPED_TRACE(clave.toStdString());
            reiniciaBasesDatos();
            vistos.clear();
            ini(u.Codifica("demo"), u.Codifica(clave));
            AbreSesion(true, {});
            ASSERT_FALSE(vistos.empty());
            EXPECT_EQ(vistos.front().servidor, "SQLITE");
            EXPECT_EQ(vistos.front().usuario, "demo");
            // Blanks at the ends of a settings-file value are not part of it.
            EXPECT_EQ(vistos.front().password, clave.trimmed());
        }
        // Restores the default factory so later tests connect normally.
        ado::estableceFabricaBackend({});
    }
    EXPECT_EQ(gParametroAdicional, "");

    // No user in the workstation's section: the installation's default user.
    reiniciaBasesDatos();
    ini({}, {});
    AbreSesion(true, {});
    // With no user keys, the installation's built-in default user is used with an empty password;
    // an [Instalacion] section can replace both.
    EXPECT_EQ(gBaseDatos().gUsuario, "Korvane");
    EXPECT_EQ(gBaseDatos().gUserPassWord, "");
    reiniciaBasesDatos();
    ini({}, {}, "[Instalacion]\r\nUsuarioPorDefecto=otro\r\nPasswordPorDefecto=" + u.Codifica("s3creta") + "\r\n");
    AbreSesion(true, {});
    EXPECT_EQ(gBaseDatos().gUsuario, "otro");
    EXPECT_EQ(gBaseDatos().gUserPassWord, "s3creta");

    // A command line wins over the settings file.
    reiniciaBasesDatos();
    // The settings file is still present, yet the command line's user and cash box are the ones
    // taken.
    AbreSesion(true, lineaDemo("@Caja=3;"));
    EXPECT_EQ(gBaseDatos().gUsuario, "demo");
    EXPECT_EQ(gCaja, "3");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

} // namespace

namespace {

class FechaServidor : public BaseSesion {};

TEST_F(FechaServidor, HoraDelServidorAlSegundo) {
    // The clock's 640 ms are dropped, so the server time comes back whole to the second.
    entorno.reloj.momento = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9, 640));
    conectaPrincipal();
    EXPECT_EQ(::FechaServidor(), QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)));
}

TEST_F(FechaServidor, SinConsultaPosibleFechaCero) {
    // With no connection the query fails. Answering Ignore lets it return the zero date, 30
    // December 1899, without ending the program.
    entorno.dialogos.respuestas = {Respuesta::Ignore, Respuesta::Ignore, Respuesta::Ignore};
    EXPECT_EQ(::FechaServidor(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(entorno.salida.llamadas, 0);
}

TEST(LeeFecha, TextosDeFecha) {
    EntornoPrueba entorno;   // es-AR: day, month, year
    // "/", "-" and "." all separate day, month and year, and ISO forms with a space or "T" are
    // read too. An impossible date such as 31 February, or text that is not a date, gives a null
    // QDateTime.
    const std::pair<const char*, QDateTime> casos[] = {
        {"04/03/2026", QDateTime(QDate(2026, 3, 4), QTime(0, 0))},
        {"4-3-26 7:05", QDateTime(QDate(2026, 3, 4), QTime(7, 5))},
        {"31.12.99 23:59:58", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))},
        {"2026-03-04 07:05:09", QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9))},
        {"2026-03-04T07:05", QDateTime(QDate(2026, 3, 4), QTime(7, 5))},
        // Two-digit years: 1950-2049, as the server reads the same text.
        {"1/1/45", QDateTime(QDate(2045, 1, 1), QTime(0, 0))},
        {"1/1/49", QDateTime(QDate(2049, 1, 1), QTime(0, 0))},
        {"1/1/50", QDateTime(QDate(1950, 1, 1), QTime(0, 0))},
        {"31/02/2026", QDateTime()},
        {"hoy", QDateTime()},
        {" ", QDateTime()},
    };
    for (const auto& [texto, fecha] : casos) EXPECT_EQ(LeeFecha(texto), fecha) << texto;
    // With month-first order the same kind of text reads the other way round, so "03/04/2026"
    // becomes 4 March.
    entorno.regional.orden = OrdenFecha::MesDiaAnio;
    EXPECT_EQ(LeeFecha("03/04/2026"), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
}

} // namespace
