// The wait while the session's connection opens: shown while a locked
// database file keeps the open waiting, lifted for the operator's dialogs.
#include "BaseSesion.h"

#include "db/ado/BackendSQLite.h"
#include "platform/Dialogos.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QWindow>
#include <functional>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

// The wait as it stands: the busy cursor is on and its window is shown.
struct Vista {
    bool cursorEspera = false;
    bool aviso = false;
    QString texto;
};

// The wait's window, when it is up.
QLabel* avisoVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->objectName() == QLatin1String("EsperaConexion") && l->isVisible())
            return l;
    return nullptr;
}

// Read in the window thread.
Vista vistaActual() {
    Vista v;
    const QCursor* c = QGuiApplication::overrideCursor();
    v.cursorEspera = c && c->shape() == Qt::WaitCursor;
    if (const QLabel* l = avisoVisible()) {
        v.aviso = true;
        v.texto = l->text();
    }
    return v;
}

// The embedded backend that, as the connection starts to open, runs
// `alAbrir` in the window thread.
class BackendQueMira : public ado::BackendSQLite {
public:
    explicit BackendQueMira(std::function<void(const ado::ParametrosConexion&)> alAbrir)
        : alAbrir_(std::move(alAbrir)) {}
    void abre(const ado::ParametrosConexion& p) override {
        alAbrir_(p);
        ado::BackendSQLite::abre(p);
    }

private:
    std::function<void(const ado::ParametrosConexion&)> alAbrir_;
};

class EsperaConexionSesion : public BaseSesion {
protected:
    void TearDown() override {
        ado::estableceFabricaBackend({});
        BaseSesion::TearDown();
    }
};

TEST_F(EsperaConexionSesion, SeVeMientrasLaBaseEstaBloqueada) {
    // Another program holds the file until the window thread has seen the
    // wait as the session's connection opens. In the write-ahead log a
    // writer keeps no reader out: it holds a file of the rollback journal,
    // as on a share.
    std::promise<void> bloqueada, visto;
    std::thread otroPrograma([&, vistoFuturo = visto.get_future()] {
        sqlite3* db = nullptr;
        sqlite3_open(archivoBase.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; CREATE TABLE t_bloqueo(x);", nullptr, nullptr,
                     nullptr);
        bloqueada.set_value();
        vistoFuturo.wait();
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    bloqueada.get_future().wait();

    std::optional<Vista> durante;
    bool avisoExpuesto = false;
    ado::estableceFabricaBackend([&](const ado::ParametrosConexion&) -> std::unique_ptr<ado::Backend> {
        return std::make_unique<BackendQueMira>([&](const ado::ParametrosConexion& p) {
            if (durante || p.baseDatos != archivoBase) return;
            // The wait's window reaches the screen before the open starts.
            QLabel* aviso = avisoVisible();
            avisoExpuesto = aviso && aviso->windowHandle() && aviso->windowHandle()->isExposed();
            durante = vistaActual();
            visto.set_value();
        });
    });
    EXPECT_NO_THROW(AbreSesion(false, lineaDemo()));
    if (!durante) visto.set_value();
    otroPrograma.join();
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    ASSERT_TRUE(durante.has_value());
    EXPECT_TRUE(durante->cursorEspera);
    EXPECT_TRUE(durante->aviso);
    EXPECT_TRUE(avisoExpuesto);
    EXPECT_EQ(durante->texto, QStringLiteral("Conectando con la base de datos..."));
    const Vista despues = vistaActual();
    EXPECT_FALSE(despues.aviso);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The connection dialog and the connection-error question are shown with
// the normal cursor and without the wait's window.
class PreguntasQueMiran : public DialogoAcceso {
public:
    std::vector<Vista> vistas;
    bool Muestra(DatosAcceso& d) override {
        vistas.push_back(vistaActual());
        d.Servidor = QStringLiteral("SQLITE");
        d.DbName = QStringLiteral("no_esta.db");
        d.UserId = QStringLiteral("demo");
        return true;
    }
};

class MensajesQueMiran : public Dialogos {
public:
    std::vector<Vista> vistas;
    int MsgBox(const QString&, int, const QString&) override {
        vistas.push_back(vistaActual());
        return Respuesta::No;
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> ElegirArchivo(const PedidoArchivo&, int*) override { return std::nullopt; }
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo&) override { return std::nullopt; }
};

TEST_F(EsperaConexionSesion, LosDialogosSeMuestranSinLaEspera) {
    PreguntasQueMiran acceso;
    MensajesQueMiran mensajes;
    estableceDialogoAcceso(&acceso);
    estableceDialogos(&mensajes);
    EXPECT_THROW(AbreSesion(false, QStringLiteral("@dbname=x.db; @usuario=ana;")), FinPrograma);
    estableceDialogos(&entorno.dialogos);
    ASSERT_EQ(acceso.vistas.size(), 1u);
    ASSERT_EQ(mensajes.vistas.size(), 1u);   // the failure's question, answered No
    for (const Vista& v : {acceso.vistas[0], mensajes.vistas[0]}) {
        EXPECT_FALSE(v.cursorEspera);
        EXPECT_FALSE(v.aviso);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(&dialogos(), &entorno.dialogos);
}

} // namespace
