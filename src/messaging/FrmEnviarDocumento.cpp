// Document e-mailing by template: the template of the document type, the
// document printed into a work folder, the window filled, then sent at once
// or shown and awaited.
#include "messaging/ArchivosCorreo.h"
#include "messaging/FrmEnviar.h"
#include "messaging/MailsCuenta.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "db/ado/Ado.h"
#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "reportes/ArchivosReporte.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"
#include "printing/ImprimirComprobante.h"
#include "printing/ReportesFormulario.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <optional>

namespace {

const QString kAvisoOperador = QStringLiteral("Aviso al Operador!!!");
const QString kAjusteFormato = QStringLiteral("eMail_formatoadjunto");

constexpr int tw(int twips) { return twips / 15; }

bool enLista(const QString& tc, std::initializer_list<const char*> lista) {
    for (const char* c : lista)
        if (tc.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool esCompra(const QString& tc) { return enLista(tc, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}); }
bool esCobranza(const QString& tc) { return enLista(tc, {"CB", "CBCT", "CBFP"}); }
bool esPago(const QString& tc) { return enLista(tc, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"}); }
bool esCierreCaja(const QString& tc) { return tc.compare(QLatin1String("@CJA"), Qt::CaseInsensitive) == 0; }

// The attachment format of the setting: the word as written (empty: "PDF")
// and the engine's file type, or none for a word outside the table.
struct FormatoAdjunto {
    QString palabra;
    std::optional<int> tipo;
    bool esPdf() const { return palabra.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0; }
};

FormatoAdjunto formatoAdjunto() {
    FormatoAdjunto f;
    f.palabra = Cfg(kAjusteFormato).trimmed();
    if (f.palabra.isEmpty()) f.palabra = QStringLiteral("PDF");
    const QString p = f.palabra.toUpper();
    if (p == QLatin1String("PDF") || p == QLatin1String("RPT")) f.tipo = reportes::TipoArchivo::Reporte;
    else if (p == QLatin1String("HTML") || p == QLatin1String("HTM")) f.tipo = reportes::TipoArchivo::Html;
    else if (p == QLatin1String("RTF")) f.tipo = reportes::TipoArchivo::Rtf;
    else if (p == QLatin1String("XLS")) f.tipo = reportes::TipoArchivo::Xls;
    return f;
}

// One template row, read whole.
struct Plantilla {
    QVariant sinConfirmacion, de, para, asunto, mensaje;
};

// True when `tc` (trimmed, any case) is one of the codes of `codigos`.
bool activa(const QString& codigos, const QString& tc) {
    static const QRegularExpression separadores(QStringLiteral("[\\s,;|]+"));
    const QString buscado = tc.trimmed();
    if (buscado.isEmpty()) return false;
    for (const QString& c : codigos.split(separadores, Qt::SkipEmptyParts))
        if (c.compare(buscado, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The template in use of the type: the lowest ID among those it activates.
// The type never becomes part of the statement.
std::optional<Plantilla> buscaPlantilla(const QString& tc) {
    QString sql = QStringLiteral("SELECT ID, codigoactivador, SinConfirmacion, De, Para, Asunto, Mensaje "
                                 "FROM v_ma_email WHERE baja = 0 ORDER BY ID");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    std::optional<Plantilla> r;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (!activa(utiles().NoNulo(rs[QStringLiteral("codigoactivador")]), tc)) continue;
        r = Plantilla{rs[QStringLiteral("SinConfirmacion")], rs[QStringLiteral("De")], rs[QStringLiteral("Para")],
                      rs[QStringLiteral("Asunto")], rs[QStringLiteral("Mensaje")]};
        break;
    }
    gBaseDatos().CierraRecordset(rs);
    return r;
}

bool nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

void aviso(const QString& texto) { dialogos().MsgBox(texto, Estilo::Exclamation, kAvisoOperador); }

QString sinEnvio() { return QStringLiteral("\nNo se envía el correo."); }

// Makes one level of the work folder with owner-only permissions; a level
// already there is kept as it is.
void creaNivel(const QString& ruta) {
    if (!Rutas::creaNivelPrivado(ruta))
        throw ErrorSistema(NumeroError::RutaNoEncontrada,
                           QStringLiteral("No se pudo crear la carpeta de envío %1").arg(QDir::toNativeSeparators(ruta)),
                           QStringLiteral("PreparaCarpetaEnvio"));
}

// The generation of one document's files for e-mailing: the work folder,
// the print lines of its type and its prints to the HTML work file and to
// the attachment (or to the preview window). Each step returns false when
// the e-mailing ends there, the operator already told.
class GeneracionEnvio {
public:
    GeneracionEnvio(QString& cuenta, QString& tipo, const QString& idComprobante, bool porPantalla, QString& adjunto,
                    QString& archivoHtml)
        : Cuenta(cuenta), tc(tipo), IdComprobante(idComprobante), PorPantalla(porPantalla), Adjunto(adjunto),
          ArchivoHtml(archivoHtml), aArchivo(!porPantalla), sucursal(idComprobante.mid(0, 4)),
          numero(idComprobante.mid(4, 8)), letra(idComprobante.mid(12, 1)) {
        Adjunto.clear();
        ArchivoHtml.clear();
    }

    // The steps in order, up to the document printed.
    std::vector<std::function<bool()>> pasos();

private:
    bool cuentaValida();
    bool formatoValido();
    // Print lines by type, then the document printed to both files.
    bool imprimeDocumento();
    bool lineasDeImpresion(QString& elegido);
    bool cierreCaja();
    bool exige(const QString& archivo);
    void opcionesAdjunto();
    void opcionesHtml();
    bool conversion();
    bool imprime(const QString& elegido, const QString& archivo);

    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    QString& Cuenta;
    QString& tc;
    const QString& IdComprobante;
    const bool PorPantalla;
    QString& Adjunto;
    QString& ArchivoHtml;
    QString carpeta, seleccion;
    QStringList orden{QString()};
    QStringList formulas{QString()};
    FormatoAdjunto formato;
    const bool aArchivo;
    const QString sucursal, numero, letra;
};

std::vector<std::function<bool()>> GeneracionEnvio::pasos() {
    return {
        [this] { return cuentaValida(); },
        [this] { return formatoValido(); },
        [this] {
            carpeta = PreparaCarpetaEnvio();
            return true;
        },
        [this] {
            ArchivoHtml = utiles().AgregaBarra(carpeta) + Cuenta + QStringLiteral(".htm");
            opcionesHtml();
            return true;
        },
        [this] {
            motor.DestinoActual(PorPantalla ? motor.DestinoPantalla() : motor.DestinoArchivo());
            return true;
        },
        [this] {
            seleccion.clear();
            if (esCompra(tc))
                seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= ") + texto_db::textoSQL(Cuenta.trimmed());
            return true;
        },
        [this] { return imprimeDocumento(); },
    };
}

bool GeneracionEnvio::cuentaValida() {
    if (Cuenta.trimmed().isEmpty()) Cuenta = IdComprobante;
    // The account names the files: it must stay inside the work folder.
    if (Cuenta.contains(u'/') || Cuenta.contains(u'\\') || Cuenta.contains(QChar(0))) {
        aviso(QStringLiteral("La cuenta \"%1\" no puede nombrar un archivo del envío.").arg(Cuenta) + sinEnvio());
        return false;
    }
    return true;
}

bool GeneracionEnvio::formatoValido() {
    // A word outside the format table is refused before anything is printed.
    formato = formatoAdjunto();
    if (aArchivo && !formato.tipo) {
        aviso(QStringLiteral("El ajuste %1 tiene el valor \"%2\", que no es un formato de adjunto "
                             "(PDF, RPT, HTML, HTM, RTF o XLS).")
                  .arg(kAjusteFormato, formato.palabra) + sinEnvio());
        return false;
    }
    return true;
}

bool GeneracionEnvio::imprimeDocumento() {
    if (esCierreCaja(tc)) return cierreCaja();
    QString elegido;
    if (!lineasDeImpresion(elegido)) return false;
    if (!imprime(elegido, ArchivoHtml)) return false;
    opcionesAdjunto();
    if (!imprime(elegido, Adjunto)) return false;
    return conversion();
}

// `elegido` receives the report choice the document's type prints with.
bool GeneracionEnvio::lineasDeImpresion(QString& elegido) {
    if (esCobranza(tc) || esPago(tc)) {
        const int copias = utiles().ValorEntero(Cfg(QStringLiteral("CobranzasCopiasPorPagina")));
        const int items = utiles().ValorEntero(Cfg(QStringLiteral("CobranzasItems")));
        const QString cuenta = esPago(tc) ? Cuenta : QString();
        if (!GeneraAuxiliarRecibo_PagoCobranza(tc, sucursal, numero, letra, cuenta, formulas, copias, items)) {
            aviso(QStringLiteral("No se pudieron preparar las líneas de impresión del comprobante %1 %2.")
                      .arg(tc, IdComprobante) + sinEnvio());
            return false;
        }
    } else {
        elegido = QStringLiteral("Todos");
        if (!GeneraAuxiliarComprobantes(tc, sucursal, numero, letra, QStringLiteral("0"), 3, QString(), QString(),
                                        QString(), QString(), QString(), QString(), QString(), false)) {
            aviso(QStringLiteral("No se pudieron preparar las líneas de impresión del comprobante %1 %2.")
                      .arg(tc, IdComprobante) + sinEnvio());
            return false;
        }
    }
    return true;
}

bool GeneracionEnvio::cierreCaja() {
    const QString id = IdComprobante.trimmed();
    static const QRegularExpression entero(QStringLiteral("^[0-9]+$"));
    if (!entero.match(id).hasMatch()) {
        aviso(QStringLiteral("El número de cierre de caja \"%1\" no es un número entero.").arg(id) + sinEnvio());
        return false;
    }
    const QString empresa = QStringLiteral("empresa = ") + texto_db::textoSQL(Cfg(QStringLiteral("NOMBRE")));
    seleccion = QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + id;
    const QString reporte = NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString(), nullptr, QString());
    const auto corre = [&] {
        motor.ImprimeReporte(reporte, orden, seleccion, gConexionReportes, empresa, QString(), QString(), QString(),
                             QString(), QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc"), QString());
    };
    corre();
    if (!exige(ArchivoHtml)) return false;
    if (!aArchivo) return true;
    // The closing goes with the mail as its attachment too.
    opcionesAdjunto();
    corre();
    return exige(Adjunto) && conversion();
}

// A file the print should have written: when it is missing the operator
// is told and the e-mailing ends.
bool GeneracionEnvio::exige(const QString& archivo) {
    if (!aArchivo || QFileInfo(archivo).isFile()) return true;
    aviso(QStringLiteral("No se generó el archivo del comprobante %1 %2:\n%3")
              .arg(tc, IdComprobante, QDir::toNativeSeparators(archivo)) + sinEnvio());
    return false;
}

void GeneracionEnvio::opcionesAdjunto() {
    // Only the preview gets here with a word outside the table; it writes no file.
    if (!formato.tipo) return;
    const QString palabra = formato.esPdf() ? QStringLiteral("RPT") : formato.palabra;
    Adjunto = utiles().AgregaBarra(carpeta) + Cuenta + QStringLiteral("1.") + palabra;
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), Adjunto);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), QString::number(*formato.tipo));
}

void GeneracionEnvio::opcionesHtml() {
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ArchivoHtml);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), QStringLiteral("22"));
}

