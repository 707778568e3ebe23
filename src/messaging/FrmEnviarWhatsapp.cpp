// The WhatsApp panel of the sending window and the web upload of its files.
#include "messaging/FrmEnviar.h"

#include "db/BusquedasEmpresa.h"
#include "db/DB_Dll.h"
#include "ftp/EjecutaComandoFTP.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kAviso = QStringLiteral("Aviso");
const QString kListaSubida = QStringLiteral("ComandosI.txt");
constexpr int kAltoVentana = 10635 / 15;

void cede() { QCoreApplication::processEvents(); }

// A setting of the main database as a value: the blank of a missing key
// is no value.
QString valorCfg(const QString& clave) { return Cfg(clave).trimmed(); }

QString codificaURL(const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); }

// The number as WhatsApp wants it: digits behind "+549".
QString numeroWhatsapp(const QString& numero) {
    QString n = numero;
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('+')}) n.remove(c);
    n = utiles().LimpiaTexto(n);
    if (n.left(3) != QLatin1String("549")) n.prepend(QStringLiteral("549"));
    return QLatin1Char('+') + n;
}

// Refuses (with a message naming the setting, never its value) a value
// that would end its pair early in the FTP command.
bool valorParaComando(const QString& valor, const QString& nombre) {
    if (!valor.contains(QLatin1Char(';'))) return true;
    dialogos().MsgBox(QStringLiteral("El valor de %1 no puede contener \";\". Corrija la configuración.").arg(nombre),
                      Estilo::Information, kAviso);
    return false;
}

// The customer code of the web document area: set, and one level only (it
// names a folder on the server and in the link).
bool codigoValido(const QString& codigo) {
    if (codigo.trimmed().isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe configurar el codigo de cliente!\r\nComuniquese con Omra Vel Taro."),
                          Estilo::Information, kAviso);
        return false;
    }
    if (codigo.contains(QLatin1Char('/')) || codigo.contains(QLatin1Char('\\')) ||
        codigo.contains(QLatin1String(".."))) {
        dialogos().MsgBox(QStringLiteral("El codigo de cliente (FTP_CODIGOCTA) no puede contener \"/\", \"\\\" ni "
                                         "\"..\". Corrija la configuración."),
                          Estilo::Information, kAviso);
        return false;
    }
    return true;
}

// The FTP account of the web document area, and the program folder the
// upload list and the copy go to.
struct CuentaDocumentos {
    QString hostWeb, host, usuario, clave, puerto, programa;
};

// The account from the settings: the internal host when the database's
// server is one of the internal ones, port 21 when blank.
CuentaDocumentos leeCuentaDocumentos() {
    CuentaDocumentos c;
    c.hostWeb = valorCfg(QStringLiteral("HostDocumentosWeb"));
    c.host = c.hostWeb;
    const QString servidor = gBaseDatos().gServidor.trimmed();
    static const QRegularExpression separadores(QStringLiteral("[;,]"));
    for (const QString& interno : Cfg(QStringLiteral("ServidoresBaseInternos")).split(separadores)) {
        if (!interno.trimmed().isEmpty() && interno.trimmed().compare(servidor, Qt::CaseInsensitive) == 0) {
            c.host = valorCfg(QStringLiteral("HostDocumentosInterno"));
            break;
        }
    }
    c.usuario = valorCfg(QStringLiteral("UsuarioFtpDocumentos"));
    const QString claveGuardada = Cfg(QStringLiteral("ClaveFtpDocumentos"));
    c.clave = claveGuardada.trimmed().isEmpty() ? QString() : utiles().Decodifica(claveGuardada);
    c.puerto = valorCfg(QStringLiteral("PuertoFtpDocumentos"));
    if (c.puerto.isEmpty()) c.puerto = QStringLiteral("21");
    c.programa = Rutas::carpetaPrograma();
    return c;
}

// Both hosts set, and no value that would break the FTP command.
bool cuentaValida(const CuentaDocumentos& c, const QString& codigo) {
    if (c.host.isEmpty() || c.hostWeb.isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe configurar el servidor de documentos web (HostDocumentosWeb y, para "
                                         "los servidores internos, HostDocumentosInterno)."),
                          Estilo::Information, kAviso);
        return false;
    }
    return valorParaComando(codigo, QStringLiteral("FTP_CODIGOCTA")) &&
           valorParaComando(c.host, QStringLiteral("el servidor de documentos web")) &&
           valorParaComando(c.usuario, QStringLiteral("UsuarioFtpDocumentos")) &&
           valorParaComando(c.clave, QStringLiteral("ClaveFtpDocumentos")) &&
           valorParaComando(c.puerto, QStringLiteral("PuertoFtpDocumentos")) &&
           valorParaComando(c.programa, QStringLiteral("la carpeta del programa"));
}

} // namespace

