#pragma once
// "Formulario Envio de eMail": the one window through which the program
// sends a file or a message, by e-mail or by WhatsApp.
//
// There is one shared window (frmEnviar()), made on first use. Its load
// step runs once per load, on the first use of its text boxes (txtfields())
// or when it is shown, whichever comes first; a caller sets archAdjunto,
// ArchivoWeb and MostrarAntes before that when the load must see them. The
// boxes keep their contents until the window is unloaded (any exit or close;
// the next use loads it again with its controls as new).
//
// The text boxes form the array txtfields; each carries its data field
// (dynamic property "DataField"):
//    0 De   1 Para   2 Asunto   3 Mensaje (several lines)   74 RutaImagen
// The other indices are empty. The texts of the boxes go in and out with
// CR LF line ends (Texto / PonTexto).
//
// Reports reach the window through the hand-over of
// reportes/EnvioReporte.h (the drivers report's "Mensaje", the report
// engine's e-mail destination), installed by InstalaVentanaEnvio().

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "db/ProcesaError.h"
#include "messaging/CorreoSMTP.h"
#include <atomic>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

// Addresses chosen in the e-mail lookup: element 0 stays empty, elements 1
// to n hold the n addresses. The window's load resets it to one empty
// element; the send goes to each element when "Para" reads
// "Seleccion Multiple".
extern QStringList gDestinatarios;

class FrmEnviar : public QDialog {
    Q_OBJECT
public:
    explicit FrmEnviar(QWidget* padre = nullptr);
    ~FrmEnviar() override;

    // ---- Public variables ---------------------------------------------------

    QString IdEvento;         // not empty: a successful e-mail hides the window instead of the notice
    bool seEnvio = false;     // outcome of the last e-mail send
    bool MostrarAntes = false;   // the operator reviews before sending; shows the preview; announces failures
    QString ArchivoWeb;       // HTML page previewed (when MostrarAntes) and handed to the clean-up
    QString tc, IdComprobante;   // document key written to the log
    QString Cuenta;           // account written to the log; selects the WhatsApp contacts
    bool EnvioManual = false;    // cleared by exit, unload and every send
    QString archAdjunto;      // file to attach; a saved report is turned into PDF at load
    bool pSalir = false;      // true after any exit or unload, and after a send ran to its end (FijaSalir)

    // ---- Controls (made with the window; txtfields() loads it) -------------

    QGroupBox* Frame1 = nullptr;
    std::vector<QRadioButton*> optMetodoEnvio;   // 0 "Email", 1 "Whatsapp"
    QLabel* LblMailWSapp = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLabel* lblFrom = nullptr;
    std::vector<QLabel*> lblTo;       // 0 "Para:" of the e-mail; 1 and 2 of the WhatsApp panel
    QPushButton* cmdSend = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* cmdExit = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* lblSubject = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* lblAttach = nullptr;
    QLineEdit* txtAttach = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* CmdAbrir = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* lblProgress = nullptr;
    QListWidget* lstStatus = nullptr;
    QGroupBox* frameWhatsapp = nullptr;
    QLineEdit* txtParaWhatsapp = nullptr;
    QPlainTextEdit* txtMensajeWhatsapp = nullptr;
    QPushButton* cmdEnviarWhatsapp = nullptr;
    QPushButton* cmdConsultarContacto = nullptr;
    QPushButton* cmdSalir = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* PicLogo = nullptr;
    QLabel* imglogo = nullptr;
    QPushButton* cmdPegar = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QPushButton* cmdAbrirImg = nullptr;
    QGroupBox* frmEspera = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;

    // The text boxes by index (see the top of this file); loads the window.
    const std::vector<QWidget*>& txtfields();
    // Index of the box of a data field (-1 when none); loads the window.
    int IndiceCampo(const QString& campo);
    // Text of the box of a data field, line ends as CR LF ("" when none).
    QString Texto(const QString& campo);
    // Writes the box of a data field (CR LF or LF line ends).
    void PonTexto(const QString& campo, const QString& texto);

    bool Cargada() const { return cargada_; }
    // The sending account as loaded: type, user, password, display name,
    // host of "Otro", port and sender address.
    QStringList CuentaCargada() const {
        return {TipoCuenta, UsuarioCuenta, PasswordCuenta, NombreCuenta, ServidorOtro, PuertoCuenta, DireccionDe};
    }