// The saved report becomes the PDF attachment (only when printing to files).
bool GeneracionEnvio::conversion() {
    if (!aArchivo || !formato.esPdf()) return true;
    const QString pdf = utiles().AgregaBarra(carpeta) + Cuenta + QStringLiteral("1.") + formato.palabra;
    const bool hecho = ExportarArchivo(Adjunto, pdf, reportes::TipoArchivo::Pdf);
    if (!hecho || !QFileInfo(pdf).isFile()) {
        aviso(QStringLiteral("No se pudo convertir a PDF el comprobante %1 %2:\n%3")
                  .arg(tc, IdComprobante, QDir::toNativeSeparators(pdf)) + sinEnvio());
        Adjunto.clear();
        return false;
    }
    Adjunto = pdf;
    return true;
}

// One print of the document through the driver, to the file the options
// name (or to the preview window).
bool GeneracionEnvio::imprime(const QString& elegido, const QString& archivo) {
    int destino = motor.DestinoActual();
    bool esContable = false;
    ImprimirComprobante(tc, IdComprobante, QStringLiteral("0"), tc, orden, seleccion, formulas, destino, false,
                        QString(), elegido, esContable, true);
    return exige(archivo);
}

// The boxes of the window: from the template, or with ForzarEnvio what the
// window lacks (the message always cleared).
void llenaTextos(FrmEnviar& v, bool forzar, const std::optional<Plantilla>& plantilla, const QString& cuenta,
                 const QString& tc, const QString& id) {
    if (forzar) {
        v.PonTexto(QStringLiteral("Mensaje"), QString());
        if (v.Texto(QStringLiteral("De")).trimmed().isEmpty())
            v.PonTexto(QStringLiteral("De"), Cfg(QStringLiteral("email_de")).trimmed());
        if (!cuenta.trimmed().isEmpty() && v.Texto(QStringLiteral("Para")).trimmed().isEmpty())
            v.PonTexto(QStringLiteral("Para"), ObtieneMailsCuenta(tc, cuenta));
        if (v.Texto(QStringLiteral("Asunto")).trimmed().isEmpty())
            v.PonTexto(QStringLiteral("Asunto"), tc + QLatin1Char(' ') + id);
        return;
    }
    const Plantilla p = plantilla.value_or(Plantilla{});
    v.PonTexto(QStringLiteral("De"), utiles().NoNulo(p.de));
    QString para = ObtieneMailsCuenta(tc, cuenta);
    if (para.trimmed().isEmpty()) para = utiles().NoNulo(p.para);
    v.PonTexto(QStringLiteral("Para"), para);
    v.PonTexto(QStringLiteral("Asunto"),
               utiles().NoNulo(p.asunto) + QLatin1Char('(') + tc + QLatin1Char(' ') + id + QLatin1Char(')'));
    v.PonTexto(QStringLiteral("Mensaje"), nulo(p.mensaje) ? QString() : p.mensaje.toString());
}

} // namespace

