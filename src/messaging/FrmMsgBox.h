#pragma once
// "Aviso al operador": a small notice that shows a title and a message and
// closes itself after a number of seconds, or when the operator presses
// Aceptar (Enter) or closes it.
//
// One shared window (frmMsgBox()). The caller sets Titulo, Mensaje and
// Espera and shows it. The first show loads it (caption and message from
// Titulo and Mensaje). The automatic close only hides it: it stays loaded
// with its texts, and a later show keeps them unless ActualizarLeyenda is
// called. Aceptar or the close box unload it, so the next show loads again.
// The wait is measured on a monotonic clock while the event loop runs, so
// a wait across midnight lasts the same and other windows keep working.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget* padre = nullptr);

    QString Titulo;    // caption
    QString Mensaje;   // text of the message
    int Espera = 0;    // seconds until it closes itself; 0 or less: until the operator closes it

    QLabel* LblMensaje = nullptr;
    QPushButton* CmdAceptar = nullptr;

    // Caption and message from Titulo and Mensaje, painted at once.
    void ActualizarLeyenda();
    void CmdAceptar_Click();
    bool Cargada() const { return cargada_; }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void Form_Load();
    void Descarga();

    bool cargada_ = false;
    QTimer espera_;
    QElapsedTimer desde_;
};

// The shared notice, made on first use.
FrmMsgBox& frmMsgBox();

// Shows the notice modally, without owner, with these texts and wait.
// Tests install a function of their own that records what it gets and
// returns at once; an empty function restores the notice.
using AvisoTemporal = std::function<void(const QString& titulo, const QString& mensaje, int espera)>;
void estableceAvisoTemporal(AvisoTemporal aviso);
void MuestraAvisoTemporal(const QString& titulo, const QString& mensaje, int espera);
