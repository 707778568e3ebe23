// The wait while the session's connection opens: shown while a locked
// database file keeps the open waiting, lifted for the operator's dialogs.
#include "BaseSesion.h"

#include "platform/Dialogos.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <atomic>
#include <future>
#include <sqlite3.h>
#include <thread>

namespace {

// The wait as it stands: the busy cursor is on and its window is shown.
struct Vista {
    bool cursorEspera = false;
    bool aviso = false;
    QString texto;
};

// Read from the thread that holds the lock while the window thread is
// blocked in the open, so nothing changes under the reading.
Vista vistaActual() {
    Vista v;
    const QCursor* c = QGuiApplication::overrideCursor();
    v.cursorEspera = c && c->shape() == Qt::WaitCursor;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->objectName() == QLatin1String("EsperaConexion") && l->isVisible()) {
            v.aviso = true;
            v.texto = l->text();
        }
    return v;
}

class EsperaConexionSesion : public BaseSesion {};

TEST_F(EsperaConexionSesion, SeVeMientrasLaBaseEstaBloqueada) {
    std::promise<void> bloqueada;
    Vista durante;
    std::thread otroPrograma([&] {
        sqlite3* db = nullptr;
        sqlite3_open(archivoBase.toUtf8().constData(), &db);
        // In the write-ahead log a writer keeps no reader out: the other
        // program holds a file of the rollback journal, as on a share.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; CREATE TABLE t_bloqueo(x);", nullptr, nullptr,
                     nullptr);
        bloqueada.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        durante = vistaActual();
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    bloqueada.get_future().wait();
    AbreSesion(false, lineaDemo());
    otroPrograma.join();
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_TRUE(durante.cursorEspera);
    EXPECT_TRUE(durante.aviso);
    EXPECT_EQ(durante.texto, QStringLiteral("Conectando con la base de datos..."));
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
