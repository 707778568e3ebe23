// Registering connections: the written record, duplicates, a connection
// that cannot open, the data-source program, the port value, and the
// reading and writing rules of BASES.TXT.
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "platform/Utiles.h"
#include "session/PruebaLanzadorApoyo.h"
#include "session/RegistroConexiones.h"
#include "session/frmAcceso.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using registro_conexiones::LectorDelimitado;

class Registro : public PruebaConEntorno {
protected:
    void SetUp() override {
        ReiniciaEstadoAcceso();
        reiniciaBasesDatos();
        ado::creaBaseDatos(entorno.archivo(QStringLiteral("demo.db")), false);
    }
    void TearDown() override {
        estableceDialogoAcceso(nullptr);
        reiniciaBasesDatos();
        ReiniciaEstadoAcceso();
    }
    QByteArray bases() const {
        QFile f(entorno.archivo(QStringLiteral("BASES.TXT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Types a connection to the embedded database and registers it.
    static void registraSQLite(frmAcceso& f, const QString& base, const QString& puerto = {}) {
        f.CboPlataformaDB->setCurrentIndex(PlataformaAcceso::SQLite);
        f.TxtDbName->setText(base);
        f.TxtUserId->setText(QStringLiteral(" demo "));
        f.TxtUserPassword->setText(QStringLiteral("secreta"));
        f.TxtPuerto->setText(puerto);
        f.CmdRegistrar->click();
    }
    static QStringList elementos(const frmAcceso& f) {
        QStringList r;
        for (int i = 0; i < f.lstBases->count(); ++i) r << f.lstBases->item(i)->text();
        return r;
    }
};

TEST_F(Registro, RegistraUnaConexionSQLite) {
    const QByteArray previo = "ZETA / SRV9,zeta,zeta,*7A657461,srv9\r\n";
    entorno.escribe(QStringLiteral("BASES.TXT"), previo);
    // As at start-up: the main object counts as open while the dialog is
    // shown, with its connection still closed.
    gBaseDatos().gOpenFlag = true;
    frmAcceso f;
    registraSQLite(f, QStringLiteral(" demo.db "));

    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_EQ(bases(), previo + "DEMO.DB / SQLITE,demo.db,demo.db,*64656D6F2E6462,SQLITE\r\n");
    EXPECT_FALSE(bases().contains("secreta"));
    // The list is loaded again; its first entry fills the fields.
    EXPECT_EQ(elementos(f), (QStringList{"ZETA / SRV9", "DEMO.DB / SQLITE"}));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv9"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("zeta"));
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    EXPECT_EQ(gBaseDatos().gCnn().State(), ado::Estado::Closed);
    // The first test passed, so the main object's values are untouched.
    EXPECT_EQ(gBaseDatos().gServidor, QString());
}

TEST_F(Registro, ElPuertoDeLaCaja) {
    struct Caso {
        QString caja, mostrado;
    };
    for (const auto& c : {Caso{"", "1433"}, Caso{"0", "1433"}, Caso{"abc", "1433"}, Caso{"1500", "1500"}}) {
        SCOPED_TRACE(c.caja.toStdString());
        QFile::remove(entorno.archivo(QStringLiteral("BASES.TXT")));
        ReiniciaEstadoAcceso();
        frmAcceso f;
        registraSQLite(f, QStringLiteral("demo.db"), c.caja);
        // The port is not written; it shows when an entry is applied.
        EXPECT_EQ(bases(), QByteArray("DEMO.DB / SQLITE,demo.db,demo.db,*64656D6F2E6462,SQLITE\r\n"));
        EXPECT_EQ(f.TxtPuerto->text(), c.mostrado);
    }
}

TEST_F(Registro, DuplicadoRechazado) {
    const QByteArray previo = "PRUEBAS / SRV01,pruebas,pruebas,*70727565626173,srv01:1433\r\n";
    entorno.escribe(QStringLiteral("BASES.TXT"), previo);
    struct Caso {
        QString base, servidor;
    };
    // The key is built in upper case from the server before ":".
    for (const auto& c : {Caso{"pruebas", "srv01:1433"}, Caso{" Pruebas ", "SRV01:9999"}, Caso{"PRUEBAS", "srv01"}}) {
        SCOPED_TRACE(c.servidor.toStdString());
        entorno.dialogos.mostrados.clear();
        frmAcceso f;
        f.TxtDbName->setText(c.base);
        f.TxtServidor->setText(c.servidor);
        f.CmdRegistrar->click();
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
        const auto* m = entorno.dialogos.ultimoMensaje();
        EXPECT_EQ(m->texto, QStringLiteral("La conexion que intenta registrar ya existe "));
        EXPECT_EQ(m->titulo, QStringLiteral("Atencion"));
        EXPECT_EQ(m->estilo, Estilo::OKOnly + Estilo::Information);
        EXPECT_EQ(bases(), previo);
    }
}

// Both tests fail: the database class's question first, then the
// registration's message; nothing is written and no data source is made.
TEST_F(Registro, ConexionQueNoAbre) {
    const QString odbc = EscribeProgramaFalso(entorno.carpeta(), QStringLiteral("ODBC"));
    const auto verifica = [&](frmAcceso& f) {
        registraSQLite(f, QStringLiteral("falta.db"));
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
        EXPECT_EQ(entorno.dialogos.mostrados[0].titulo, QStringLiteral(" Error de Conexion a Base de Datos"));
        const auto* m = entorno.dialogos.ultimoMensaje();
        EXPECT_EQ(m->texto, QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR SQLITE VERIFIQUE EL NOMBRE DE USUARIO Y "
                                           "PASSWORD INGRESADO"));
        EXPECT_EQ(m->titulo, QStringLiteral("AVISO AL OPERADOR"));
        EXPECT_EQ(m->estilo, Estilo::OKOnly + Estilo::Information);
        EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("BASES.TXT"))));
        EXPECT_FALSE(ArgumentosEscritos(odbc).has_value());
        EXPECT_FALSE(gBaseDatos().gOpenFlag);
    };