QString PreparaCarpetaEnvio() {
    const QString base = Rutas::carpetaTemporalProgramaExigida(QStringLiteral("PreparaCarpetaEnvio"));
    const QDateTime ahora = reloj().ahora();
    QString carpeta = utiles().AgregaBarra(base) + QStringLiteral("E-MAILS");
    creaNivel(carpeta);
    carpeta = utiles().AgregaBarra(carpeta) + QStringLiteral("ENVIOS");
    creaNivel(carpeta);
    carpeta = utiles().AgregaBarra(carpeta) +
              utiles().NoNulo(QDateTime(ahora.date(), QTime(0, 0))).replace(QLatin1Char('/'), QLatin1Char('-'));
    creaNivel(carpeta);
    carpeta = utiles().AgregaBarra(carpeta) + ahora.time().toString(QStringLiteral("hh.mm.ss"));
    creaNivel(carpeta);
    return carpeta;
}

void FrmEnviar::FijaSalir() {
    pSalir = true;
    emit salida();
}

TrasError FrmEnviar::trampaEnvio(const ErrorSistema& e) {
    // The database's box was the operator's say (the recipients that
    // could not be read, for one): the send ends without a second box.
    if (e.Avisado) {
        abandonaEnvio_ = true;
        return TrasError::Salir;
    }
    const TrasError t = trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("VerificaeMail")));
    if (t == TrasError::Salir) abandonaEnvio_ = true;
    return t;
}

