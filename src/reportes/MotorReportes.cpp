/*
 * The engine's print path. The setters and EstablecePropiedad store the options; ImprimeReporte
 * checks them against destino_ and builds a PedidoReporte. That request then takes one of three
 * routes: a preview, which is prepared and laid out lazily; a saved-report file, exported whole;
 * or a page-by-page output to the printer, a PDF for e-mail, or another file type. An AlTerminar
 * guard clears the per-print options however the print ends, while formulas_ stays until
 * FinalizaImpresion. UltimoDocumento completes a pending preview on first request and caches it in
 * ultimo_.
 */
#include "reportes/MotorReportes.h"

#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "reportes/EnvioReporte.h"
#include "reportes/MotorErrores.h"
#include "reportes/RegistroImpresion.h"
#include "reportes/Render.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"
#include "reportes/VistaPrevia.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <exception>

namespace reportes {

namespace {

// Only these five values pass; any other number set through PrintFileType is rejected when a print
// to a file starts.
bool esTipoArchivo(int t) {
    return t == TipoArchivo::Reporte || t == TipoArchivo::Pdf || t == TipoArchivo::Html || t == TipoArchivo::Rtf ||
           t == TipoArchivo::Xls;
}

void muestraVistaPrevia(std::shared_ptr<const ReportePreparado> reporte) {
    // Nothing can answer a modal window on the headless platform.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // exec blocks until the window closes, so ImprimeReporte returns only after the operator is
    // done with the preview.
    VistaPrevia ventana(std::move(reporte));
    ventana.exec();
}

std::unique_ptr<QPrinter> abreImpresora(const PedidoImpresora& pedido) {
    // Only the requested name and the copy count reach the printer; the driver and port of the
    // request are not read here.
    const QString nombre = eligeImpresora(pedido.nombre, QPrinterInfo::availablePrinterNames(),
                                          QPrinterInfo::defaultPrinterName());
    auto impresora = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(nombre), QPrinter::HighResolution);
    impresora->setCopyCount(pedido.copias);
    return impresora;
}

// Where the PDF of a report for the e-mail destination goes, in the
// program's private temporary folder: the report's name and the time, made
// unique.
QString rutaPdfParaCorreo(const DocumentoReporte& doc) {
    const QString carpeta = Rutas::carpetaTemporalProgramaExigida(origenErrores());
    QString base = doc.nombre;
    // Every character other than a letter, digit, "_" or "-" becomes "_", so "Ventas 2/3" gives
    // "Ventas_2_3".
    for (QChar& ch : base)
        if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'-') ch = u'_';
    // Only an empty name gets here; a name made only of symbols has already become underscores.
    if (base.isEmpty()) base = QStringLiteral("Reporte");
    base += QLatin1Char('_') + reloj().ahora().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString ruta = carpeta + base + QStringLiteral(".pdf");
    // When "X.pdf" exists it tries "X_2.pdf", then "X_3.pdf", and so on until a free name is
    // found.
    for (int n = 2; QFileInfo::exists(ruta); ++n) ruta = carpeta + base + QStringLiteral("_%1.pdf").arg(n);
    return ruta;
}

// The e-mail destination's default: the sending window installed in the
// report hand-over gets the PDF, the report's title (else its name) as the
// subject, to be reviewed and sent by the operator.
void entregaAVentanaEnvio(const QString& archivoPdf, const DocumentoReporte& doc) {
    EnvioReporte envio;
    envio.archAdjunto = archivoPdf;
    envio.Asunto = doc.titulo.isEmpty() ? doc.nombre : doc.titulo;
    MuestraVentanaEnvio(envio);
}

// Clears the options of one print when the print ends, however it ends.
struct AlTerminar {
    std::function<void()> f;
    // Runs f at scope exit, also while an exception unwinds the caller, so f must hold a function.
    ~AlTerminar() { f(); }
};

} // namespace

QString eligeImpresora(const QString& nombre, const QStringList& instaladas, const QString& predeterminada) {
    // Checked first, so an empty list raises 20503 even when a name was requested.
    if (instaladas.isEmpty())
        lanzaErrorReporte(NumeroErrorReporte::SinImpresora,
                          QStringLiteral("No hay ninguna impresora instalada: no se puede imprimir el reporte."));
    const QString n = nombre.trimmed();
    if (!n.isEmpty())
        for (const QString& i : instaladas)
            if (i.compare(n, Qt::CaseInsensitive) == 0) return i;
    // The default is used only when it is in the installed list, compared with exact case.
    if (!predeterminada.isEmpty() && instaladas.contains(predeterminada)) return predeterminada;
    return instaladas.front();
}

