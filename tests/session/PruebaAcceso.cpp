// The connection dialog: the list of registered connections, applying an
// entry, prompts, what the database class gets back, and the desktop
// launcher.
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/Esquema.h"
#include "platform/Utiles.h"
#include "session/frmAcceso.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

class Acceso : public PruebaConEntorno {
protected:
    void SetUp() override {
        ReiniciaEstadoAcceso();
        reiniciaBasesDatos();
    }
    void TearDown() override {
        estableceDialogoAcceso(nullptr);
        reiniciaBasesDatos();
        ReiniciaEstadoAcceso();
    }
    void escribeBases(const QString& texto) { entorno.escribe(QStringLiteral("BASES.TXT"), Utiles::AWindows1252(texto)); }

    static QStringList elementos(const frmAcceso& f) {
        QStringList r;
        for (int i = 0; i < f.lstBases->count(); ++i) r << f.lstBases->item(i)->text();
        return r;
    }
};

// Runs `accion` on the dialog once its modal showing has begun; a dialog
// the action leaves open is cancelled, so no test can block.
void alMostrarse(std::function<void(frmAcceso&)> accion) {
    QTimer::singleShot(0, [accion] {
        auto* ventana = dynamic_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!ventana) {
            ADD_FAILURE() << "the dialog is not on screen";
            return;
        }
        accion(*ventana);
        if (ventana->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            ventana->done(QDialog::Rejected);
        }
    });
}

const QString kBases = QStringLiteral(
    "ORCL / #ORCL,orcl,orcl,*6F72636C,#ORCL\r\n"
    "PRUEBAS / SRV01,pruebas,pruebas,*70727565626173,srv01:1433\r\n"
    "  \"GESTIÓN, SA / SRV02\"  , \"gestión, sa\" ,x,y,  SRV02  \r\n"
    ",sin nombre,a,b,c\r\n"
    "\r\n"
    "DEMO.DB / SQLITE,demo.db,demo.db,*64656D6F2E6462,sqlite:77");

TEST_F(Acceso, ListaDesdeElArchivoYPrimeraEntradaAplicada) {
    escribeBases(kBases);
    frmAcceso f;
    EXPECT_EQ(elementos(f), (QStringList{"ORCL / #ORCL", "PRUEBAS / SRV01", "GESTIÓN, SA / SRV02", "DEMO.DB / SQLITE"}));
    EXPECT_EQ(f.lstBases->currentRow(), 0);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("#ORCL"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("orcl"));
    EXPECT_EQ(f.TxtPuerto->text(), QString());   // no port set in this run yet
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserId->placeholderText(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Acceso, ElegirEntradasLlenaLosCampos) {
    escribeBases(kBases);
    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("clave"));
    struct Paso {
        std::function<void()> elige;
        QString servidor, base, puerto;
    };
    const Paso pasos[] = {
        // a port after ":" is kept apart; the server goes upper case
        {[&] { f.lstBases->setCurrentRow(1); }, "SRV01", "pruebas", "1433"},
        // the keyboard moves to the next entry; no port: the last one stays
        {[&] { QTest::keyClick(f.lstBases, Qt::Key_Down); }, "SRV02", "gestión, sa", "1433"},
        {[&] { f.lstBases->setCurrentRow(3); }, "SQLITE", "demo.db", "77"},
        {[&] { f.lstBases->setCurrentRow(0); }, "#ORCL", "orcl", "77"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.servidor.toStdString());
        p.elige();
        EXPECT_EQ(f.TxtServidor->text(), p.servidor);
        EXPECT_EQ(f.TxtDbName->text(), p.base);
        EXPECT_EQ(f.TxtPuerto->text(), p.puerto);
        EXPECT_EQ(f.TxtUserId->text(), QString());
        EXPECT_EQ(f.TxtUserPassword->text(), QString());
    }
    EXPECT_FALSE(f.Aceptar());
}

TEST_F(Acceso, DobleClicAplicaYAcepta) {
    escribeBases(kBases);
    frmAcceso f;
    f.show();
    const QRect lugar = f.lstBases->visualItemRect(f.lstBases->item(1));
    QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, lugar.center());
    QTest::mouseDClick(f.lstBases->viewport(), Qt::LeftButton, {}, lugar.center());
    EXPECT_TRUE(f.Aceptar());
    EXPECT_FALSE(f.isVisible());
    const DatosAcceso d = f.Datos();
    EXPECT_EQ(d.Servidor, QStringLiteral("SRV01"));
    EXPECT_EQ(d.DbName, QStringLiteral("pruebas"));
    EXPECT_EQ(d.UserId, QString());
}

