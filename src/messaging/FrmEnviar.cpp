#include "messaging/FrmEnviar.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/AyudaControles.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Error.h"
#include "platform/Utiles.h"
#include "reportes/ArchivosReporte.h"
#include "reportes/EnvioReporte.h"
#include "reportes/Salidas.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <memory>

QStringList gDestinatarios{QString()};

namespace {

// Positions and sizes are given in twips, 15 to a pixel.
constexpr int tw(int twips) { return twips / 15; }

constexpr int kAnchoVentana = 640;
constexpr int kAltoVentana = 728;
constexpr int kLargoCaja = 150;
constexpr int kLargoWhatsapp = 10000;
constexpr int kIndiceRutaImagen = 74;

const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");

QLabel* etiqueta(QWidget* padre, const QString& texto, const QRect& lugar) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(lugar);
    return l;
}

QPushButton* boton(QWidget* padre, const QString& texto, const QRect& lugar, const QString& nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(lugar);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* caja(QWidget* padre, const QString& campo, const QRect& lugar, int largo) {
    auto* c = new QLineEdit(padre);
    c->setProperty(AyudaControles::PropiedadCampo, campo);
    c->setGeometry(lugar);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QFont fuente(int puntos, bool negrita = false) {
    QFont f;
    f.setPointSize(puntos);
    f.setBold(negrita);
    return f;
}

// A several-line box keeps its text with LF line ends; the window's texts
// come and go with CR LF.
QString aCrLf(QString texto) { return texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString aLf(QString texto) {
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

std::unique_ptr<FrmEnviar>& ventanaCompartida() {
    static std::unique_ptr<FrmEnviar> ventana;
    return ventana;
}

} // namespace

FrmEnviar& frmEnviar() {
    auto& v = ventanaCompartida();
    if (!v) {
        v = std::make_unique<FrmEnviar>();
        // The window goes before the application does.
        static const bool alTerminar = (qAddPostRoutine([] { ventanaCompartida().reset(); }), true);
        Q_UNUSED(alTerminar);
    }
    return *v;
}

void reiniciaFrmEnviar() {
    ventanaCompartida().reset();
    gDestinatarios = QStringList{QString()};
}

void InstalaVentanaEnvio() {
    estableceVentanaEnvio([](const EnvioReporte& envio) {
        FrmEnviar& v = frmEnviar();
        v.archAdjunto = envio.archAdjunto;
        // Writing the subject loads the window, with the file already set.
        v.PonTexto(QStringLiteral("Asunto"), envio.Asunto);
        v.MostrarAntes = envio.MostrarAntes;
        v.exec();
        // A saved report written to the program's temporary folder for
        // this send is of no use once the window is done with it (the PDF
        // made from it goes at unload).
        const QString carpeta = Rutas::carpetaTemporalPrograma();
        const QFileInfo archivo(envio.archAdjunto);
        if (!carpeta.isEmpty() && archivo.isFile() &&
            archivo.fileName().contains(QLatin1String(".RPT"), Qt::CaseInsensitive) &&
            QDir(carpeta).canonicalPath() == archivo.dir().canonicalPath())
            QFile::remove(archivo.filePath());
    });
}

FrmEnviar::FrmEnviar(QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    // Fixed dialog border, no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kAnchoVentana, kAltoVentana);
    installEventFilter(this);
    creaControles();
}

FrmEnviar::~FrmEnviar() = default;

void FrmEnviar::creaControles() {
    contenido_ = new QWidget(this);
    contenido_->setGeometry(0, 0, kAnchoVentana, kAltoVentana);
    txtfields_.assign(kIndiceRutaImagen + 1, nullptr);

    creaPanelMetodo();
    creaPanelCorreo();
    creaPanelMensaje();
    creaPanelEstado();
    creaPanelWhatsapp();
    creaPanelEspera();

    // The window sees every key before its controls.
    for (QWidget* hijo : contenido_->findChildren<QWidget*>()) hijo->installEventFilter(this);
    contenido_->show();
}

// The choice between e-mail and WhatsApp, and the address in use.
void FrmEnviar::creaPanelMetodo() {
    Frame1 = new QGroupBox(QStringLiteral("Método de envío"), contenido_);
    Frame1->setGeometry(8, 4, 624, 52);
    optMetodoEnvio = {new QRadioButton(QStringLiteral("Email"), Frame1),
                      new QRadioButton(QStringLiteral("Whatsapp"), Frame1)};
    optMetodoEnvio[0]->setGeometry(12, 22, 80, 22);
    optMetodoEnvio[1]->setGeometry(100, 22, 100, 22);
    optMetodoEnvio[0]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(optMetodoEnvio[size_t(i)], &QRadioButton::clicked, this, [this, i] { optMetodoEnvio_Click(i); });
    LblMailWSapp = etiqueta(Frame1, QStringLiteral("..."), QRect(220, 18, 396, 26));
    LblMailWSapp->setFont(fuente(12, true));
}

// Sender, recipient and the e-mail buttons.
void FrmEnviar::creaPanelCorreo() {
    Frame5 = new QGroupBox(QStringLiteral("Datos de email"), contenido_);
    Frame5->setGeometry(8, 60, 624, 92);
    lblFrom = etiqueta(Frame5, QStringLiteral(" De:"), QRect(8, 22, 32, 22));
    txtfields_[0] = caja(Frame5, QStringLiteral("De"), QRect(40, 20, 220, 24), kLargoCaja);
    lblTo = {etiqueta(Frame5, QStringLiteral("Para:"), QRect(268, 22, 36, 22))};
    txtfields_[1] = caja(Frame5, QStringLiteral("Para"), QRect(306, 20, 310, 24), kLargoCaja);
    cmdSend = boton(Frame5, QStringLiteral("[F2] Enviar Email"), QRect(8, 54, 150, 28), QStringLiteral("cmdSend"));
    CmdConsultar = boton(Frame5, QStringLiteral("[F5] Consultar"), QRect(166, 54, 150, 28), QStringLiteral("CmdConsultar"));
    cmdExit = boton(Frame5, QStringLiteral("[ESC] Salir"), QRect(324, 54, 150, 28), QStringLiteral("cmdExit"));
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// Subject, message, preview and attachment.
void FrmEnviar::creaPanelMensaje() {
    Frame3 = new QGroupBox(QStringLiteral("Mensaje"), contenido_);
    Frame3->setGeometry(8, 156, 624, 476);
    lblSubject = etiqueta(Frame3, QStringLiteral("Asunto:"), QRect(8, 22, 60, 22));
    txtfields_[2] = caja(Frame3, QStringLiteral("Asunto"), QRect(70, 20, 546, 24), kLargoCaja);
    lblMsg = etiqueta(Frame3, QStringLiteral("Mensaje"), QRect(8, 48, 80, 18));
    mensaje_ = new QPlainTextEdit(Frame3);
    mensaje_->setProperty(AyudaControles::PropiedadCampo, QStringLiteral("Mensaje"));
    mensaje_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mensaje_->setGeometry(8, 68, 608, tw(5460));
    txtfields_[3] = mensaje_;
    WebBrowser1 = new QTextBrowser(Frame3);
    WebBrowser1->setGeometry(tw(10), 68 + tw(1260) + 4, kAnchoVentana - tw(260), 200);
    lblAttach = etiqueta(Frame3, QStringLiteral("Adjunto"), QRect(8, 442, 60, 22));
    txtAttach = caja(Frame3, QStringLiteral("Adjunto"), QRect(70, 440, 400, 24), 0);
    cmdBrowse = boton(Frame3, QStringLiteral("..."), QRect(476, 438, 40, 28), QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    CmdAbrir = boton(Frame3, QStringLiteral("Abrir"), QRect(524, 438, 92, 28), QStringLiteral("CmdAbrir"));
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { CmdAbrir_Click(); });
}

// Progress and status lines.
void FrmEnviar::creaPanelEstado() {
    Frame4 = new QGroupBox(QStringLiteral("Estado"), contenido_);
    Frame4->setGeometry(8, 636, 624, 86);
    lblProgress = etiqueta(Frame4, QStringLiteral("%"), QRect(8, 22, 60, 26));
    lblProgress->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblProgress->setAlignment(Qt::AlignCenter);
    lstStatus = new QListWidget(Frame4);
    lstStatus->setGeometry(76, 18, 540, 60);
    lstStatus->setStyleSheet(QStringLiteral("QListWidget { background-color: #808080; color: #FFFFFF; }"));
}

// The WhatsApp panel: number, message, buttons and picture.
void FrmEnviar::creaPanelWhatsapp() {
    frameWhatsapp = new QGroupBox(QStringLiteral("Datos de Whatsapp"), contenido_);
    frameWhatsapp->setGeometry(8, 64, 624, 560);
    frameWhatsapp->setAutoFillBackground(true);
    lblTo.push_back(etiqueta(frameWhatsapp, QStringLiteral("Para:"), QRect(8, 24, 60, 22)));
    txtParaWhatsapp = caja(frameWhatsapp, QStringLiteral("Para"), QRect(80, 22, 300, 24), kLargoCaja);
    lblTo.push_back(etiqueta(frameWhatsapp, QStringLiteral("Mensaje :"), QRect(8, 54, 70, 22)));
    txtMensajeWhatsapp = new QPlainTextEdit(frameWhatsapp);
    txtMensajeWhatsapp->setProperty(AyudaControles::PropiedadCampo, QStringLiteral("Para"));
    txtMensajeWhatsapp->setGeometry(80, 54, 536, 220);
    connect(txtMensajeWhatsapp, &QPlainTextEdit::textChanged, this, [this] {
        // At most 10000 characters, as the box of a single line would keep.
        const QString t = txtMensajeWhatsapp->toPlainText();
        if (t.size() > kLargoWhatsapp) txtMensajeWhatsapp->setPlainText(t.left(kLargoWhatsapp));
    });
    cmdEnviarWhatsapp = boton(frameWhatsapp, QStringLiteral("[F2] Enviar Mensaje"), QRect(8, 284, 170, 28),
                              QStringLiteral("cmdEnviarWhatsapp"));
    cmdConsultarContacto = boton(frameWhatsapp, QStringLiteral("[F5] Consultar"), QRect(186, 284, 150, 28),
                                 QStringLiteral("cmdConsultarContacto"));
    cmdSalir = boton(frameWhatsapp, QStringLiteral("[ESC] Salir"), QRect(344, 284, 150, 28), QStringLiteral("cmdSalir"));
    connect(cmdEnviarWhatsapp, &QPushButton::clicked, this, [this] { cmdEnviarWhatsapp_Click(); });
    connect(cmdConsultarContacto, &QPushButton::clicked, this, [this] { cmdConsultarContacto_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
    Label2 = etiqueta(frameWhatsapp, QStringLiteral("Si lo desea, puede pegar una imagen."), QRect(8, 324, 400, 20));
    Label5 = etiqueta(frameWhatsapp,
                      QStringLiteral("Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje."),
                      QRect(8, 346, 600, 20));
    PicLogo = etiqueta(frameWhatsapp, QString(), QRect(8, 372, 200, 150));
    PicLogo->setFrameStyle(QFrame::Box | QFrame::Plain);
    imglogo = etiqueta(frameWhatsapp, QString(), QRect(8, 372, 200, 150));
    imglogo->hide();
    cmdPegar = boton(frameWhatsapp, QStringLiteral("Pegar imagen"), QRect(220, 372, 120, 28), QStringLiteral("cmdPegar"));
    CmdBuscar = boton(frameWhatsapp, QStringLiteral("Buscar"), QRect(220, 406, 120, 28), QStringLiteral("CmdBuscar"));
    cmdAbrirImg = boton(frameWhatsapp, QStringLiteral("Abrir"), QRect(220, 440, 120, 28), QStringLiteral("cmdAbrirImg"));
    cmdAbrirImg->setToolTip(QStringLiteral("Abrir URL"));
    connect(cmdPegar, &QPushButton::clicked, this, [this] { cmdPegar_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    connect(cmdAbrirImg, &QPushButton::clicked, this, [this] { cmdAbrirImg_Click(); });
    txtfields_[kIndiceRutaImagen] = caja(frameWhatsapp, QStringLiteral("RutaImagen"), QRect(350, 372, 260, 24), 0);
    txtfields_[kIndiceRutaImagen]->hide();
    frameWhatsapp->hide();
}

// The notice shown while a file is uploaded.
void FrmEnviar::creaPanelEspera() {
    frmEspera = new QGroupBox(contenido_);
    frmEspera->setGeometry(8, 128, 624, 300);
    frmEspera->setAutoFillBackground(true);
    frmEspera->setStyleSheet(QStringLiteral("QGroupBox { background-color: #FFFFC0; }"));
    Label3 = etiqueta(frmEspera, QStringLiteral("SUBIENDO ARCHIVO"), QRect(8, 30, 608, 60));
    Label3->setFont(fuente(24));
    Label4 = etiqueta(frmEspera, QStringLiteral("Aguarde por favor"), QRect(8, 110, 608, 50));
    Label4->setFont(fuente(18));
    Label6 = etiqueta(frmEspera,
                      QStringLiteral("Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web"),
                      QRect(8, 190, 608, 40));
    Label6->setFont(fuente(12));
    for (QLabel* l : {Label3, Label4, Label6}) l->setAlignment(Qt::AlignCenter);
    frmEspera->hide();
}

// ---- Boxes ----------------------------------------------------------------

const std::vector<QWidget*>& FrmEnviar::txtfields() {
    Carga();
    return txtfields_;
}

int FrmEnviar::IndiceCampo(const QString& campo) { return ayudaControles().IndicePorCampo(campo, txtfields()); }

QString FrmEnviar::Texto(const QString& campo) {
    const int i = IndiceCampo(campo);
    if (i < 0) return {};
    QWidget* c = txtfields_[size_t(i)];
    if (auto* linea = qobject_cast<QLineEdit*>(c)) return linea->text();
    if (auto* varias = qobject_cast<QPlainTextEdit*>(c)) return aCrLf(varias->toPlainText());
    return {};
}

void FrmEnviar::PonTexto(const QString& campo, const QString& texto) {
    const int i = IndiceCampo(campo);
    if (i < 0) return;
    QWidget* c = txtfields_[size_t(i)];
    if (auto* linea = qobject_cast<QLineEdit*>(c)) linea->setText(texto);
    else if (auto* varias = qobject_cast<QPlainTextEdit*>(c)) varias->setPlainText(aLf(texto));
}

// ---- Load and unload ------------------------------------------------------

void FrmEnviar::Carga() {
    if (cargada_) return;
    cargada_ = true;
    Form_Load();
}

void FrmEnviar::Form_Load() {
    CerradoPorSalir = false;
    const bool esReporte = archAdjunto.contains(QLatin1String(".RPT"), Qt::CaseInsensitive);
    QString pdf;
    bool convertido = false;
    const auto mensajeVacio = [this] { return mensaje_->toPlainText().trimmed().isEmpty(); };
    // Each step goes on after a failure of the one before; the load step
    // reports nothing itself (the export tells its own failures).
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            if (esReporte) pdf = RutaArchivoTemporal(QString(), QStringLiteral("PDF"));
            return true;
        },
        [&] {
            if (esReporte) convertido = ExportarArchivo(archAdjunto, pdf, reportes::TipoArchivo::Pdf);
            return true;
        },
        [&] {
            // A report that could not be converted leaves no attachment:
            // never the name of a PDF that was not written.
            if (esReporte) {
                archAdjunto = convertido ? pdf : QString();
                pdfDeLaCarga_ = archAdjunto;
                txtAttach->setText(archAdjunto);
            }
            return true;
        },
        [&] {
            // The last message this user sent, or tried to send, from this program.
            if (esReporte && mensajeVacio())
                mensaje_->setPlainText(aLf(Cfg(QStringLiteral("UM_") + gBaseDatos().gUsuario.trimmed() +
                                               NombreProgramaActual().trimmed())));
            return true;
        },
        [&] {
            if (esReporte && mensajeVacio())
                mensaje_->setPlainText(QStringLiteral("\n\n") + Cfg(QStringLiteral("Nombre")).trimmed());
            return true;
        },
        [&] {
            frameWhatsapp->move(tw(120), tw(960));
            frmEspera->move(tw(120), tw(1920));
            return true;
        },
        [&] {
            CargaCuentaEmail();
            return true;
        },
        [&] {
            if (txtfields_[0] && Texto(QStringLiteral("De")).trimmed().isEmpty())
                PonTexto(QStringLiteral("De"), DireccionDe);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}

void FrmEnviar::CargaCuentaEmail() {
    CargaCuenta();
    utiles().PreparaFormulario(this, false);
    gDestinatarios = QStringList{QString()};
    WebBrowser1->setAcceptDrops(false);
    const int arriba = mensaje_->y();
    if (!ArchivoWeb.isEmpty() && MostrarAntes) {
        WebBrowser1->setGeometry(tw(10), WebBrowser1->y(), width() - tw(260), WebBrowser1->height());
        WebBrowser1->setVisible(true);
        const QFileInfo pagina(ArchivoWeb);
        WebBrowser1->setSource(pagina.exists() ? QUrl::fromLocalFile(pagina.absoluteFilePath()) : QUrl(ArchivoWeb));
    }
    // Without a page there is nothing to preview; a page that is not to be
    // shown before sending leaves the preview as made, empty.
    if (ArchivoWeb.isEmpty()) WebBrowser1->setVisible(false);
    mensaje_->setVisible(true);
    const bool previa = WebBrowser1->isVisibleTo(this);
    if (NombreProgramaActual().compare(QLatin1String("QuiveloDaspra"), Qt::CaseInsensitive) != 0) {
        mensaje_->resize(mensaje_->width(), previa ? tw(1260) : tw(5460));
    } else {
        WebBrowser1->setGeometry(WebBrowser1->x(), arriba, WebBrowser1->width(), tw(5460));
        WebBrowser1->raise();
    }
}

void FrmEnviar::Descarga() {
    if (!cargada_) {
        hide();
        return;
    }
    Form_Unload();
    cargada_ = false;
    hide();
    // The next load finds the controls as made; the old ones go once their
    // handlers have returned.
    QWidget* anterior = contenido_;
    anterior->hide();
    anterior->deleteLater();
    creaControles();
}

void FrmEnviar::Form_Unload() {
    FijaSalir();
    // The PDF made from a report at load is this load's own work file.
    if (!pdfDeLaCarga_.isEmpty()) QFile::remove(pdfDeLaCarga_);
    pdfDeLaCarga_.clear();
    if (CerradoPorSalir) return;
    Rtf_Html_EliminarTemp(ArchivoWeb);
    EnvioManual = false;
    emit limpiezaAlDescargar(ArchivoWeb);
}

void FrmEnviar::Rtf_Html_EliminarTemp(const QString&) {}

void FrmEnviar::showEvent(QShowEvent* evento) {
    Carga();
    QDialog::showEvent(evento);
}

void FrmEnviar::closeEvent(QCloseEvent* evento) {
    if (enviando_) {
        pideCancelar();
        evento->ignore();
        return;
    }
    Descarga();
    evento->accept();
}

void FrmEnviar::reject() {
    if (enviando_) pideCancelar();
    else Descarga();
}

// ---- Keys -----------------------------------------------------------------

bool FrmEnviar::teclaVentana(int tecla) {
    if (enviando_) {
        // While a mail goes out, Escape cancels it and the other keys of the
        // window do nothing.
        if (tecla == Qt::Key_Escape) pideCancelar();
        return tecla == Qt::Key_Escape || tecla == Qt::Key_F2 || tecla == Qt::Key_F5;
    }
    const bool email = optMetodoEnvio[0]->isChecked();
    switch (tecla) {
    case Qt::Key_F2:
        if (email) cmdSend_Click();
        else cmdEnviarWhatsapp_Click();
        return true;
    case Qt::Key_F5:
        if (email) CmdConsultar_Click();
        else cmdConsultarContacto_Click();
        return true;
    case Qt::Key_Escape:
        // The exit button of the panel in sight.
        if (frameWhatsapp->isVisibleTo(this)) cmdSalir_Click();
        else cmdExit_Click();
        return true;
    default: return false;
    }
}

bool FrmEnviar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (w && w->window() == this) {
            // One key, one action: the filter of the widget that has it acts.
            if (teclaVentana(static_cast<QKeyEvent*>(evento)->key())) return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmEnviar::keyPressEvent(QKeyEvent* evento) {
    if (!teclaVentana(evento->key())) QDialog::keyPressEvent(evento);
}

// ---- Exit buttons ---------------------------------------------------------

void FrmEnviar::cmdExit_Click() {
    if (enviando_) {
        pideCancelar();
        return;
    }
    FijaSalir();
    EnvioManual = false;
    Descarga();
}

void FrmEnviar::cmdSalir_Click() {
    FijaSalir();
    EnvioManual = false;
    CerradoPorSalir = true;
    Descarga();
}

// ---- Attachments ------------------------------------------------------------

void FrmEnviar::cmdBrowse_Click() {
    try {
        PedidoArchivo pedido;
        pedido.titulo = QStringLiteral("Select File Attachment(s)");
        pedido.filtro = QStringLiteral("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|"
                                       "Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
        pedido.indiceFiltro = 1;
        pedido.opcion = true;   // the path must exist
        const std::optional<QStringList> elegidos = dialogos().ElegirArchivos(pedido);
        // Cancelling is a failure like any other: the operator is told.
        if (!elegidos)
            throw ErrorSistema(32755, QStringLiteral("Se canceló la elección de archivos adjuntos."),
                               QStringLiteral("FrmEnviar"));
        QString adjuntos = txtAttach->text();
        for (const QString& archivo : *elegidos) {
            if (!adjuntos.isEmpty()) adjuntos += QLatin1Char(';');
            adjuntos += archivo;
        }
        txtAttach->setText(adjuntos);
    } catch (const ErrorSistema& e) {
        dialogos().MsgBox(e.Description, Estilo::Critical, QStringLiteral("Error"));
    }
}

// ---- Address lookups --------------------------------------------------------

void FrmEnviar::CmdConsultar_Click() {
    Lib_ClsCons3& consulta = gConsulta();
    consulta.Checks = true;
    consulta.CampoDevuelto = QStringLiteral("email");
    consulta.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"));
    QString para;
    if (consulta.Valores && !consulta.Valores->isEmpty()) {
        gDestinatarios = QStringList{QString()};
        for (const QString& valor : *consulta.Valores) {
            gDestinatarios << valor;
            // The first address, until a further one comes after a non-empty one.
            para = para.isEmpty() ? valor : kSeleccionMultiple;
        }
    }
    PonTexto(QStringLiteral("Para"), para);
}

void FrmEnviar::cmdConsultarContacto_Click() {
    Lib_ClsCons3& consulta = gConsulta();
    consulta.Checks = false;
    consulta.CampoDevuelto = QStringLiteral("telefono");
    consulta.ConsultaSearch(QStringLiteral("select nombre_y_apellido,telefono From ma_contactos where cuentarel=") +
                            gBaseDatos().SQLValue(Cuenta) + QStringLiteral(" order by nombre_y_apellido "));
    txtParaWhatsapp->setText(consulta.ValorDevuelto);
}

// ---- Status area ------------------------------------------------------------

void FrmEnviar::MuestraProgreso(int n) { lblProgress->setText(QString::number(n) + QLatin1Char('%')); }

void FrmEnviar::AgregaEstado(const QString& texto) {
    lstStatus->addItem(texto);
    lstStatus->setCurrentRow(lstStatus->count() - 1);
    lstStatus->clearSelection();
}
