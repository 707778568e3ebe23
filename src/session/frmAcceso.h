#pragma once
// The connection dialog "Control de Acceso".
//
// Asks the operator for the database when the session has no complete
// connection data (the program was started by hand, or the command line
// lacks the user or the server), and again when a connection attempt fails
// and the operator chooses to try again. The database class shows it
// through the interface of db/DialogoAcceso.h: InstalaDialogoAcceso()
// installs it there.
//
// Beside the fields the dialog lists the connections registered in
// BASES.TXT (RegistroConexiones.h): choosing an entry fills server and
// database. "Registrar" tests a typed connection, appends it to the file
// and runs the suite's data-source program "ODBC" when it lies in the
// program folder. "Crear Acceso Directo" puts a launcher of the program on
// the desktop. The platform list offers "SQL Server", "ORACLE" and
// "SQLite": choosing SQLite sets the server "SQLITE" and greys the port,
// and the database is then the database file (relative paths from the
// program folder). Applying a registered connection on "SQLITE" chooses
// SQLite; one on another server leaves SQLite for "SQL Server".
//
// In the list, a click applies the entry it lands on, also the one already
// chosen; a key that chooses an entry (a move, a letter) applies it; Tab,
// Enter and Esc do not. Enter accepts the dialog ("Aceptar" is the
// default button) unless another button has the focus.
//
// Each box has a label (Alt and its underlined letter reach the box; the
// label is the box's accessible name) and its prompt as a grey placeholder
// that is never part of the box's text.
//
// The controls grow to their texts in the screen's fonts (never below their
// classic sizes), and the window to its controls.
//
// The password typed here is never stored anywhere.

#include "db/DialogoAcceso.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>

class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the dialog keeps while the program runs, from one showing to the
// next.
struct EstadoAcceso {
    // True when the dialog was last closed with "Aceptar".
    bool Aceptar = false;
    // Path of BASES.TXT, set when the list is loaded.
    QString RutaBases;
    // Fields of the record last read from the file.
    std::array<QString, 5> Campos;
    // Server and database of the entry last looked up.
    QString ServidorEntrada;
    QString BaseEntrada;
    // Port value: set by "Registrar" and by applying an entry whose server
    // carries a port; shown in TxtPuerto. It never reaches a connection.
    QVariant Puerto;
};
EstadoAcceso& estadoAcceso();
// Back to the start values (tests).
void ReiniciaEstadoAcceso();

// Items of the platform list.
namespace PlataformaAcceso {
constexpr int SQLServer = 0;
constexpr int Oracle = 1;
constexpr int SQLite = 2;
}

class frmAcceso : public QDialog {
public:
    // Builds the window and runs its load: centres it on the screen, loads
    // the list (its first entry is applied to the fields) and shows the
    // prompts of the empty boxes.
    explicit frmAcceso(QWidget* padre = nullptr);
    ~frmAcceso() override;

    // ---- Controls -----------------------------------------------------------
    std::array<QLabel*, 2> Label1{};
    QFrame* framAcceso = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

    // True when the dialog was last closed with "Aceptar"; False before the
    // first answer and after "Cancelar", Esc or the window's close button.
    bool Aceptar() const;

    // ---- What the database class hands over and reads back -----------------
    // Fills the four boxes and chooses the platform: the one handed over,
    // SQLite for the server "SQLITE"; without a server the platform of the
    // registered connection applied from the list, or SQLite (the embedded
    // database) when the list is empty.
    void PonDatos(const DatosAcceso& datos);
    // The four boxes as typed (a box showing its prompt is empty: the
    // prompt is never a value), and the platform: with "SQLite" the server
    // is "SQLITE" on the SQL Server platform.
    DatosAcceso Datos() const;

    // ---- Operations -----------------------------------------------------------
    // Loads the list from BASES.TXT and selects its first entry.
    void llenarlist();
    // Looks up the entry whose first field equals `Nombre` (both trimmed,
    // letter case counts) and keeps its server and database.
    void DatosBase(const QString& Nombre);
    // Applies the selected entry to the fields; nothing when none is
    // selected.
    void AsignarDatosBase();
    // True when a connection with these values opens, tried on a connection
    // of its own (the session's is left as it is); never a message. The
    // values reach the backend as they are, whatever they hold.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor = QStringLiteral("SQLOLEDB"));
    // Gives the box its prompt: grey, shown while the box is empty, gone as
    // soon as the operator types, never part of the box's text. On the
    // embedded platform the database box asks for the file.
    void MensajeInicial(QLineEdit* ObjTxt);
    // Runs a command line (a program and its arguments, split as words with
    // quotes grouping; no shell) and waits for it to end, keeping the
    // windows alive. False with "Error al ejecutar el comando" in
    // `ErrDevuelto` when the process cannot be followed; a program that
    // cannot be started raises ErrorSistema.
    static bool EjecutarCmdRegDB(const QString& Archivo, QString* ErrDevuelto = nullptr);

    // The prompt of a box of the dialog, by its name.
    static QString TextoInicial(const QLineEdit* caja);

    // ---- Event handlers -------------------------------------------------------
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void lstBases_Click();
    void lstBases_DblClick();

protected:
    // Esc and the window's close button count as "Cancelar".
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void creaControles();
    // The connection fields in their frame, then the list of registered
    // connections and the buttons.
    void creaCampos(const QFont& negrita);
    void creaListaYBotones(const QFont& negrita);
    void disponeControles();
    void enlazaControles();
    void Form_Load();
};

// The dialog as the database class shows it. Asked again while the
// dialog's own registration tests a connection (the connection-error
// question answered Yes), it answers "cancelled": the operator is still in
// the dialog and registers again from there.
class DialogoAccesoQt : public DialogoAcceso {
public:
    bool Muestra(DatosAcceso& datos) override;

private:
    frmAcceso* activo_ = nullptr;
};

// Installs the dialog for the database class (program start).
void InstalaDialogoAcceso();

// Writes the desktop launcher "Reradov Odivuz.desktop" in the user's
// desktop folder (XDG_DESKTOP_DIR when set, else the desktop of the
// standard locations); it starts this program without a command line, so
// the program shows this dialog. An existing one is replaced. Returns its
// path; raises ErrorSistema when it cannot be written.
QString CreaAccesoDirecto();