// The dialog as the database class opens it with nothing to hand over:
// the registered entry is highlighted and the boxes are empty. A single
// click on that entry applies it, and Enter then accepts it.
TEST_F(Acceso, ClicEnLaEntradaYaElegidaLaAplica) {
    escribeBases(QStringLiteral("DEMO.DB / SQLITE,demo.db,demo.db,*64656D6F2E6462,SQLITE\r\n"));
    DialogoAccesoQt dialogo;
    alMostrarse([](frmAcceso& f) {
        ASSERT_EQ(f.lstBases->currentRow(), 0);
        EXPECT_EQ(f.TxtDbName->text(), QString());
        const QRect lugar = f.lstBases->visualItemRect(f.lstBases->item(0));
        QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, lugar.center());
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("demo.db"));
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SQLITE"));
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    });
    DatosAcceso d;
    ASSERT_TRUE(dialogo.Muestra(d));
    EXPECT_EQ(d.DbName, QStringLiteral("demo.db"));
    EXPECT_EQ(d.Servidor, QStringLiteral("SQLITE"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Acceso, SinArchivoYPrompts) {
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    DatosAcceso dados;
    dados.Servidor = QStringLiteral("SRV9");
    dados.DbName = QStringLiteral("base9");
    dados.UserId = QStringLiteral("ana");
    dados.UserPassword = QStringLiteral("x");
    f.PonDatos(dados);
    DatosAcceso d = f.Datos();
    EXPECT_EQ(d.Servidor, dados.Servidor);
    EXPECT_EQ(d.DbName, dados.DbName);
    EXPECT_EQ(d.UserId, dados.UserId);
    EXPECT_EQ(d.UserPassword, dados.UserPassword);

    // Empty session values on the SQL Server platform: the boxes are empty
    // and show their prompts in grey, each box has its label.
    DatosAcceso vacios;
    vacios.Plataforma = PlataformaAcceso::Oracle;
    f.PonDatos(vacios);
    f.CboPlataformaDB->setCurrentIndex(PlataformaAcceso::SQLServer);
    struct Caja {
        QLineEdit* caja;
        const char* prompt;
        const char* rotulo;
    } cajas[] = {
        {f.TxtUserId, "Ingrese el usuario", "Usuario"},
        {f.TxtUserPassword, "", "Contraseña"},
        {f.TxtDbName, "ingrese el nombre de la base de datos", "Base de datos"},
        {f.TxtServidor, "ingrese el nombre del servidor e instancia", "Servidor"},
    };
    for (const Caja& c : cajas) {
        EXPECT_EQ(c.caja->text(), QString()) << c.rotulo;
        EXPECT_EQ(c.caja->placeholderText(), QString::fromUtf8(c.prompt)) << c.rotulo;
        EXPECT_EQ(c.caja->accessibleName(), QString::fromUtf8(c.rotulo));
        const QList<QLabel*> rotulos = f.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(), [&](QLabel* l) { return l->buddy() == c.caja; }))
            << c.rotulo;
    }
    // On the embedded platform the database box asks for the file.
    f.CboPlataformaDB->setCurrentIndex(PlataformaAcceso::SQLite);
    EXPECT_EQ(f.TxtDbName->placeholderText(), QStringLiteral("ingrese el archivo de la base de datos"));
    EXPECT_FALSE(f.TxtServidor->isEnabled());
}

// By keyboard: a box clicked and typed into holds what was typed, and a box
// left untouched hands an empty value, never its prompt.
TEST_F(Acceso, LosPromptsNoSonValores) {
    DialogoAccesoQt dialogo;
    alMostrarse([](frmAcceso& f) {
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), PlataformaAcceso::Oracle);
        QTest::mouseClick(f.TxtDbName, Qt::LeftButton, {}, f.TxtDbName->rect().center());
        QTest::keyClicks(f.TxtDbName, QStringLiteral("gestion"));
        QTest::mouseClick(f.TxtUserId, Qt::LeftButton, {}, f.TxtUserId->rect().center());
        QTest::keyClicks(f.TxtUserId, QStringLiteral("ana"));
        f.bcAceptar->click();
    });
    DatosAcceso d;
    d.Plataforma = PlataformaAcceso::Oracle;
    ASSERT_TRUE(dialogo.Muestra(d));
    EXPECT_EQ(d.DbName, QStringLiteral("gestion"));
    EXPECT_EQ(d.UserId, QStringLiteral("ana"));
    EXPECT_EQ(d.Servidor, QString());
    EXPECT_EQ(d.UserPassword, QString());
}