    // ---- Window events --------------------------------------------------------

    // Runs the load step unless the window is loaded.
    void Carga();
    // The load step: a saved report becomes a PDF attachment with a proposed
    // message, the panels are placed, the account is loaded and the window
    // prepared, and "De" gets the sender address.
    void Form_Load();
    // The unload step (the PDF the load made from a report is removed), then
    // the window hides and its controls are made anew for the next load.
    void Descarga();
    void Form_Unload();

    // ---- Handlers -------------------------------------------------------------

    void cmdExit_Click();
    void cmdSalir_Click();
    void cmdBrowse_Click();
    void CmdConsultar_Click();
    void cmdConsultarContacto_Click();

    // Loads the sending account (CargaCuenta), then prepares the window:
    // centred, no chosen addresses, the preview shown or hidden and the
    // message box sized to match.
    void CargaCuentaEmail();

    // E-mail sending and its account (FrmEnviarCorreo.cpp).
    void cmdSend_Click();
    void CargaCuenta();
    // A name taken from a URL: "+" as a blank (with Force), "%hh" decoded,
    // "/" as "\\" and blanks as "_". Value receives the result too.
    static QString GetStringFile(QString& Value, bool Force);
    // WhatsApp panel (FrmEnviarWhatsapp.cpp).
    void optMetodoEnvio_Click(int Index);
    void cmdEnviarWhatsapp_Click();
    // Images (FrmEnviarImagenes.cpp).
    void cmdPegar_Click();
    void CmdBuscar_Click();
    void cmdAbrirImg_Click();
    // Shows an image file in the picture box (the tooltip of imglogo tells
    // a missing file).
    void AsignarFoto(const QString& Imagen);
    // Makes the thumbnail of the temporary picture `Tmp` (named by the
    // stamp `id`) and uploads it; `Tmp` receives the thumbnail's path.
    void GeneraThumb(QString& Tmp, const QString& id);
    // Paints a picture fitted and centred in a picture box.
    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    // The picture held by imglogo (null when none).
    const QImage& ImagenLogo() const { return imagenLogo_; }
    // "Abrir": opens the attachment field's text as one file (CorreoCuenta.cpp).
    void CmdAbrir_Click();

    // ---- Document e-mailing by template (FrmEnviarDocumento.cpp) ------------

    // E-mails one document with the template of its type (v_ma_email: the
    // lowest ID in use among those whose activation codes hold the trimmed
    // type, any case): the document is printed into a fresh work folder
    // (GeneraArchivoEnvio), the window is filled from the template and the
    // account, and the mail is sent at once (SinConfirmacion) or the window
    // is shown modeless and the call waits in an event loop until the
    // window is done with (pSalir). No template: nothing happens.
    // `PorPantalla` shows the document on the preview window instead and
    // ends there. `ForzarEnvio` needs no template, keeps a subject or
    // recipient already in the window, clears the message and always
    // shows the window (the caller's `PorPantalla` becomes false).
    // A blank `Cuenta` becomes the identifier; `tc` gets the stored form of
    // the commercial-document types. A document that cannot be produced as
    // a file is told to the operator and nothing is sent. Errors go to
    // ProcesaError ("VerificaeMail"): retry, next step, or leave.
    void VerificaeMail(QString& Cuenta, QString& tc, const QVariant& IdComprobante, bool& PorPantalla,
                       bool ForzarEnvio = false);
    void VerificaeMail(QString& Cuenta, QString& tc, const QVariant& IdComprobante);
    // The generation step: print lines by type, the document printed to
    // the HTML work file (`ArchivoHtml`) and to the attachment (`Adjunto`,
    // in the format of the setting "eMail_formatoadjunto", PDF by default
    // through a saved report), or both prints to the preview window with
    // `PorPantalla`. Then the window is loaded with the footer page in its
    // preview. False when the e-mailing ends here: preview mode, a failure
    // already told to the operator, or the operator leaving the error
    // dialog.
    bool GeneraArchivoEnvio(QString& Cuenta, QString& tc, const QString& IdComprobante, bool PorPantalla,
                            QString& Adjunto, QString& ArchivoHtml);
    // pSalir becomes true and salida() is raised.
    void FijaSalir();