MotorReportes& MotorReportes::instancia() {
    // A function-local static, built on the first call and reused by every later one.
    static MotorReportes motor;
    return motor;
}

MotorReportes::MotorReportes() = default;
MotorReportes::~MotorReportes() = default;

void MotorReportes::EstablecePropiedad(const QString& nombre, const QVariant& valor) {
    const QString n = nombre.trimmed();
    // The value is read through its text, so QVariant(31) and " 31 " both give 31, while "abc"
    // raises 20505 naming the property.
    auto entero = [&](const QString& que) {
        bool ok = false;
        const int v = valor.toString().trimmed().toInt(&ok);
        if (!ok)
            lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido,
                              QStringLiteral("%1 debe ser un número y se recibió \"%2\".").arg(que, valor.toString()));
        return v;
    };
    if (n.compare(QLatin1String("PrintFileName"), Qt::CaseInsensitive) == 0) {
        archivo_ = Rutas::normaliza(valor.toString().trimmed());
    } else if (n.compare(QLatin1String("PrintFileType"), Qt::CaseInsensitive) == 0) {
        tipoArchivo_ = entero(QStringLiteral("PrintFileType"));
    } else if (n.compare(QLatin1String("PrintCopies"), Qt::CaseInsensitive) == 0) {
        const int c = entero(QStringLiteral("PrintCopies"));
        // A zero or negative count raises before impresora_.copias changes, so the previous count
        // stays.
        if (c < 1) lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido, QStringLiteral("PrintCopies debe ser 1 o más."));
        impresora_.copias = c;
    } else {
        // The message quotes the name as given, before trimming.
        lanzaErrorReporte(NumeroErrorReporte::PropiedadDesconocida,
                          QStringLiteral("El motor de reportes no tiene la propiedad \"%1\".").arg(nombre));
    }
}

void MotorReportes::EstableceFormulas(const QStringList& formulas, int cantidad) {
    // With five texts, cantidad 3 keeps the first three; 0, a negative value or 7 keeps all five.
    formulas_ = cantidad > 0 && cantidad < formulas.size() ? formulas.mid(0, cantidad) : formulas;
}

// Leaves formulas_, destino_ and carpeta_ alone; those outlast a single print.
void MotorReportes::limpiaOpciones() {
    archivo_.clear();
    tipoArchivo_.reset();
    impresora_ = PedidoImpresora{};
    opcionActiva_ = false;
}

void MotorReportes::FinalizaImpresion(int codigo) {
    (void)codigo;
    limpiaOpciones();
    formulas_.clear();
}