// By keyboard alone: Tab walks through the list of registered connections
// without applying anything to what was typed, Enter accepts; only a key
// that chooses an entry applies it.
TEST_F(Acceso, TabYEnterGuardanLoEscrito) {
    DialogoAccesoQt dialogo;
    const auto tecla = [](frmAcceso& f, Qt::Key k) { QTest::keyClick(f.focusWidget(), k); };
    struct Caso {
        const char* nombre;
        QString bases;
        std::function<void(frmAcceso&)> teclas;
        bool aceptado;
        const char *usuario, *base, *servidor;
    };
    const Caso casos[] = {
        {"nothing registered: three Tabs reach Aceptar, Enter accepts", {},
         [&](frmAcceso& f) {
             for (int i = 0; i < 3; ++i) tecla(f, Qt::Key_Tab);
             EXPECT_EQ(f.focusWidget(), f.bcAceptar);
             EXPECT_EQ(f.CboPlataformaDB->currentText(), QStringLiteral("SQLite"));
             tecla(f, Qt::Key_Return);
         },
         true, "demo", "demo.db", "SQLITE"},
        {"registered ones: Tab through the list and back, Enter in the list", kBases,
         [&](frmAcceso& f) {
             f.lstBases->setFocus();
             tecla(f, Qt::Key_Tab);
             EXPECT_EQ(f.focusWidget(), f.bcAceptar);
             tecla(f, Qt::Key_Backtab);
             EXPECT_EQ(f.focusWidget(), f.lstBases);
             tecla(f, Qt::Key_Enter);
         },
         true, "demo", "demo.db", ""},
        {"a move in the list applies the entry", kBases,
         [&](frmAcceso& f) {
             f.lstBases->setFocus();
             tecla(f, Qt::Key_Down);
             EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("pruebas"));
             tecla(f, Qt::Key_Return);
         },
         true, "", "pruebas", "SRV01"},
        {"Enter on Cancelar cancels", {},
         [&](frmAcceso& f) {
             f.bcCancelar->setFocus();
             tecla(f, Qt::Key_Return);
         },
         false, "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ReiniciaEstadoAcceso();
        QFile::remove(entorno.archivo(QStringLiteral("BASES.TXT")));
        if (!c.bases.isEmpty()) escribeBases(c.bases);
        alMostrarse([&](frmAcceso& f) {
            f.activateWindow();
            f.TxtUserId->setFocus();
            QTest::keyClicks(f.TxtUserId, QStringLiteral("demo"));
            f.TxtDbName->setFocus();
            f.TxtDbName->clear();
            QTest::keyClicks(f.TxtDbName, QStringLiteral("demo.db"));
            c.teclas(f);
        });
        DatosAcceso d;
        EXPECT_EQ(dialogo.Muestra(d), c.aceptado);
        if (!c.aceptado) continue;
        EXPECT_EQ(d.UserId, QString::fromUtf8(c.usuario));
        EXPECT_EQ(d.DbName, QString::fromUtf8(c.base));
        EXPECT_EQ(d.Servidor, QString::fromUtf8(c.servidor));
    }
}

