// Connections of the database class: strings, connection dialog, the
// connection-error box, the administrator test and the reconnection.
#include "db/dobles/BackendFalso.h"

#include <gtest/gtest.h>

using dobles::datosAcceso;
using dobles::errorProveedor;

namespace {

// The tests use the fixture's fake backend falso, which records opens, closes and statements and
// replays queued open failures. They also use the access-dialog double acceso and the message
// doubles in entorno.
class DBConexion : public PruebaBaseFalsa {};

// A server without "#" builds the SQLOLEDB string: Server, "Database =", UId, Pwd, then the
// extended text. A "#" anywhere in the server name, as in SRV#2, builds the Oracle form: the
// database is the Data Source and the extended text is dropped. gProveedor ends as SQLOLEDB in
// every case.
TEST_F(DBConexion, CadenaPorServidor) {
    struct Caso {
        QString servidor, base, extendido, esperado;
    };
    const Caso casos[] = {
        {"SRV1", "GESTION", "", "PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ADMIN;Pwd=clave;"},
        {"SRV1", "GESTION", "App=LX;", "PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ADMIN;Pwd=clave;App=LX;"},
        {"SQLITE", "demo.db", "", "PROVIDER=SQLOLEDB;Server=SQLITE;Database =demo.db;UId=ADMIN;Pwd=clave;"},
        // "#" marks Oracle: the database is the data source, no server, no extras
        {"#ORCL", "XE", "App=LX;", "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=ADMIN;Password=clave;"},
        {"SRV#2", "XE", "", "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=ADMIN;Password=clave;"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor.toStdString());
        DB_Dll& db = gBaseDatos();
        // Each case starts from a closed connection, so state from the previous case does not
        // carry over.
        if (db.gCnn().State() == ado::Estado::Open) db.gCnn().Close();
        db.gServidor = c.servidor;
        db.gDBName = c.base;
        db.gUsuario = QStringLiteral("ADMIN");
        db.gUserPassWord = QStringLiteral("clave");
        db.gExtended = c.extendido;
        db.gProveedor.clear();
        // A blank given string counts as no string, so the connection string is built from the
        // fields.
        db.OpenServerADODB(false, 3, QStringLiteral("   "), false, true);
        EXPECT_EQ(db.gConnString, c.esperado);
        EXPECT_EQ(db.gProveedor, QStringLiteral("SQLOLEDB"));
        EXPECT_TRUE(db.gOpenFlag);
        // Without the administrator check requested, the user is taken as an administrator.
        EXPECT_TRUE(db.gEsAdmin);   // no administrator test asked
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_TRUE(acceso.mostrados.empty());
}

// For each value, in both the SQL Server and the Oracle form, the test checks three things. The
// parameters handed to the backend must match the stored fields exactly. Reading gConnString back
// must recover the same values. A reconnection must reuse them.
TEST_F(DBConexion, LosValoresLleganEnterosAlBackend) {
    // Values the operator types: none may be cut, trimmed or read as
    // another attribute on their way to the backend.
    const QString valores[] = {"a=b;cd", "p;UID=sa", "'abc", "{x}y", "}", "  dos blancos  ", "\"q\"", ""};
    for (const bool oracle : {false, true}) {
        for (const QString& v : valores) {
            SCOPED_TRACE((v + (oracle ? " oracle" : "")).toStdString());
            DB_Dll& db = gBaseDatos();
            if (db.gCnn().State() == ado::Estado::Open) db.gCnn().Close();
            db.gServidor = oracle ? QStringLiteral("#ORCL") : QStringLiteral("SRV1");
            db.gDBName = QStringLiteral("B") + v;
            db.gUsuario = QStringLiteral("u") + v;
            db.gUserPassWord = v;
            db.OpenServerADODB(false, 3, {}, false, true);
            ASSERT_TRUE(db.gOpenFlag);
            // The last recorded open holds the parameters actually passed, separate from the text
            // of gConnString.
            const ado::ParametrosConexion& p = falso->aperturas.back();
            EXPECT_EQ(p.usuario, QStringLiteral("u") + v);
            EXPECT_EQ(p.password, v);
            EXPECT_EQ(p.baseDatos, QStringLiteral("B") + v);
            // The Oracle form passes no server at all.
            EXPECT_EQ(p.servidor, oracle ? QString() : QStringLiteral("SRV1"));
            EXPECT_TRUE(p.otros.isEmpty());
            // The connection string shown reads back to the same values.
            const ado::ParametrosConexion leido = ado::leeCadenaConexion(db.gConnString);
            EXPECT_EQ(leido.usuario, QStringLiteral("u") + v);
            EXPECT_EQ(leido.password, v);
            EXPECT_EQ(leido.baseDatos, QStringLiteral("B") + v);
            // A reconnection keeps them.
            db.ReintentaConectar();
            EXPECT_EQ(falso->aperturas.back().password, v);
            EXPECT_EQ(falso->aperturas.back().usuario, QStringLiteral("u") + v);
        }
    }
}

// A non-blank given string is stored and used verbatim, even though gServidor names a SQL Server
// host.
TEST_F(DBConexion, CadenaDadaSeUsaTalCual) {
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SRV1");
    const QString dada = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
    db.OpenServerADODB(false, 3, dada, false, true);
    EXPECT_EQ(db.gConnString, dada);
    EXPECT_TRUE(db.gOpenFlag);
}

TEST_F(DBConexion, CadenaLocal) {
    DB_Dll& db = gBaseDatos();
    db.gProveedor = DB_Dll::pJETOLEDB40();
    db.gDBName = QStringLiteral("/datos/base.mdb");
    db.gUsuario = QStringLiteral("Admin");
    db.gUserPassWord = QStringLiteral("x");
    db.gExtended = QStringLiteral("Mode=Read;");
    // Local string: the provider, "Data Source =" with the file, the user and password under the
    // key names passed in, then the extended text.
    EXPECT_EQ(db.cadenaLocal(QStringLiteral("User Id"), QStringLiteral("Password")),
              QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/datos/base.mdb;User Id=Admin;Password=x;Mode=Read;"));
    EXPECT_EQ(DB_Dll::pJETOLEDB35(), QStringLiteral("Microsoft.Jet.OLEDB.3.51"));
    EXPECT_EQ(DB_Dll::pSQLOLEDB(), QStringLiteral("SQLOLEDB"));
}

TEST_F(DBConexion, ArchivoLocalElegidoYClaveDeLaBase) {
    DB_Dll& db = gBaseDatos();
    db.gProveedor = DB_Dll::pJETOLEDB40();
    db.gUsuario = QStringLiteral("Admin");
    db.gConnString = QStringLiteral("anterior");

    // No file and the chooser cancelled: nothing opened.
    db.OpenLocalADODB();
    EXPECT_TRUE(falso->aperturas.empty());
    EXPECT_EQ(db.gConnString, QStringLiteral("anterior"));
    ASSERT_EQ(entorno.dialogos.pedidosArchivo.size(), 1u);
    EXPECT_EQ(entorno.dialogos.pedidosArchivo[0].titulo, QStringLiteral("Buscar Base de Datos"));

    // A wrong path asks for the file again; a password-protected file asks
    // for the password and starts over with it.
    entorno.dialogos.archivos = {QStringLiteral("/datos/mal.mdb"), QStringLiteral("/datos/base.mdb")};
    entorno.dialogos.entradas = {QStringLiteral("clave")};
    // One queued outcome per open. The first failure makes the chooser hand out the second file.
    // The second failure prompts for the password from entradas. The empty third entry lets the
    // open succeed, for three opens in all.
    falso->fallosApertura = {{errorProveedor(-2147467259, QStringLiteral("no se encuentra"), 0, QStringLiteral("3024"))},
                             {errorProveedor(-2147467259, QStringLiteral("clave"), 0, QStringLiteral("3031"))},
                             {}};
    db.OpenLocalADODB();
    ASSERT_EQ(falso->aperturas.size(), 3u);
    EXPECT_EQ(falso->aperturas[0].baseDatos, QStringLiteral("/datos/mal.mdb"));
    EXPECT_EQ(db.gDBName, QStringLiteral("/datos/base.mdb"));
    // The password typed goes into the Jet database-password attribute, after an empty Password=.
    EXPECT_EQ(db.gConnString, QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/datos/base.mdb;User Id=Admin;"
                                             "Password=; Jet OLEDB:Database Password=clave;"));
    const auto* m = &entorno.dialogos.mostrados.back();
    EXPECT_EQ(m->texto, QStringLiteral("ingrese el password:"));
    EXPECT_EQ(m->titulo, QStringLiteral("Password Access"));

    // Any other failure: its number and description, and no retry.
    db.gCnn().Close();
    falso->fallosApertura = {{errorProveedor(-2147467259, QStringLiteral("otro"), 0, QStringLiteral("3343"))}};
    db.OpenLocalADODB();
    // The box text is the error number, two spaces, then the description.
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("-2147467259  otro"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);
}

// When the dialog is accepted, its answers replace the stored values. A Plataforma of 1 gives the
// Oracle provider and puts "#" in front of the server unless it already starts with one. A
// Plataforma of 0 gives SQLOLEDB. The given string "Provider=dada;" is not used.
TEST_F(DBConexion, DialogoAceptadoCambiaLosValores) {
    struct Caso {
        DatosAcceso respuesta;
        QString servidor, proveedor, cadena;
    };
    const Caso casos[] = {
        {datosAcceso("ORCL", "XE", "u", "p", 1), "#ORCL", "OraOLEDB.Oracle.1",
         "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"},
        {datosAcceso("#ORCL", "XE", "u", "p", 1), "#ORCL", "OraOLEDB.Oracle.1",
         "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"},
        {datosAcceso("SRV2", "EMPRESA", "u", "p", 0), "SRV2", "SQLOLEDB",
         "PROVIDER=SQLOLEDB;Server=SRV2;Database =EMPRESA;UId=u;Pwd=p;"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor.toStdString());
        DB_Dll& db = gBaseDatos();
        if (db.gCnn().State() == ado::Estado::Open) db.gCnn().Close();
        db.gServidor = QStringLiteral("VIEJO");
        db.gDBName = QStringLiteral("B");
        db.gUsuario = QStringLiteral("U");
        db.gUserPassWord = QStringLiteral("P");
        // Even with an Oracle provider stored, the dialog is offered SQL Server (Plataforma 0).
        db.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        acceso.mostrados.clear();
        acceso.respuestas = {c.respuesta};
        db.OpenServerADODB(true, 3, QStringLiteral("Provider=dada;"), false, true);
        ASSERT_EQ(acceso.mostrados.size(), 1u);
        // The dialog gets the object's values and SQL Server as platform.
        EXPECT_EQ(acceso.mostrados[0].Servidor, QStringLiteral("VIEJO"));
        EXPECT_EQ(acceso.mostrados[0].DbName, QStringLiteral("B"));
        EXPECT_EQ(acceso.mostrados[0].UserId, QStringLiteral("U"));
        EXPECT_EQ(acceso.mostrados[0].UserPassword, QStringLiteral("P"));
        EXPECT_EQ(acceso.mostrados[0].Plataforma, 0);
        EXPECT_EQ(db.gServidor, c.servidor);
        EXPECT_EQ(db.gProveedor, c.proveedor);
        EXPECT_EQ(db.gConnString, c.cadena);
        EXPECT_TRUE(db.gOpenFlag);
    }
}

// A cancelled dialog (nullopt) leads to no open attempt, a lowered flag and a closed connection.
TEST_F(DBConexion, DialogoCanceladoNoIntentaAbrir) {
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SRV1");
    acceso.respuestas = {std::nullopt};
    db.OpenServerADODB(true, 3, {}, true, true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_TRUE(falso->aperturas.empty());
    EXPECT_EQ(db.gCnn().State(), ado::Estado::Closed);
}

// Expected text of the connection-error box. The provider error's fields are separated by "\r" and
// the advice lines by "\r\n". The server is shown with an instance suffix as an example, and the
// user's name is named.
QString textoCajaConexion(const QString& servidor, const QString& usuario) {
    const QString cr = QStringLiteral("\r"), crlf = QStringLiteral("\r\n");
    return QStringLiteral(" Estado de Sql: 28000") + cr + QStringLiteral("Numero de Error: -2147217843") + cr +
           QStringLiteral("Descripcion: Login failed for user 'ana'.") + cr + QStringLiteral("Codigo Nativo: 18456") +
           cr + crlf + QStringLiteral("Nombre de Proceso: LX_TRANSP") + cr + crlf + crlf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
                          "por ejemplo : ") +
           servidor + QStringLiteral("\\OMRAVEL") + crlf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + usuario + QStringLiteral(" existe") +
           crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

// One provider error record. Its number, description, native code and SQL state are the values
// textoCajaConexion expects in the box.
std::vector<ado::ErrorProveedor> loginFallido() {
    return {errorProveedor(-2147217843, QStringLiteral("Login failed for user 'ana'."), 18456, QStringLiteral("28000"))};
}

// abre() connects to SRV1 as ana with password secreto, as the expected box text and dialog
// contents show. Answering No leaves the connection closed and never shows the access dialog.
TEST_F(DBConexion, ErrorDeConexionRespondidoNo) {
    falso->fallosApertura = {loginFallido()};
    entorno.dialogos.respuestas = {Respuesta::No};
    abre();
    DB_Dll& db = gBaseDatos();
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_EQ(m->texto, textoCajaConexion(QStringLiteral("SRV1"), QStringLiteral("ana")));
    EXPECT_EQ(m->titulo, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(m->estilo, 20);
    EXPECT_TRUE(acceso.mostrados.empty());
    // Neither the box nor the string shows the password anywhere else.
    EXPECT_FALSE(m->texto.contains(QStringLiteral("secreto")));
}

// Answering Yes hides the access form once, shows it again with the stored password, and retries
// with the new server and credentials. The second queued outcome lets that open succeed.
TEST_F(DBConexion, ErrorDeConexionRespondidoSiPideDeNuevoYReintenta) {
    falso->fallosApertura = {loginFallido(), {}};
    entorno.dialogos.respuestas = {Respuesta::Yes};
    acceso.respuestas = {datosAcceso("SRV1\\INST", "GESTION", "ana", "otra")};
    abre();
    DB_Dll& db = gBaseDatos();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(acceso.ocultado, 1);
    ASSERT_EQ(acceso.mostrados.size(), 1u);
    EXPECT_EQ(acceso.mostrados[0].UserPassword, QStringLiteral("secreto"));
    ASSERT_EQ(falso->aperturas.size(), 2u);
    EXPECT_EQ(falso->aperturas[1].servidor, QStringLiteral("SRV1\\INST"));
    EXPECT_EQ(db.gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV1\\INST;Database =GESTION;UId=ana;Pwd=otra;"));
    // After the successful retry, the failed attempt's provider records are no longer in the
    // errors collection.
    EXPECT_EQ(db.gCnn().errors().Count(), 0);
}

// Answering Yes and then cancelling the dialog ends with only the first failed open.
TEST_F(DBConexion, ErrorDeConexionSiYLuegoCancelar) {
    falso->fallosApertura = {loginFallido()};
    entorno.dialogos.respuestas = {Respuesta::Yes};
    acceso.respuestas = {std::nullopt};
    abre();
    EXPECT_FALSE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(falso->aperturas.size(), 1u);
}

// With messages off, a failed open shows no box. It only lowers gOpenFlag, and the provider is
// still recorded.
TEST_F(DBConexion, SinMensajesElFalloSoloBajaLaBandera) {
    falso->fallosApertura = {loginFallido()};
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SRV1");
    db.OpenServerADODB(false, 3, {}, true, false);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(DBConexion, FalloSinErroresDelProveedorNoQuedaAbierta) {
    // The provider fails without leaving records: the plain box, and the
    // connection does not count as open.
    falso->fallosApertura = {{}};
    // The backend throws a plain exception instead of provider errors. It is built from falso, so
    // the fixture still owns the recorded state.
    struct BackendRoto : dobles::BackendFalso {
        using BackendFalso::BackendFalso;
        void abre(const ado::ParametrosConexion&) override { throw std::runtime_error("sin proveedor"); }
    };
    gBaseDatos().gCnn().estableceBackend(std::make_unique<BackendRoto>(falso));
    entorno.dialogos.respuestas = {Respuesta::OK};
    abre();
    EXPECT_FALSE(gBaseDatos().gOpenFlag);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 0);
}

// Opening an already open connection closes it once and opens it once more, with or without
// messages, and shows no box.
TEST_F(DBConexion, ConexionYaAbiertaSeCierraYReabre) {
    for (bool muestra : {true, false}) {
        SCOPED_TRACE(muestra);
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("SRV1");
        db.OpenServerADODB(false, 3, {}, false, muestra);
        ASSERT_TRUE(db.gOpenFlag);
        const size_t aperturas = falso->aperturas.size();
        const int cierres = falso->cierres;
        db.OpenServerADODB(false, 3, {}, false, muestra);
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(falso->aperturas.size(), aperturas + 1);
        EXPECT_EQ(falso->cierres, cierres + 1);
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    }
}

// The administrator check runs only when validation and error messages are both on, the table list
// contains ta_usuarios (matched after trimming) and the database name is not blank. In that case
// the Administrador column decides: "1" or 1 gives true, while "0", empty, null or no row gives
// false. With validation or messages off the result is true; with no table or a blank name it is
// false, and neither runs the query.
TEST_F(DBConexion, PruebaDeAdministrador) {
    struct Caso {
        const char* nombre;
        bool hayTabla;
        std::optional<QVariant> administrador;   // nullopt: user not found
        bool validaAdmin, muestraError;
        QString base;
        bool esperado;
        bool consulta;
    };
    const QVariant nulo;
    const Caso casos[] = {
        {"uno", true, QVariant(QStringLiteral("1")), true, true, "GESTION", true, true},
        {"entero", true, QVariant(qlonglong(1)), true, true, "GESTION", true, true},
        {"cero", true, QVariant(QStringLiteral("0")), true, true, "GESTION", false, true},
        {"vacio", true, QVariant(QStringLiteral("")), true, true, "GESTION", false, true},
        {"nulo", true, nulo, true, true, "GESTION", false, true},
        {"sin usuario", true, std::nullopt, true, true, "GESTION", false, true},
        {"sin validar", true, QVariant(QStringLiteral("0")), false, true, "GESTION", true, false},
        {"callado", true, QVariant(QStringLiteral("0")), true, false, "GESTION", true, false},
        {"sin tabla", false, QVariant(QStringLiteral("1")), true, true, "GESTION", false, false},
        {"sin base", true, QVariant(QStringLiteral("1")), true, true, "  ", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets a fresh database object and fake, because the table list and the
        // responder change per case.
        reiniciaBasesDatos();
        falso = instala(gBaseDatos());
        DB_Dll& db = gBaseDatos();
        if (c.hayTabla) falso->tablas = {QStringLiteral("MA_CHOFERES"), QStringLiteral(" ta_usuarios ")};
        // The responder captures the current case by reference and returns a single Administrador
        // column with zero or one row.
        falso->responde = [&](const QString&) {
            std::vector<QVariant> filas;
            if (c.administrador) filas.push_back(*c.administrador);
            return dobles::resultadoUnaColumna(QStringLiteral("Administrador"), filas);
        };
        db.gServidor = QStringLiteral("SRV1");
        db.gDBName = c.base;
        // The apostrophe checks that the query doubles quotes in the user name.
        db.gUsuario = QStringLiteral("O'Neil");
        // Starting from false means any true result comes from this call.
        db.gEsAdmin = false;
        db.OpenServerADODB(false, 3, {}, c.validaAdmin, c.muestraError);
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gEsAdmin, c.esperado);
        if (c.consulta) {
            ASSERT_EQ(falso->sentencias.size(), 1u);
            EXPECT_EQ(falso->sentencias[0], QStringLiteral("SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE "
                                                          "LTRIM(RTRIM(nombre)) ='O''Neil' "));
        } else {
            EXPECT_TRUE(falso->sentencias.empty());
        }
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// The statistics object has its own fake and account. Reconnecting must reuse that account, not
// the main object's, and keep the timeout and isolation level set on the connection.
TEST_F(DBConexion, ReintentaConectarConservaTiempoAislamientoYCredenciales) {
    abre();
    // The statistics object, with its own account, on its own connection.
    DB_Dll& est = gBaseEstadisticas();
    auto falsoEst = instala(est);
    est.gServidor = QStringLiteral("SRV1");
    est.gDBName = QStringLiteral("KV_ESTADISTICAS");
    est.gUsuario = QStringLiteral("estad");
    est.gUserPassWord = QStringLiteral("clave-est");
    est.OpenServerADODB(false, 3, {}, false, false);
    ASSERT_TRUE(est.gOpenFlag);
    est.gCnn().CommandTimeout = 360;
    est.gCnn().IsolationLevel = 256;

    est.ReintentaConectar();
    EXPECT_TRUE(est.gOpenFlag);
    EXPECT_EQ(est.gCnn().State(), ado::Estado::Open);
    EXPECT_EQ(est.gCnn().CommandTimeout, 360);
    EXPECT_EQ(est.gCnn().IsolationLevel, 256);
    ASSERT_EQ(falsoEst->aperturas.size(), 2u);
    EXPECT_EQ(falsoEst->aperturas[1].usuario, QStringLiteral("estad"));
    EXPECT_EQ(falsoEst->aperturas[1].password, QStringLiteral("clave-est"));
    EXPECT_EQ(falsoEst->aperturas[1].baseDatos, QStringLiteral("KV_ESTADISTICAS"));

    // Already closed: the close error is skipped.
    est.gCnn().Close();
    est.ReintentaConectar();
    EXPECT_TRUE(est.gOpenFlag);
    EXPECT_EQ(falsoEst->aperturas.size(), 3u);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(DBConexion, ReintentaConectarFallido) {
    abre();
    DB_Dll& db = gBaseDatos();
    // The generic failure is silent.
    falso->fallosApertura = {{errorProveedor(-2147467259, QStringLiteral("sin red"))}};
    db.ReintentaConectar();
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    // Any other goes to the class's dialog; Abort leaves.
    falso->fallosApertura = {{errorProveedor(-2147217843, QStringLiteral("login"))}};
    entorno.dialogos.respuestas = {Respuesta::Abort};
    // Any other failure number goes to the class's error dialog. Abort leaves the connection
    // closed.
    db.ReintentaConectar();
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.endsWith(QStringLiteral(" - ReintentaConectar Aviso al operador!!! - 5 ")));
    // Retry reopens.
    falso->fallosApertura = {{errorProveedor(-2147217843, QStringLiteral("login"))}};
    entorno.dialogos.respuestas = {Respuesta::Retry};
    // Retry reopens. The single queued failure was used by the first attempt, so the reopen
    // succeeds.
    db.ReintentaConectar();
    EXPECT_TRUE(db.gOpenFlag);
}

} // namespace