void MotorReportes::ImprimeReporte(const QString& reporte, const QStringList& camposOrden, const QString& seleccion,
                                   const QString& conexion, const QString& formula1, const QString& formula2,
                                   const QString& formula3, const QString& formula4, const QString& formula5,
                                   const QString& subreporte1, const QString& subreporte2,
                                   const QString& subreporte3) {
    // Declared before every step that can throw, so the options of this print are cleared on
    // success and on every error below.
    AlTerminar limpia{[this] { limpiaOpciones(); }};
    // Called before any check, so it runs even for a print that is then rejected.
    registraImpresion(*this, reporte, camposOrden, seleccion, {formula1, formula2, formula3, formula4, formula5},
                      {subreporte1, subreporte2, subreporte3});
    // Every report and sub-report reads through the installed data source:
    // the connect string needs nothing more here.
    (void)conexion;

    // Rejects any destination outside 0 to 3.
    if (destino_ < DestinoPantalla() || destino_ > DestinoCorreo())
        lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido,
                          QStringLiteral("Destino de impresión desconocido: %1.").arg(destino_));
    // E-mail needs either an installed correo_ function or the sending window of the report
    // hand-over.
    if (destino_ == DestinoCorreo() && !correo_ && !HayVentanaEnvio())
        lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido,
                          QStringLiteral("El motor de reportes no envía correo: imprima el reporte a un archivo "
                                         "y envíelo desde la ventana de envío."));
    if (destino_ == DestinoArchivo()) {
        if (archivo_.isEmpty())
            lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido,
                              QStringLiteral("No se indicó el archivo donde imprimir el reporte %1 (PrintFileName).").arg(reporte));
        // Rejects both a type never set and an unknown one; the message shows "ninguno" when it
        // was never set.
        if (!tipoArchivo_ || !esTipoArchivo(*tipoArchivo_))
            lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido,
                              QStringLiteral("Tipo de archivo no admitido para el reporte %1: %2 (PrintFileType).")
                                  .arg(reporte, tipoArchivo_ ? QString::number(*tipoArchivo_) : QStringLiteral("ninguno")));
    }
    // Checked after the destination checks, so a bad destination is reported even when no data
    // source is installed.
    if (!origen_)
        lanzaErrorReporte(NumeroErrorReporte::SinOrigenDatos,
                          QStringLiteral("No hay conexión con la base de datos para imprimir el reporte %1.").arg(reporte));

    PedidoReporte pedido;
    pedido.reporte = reporte;
    pedido.carpeta = carpeta_;
    pedido.camposOrden = camposOrden;
    pedido.seleccion = seleccion;
    pedido.formulasGenerales = formulas_;
    // Empty formula and sub-report texts are passed on as they are, keeping positions 1 to 5 and 1
    // to 3.
    pedido.formulas = QStringList{formula1, formula2, formula3, formula4, formula5};
    pedido.subreportes = QStringList{subreporte1, subreporte2, subreporte3};
    if (destino_ == DestinoPantalla()) {
        // The preview window lays out the pages as it shows them; the
        // engine keeps the report ready for UltimoDocumento.
        auto preparado = preparaReporte(pedido, *origen_);
        // The cache is cleared only after preparaReporte has returned, so a failed preparation
        // leaves the previous document in place.
        ultimo_.reset();
        preparado_ = std::move(preparado);
        // An installed viewer gets the whole document, since UltimoDocumento lays it out here; the
        // default window gets only the prepared report.
        if (vistaPrevia_) vistaPrevia_(*UltimoDocumento());
        else muestraVistaPrevia(preparado_);
        return;
    }
    if (destino_ == DestinoArchivo() && *tipoArchivo_ == TipoArchivo::Reporte) {
        // The saved-report format needs the whole document, so it is generated completely before
        // exporta writes it.
        ultimo_ = std::make_shared<const DocumentoReporte>(generaReporte(pedido, *origen_));
        preparado_.reset();
        exporta(*ultimo_, *tipoArchivo_, archivo_);
        return;
    }

    // The printer and the files but the saved report take the pages as
    // they are laid out: only one page is held at a time. A failing output stops taking pages; the
    // layout still ends, so the document stays available, and then the
    // failure is raised.
    std::unique_ptr<QPrinter> impresora;
    QString archivoCorreo;
    std::unique_ptr<SalidaPorPaginas> salida;
    // The output is opened lazily, from the first page delivered, because the e-mail path is built
    // from the document's name.
    auto abreSalida = [&](const DocumentoReporte& doc) {
        if (destino_ == DestinoImpresora()) {
            // An installed factory replaces abreImpresora; if it returns no printer, 20503 is
            // raised.
            impresora = (fabrica_ ? fabrica_ : abreImpresora)(impresora_);
            if (!impresora)
                lanzaErrorReporte(NumeroErrorReporte::SinImpresora, QStringLiteral("No se pudo abrir la impresora."));
            salida = salidaImpresora(*impresora);
        } else if (destino_ == DestinoCorreo()) {
            archivoCorreo = rutaPdfParaCorreo(doc);
            salida = salidaPdf(archivoCorreo);
        } else {
            salida = salidaArchivo(*tipoArchivo_, archivo_);
        }
    };
    // Keeps the first exception from an output so that generaReporte can finish its layout
    // undisturbed.
    std::exception_ptr fallo;
    const EntregaPagina entregaPagina = [&](const DocumentoReporte& doc, const Pagina& pagina, int indice) {
        // After a failure, later pages are dropped without touching the output.
        if (fallo) return;
        try {
            if (!salida) abreSalida(doc);
            salida->pagina(doc, pagina, indice);
        } catch (...) {
            fallo = std::current_exception();
        }
    };
    // ultimo_ is set before the failure is rethrown, so UltimoDocumento still shows the document;
    // if generaReporte itself throws, the previous document stays.
    ultimo_ = std::make_shared<const DocumentoReporte>(generaReporte(pedido, *origen_, entregaPagina));
    preparado_.reset();
    if (fallo) std::rethrow_exception(fallo);
    // A report that delivered no page still opens its output, so termina can produce the file or
    // print job.
    if (!salida) abreSalida(*ultimo_);
    salida->termina(*ultimo_);
    // The PDF goes out only after termina has completed it; an installed correo_ takes precedence
    // over the sending window.
    if (destino_ == DestinoCorreo()) (correo_ ? correo_ : entregaAVentanaEnvio)(archivoCorreo, *ultimo_);
}

const DocumentoReporte* MotorReportes::UltimoDocumento() const {
    // A pending preview is laid out once; the mutable members let this const method cache the
    // result, and later calls return ultimo_ directly.
    if (preparado_) {
        ultimo_ = std::make_shared<const DocumentoReporte>(preparado_->completo());
        preparado_.reset();
    }
    return ultimo_.get();
}

} // namespace reportes