TEST_F(Acceso, LoQueRecibeLaClaseDeBaseDeDatos) {
    DialogoAccesoQt dialogo;
    struct Caso {
        const char* nombre;
        std::function<void(frmAcceso&)> accion;
        bool aceptado;
        DatosAcceso esperado;
    };
    const auto datos = [](const char* s, const char* b, const char* u, const char* p, int plataforma) {
        DatosAcceso d;
        d.Servidor = QString::fromUtf8(s);
        d.DbName = QString::fromUtf8(b);
        d.UserId = QString::fromUtf8(u);
        d.UserPassword = QString::fromUtf8(p);
        d.Plataforma = plataforma;
        return d;
    };
    const Caso casos[] = {
        {"accepted as shown",
         [](frmAcceso& f) { f.bcAceptar->click(); },
         true, datos("SRV1", "EMPRESA", "ana", "x", 0)},
        {"SQLite chosen",
         [](frmAcceso& f) {
             f.CboPlataformaDB->setCurrentIndex(PlataformaAcceso::SQLite);
             EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SQLITE"));
             f.TxtDbName->setText(QStringLiteral("demo.db"));
             f.bcAceptar->click();
         },
         true, datos("SQLITE", "demo.db", "ana", "x", 0)},
        {"ORACLE chosen",
         [](frmAcceso& f) {
             f.CboPlataformaDB->setCurrentIndex(PlataformaAcceso::Oracle);
             f.bcAceptar->click();
         },
         true, datos("SRV1", "EMPRESA", "ana", "x", 1)},
        {"Cancelar", [](frmAcceso& f) { f.bcCancelar->click(); }, false, {}},
        {"Esc", [](frmAcceso& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false, {}},
        {"close button", [](frmAcceso& f) { f.close(); }, false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        DatosAcceso d = datos("SRV1", "EMPRESA", "ana", "x", 0);
        alMostrarse([&](frmAcceso& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Control de Acceso"));
            EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV1"));
            EXPECT_EQ(f.CboPlataformaDB->currentText(), QStringLiteral("SQL Server"));
            c.accion(f);
        });
        EXPECT_EQ(dialogo.Muestra(d), c.aceptado);
        EXPECT_EQ(estadoAcceso().Aceptar, c.aceptado);
        if (c.aceptado) {
            EXPECT_EQ(d.Servidor, c.esperado.Servidor);
            EXPECT_EQ(d.DbName, c.esperado.DbName);
            EXPECT_EQ(d.UserId, c.esperado.UserId);
            EXPECT_EQ(d.UserPassword, c.esperado.UserPassword);
            EXPECT_EQ(d.Plataforma, c.esperado.Plataforma);
        }
    }
}

// The platform the dialog starts on: the one handed over, SQLite for its
// server, else the one of the registered connection applied from the
// list, else the embedded database. The port means nothing to SQLite.
TEST_F(Acceso, PlataformaInicial) {
    const QString sqlServerPrimero = QStringLiteral("PRUEBAS / SRV01,pruebas,pruebas,x,srv01:1433\r\n"
                                                    "DEMO.DB / SQLITE,demo.db,demo.db,x,SQLITE\r\n");
    const QString sqlitePrimero = QStringLiteral("DEMO.DB / SQLITE,demo.db,demo.db,x,SQLITE\r\n"
                                                 "PRUEBAS / SRV01,pruebas,pruebas,x,srv01:1433\r\n");
    const QString prompt;   // an empty box (its prompt is no text of it)
    struct Caso {
        const char* nombre;
        QString bases;
        QString servidor;
        int dada, esperada;
        QString servidorMostrado;
    } casos[] = {
        {"nothing known, nothing registered", {}, {}, PlataformaAcceso::SQLServer, PlataformaAcceso::SQLite, "SQLITE"},
        {"a server", {}, "SRV1", PlataformaAcceso::SQLServer, PlataformaAcceso::SQLServer, "SRV1"},
        {"the embedded server", {}, "sqlite", PlataformaAcceso::SQLServer, PlataformaAcceso::SQLite, "SQLITE"},
        {"Oracle handed over", {}, {}, PlataformaAcceso::Oracle, PlataformaAcceso::Oracle, prompt},
        {"registered SQL Server first", sqlServerPrimero, {}, PlataformaAcceso::SQLServer,
         PlataformaAcceso::SQLServer, prompt},
        {"registered SQLite first", sqlitePrimero, {}, PlataformaAcceso::SQLServer, PlataformaAcceso::SQLite,
         "SQLITE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ReiniciaEstadoAcceso();
        QFile::remove(entorno.archivo(QStringLiteral("BASES.TXT")));
        if (!c.bases.isEmpty()) escribeBases(c.bases);
        frmAcceso f;
        DatosAcceso d;
        d.Servidor = c.servidor;
        d.Plataforma = c.dada;
        f.PonDatos(d);
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), c.esperada);
        EXPECT_EQ(f.TxtServidor->text(), c.servidorMostrado);
        EXPECT_EQ(f.TxtPuerto->isEnabled(), c.esperada != PlataformaAcceso::SQLite);
    }

    // Applying a registered connection chooses its platform.
    ReiniciaEstadoAcceso();
    escribeBases(sqlitePrimero);
    frmAcceso f;
    f.PonDatos(DatosAcceso{});
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.CboPlataformaDB->currentIndex(), PlataformaAcceso::SQLServer);
    EXPECT_EQ(f.Datos().Servidor, QStringLiteral("SRV01"));
    f.lstBases->setCurrentRow(0);
    EXPECT_EQ(f.CboPlataformaDB->currentIndex(), PlataformaAcceso::SQLite);
    EXPECT_EQ(f.Datos().Servidor, QStringLiteral("SQLITE"));
    EXPECT_EQ(f.Datos().DbName, QStringLiteral("demo.db"));
}