QString SelloServidor() {
    const QDateTime m = FechaServidor();
    const QDate d = m.date();
    const QTime t = m.time();
    // Four digits for the year and two for the rest: unpadded, 1 January
    // 01:10:00 and 11 January 10:00:00 would give the same stamp.
    return QStringLiteral("%1%2%3%4%5%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString FrmEnviar::LinkWhatsapp(const QString& numero, const QString& mensaje) {
    const QString host = valorCfg(QStringLiteral("HostWhatsappWeb"));
    if (host.isEmpty()) return {};
    // One "%0A" for each line break, whichever way it is written.
    QString texto = mensaje;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("https://") + host + QStringLiteral("/send?phone=") + codificaURL(numeroWhatsapp(numero)) +
           QStringLiteral("&text=") + codificaURL(texto);
}

void FrmEnviar::muestraEspera(bool visible) {
    frmEspera->setVisible(visible);
    if (visible) frmEspera->raise();
    frmEspera->repaint();
}

void FrmEnviar::agregaLinkAlMensaje() {
    if (LinkDocumento.isEmpty()) return;
    txtMensajeWhatsapp->setPlainText(txtMensajeWhatsapp->toPlainText() + QStringLiteral("\nLink del documento : ") +
                                     LinkDocumento);
}

// ---- Method -------------------------------------------------------------------

void FrmEnviar::optMetodoEnvio_Click(int Index) {
    Carga();
    if (Index != 1) {
        setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
        setFixedHeight(kAltoVentana);
        frameWhatsapp->hide();
        Frame5->show();
        Frame3->show();
        Frame4->show();
        return;
    }
    frameWhatsapp->show();
    Frame5->hide();
    Frame3->hide();
    Frame4->hide();
    setFixedHeight(kAltoVentana);
    setWindowTitle(QStringLiteral("Formulario Envio de Whatsapp"));
    muestraEspera(true);
    if (!archAdjunto.trimmed().isEmpty()) {
        QString nombre, ext;
        if (!tc.isEmpty()) {
            // The type code is stored padded to 4; blanks have no place in a file name.
            nombre = tc.trimmed() + IdComprobante;
            ext = QStringLiteral("PDF");
        } else {
            nombre = reloj().ahora().date().toString(QStringLiteral("yyyyMMdd"));
            if (archAdjunto.trimmed().contains(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                ext = QStringLiteral("PDF");
            } else {
                ext = QStringLiteral("HTML");
                // A page and its style sheet: the page goes.
                const qsizetype corte = archAdjunto.indexOf(QLatin1Char(';'));
                if (corte >= 0) archAdjunto = archAdjunto.left(corte);
            }
        }
        uploadAdjuntoWeb(archAdjunto, nombre, ext);
    }
    muestraEspera(false);
    QString mensaje = Texto(QStringLiteral("Asunto")).trimmed();
    if (!LinkDocumento.isEmpty()) mensaje += QStringLiteral("\nLink del documento : ") + LinkDocumento;
    txtMensajeWhatsapp->setPlainText(mensaje);
}

// ---- Send ---------------------------------------------------------------------

void FrmEnviar::cmdEnviarWhatsapp_Click() {
    if (txtParaWhatsapp->text().trimmed().isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe informar el número de contacto"), Estilo::Information, kAviso);
        return;
    }
    const QString mensaje = txtMensajeWhatsapp->toPlainText();
    if (mensaje.trimmed().isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe informar el mensaje a enviar"), Estilo::Information, kAviso);
        return;
    }
    const QString link = LinkWhatsapp(txtParaWhatsapp->text(), mensaje);
    if (link.isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe configurar el servidor de WhatsApp Web (HostWhatsappWeb). "
                                         "Comuníquelo a su proveedor de sistemas."),
                          Estilo::Information, kAviso);
        return;
    }
    if (entorno().AbreDocumento(0, QStringLiteral("open"), link)) {
        RegistrarEnvio(false, QString(), QString(), true);
    } else {
        const QString fallo = QStringLiteral("No se pudo abrir el enlace de WhatsApp Web en el navegador.");
        dialogos().MsgBox(fallo, Estilo::Critical, kAviso);
        RegistrarEnvio(true, fallo, QString(), true);
    }
    FijaSalir();
}