    // "No" to the question.
    {
        entorno.dialogos.respuestas = {Respuesta::No};
        frmAcceso f;
        verifica(f);
    }

    // "Yes" while the dialog is on screen: the operator stays in it, which
    // is not hidden nor shown a second time.
    entorno.dialogos.mostrados.clear();
    entorno.dialogos.respuestas = {Respuesta::Yes};
    InstalaDialogoAcceso();
    bool abierto = false;
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<frmAcceso*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        verifica(*f);
        abierto = f->isVisible();
        f->done(QDialog::Rejected);
    });
    DatosAcceso datos;
    EXPECT_FALSE(dialogoAcceso().Muestra(datos));
    EXPECT_TRUE(abierto);
}

TEST_F(Registro, ProgramaDeOrigenDeDatos) {
    for (const QString& nombre : {QStringLiteral("ODBC.exe"), QStringLiteral("odbc")}) {
        SCOPED_TRACE(nombre.toStdString());
        QFile::remove(entorno.archivo(QStringLiteral("BASES.TXT")));
        const QString programa = EscribeProgramaFalso(entorno.carpeta(), nombre);
        frmAcceso f;
        registraSQLite(f, QStringLiteral("demo.db"));
        const auto recibidos = ArgumentosRecibidos(programa);
        ASSERT_TRUE(recibidos.has_value());
        EXPECT_EQ(*recibidos, QStringList{QStringLiteral("Server=SQLITE;DB=demo.db;")});
        QFile::remove(programa);
    }
}