// Started by hand (no server, no user), the operator opens the embedded
// database from the dialog: SQLite is already chosen, the file is typed.
TEST_F(Acceso, AbreLaBaseEmbebidaDesdeElDialogo) {
    ado::creaBaseDatos(entorno.archivo(QStringLiteral("demo.db")), true);
    InstalaDialogoAcceso();
    alMostrarse([](frmAcceso& f) {
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), PlataformaAcceso::SQLite);
        f.TxtDbName->setText(QStringLiteral("demo.db"));
        f.TxtUserId->setText(QStringLiteral("demo"));
        f.bcAceptar->click();
    });
    DB_Dll& db = gBaseDatos();
    db.OpenServerADODB(true, 3, {}, true, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gServidor, QStringLiteral("SQLITE"));
    EXPECT_EQ(db.gDBName, QStringLiteral("demo.db"));
    EXPECT_EQ(db.gCnn().State(), ado::Estado::Open);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Acceso, AccesoDirectoEnElEscritorio) {
    const QString escritorio = entorno.dir.path() + QStringLiteral("/Escritorio");
    entorno.ambiente.variables.insert(QStringLiteral("XDG_DESKTOP_DIR"), escritorio);
    frmAcceso f;
    for (int vez = 0; vez < 2; ++vez) {   // the second one replaces the first
        f.CmdLineaComando->click();
        const QString ruta = escritorio + QStringLiteral("/Reradov Odivuz.desktop");
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lineas.contains(QStringLiteral("[Desktop Entry]")));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Type=Application")));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Name=Reradov Odivuz")));
        // the program itself, with no command line
        EXPECT_TRUE(lineas.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + u'"'));
        EXPECT_TRUE(QFileInfo(ruta).isExecutable());
    }
    EXPECT_EQ(QDir(escritorio).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // A desktop folder that cannot be made: the error dialog, no crash.
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("XDG_DESKTOP_DIR"), entorno.archivo(QStringLiteral("archivo")));
    f.CmdLineaComando->click();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QStringLiteral("CmdLineaComando_Click")));
}

} // namespace

namespace {

// Records the values every new connection is opened with; the embedded
// backend for the server "SQLITE", a refusing one for any other.
class BackendQueRechaza : public ado::BackendSQLite {
public:
    void abre(const ado::ParametrosConexion&) override {
        ado::ErrorProveedor e;
        e.Number = ado::Err::FalloGeneral;
        e.Description = QStringLiteral("sin servidor");
        throw ado::ErrorBackend({e});
    }
};

class PruebaConexion : public Acceso {
protected:
    void SetUp() override {
        Acceso::SetUp();
        ado::estableceFabricaBackend([this](const ado::ParametrosConexion& p) -> std::unique_ptr<ado::Backend> {
            vistos.push_back(p);
            if (p.servidor.compare(QStringLiteral("SQLITE"), Qt::CaseInsensitive) == 0)
                return std::make_unique<ado::BackendSQLite>();
            return std::make_unique<BackendQueRechaza>();
        });
        archivo = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivo, false);
    }
    void TearDown() override {
        ado::estableceFabricaBackend({});
        Acceso::TearDown();
    }
    std::vector<ado::ParametrosConexion> vistos;
    QString archivo;
};

TEST_F(PruebaConexion, ExisteBaseDeDatosLlevaLosValoresEnteros) {
    frmAcceso f;
    const QString valores[] = {"a=b;cd", "p;UID=sa", "'abc", "{x}y", "}", "  dos blancos  "};
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_TRUE(f.ExisteBaseDeDatos(QStringLiteral("SQLITE"), archivo, v, v));
        ASSERT_FALSE(vistos.empty());
        EXPECT_EQ(vistos.back().usuario, v);
        EXPECT_EQ(vistos.back().password, v);
        EXPECT_EQ(vistos.back().servidor, QStringLiteral("SQLITE"));
    }
    // A password cannot name another server, nor a database name another
    // server and file.
    vistos.clear();
    EXPECT_TRUE(f.ExisteBaseDeDatos(QStringLiteral("SQLITE"), archivo, QStringLiteral("u"),
                                    QStringLiteral("ab;Server=127.0.0.1:1")));
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].servidor, QStringLiteral("SQLITE"));
    EXPECT_EQ(vistos[0].password, QStringLiteral("ab;Server=127.0.0.1:1"));
    const QString base = QStringLiteral("X;Server=SQLITE;Database=") + archivo;
    EXPECT_FALSE(f.ExisteBaseDeDatos(QStringLiteral("SRV9"), base, QStringLiteral("u"), QStringLiteral("p")));
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].servidor, QStringLiteral("SRV9"));
    EXPECT_EQ(vistos[1].baseDatos, base);
    // The session's connection is not touched.
    EXPECT_FALSE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gCnn().State(), ado::Estado::Closed);
}

} // namespace
