#pragma once
// The interactive FTP window: the operator types a server, user and
// password, connects, browses the remote folders and downloads, uploads,
// deletes, renames files and creates folders.
//
// - The last server, user and port are kept in the user's settings
//   (AlmacenConexionFTP.h); the password only in the system keyring.
// - The list shows ".." first, then the folder's entries in the server's
//   order: folders with "< DIRECTORIO >", files with size, last write time
//   and the attribute marks.
// - Every operator dialog goes through dialogos().
// - The window is never destroyed while one of its handlers runs (a
//   transfer or a message box yields to the event loop): an unload asked
//   meanwhile hides it and destroys it when the handler ends. The operator
//   closing the window, or "Desconectar", stops the FTP operation in
//   progress.

#include <QDialog>
#include <QElapsedTimer>

class cDirItem;
class cFTP;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// Nine marks of three characters (27 in all): " A " archive, " C "
// compressed, " D " directory, " H " hidden, " N " normal, " O " offline,
// " R " read-only, " S " system, " T " temporary; " - " for a flag not set.
QString MarcasAtributos(const cDirItem& item);

// Seconds as "###,##0.00" with the regional separators.
QString TextoSegundos(double segundos);

class frmMainFTP : public QDialog {
    Q_OBJECT
public:
    explicit frmMainFTP(QWidget* parent = nullptr);
    ~frmMainFTP() override;

    QLineEdit* txtServer;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QRadioButton* optBin;
    QRadioButton* optAscii;
    QRadioButton* optActive;
    QRadioButton* optPassive;
    QLineEdit* TxtProxy;
    QLineEdit* TxtProxyPass;
    QPushButton* cmdConnect;
    QPushButton* cmdDisconnect;
    QLineEdit* TxtDir;
    QTreeWidget* lv;
    QPushButton* cmdDownload;
    QPushButton* cmdDelete;
    QPushButton* cmdRefresh;
    QPushButton* cmdUpload;
    QPushButton* cmdRename;
    QPushButton* cmdCreateDir;
    QProgressBar* pb;

    // Lists the current remote folder again.
    void ActualizaListado();

    // True while one of the window's handlers runs.
    bool enUso() const { return enUso_ > 0; }
    // Unloads the window: at once, or (while a handler runs) hidden now
    // and destroyed when the handler ends.
    void Descarga();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class EnUso;
    friend class EnUso;

    // The connection's fields, modes and buttons in their frame.
    QGroupBox* creaPanelConexion();
    // The folder box, the list, the command buttons (returned in their
    // grid) and the progress bar.
    QGridLayout* creaListado();
    // The last connection and the transfer modes.
    void carga();
    void enlazaControles();

    void conecta();
    void desconecta();
    void dobleClic();
    void baja();
    void sube();
    void elimina();
    void renombra();
    void creaCarpeta();
    void cambiaCarpetaEscrita();
    void progreso(qint64 actual, qint64 total);
    // After a folder or file command: its message and the list again, or
    // the class's error text.
    void informa(bool hecho, const QString& mensaje, int estilo);
    // The selected row; nullptr when none.
    QTreeWidgetItem* filaElegida() const;

    cFTP* mFTP;
    int puerto_ = 21;
    int enUso_ = 0;
    bool descargaPedida_ = false;
    QElapsedTimer reloj_;
};

// The shared window: shown modeless (made when not loaded).
frmMainFTP& MuestraFrmMainFTP();
bool FrmMainFTPCargado();
// Unloads the shared window when it is loaded (see frmMainFTP::Descarga).
void DescargaFrmMainFTP();
