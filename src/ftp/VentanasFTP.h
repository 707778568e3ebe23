#pragma once
// The two windows that report FTP transfers:
// - FrmNotificacionRecepcioon: a small translucent window that stays on
//   top beside the task bar while files go up or down, never taking the
//   focus (placed, shown and closed by MuestraNotificacion,
//   ModNotificacion.h); its caption is the strip at its top; its button
//   "Anular" stops the command runner's job (DetieneComandoFTP);
// - FrmMsg: the progress window of the interactive mode, loaded hidden;
//   the FTP class writes its bar and, when the server refuses something,
//   the server's reply into Label1.
// Each is one shared instance made when code first asks for it.

#include <QDialog>
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmNotificacionRecepcioon : public QFrame {
    Q_OBJECT
public:
    explicit FrmNotificacionRecepcioon(QWidget* parent = nullptr);
    QLabel* LblTitulo;
    QLabel* LblInfo;
    QProgressBar* pb;
    QPushButton* cmdAnular;
};

class FrmMsg : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsg(QWidget* parent = nullptr);
    QLabel* lbllinea1;
    QLabel* Label1;
    QProgressBar* pb;
};

// The shared instances; the notification window is made again after
// MuestraNotificacion closed and unloaded it.
FrmNotificacionRecepcioon& frmNotificacionRecepcioon();
bool frmNotificacionRecepcioonCargada();
FrmMsg& frmMsg();

// Puts a 64-bit position on a progress bar (whose range is int): sizes of
// 2 GiB and more are scaled down to fit.
void PonProgreso(QProgressBar* barra, qint64 valor, qint64 maximo);