    // ---- Procedures -----------------------------------------------------------

    // Writes one row of the send log (V_MA_EMAILMOV) for the e-mail in the
    // boxes or, with esWhatsapp, for the WhatsApp message; Status "OK", or
    // TextoError when HayError.
    void RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador, bool esWhatsapp);
    // After a successful e-mail: the log row, then the notice (one address)
    // or, with IdEvento, the window hidden.
    void RegistraEnvioOK();
    // After a failed e-mail: the operator is told (with MostrarAntes), the
    // send button is enabled again and the row is written with the text.
    void RegistraEnvioFallido(const QString& TextoError);
    // Marks the logged mails of identifier UIDL as answered by Usuario.
    // CuentaEmail is not used.
    void ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);

    // Web upload of a file for a WhatsApp message (FrmEnviarWhatsapp.cpp):
    // the file is copied into the program folder under a dated name,
    // listed alone in ComandosI.txt and uploaded by the FTP command runner
    // into DOC_ONLINE/<customer code>/<yyyymm>/ of the web document area.
    // The dated name is <name>_<server-clock stamp>.<ext>; a name this
    // window already gave in the same second gets "_2", "_3"... after the
    // stamp, so no upload replaces another (and no link sent points to
    // another file).
    // Afterwards LinkDocumentoActual() holds its public link, or "" when the
    // upload failed (the copy then stays). Settings: FTP_CODIGOCTA
    // (statistics database); HostDocumentosWeb, HostDocumentosInterno,
    // ServidoresBaseInternos, UsuarioFtpDocumentos, ClaveFtpDocumentos
    // (plain or in the stored form of Utiles::Codifica), PuertoFtpDocumentos
    // (21 when blank). A blank code or host, a code holding "/", "\" or
    // "..", a value holding ";" or an upload already running is refused with
    // a message: nothing is copied and the link keeps its value.
    void uploadAdjuntoWeb(QString archivoOriginal = {}, QString NombreArchivo = {},
                          QString ext = QStringLiteral("pdf"));
    // Writes Dato and CR LF (Windows-1252) to Ruta: a new file with
    // NoAgrega, appended otherwise. Errors are passed over.
    static void crearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega = false);
    // Public link of the last successful upload ("" after a failed one).
    const QString& LinkDocumentoActual() const { return LinkDocumento; }
    // The WhatsApp Web send link for a number and a message, or "" when the
    // host setting (HostWhatsappWeb) is blank.
    static QString LinkWhatsapp(const QString& numero, const QString& mensaje);

    // lblProgress shows n followed by "%".
    void MuestraProgreso(int n);
    // Appends a line to lstStatus.
    void AgregaEstado(const QString& texto);
    // Temporary pages of a mail body are not removed by the window: it does
    // nothing.
    void Rtf_Html_EliminarTemp(const QString& Ruta);

    // Prepared e-mail for an account (CorreoCuenta.cpp), for the suite's
    // other programs: the account's additional address in "Para", the
    // user's own address in "De", the page `Arch` (its lines joined) as the
    // message and previewed, the page and a style sheet as attachments; the
    // window is shown modeless. An empty `Arch` fills only "De" and shows
    // nothing. Errors reach the caller.
    void EnviarMail_Especial(const QString& Cuenta, const QString& Arch);
    // Opens a file with its program (see AbrirArchivo, ArchivosCorreo.h).
    void AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana);
    // A Windows colour number as "#RRGGBB" (see ColorAHTML).
    QString ColorARGB(const QString& Color);

signals:
    // The unload step ran its clean-up (every unload but the WhatsApp exit).
    void limpiezaAlDescargar(const QString& ArchivoWeb);
    // pSalir became true (exit, unload, a send or WhatsApp send ran to its end).
    void salida();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Anything that would dismiss the dialog unloads it.
    void reject() override;

