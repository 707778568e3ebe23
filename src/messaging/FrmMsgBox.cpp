/*
 * Implements the shared operator notice and the call that shows it. MuestraAvisoTemporal hands the
 * texts to an installed test function, or else fills the one lazily made window and runs it
 * modally. showEvent loads the captions only when the window is not loaded, then starts a 50 ms
 * timer that hides the window once Espera seconds have passed. Aceptar, the close box and Escape
 * all go through Descarga, which stops the timer and marks the window unloaded. The automatic
 * close only hides, so the loaded flag and the texts survive it.
 */
#include "messaging/FrmMsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A function-local static, so the hook exists on first use; an empty std::function stands for
// "none installed".
AvisoTemporal& avisoInstalado() {
    static AvisoTemporal aviso;
    return aviso;
}

// How often the wait looks at the clock.
constexpr int kPasoEspera = 50;

} // namespace

// Made on the heap on first call and deleted by the post routine when the QCoreApplication is
// destroyed.
FrmMsgBox& frmMsgBox() {
    static FrmMsgBox* ventana = nullptr;
    if (!ventana) {
        ventana = new FrmMsgBox;
        // Windows go before the application does.
        qAddPostRoutine([] {
            delete ventana;
            ventana = nullptr;
        });
    }
    return *ventana;
}

void estableceAvisoTemporal(AvisoTemporal aviso) { avisoInstalado() = std::move(aviso); }

void MuestraAvisoTemporal(const QString& titulo, const QString& mensaje, int espera) {
    // With a test function installed, the window is never created or shown.
    if (const AvisoTemporal& aviso = avisoInstalado()) {
        aviso(titulo, mensaje, espera);
        return;
    }
    FrmMsgBox& v = frmMsgBox();
    v.Titulo = titulo;
    v.Mensaje = mensaje;
    v.Espera = espera;
    // exec returns when the window hides: the timer, Aceptar, the close box and Escape all end it.
    v.exec();
}

FrmMsgBox::FrmMsgBox(QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Aviso al operador"));
    // Fixed dialog border, no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 150);
    LblMensaje = new QLabel(QStringLiteral("Atencion!"), this);
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setDefault(true);
    auto* columna = new QVBoxLayout(this);
    columna->addWidget(LblMensaje, 1);
    columna->addWidget(CmdAceptar, 0, Qt::AlignHCenter);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

    // Polls rather than waiting once; with Espera 3, the window hides on the first tick at or
    // after 3000 ms, at most about 50 ms late.
    espera_.setInterval(kPasoEspera);
    connect(&espera_, &QTimer::timeout, this, [this] {
        // The qint64 cast keeps a large Espera times 1000 from overflowing int.
        if (desde_.elapsed() < qint64(Espera) * 1000) return;
        espera_.stop();
        hide();   // stays loaded with its texts
    });
}

void FrmMsgBox::Form_Load() {
    // Before the first show screen() may be null, so the primary screen is used; with neither, the
    // position is left alone.
    if (QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect zona = pantalla->geometry();
        // On a 1920x1080 screen at 0,0 the fixed 360x150 window goes to x = 780, y = 465.
        move(zona.x() + (zona.width() - width()) / 2, zona.y() + (zona.height() - height()) / 2);
    }
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
}

void FrmMsgBox::ActualizarLeyenda() {
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    // repaint paints at once, without waiting for the event loop.
    LblMensaje->repaint();
}

void FrmMsgBox::showEvent(QShowEvent* evento) {
    // After an automatic hide cargada_ is still true, so the old texts stay unless
    // ActualizarLeyenda is called.
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
    CmdAceptar->setFocus();
    // Each show restarts both the clock and the timer; Espera 0 or less starts neither.
    if (Espera > 0) {
        desde_.start();
        espera_.start();
    }
}

void FrmMsgBox::CmdAceptar_Click() {
    setWindowTitle(QStringLiteral("ATENCION"));
    LblMensaje->clear();
    Descarga();
}

void FrmMsgBox::Descarga() {
    // A pending automatic close has nothing left to do.
    espera_.stop();
    // Clearing the flag makes the next showEvent run Form_Load again.
    cargada_ = false;
    hide();
}

void FrmMsgBox::closeEvent(QCloseEvent* evento) {
    Descarga();
    evento->accept();
}

void FrmMsgBox::reject() { Descarga(); }