// A data-source program that cannot start: one message, and the
// registration goes on (written, list loaded again) without retrying it.
TEST_F(Registro, FalloDelOrigenDeDatosNoSeRepite) {
    entorno.escribe(QStringLiteral("ODBC.exe"), "no es un programa");
    frmAcceso f;
    registraSQLite(f, QStringLiteral("demo.db"));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_TRUE(m->texto.startsWith(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   5 ")));
    EXPECT_EQ(m->estilo, Estilo::OKOnly);
    EXPECT_EQ(bases(), QByteArray("DEMO.DB / SQLITE,demo.db,demo.db,*64656D6F2E6462,SQLITE\r\n"));
    EXPECT_EQ(elementos(f), QStringList{"DEMO.DB / SQLITE"});
}

TEST_F(Registro, LecturaDelimitada) {
    struct Caso {
        QString texto;
        std::vector<QStringList> registros;
        bool truncado;
    };
    const Caso casos[] = {
        {"a,b,c,d,e\r\nf,g,h,i,j\r\n", {{"a", "b", "c", "d", "e"}, {"f", "g", "h", "i", "j"}}, false},
        // blanks dropped around unquoted fields, kept inside quotes; what
        // follows a closing quote up to the comma is not part of the field
        {"  a b ,\" c, d \"x,,\"\",e", {{"a b", " c, d ", "", "", "e"}}, false},
        // a record runs over a line end; blank lines are passed over; LF
        // alone ends a line too
        {"a,b\n\n  \nc,d,e\n", {{"a", "b", "c", "d", "e"}}, false},
        // a comma at the end gives an empty last field
        {"a,b,c,d,", {{"a", "b", "c", "d", ""}}, false},
        // a quote without its closing one ends at the line end
        {"\"a,b\r\nc,d,e,f", {{"a,b", "c", "d", "e", "f"}}, false},
        {"a,b,c,d,e\r\nf,g\r\n", {{"a", "b", "c", "d", "e"}}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        LectorDelimitado l(c.texto);
        std::vector<QStringList> leidos;
        std::array<QString, 5> campos;
        bool truncado = false;
        while (!l.FinArchivo()) {
            try {
                l.LeeRegistro(campos);
            } catch (const ErrorSistema& e) {
                EXPECT_EQ(e.Number, registro_conexiones::kFinDeArchivo);
                truncado = true;
                break;
            }
            leidos.push_back(QStringList(campos.begin(), campos.end()));
        }
        EXPECT_EQ(leidos, c.registros);
        EXPECT_EQ(truncado, c.truncado);
    }
}

// A record cut short: the error dialog of the loading; Ignore keeps the
// part read, any other answer leaves the loading with what was listed.
TEST_F(Registro, ArchivoTruncado) {
    entorno.escribe(QStringLiteral("BASES.TXT"), "A / S,a,a,x,s\r\nB / S,b\r\n");
    struct Caso {
        int respuesta;
        QStringList lista;
    };
    for (const auto& c : {Caso{Respuesta::Ignore, {"A / S", "B / S"}}, Caso{Respuesta::Abort, {"A / S"}}}) {
        SCOPED_TRACE(c.respuesta);
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {c.respuesta};
        frmAcceso f;
        EXPECT_EQ(elementos(f), c.lista);
        ASSERT_GE(entorno.dialogos.cantidadMensajes(), 1);
        const auto& error = entorno.dialogos.mostrados.front();
        EXPECT_TRUE(error.texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (62)")));
        EXPECT_TRUE(error.titulo.contains(QStringLiteral("llenarlist")));
    }
}

TEST_F(Registro, CamposQueSeEscriben) {
    struct Caso {
        QString valor, escrito;
        bool rechazado;
    };
    const Caso casos[] = {
        {"  srv01:1433 ", "srv01:1433", false},
        {"a,b", "\"a,b\"", false},          // read back from inside the quotes
        {"a\"b", "a\"b", false},            // a quote inside an unquoted field is plain text
        {"\"ab", "", true},                 // would be read as a quoted field
        {"a,\"b", "", true},                // a comma needs quotes, which cannot hold a quote
        {"a\r\nb", "", true},
        {QStringLiteral("Ωmega"), "", true},   // outside the code page
        {QStringLiteral("gestión"), QStringLiteral("gestión"), false},
        {"\tX", "\"\tX\"", false},        // a tab at an end is kept by the quotes
        {" X\t ", "\"X\t\"", false},
        {"\tX\"", "", true},              // needs quotes, which cannot hold a quote
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        if (c.rechazado) {
            EXPECT_THROW(registro_conexiones::CampoParaArchivo(c.valor), ErrorSistema);
            continue;
        }
        const QString escrito = registro_conexiones::CampoParaArchivo(c.valor);
        EXPECT_EQ(escrito, c.escrito);
        // Reads back as written, blanks at the ends aside.
        LectorDelimitado l(escrito);
        QString esperado = c.valor;
        while (esperado.startsWith(u' ')) esperado.remove(0, 1);
        while (esperado.endsWith(u' ')) esperado.chop(1);
        EXPECT_EQ(l.LeeCampo(), esperado);
    }

    // A last line left without its line end keeps its record.
    entorno.escribe(QStringLiteral("BASES.TXT"), "A / S,a,a,x,s");
    RegistraConexion(QStringLiteral("GESTIÓN, SA / SRV2"), QStringLiteral("gestión, sa"), QStringLiteral("x"),
                     QStringLiteral("y"), QStringLiteral("srv2"));
    EXPECT_EQ(bases(), Utiles::AWindows1252(QStringLiteral("A / S,a,a,x,s\r\n\"GESTIÓN, SA / SRV2\",\"gestión, sa\","
                                                           "x,*79,srv2\r\n")));
    frmAcceso f;
    EXPECT_EQ(elementos(f), (QStringList{"A / S", "GESTIÓN, SA / SRV2"}));
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("gestión, sa"));
}

TEST_F(Registro, EjecutarUnComandoYEsperar) {
    const QString programa = EscribeProgramaFalso(entorno.carpeta(), QStringLiteral("reg db"));
    QString error;
    EXPECT_TRUE(frmAcceso::EjecutarCmdRegDB(u'"' + programa + QStringLiteral("\" uno \"dos tres\""), &error));
    // Waited for: its record is there when the call returns.
    EXPECT_EQ(ArgumentosEscritos(programa), (QStringList{"uno", "dos tres"}));
    EXPECT_EQ(error, QString());
    try {
        frmAcceso::EjecutarCmdRegDB(entorno.archivo(QStringLiteral("noesta")));
        ADD_FAILURE() << "a missing program must raise";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ArchivoNoEncontrado);
    }
}

} // namespace