private:
    void creaControles();
    void creaPanelMetodo();
    void creaPanelCorreo();
    void creaPanelMensaje();
    void creaPanelEstado();
    void creaPanelWhatsapp();
    void creaPanelEspera();
    // F2, F5 and Escape, seen before the controls; true when the key was used up.
    bool teclaVentana(int tecla);

    QWidget* contenido_ = nullptr;   // every control; made anew at each unload
    std::vector<QWidget*> txtfields_;
    QPlainTextEdit* mensaje_ = nullptr;
    bool cargada_ = false;
    bool cargando_ = false;
    bool CerradoPorSalir = false;
    // Public link of the last upload; true while an upload runs.
    QString LinkDocumento;
    bool subiendo_ = false;
    // The stamp of the last upload and the dated names (in upper case)
    // given under it.
    QString selloSubidas_;
    QStringList nombresDelSello_;
    // The dated name of an upload: <nombre>_<stamp>.<ext>, with a counter
    // after the stamp for a name already given under the same stamp.
    QString nombreDeSubida(const QString& nombre, const QString& ext);
    QImage imagenLogo_;
    // Shows or hides the wait panel and lets it paint.
    void muestraEspera(bool visible);
    // Appends the link line to the WhatsApp message when there is a link.
    void agregaLinkAlMensaje();
    // The PDF the load step made from a report (removed at unload).
    QString pdfDeLaCarga_;
    // Work folder of the prepared e-mail (its style sheet goes there).
    QString CarpetaTrabajo;
    // The operator left the error dialog of document e-mailing.
    bool abandonaEnvio_ = false;
    TrasError trampaEnvio(const ErrorSistema& e);

    // Sending account (loaded by CargaCuentaEmail, and again at each send).
    QString TipoCuenta, UsuarioCuenta, PasswordCuenta, NombreCuenta, ServidorOtro, PuertoCuenta, DireccionDe;
    QString MensajeHTML;   // the message box as HTML (blanks and line ends kept)
    // True while a mail goes out: the window keeps taking input, and the
    // exit button, Escape and the close box cancel the send instead of
    // leaving; the other controls wait, disabled.
    bool enviando_ = false;
    std::atomic<bool> cancelaEnvio_{false};
    void pideCancelar();
    // The last send ended without the server's reply to the mail's end.
    bool envioIncierto_ = false;
    // The account in use is the system's own (no user name was found).
    bool cuentaAutomatica_ = false;
    // The type and server the user's own account had before the system's
    // took its place (to name what each way lacks).
    QString tipoPropio_;
    correo::Servidor servidorPropio_;
    // Host, port and protection of the loaded account.
    correo::Servidor servidorCuenta() const;
    // The sender address of the mail: the account's, else the "De" box.
    QString direccionRemitente();
    // The settings whose blank values leave the mail without a user or a
    // server, by their keys (empty when none is missing); without a user,
    // those of the user's own account and those of the system's.
    QStringList ajustesFaltantes();
    void marcaEnvio(bool enCurso);
    // Sends the boxes to the address in "Para"; false when the operator
    // abandoned the send in the error dialog.
    bool EnviaUnaDireccion();
    // The outcome of one send: the status line, the log row and, after a
    // failure, its message.
    void informaResultado(bool enviado, const QString& falla);
};

// Server-clock stamp: one reading of FechaServidor as yyyyMMddHHmmss (each
// part zero-padded, so two moments never share a stamp).
QString SelloServidor();

// The decoded last part of a URL ("" when it has no "/").
QString NombreArchivoDeURL(const QString& URL);

// Sending work folder of document e-mailing: E-MAILS/ENVIOS/<date>/<time>
// (the regional short date with "-", the time as hh.mm.ss, from the clock)
// inside the program's private temporary folder; each level missing is
// made with owner-only permissions, one already there is kept as it is.
// No "/" at the end. Raises ErrorSistema when a level cannot be made.
QString PreparaCarpetaEnvio();

// The shared window, made on first use (not loaded).
FrmEnviar& frmEnviar();
// Discards the shared window (tests start each case with a new one).
void reiniciaFrmEnviar();

// Installs the window as the sending window of the report hand-over: it
// gets the file, the subject box is written (which loads it), MostrarAntes
// is set and the window is shown modally without an owner. Once it closes,
// a saved report (".RPT") handed over from the program's temporary folder
// is removed.
void InstalaVentanaEnvio();