// ---- Web upload ---------------------------------------------------------------

void FrmEnviar::crearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega) {
    QFile f(Rutas::normaliza(Ruta));
    if (!f.open(NoAgrega ? (QIODevice::WriteOnly | QIODevice::Truncate) : (QIODevice::WriteOnly | QIODevice::Append),
                Rutas::kPermisosPrivados))
        return;
    f.write(Utiles::AWindows1252(Dato + QStringLiteral("\r\n")));
    cede();
    f.close();
}

void FrmEnviar::uploadAdjuntoWeb(QString archivoOriginal, QString NombreArchivo, QString ext) {
    // Both uploads would share the one upload list.
    if (subiendo_) {
        dialogos().MsgBox(QStringLiteral("Ya se está subiendo un archivo. Aguarde a que termine e intente nuevamente."),
                          Estilo::Information, kAviso);
        return;
    }
    const QString codigo = CfgKV(QStringLiteral("FTP_CODIGOCTA"));
    if (!codigoValido(codigo)) return;
    const CuentaDocumentos cuenta = leeCuentaDocumentos();
    if (!cuentaValida(cuenta, codigo)) return;

    subiendo_ = true;
    struct Fin {
        bool& f;
        ~Fin() { f = false; }
    } fin{subiendo_};
    if (NombreArchivo.isEmpty()) NombreArchivo = QStringLiteral("DOCUMENTO_TMP");
    ext.remove(QLatin1Char('.'));
    const QString nombreFechado = nombreDeSubida(NombreArchivo, ext);
    const QString copia = cuenta.programa + nombreFechado;
    // A missing source is no reason to stop: the runner reports the file it lacks.
    if (CopiaArchivo(archivoOriginal, copia)) QFile::setPermissions(copia, Rutas::kPermisosPrivados);

    const QString anioMes = reloj().ahora().date().toString(QStringLiteral("yyyyMM"));
    const QString carpetaRemota = QStringLiteral("DOC_ONLINE/") + codigo + QLatin1Char('/') + anioMes + QLatin1Char('/');

    cede();
    const QString lista = cuenta.programa + kListaSubida;
    if (ExisteArchivo(lista)) QFile::remove(lista);
    cede();
    crearArchivo(lista, nombreFechado, false);

    const QString comando = QStringLiteral("DOWNLOAD=NO;PUERTO=") + cuenta.puerto + QStringLiteral(";SERVER=") +
                            cuenta.host + QStringLiteral(";USUARIO=") + cuenta.usuario + QStringLiteral(";PASSWORD=") +
                            cuenta.clave + QStringLiteral(";ARCHIVO=") + kListaSubida + QStringLiteral(";DIRWEB=") +
                            carpetaRemota + QStringLiteral(";DIRDESTINO=") + cuenta.programa + QLatin1Char(';');
    bool Resultado = true;
    EjecutaComandoFTP(comando, Resultado);
    cede();
    if (Resultado) {
        LinkDocumento.clear();
    } else {
        QFile::remove(copia);
        LinkDocumento = QStringLiteral("http://") + cuenta.hostWeb + QStringLiteral("/Clientes/") + codificaURL(codigo) +
                        QLatin1Char('/') + anioMes + QLatin1Char('/') + codificaURL(nombreFechado);
    }
    cede();
}

// A second upload of the same name within one second gets a counter: under
// one name the later file would replace the earlier one, and the link
// already sent would show it. Names compare without regard to case (so do
// some servers).
QString FrmEnviar::nombreDeSubida(const QString& nombre, const QString& ext) {
    const QString sello = SelloServidor();
    if (sello != selloSubidas_) {
        selloSubidas_ = sello;
        nombresDelSello_.clear();
    }
    QString nombreFechado = nombre + QLatin1Char('_') + sello + QLatin1Char('.') + ext;
    for (int n = 2; nombresDelSello_.contains(nombreFechado.toUpper()); ++n)
        nombreFechado =
            nombre + QLatin1Char('_') + sello + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + ext;
    nombresDelSello_.append(nombreFechado.toUpper());
    return nombreFechado;
}
