/*
 * Puts a wait notice up for the life of an EsperaConexion. The constructor builds the label, swaps
 * the global dialog providers for wrappers and shows the notice; the destructor hides it and
 * reinstalls the former providers. Each wrapper forwards to the provider that was installed
 * before. Through a SinEspera guard it hides the notice and restores the cursor while the dialog
 * runs, then shows the notice again. The label and wrappers live together in Estado, so they
 * outlive every call routed through them until the old providers are back.
 */
#include "session/EsperaConexion.h"

#include "db/DialogoAcceso.h"
#include "platform/Dialogos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace {

// Shows the wait and draws it at once: the open that follows keeps the
// event loop from running.
void muestra(QLabel& aviso) {
    // Centring needs a screen; without one the notice is shown wherever the window system places
    // it, and adjustSize comes first so rect() already has the text's size.
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        aviso.adjustSize();
        aviso.move(pantalla->geometry().center() - aviso.rect().center());
    }
    aviso.show();
    aviso.raise();
    // Each muestra pushes one override cursor and each oculta pops one, so calls must stay paired:
    // SinEspera pops in its constructor and pushes again in its destructor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer reloj;
    reloj.start();
    // Events other than user input are pumped until the window is exposed or 500 ms pass, so the
    // notice is drawn before the blocking open; a window that is never exposed costs at most half
    // a second.
    while (!(aviso.windowHandle() && aviso.windowHandle()->isExposed()) && reloj.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    aviso.repaint();
}

void oculta(QLabel& aviso) {
    QGuiApplication::restoreOverrideCursor();
    aviso.hide();
}

// Lifts the wait for the life of a dialog.
class SinEspera {
public:
    // Hides on construction and shows again on destruction, so a dialog that leaves by an
    // exception still brings the notice back.
    explicit SinEspera(QLabel& aviso) : aviso_(aviso) { oculta(aviso_); }
    ~SinEspera() { muestra(aviso_); }
    SinEspera(const SinEspera&) = delete;
    SinEspera& operator=(const SinEspera&) = delete;

private:
    QLabel& aviso_;
};

// The operator's dialogs as they are, the wait lifted while each is up.
class PreguntasSinEspera : public Dialogos {
public:
    PreguntasSinEspera(Dialogos& base, QLabel& aviso) : base_(base), aviso_(aviso) {}
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        SinEspera s(aviso_);
        return base_.MsgBox(texto, estilo, titulo);
    }
    QString InputBox(const QString& texto, const QString& titulo, const QString& valorInicial) override {
        SinEspera s(aviso_);
        return base_.InputBox(texto, titulo, valorInicial);
    }
    std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido) override {
        SinEspera s(aviso_);
        return base_.ElegirArchivo(pedido, filtroElegido);
    }
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) override {
        SinEspera s(aviso_);
        return base_.ElegirArchivos(pedido);
    }

private:
    Dialogos& base_;
    QLabel& aviso_;
};

class AccesoSinEspera : public DialogoAcceso {
public:
    AccesoSinEspera(DialogoAcceso& base, QLabel& aviso) : base_(base), aviso_(aviso) {}
    bool Muestra(DatosAcceso& datos) override {
        SinEspera s(aviso_);
        return base_.Muestra(datos);
    }
    // Hiding the connection dialog does not touch the notice, so it is forwarded without a guard.
    void Oculta() override { base_.Oculta(); }

private:
    DialogoAcceso& base_;
    QLabel& aviso_;
};

} // namespace

struct EsperaConexion::Estado {
    // The wrappers receive `aviso` before it is built, because it is declared after them; their
    // constructors may only store the reference, never use it.
    Estado(Dialogos& preguntas, DialogoAcceso& acceso)
        : preguntasSinEspera(preguntas, aviso), accesoSinEspera(acceso, aviso) {}
    // What was installed before (nullptr: the defaults), put back at the end.
    Dialogos* preguntasAntes = nullptr;
    DialogoAcceso* accesoAntes = nullptr;
    QLabel aviso{QStringLiteral("Conectando con la base de datos...")};
    PreguntasSinEspera preguntasSinEspera;
    AccesoSinEspera accesoSinEspera;
};

EsperaConexion::EsperaConexion() {
    // Without a QApplication no widget can be made: e_ stays null, the destructor does nothing and
    // aviso() returns nullptr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The providers current at this point become the bases that the wrappers forward to.
    e_ = std::make_unique<Estado>(dialogos(), dialogoAcceso());
    QLabel& aviso = e_->aviso;
    aviso.setObjectName(QStringLiteral("EsperaConexion"));
    aviso.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    aviso.setFrameShape(QFrame::Box);
    aviso.setMargin(16);
    aviso.setAlignment(Qt::AlignCenter);
    // The previous providers are kept so the destructor can put them back; a nullptr kept here is
    // reinstalled as is.
    e_->preguntasAntes = estableceDialogos(&e_->preguntasSinEspera);
    e_->accesoAntes = estableceDialogoAcceso(&e_->accesoSinEspera);
    muestra(aviso);
}

EsperaConexion::~EsperaConexion() {
    if (!e_) return;
    oculta(e_->aviso);
    estableceDialogos(e_->preguntasAntes);
    estableceDialogoAcceso(e_->accesoAntes);
}

QWidget* EsperaConexion::aviso() const { return e_ ? &e_->aviso : nullptr; }