bool FrmEnviar::GeneraArchivoEnvio(QString& Cuenta, QString& tc, const QString& IdComprobante, bool PorPantalla,
                                   QString& Adjunto, QString& ArchivoHtml) {
    GeneracionEnvio generacion(Cuenta, tc, IdComprobante, PorPantalla, Adjunto, ArchivoHtml);
    bool sigue = false;
    std::vector<std::function<bool()>> pasos = generacion.pasos();
    pasos.push_back([&] {
        // The preview mode ends the e-mailing here.
        return !PorPantalla;
    });
    pasos.push_back([&] {
        // A file left by an earlier use of the window is not this
        // document's: the load must not convert it.
        if (!Cargada()) archAdjunto.clear();
        Carga();
        WebBrowser1->setVisible(true);
        WebBrowser1->setGeometry(tw(10), WebBrowser1->y(), width() - tw(260), WebBrowser1->height());
        QString pie;
        CreaPiePagina(pie);
        if (!pie.isEmpty()) WebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(pie).absoluteFilePath()));
        update();
        sigue = true;
        return true;
    });
    EjecutaPasos(pasos, [this](const ErrorSistema& e) { return trampaEnvio(e); });
    return sigue && !abandonaEnvio_;
}

void FrmEnviar::VerificaeMail(QString& Cuenta, QString& tc, const QVariant& IdComprobante) {
    bool porPantalla = false;
    VerificaeMail(Cuenta, tc, IdComprobante, porPantalla, false);
}

void FrmEnviar::VerificaeMail(QString& Cuenta, QString& tc, const QVariant& IdComprobante, bool& PorPantalla,
                              bool ForzarEnvio) {
    abandonaEnvio_ = false;
    const QString id = utiles().NoNulo(IdComprobante);
    bool enviaYa = false;
    std::optional<Plantilla> plantilla;
    QString adjunto, html, pie;

    const std::vector<std::function<bool()>> pasos = {
        [&] {
            if (ForzarEnvio) {
                PorPantalla = false;
                return true;
            }
            plantilla = buscaPlantilla(tc);
            if (!plantilla) {
                Descarga();
                return false;
            }
            if (!nulo(plantilla->sinConfirmacion)) enviaYa = plantilla->sinConfirmacion.toBool();
            return true;
        },
        [&] {
            if (GeneraArchivoEnvio(Cuenta, tc, id, PorPantalla, adjunto, html)) return true;
            // Preview mode and a document that could not be made end here;
            // the window keeps nothing of this call.
            if (!PorPantalla && !abandonaEnvio_) Descarga();
            return false;
        },
        [&] {
            CreaPiePagina(pie);
            return true;
        },
        [&] {
            MostrarAntes = !enviaYa;
            ArchivoWeb = pie;
            this->tc = tc;
            this->IdComprobante = id;
            this->Cuenta = Cuenta;
            txtAttach->setText(adjunto);
            archAdjunto = adjunto;
            return true;
        },
        [&] {
            if (!Cuenta.trimmed().isEmpty()) {
                txtParaWhatsapp->setText(utiles().NoNulo(gBaseDatos().DatosTabla(
                    QStringLiteral("vt_clientes"), Cuenta, QStringLiteral("fax"), QStringLiteral("Codigo"), TipoDato::Texto, QString(),
                    true, false)));
                LblMailWSapp->setText(txtParaWhatsapp->text());
            }
            return true;
        },
        [&] {
            llenaTextos(*this, ForzarEnvio, plantilla, Cuenta, tc, id);
            return true;
        },
        [&] {
            MostrarAntes = false;
            if (enviaYa) {
                cmdSend_Click();
                Descarga();
                return true;
            }
            pSalir = false;
            MostrarAntes = true;
            const int alto = qMin(Frame3->height() - mensaje_->height(), lblAttach->y() - mensaje_->y() - 4);
            if (alto > 0) mensaje_->resize(mensaje_->width(), alto);
            // The window's handlers run inside this loop until it is done with.
            QEventLoop espera;
            const QMetaObject::Connection fin = connect(this, &FrmEnviar::salida, &espera, &QEventLoop::quit);
            while (!pSalir) {
                show();
                espera.exec();
            }
            disconnect(fin);
            return true;
        },
        [&] {
            if (!html.isEmpty() && QFileInfo::exists(html)) QFile::remove(html);
            return true;
        },
        [&] {
            Descarga();
            return true;
        },
    };
    EjecutaPasos(pasos, [this](const ErrorSistema& e) { return trampaEnvio(e); });
}
