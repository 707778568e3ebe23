// E-mail sending of the sending window and its account.
#include "messaging/CorreoSMTP.h"
#include "messaging/FrmEnviar.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Ado.h"
#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "platform/ServicioAuxiliar.h"
#include "platform/Utiles.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

namespace {

const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");

QString ajuste(const QString& clave) { return Cfg(clave).trimmed(); }

// The credit footer of a page body.
QString pieCredito() {
    const QChar c('"');
    return QStringLiteral("<style type=") + c + QStringLiteral("text/css") + c + QStringLiteral(">") +
           QStringLiteral(".style1 {text-align: center;color: #FFFFFF;}.style2 {background-color: #C0C0C0;}") +
           QStringLiteral("</style><br /><br /><br /><br /><br /><br />") + QStringLiteral("<table style=") + c +
           QStringLiteral("width: 100%") + c + QStringLiteral(" class=") + c + QStringLiteral("style2") + c +
           QStringLiteral("><tr><td class=") + c + QStringLiteral("style1") + c + QStringLiteral("><a href=") + c +
           ajuste(QStringLiteral("EMAIL_CREDITO_LINK")) + c + QStringLiteral("><strong>") +
           ajuste(QStringLiteral("EMAIL_CREDITO_TEXTO")) + QStringLiteral("</strong></a></td></tr></table>");
}

// A page file as text: UTF-8 when it reads as such, else Windows-1252.
QString leePagina(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado, QStringLiteral("No se encontró la página: ") + ruta,
                           QStringLiteral("FrmEnviar"));
    const QByteArray b = f.readAll();
    auto decodifica = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = decodifica(b);
    if (decodifica.hasError()) t = Utiles::DesdeWindows1252(b);
    return t;
}

// The URL test: a scheme of two letters or more ("C:" is a drive).
bool esURL(const QString& t) {
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return esquema.match(t.trimmed()).hasMatch();
}

// The page made ready for the mail: the background and the local images
// become "cid:" references, each with its related part.
QString preparaPagina(const QString& ruta, std::vector<correo::ParteRelacionada>& partes) {
    QString html = leePagina(ruta);
    const QString carpeta = QFileInfo(ruta).absolutePath();
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fondo(
        QStringLiteral("(\\bbackground\\s*=\\s*)(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch b = body.match(html);
    if (b.hasMatch()) {
        QString etiqueta = b.captured(0);
        const QRegularExpressionMatch f = fondo.match(etiqueta);
        if (f.hasMatch()) {
            const QString valor = f.captured(3) + f.captured(4) + f.captured(5);
            if (!valor.trimmed().isEmpty() && !esURL(valor)) {
                const QString archivo =
                    QFileInfo(valor).isRelative() ? carpeta + QLatin1Char('/') + valor : valor;
                partes.push_back({QStringLiteral("BackGround"), archivo});
                etiqueta.replace(f.capturedStart(0), f.capturedLength(0),
                                 f.captured(1) + QStringLiteral("\"cid:BackGround\""));
                html.replace(b.capturedStart(0), b.capturedLength(0), etiqueta);
            }
        }
    }
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(QStringLiteral("(\\bsrc\\s*=\\s*)(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString salida;
    qsizetype desde = 0;
    int i = 0;
    for (auto it = img.globalMatch(html); it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        QString etiqueta = m.captured(0);
        const QRegularExpressionMatch s = src.match(etiqueta);
        if (s.hasMatch()) {
            const QString valor = s.captured(3) + s.captured(4) + s.captured(5);
            if (valor.left(8).compare(QLatin1String("file:///"), Qt::CaseInsensitive) == 0) {
                const QString nombre = NombreArchivoDeURL(valor);
                if (!nombre.isEmpty()) {
                    const QString id = nombre + QString::number(i);
                    partes.push_back({id, QUrl(valor).toLocalFile()});
                    etiqueta.replace(s.capturedStart(0), s.capturedLength(0),
                                     s.captured(1) + QStringLiteral("\"cid:") + id + QLatin1Char('"'));
                }
            }
        }
        salida += html.mid(desde, m.capturedStart(0) - desde) + etiqueta;
        desde = m.capturedEnd(0);
    }
    return salida + html.mid(desde);
}

// The failure's message box, by its number. A connection failure with a
// known cause (a server that refuses, never answers or is not found) has no
// box of its own: the error dialog that follows names the server and the
// cause, once. "No hay conexión" is said only when there is no network. A
// mail the server may hold (unconfirmed) has none either: the error dialog
// tells it, once, where the operator chooses what to do.
void avisaFalla(const ErrorSistema& e, mensajes::Falla tipo) {
    QString texto = e.Description;
    QString titulo = QStringLiteral(" No se envió el correo. ");
    switch (e.Number) {
    case correo::ErrorCuenta:
        texto = QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta");
        titulo = QStringLiteral("Aviso al Operador");
        break;
    case correo::ErrorConexion:
        if (tipo != mensajes::Falla::Otra) return;
        texto = QStringLiteral(" No hay conexión a internet. Proceso cancelado.");
        titulo = QStringLiteral("Error al enviar correo");
        break;
    case correo::ErrorFaltanDatos:
        texto = QStringLiteral("Faltan Datos. Verifique su Configuracion");
        titulo = QStringLiteral("Error al enviar correo");
        break;
    case correo::ErrorLogin:
        texto = QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas.");
        titulo = QStringLiteral(" No se envió el correo ");
        break;
    default: break;
    }
    dialogos().MsgBox(texto, Estilo::Critical, titulo);
}

void cursorNormal() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The body of a mail that carries a page: the page file itself (not the
// preview's rendering of it), the message at the top of its body and the
// credit footer at the end.
QString cuerpoConPagina(const QString& archivoWeb, const QString& mensajeHtml,
                        std::vector<correo::ParteRelacionada>& partes) {
    QString pagina = preparaPagina(archivoWeb, partes);
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch b = body.match(pagina);
    const QString cabeza = mensajeHtml + QStringLiteral("<br /><br />");
    if (b.hasMatch()) pagina.insert(b.capturedEnd(0), cabeza);
    else pagina.prepend(cabeza);
    const QString pie = QStringLiteral("<BR /><BR /><BR />") + pieCredito();
    const qsizetype cierre = pagina.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    if (cierre >= 0) pagina.insert(cierre, pie);
    else pagina += pie;
    return pagina;
}

// The account's connection to its server, with the settings of the
// certificate file, plain-text passwords and the stall limit.
correo::Conexion conexionCuenta(const correo::Servidor& servidor, const QString& usuario, const QString& clave,
                                std::atomic<bool>* cancelar) {
    correo::Conexion c;
    c.servidor = servidor;
    c.usuario = usuario;
    c.clave = clave;
    c.archivoCA = ajuste(QStringLiteral("EMAIL_CA_ARCHIVO"));
    c.claveSinTLS = ajuste(QStringLiteral("EMAIL_CLAVE_SIN_TLS")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    bool numero = false;
    const long espera = ajuste(QStringLiteral("EMAIL_ESPERA_SIN_PROGRESO")).toLong(&numero);
    if (numero && espera > 0) c.esperaSinProgreso = espera;
    c.cancelar = cancelar;
    return c;
}


} // namespace

// ---- Account ------------------------------------------------------------------

void FrmEnviar::CargaCuenta() {
    TipoCuenta.clear();
    UsuarioCuenta.clear();
    PasswordCuenta.clear();
    NombreCuenta.clear();
    ServidorOtro.clear();
    PuertoCuenta.clear();
    DireccionDe.clear();

    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    if (base.ExisteEnTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado, QStringLiteral("nombre"), &rs, TipoDato::Texto, {},
                           true)) {
        const auto columna = [&rs](const char* c) { return utiles().NoNulo(rs.Fields(QLatin1String(c)).Value()); };
        TipoCuenta = columna("eMail_Server");
        UsuarioCuenta = columna("email_usuario");
        PasswordCuenta = columna("email_Password");
        NombreCuenta = columna("Email_Nombre");
        ServidorOtro = columna("email_ServerOtro");
        DireccionDe = columna("email_De");
        base.CierraRecordset(rs);
        if (TipoCuenta.compare(QLatin1String("OTRO"), Qt::CaseInsensitive) == 0) PuertoCuenta = QStringLiteral("25");
        else if (TipoCuenta.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0)
            PuertoCuenta = QStringLiteral("465");
        else if (TipoCuenta.trimmed().compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0)
            PuertoCuenta = QStringLiteral("25");
    }
    const std::pair<QString*, const char*> desdeAjustes[] = {
        {&TipoCuenta, "email_server"},      {&UsuarioCuenta, "email_usuario"},
        {&PasswordCuenta, "email_password"}, {&NombreCuenta, "email_nombre"},
        {&ServidorOtro, "eMail_OtroServer"}, {&PuertoCuenta, "email_puerto"}};
    for (const auto& [campo, clave] : desdeAjustes)
        if (campo->trimmed().isEmpty()) *campo = ajuste(QLatin1String(clave));

    // No user name anywhere: the system's own account, kept in the settings.
    cuentaAutomatica_ = UsuarioCuenta.trimmed().isEmpty();
    servidorPropio_ = servidorCuenta();
    tipoPropio_ = TipoCuenta;
    if (cuentaAutomatica_) {
        UsuarioCuenta = ajuste(QStringLiteral("EMAIL_AUTOMATICO_DIRECCION"));
        TipoCuenta = QStringLiteral("Otro");
        PasswordCuenta = utiles().Decodifica(ajuste(QStringLiteral("EMAIL_AUTOMATICO_CLAVE")));
        if (NombreCuenta.trimmed().isEmpty()) NombreCuenta = QStringLiteral("Envio Automatico");
        ServidorOtro = ajuste(QStringLiteral("EMAIL_AUTOMATICO_SERVIDOR"));
        PuertoCuenta = ajuste(QStringLiteral("EMAIL_AUTOMATICO_PUERTO"));
        if (PuertoCuenta.isEmpty()) PuertoCuenta = QStringLiteral("25");
    }
    if (DireccionDe.trimmed().isEmpty()) DireccionDe = ajuste(QStringLiteral("eMail_De"));
}

// ---- Names from URLs ------------------------------------------------------------

QString FrmEnviar::GetStringFile(QString& Value, bool Force) {
    QString v = Value;
    if (Force) v.replace(QLatin1Char('+'), QLatin1Char(' '));
    // "%25" stands for a literal "%": it is set aside until the end.
    const QChar aparte(0xE000);
    v.replace(QStringLiteral("%25"), QString(aparte), Qt::CaseInsensitive);
    qsizetype desde = 0;
    while (true) {
        const qsizetype p = v.indexOf(QLatin1Char('%'), desde);
        if (p < 0) break;
        const QString hex = v.mid(p + 1, 2);
        bool ok = false;
        const int codigo = hex.toInt(&ok, 16);
        // A "%" not followed by two hexadecimal digits stays as written.
        if (hex.size() < 2 || !ok) {
            desde = p + 1;
            continue;
        }
        const QString caracter = Utiles::DesdeWindows1252(QByteArray(1, char(codigo)));
        v.replace(QLatin1Char('%') + hex, caracter, Qt::CaseInsensitive);
        desde = 0;
    }
    v.replace(aparte, QLatin1Char('%'));
    v.replace(QLatin1Char('/'), QLatin1Char('\\'));
    v.replace(QLatin1Char(' '), QLatin1Char('_'));
    Value = v;
    return v;
}

QString NombreArchivoDeURL(const QString& URL) {
    const qsizetype p = URL.lastIndexOf(QLatin1Char('/'));
    if (p < 0) return {};
    QString nombre = URL.mid(p + 1);
    return FrmEnviar::GetStringFile(nombre, true);
}

// ---- Send -----------------------------------------------------------------------

void FrmEnviar::cmdSend_Click() {
    // The last message of this user and program, proposed at the next load.
    GrabaDfg(QStringLiteral("UM_") + gBaseDatos().gUsuario.trimmed() + NombreProgramaActual().trimmed(),
             Texto(QStringLiteral("Mensaje")).trimmed(), {}, false, QStringLiteral("DATOS"));
    if (Texto(QStringLiteral("Para")).trimmed().isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), Estilo::Critical,
                          QStringLiteral("Aviso al Operador"));
        return;
    }
    // The account as it stands now: a setting changed while the window is
    // open counts at the next send.
    try {
        CargaCuenta();
    } catch (const ErrorSistema& e) {
        ProcesaError(e);
        return;
    }
    if (const QStringList faltan = ajustesFaltantes(); !faltan.isEmpty()) {
        dialogos().MsgBox(QStringLiteral("Faltan Datos. Verifique su Configuracion") + QStringLiteral("\r\n") +
                              QStringLiteral("Ajustes sin valor: ") + faltan.join(QStringLiteral(", ")),
                          Estilo::Critical, QStringLiteral("Error al enviar correo"));
        return;
    }
    bool abandonado = false;
    if (Texto(QStringLiteral("Para")).trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) != 0) {
        abandonado = !EnviaUnaDireccion();
    } else {
        const QStringList destinos = gDestinatarios;
        for (const QString& d : destinos) {
            PonTexto(QStringLiteral("Para"), d);
            if (Texto(QStringLiteral("Para")).trimmed().isEmpty()) continue;
            if (!EnviaUnaDireccion()) {
                abandonado = true;
                break;
            }
        }
    }
    // Abandoned: the window stays open, without a log row, ready to send again.
    cmdSend->setEnabled(true);
    if (abandonado) return;
    EnvioManual = false;
    FijaSalir();
    if (MostrarAntes) {
        const QString de = Texto(QStringLiteral("De"));
        if (!de.trimmed().isEmpty() && ajuste(QStringLiteral("email_de")).isEmpty())
            GrabaDfg(QStringLiteral("email_de"), de, {}, false, QStringLiteral("DATOS"), true);
        Descarga();
    }
}

correo::Servidor FrmEnviar::servidorCuenta() const {
    return correo::EligeServidor(TipoCuenta, ServidorOtro, PuertoCuenta, ajuste(QStringLiteral("EMAIL_HOST_HOTMAIL")),
                                 ajuste(QStringLiteral("EMAIL_HOST_GMAIL")));
}

QString FrmEnviar::direccionRemitente() {
    if (UsuarioCuenta.isEmpty()) return Texto(QStringLiteral("De"));
    return DireccionDe.isEmpty() ? UsuarioCuenta : DireccionDe;
}

namespace {

// The settings a user's account of type `tipo` lacks for its server.
QStringList faltaServidorPropio(const QString& tipo) {
    const auto es = [&tipo](const char* t) { return tipo.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (es("Otro")) return {QStringLiteral("eMail_OtroServer")};
    if (es("Hotmail")) return {QStringLiteral("EMAIL_HOST_HOTMAIL")};
    if (es("Gmail")) return {QStringLiteral("EMAIL_HOST_GMAIL")};
    return {QStringLiteral("email_server (Otro, Gmail o Hotmail)"), QStringLiteral("eMail_OtroServer (con Otro)")};
}

} // namespace

QStringList FrmEnviar::ajustesFaltantes() {
    // The sender never lacks once there is a user: it is the account's
    // address, else its user name ("De" serves only an account without
    // one, which cannot send), so it is not asked for.
    if (UsuarioCuenta.trimmed().isEmpty()) {
        // Neither account has a user: both ways, each with what it lacks.
        QStringList propia{QStringLiteral("email_usuario")};
        if (servidorPropio_.host.trimmed().isEmpty()) propia += faltaServidorPropio(tipoPropio_);
        QStringList automatica{QStringLiteral("EMAIL_AUTOMATICO_DIRECCION")};
        if (ServidorOtro.trimmed().isEmpty()) automatica << QStringLiteral("EMAIL_AUTOMATICO_SERVIDOR");
        return {QStringLiteral("para la cuenta del usuario ") + propia.join(QStringLiteral(", ")) +
                QStringLiteral("; o, para la cuenta automática, ") + automatica.join(QStringLiteral(", "))};
    }
    if (!servidorCuenta().host.trimmed().isEmpty()) return {};
    if (cuentaAutomatica_) return {QStringLiteral("EMAIL_AUTOMATICO_SERVIDOR")};
    return faltaServidorPropio(TipoCuenta);
}

void FrmEnviar::pideCancelar() { cancelaEnvio_ = true; }

void FrmEnviar::marcaEnvio(bool enCurso) {
    enviando_ = enCurso;
    cancelaEnvio_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame3, frameWhatsapp, txtfields_[0], txtfields_[1],
                                                      CmdConsultar})
        w->setEnabled(!enCurso);
    lstStatus->clear();
    if (enCurso) lstStatus->addItem(QStringLiteral("Enviando el correo... [ESC] cancela el envío."));
}

bool FrmEnviar::EnviaUnaDireccion() {
    correo::Mensaje m;
    correo::Servidor servidor;
    QByteArray datos;
    bool encabezados = false, armado = false, enviado = false, salir = false;
    QString falla;
    mensajes::Falla tipoFalla = mensajes::Falla::Otra;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            cmdSend->setEnabled(false);
            lstStatus->clear();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QString para = Texto(QStringLiteral("Para")).trimmed();
            if (para.endsWith(QLatin1Char(';'))) {
                para.chop(1);
                PonTexto(QStringLiteral("Para"), para);
            }
            return true;
        },
        [&] {
            // What was typed is text: its "<" and "&" are shown, not read as markup.
            MensajeHTML = Texto(QStringLiteral("Mensaje")).toHtmlEscaped()
                              .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
            servidor = servidorCuenta();
            return true;
        },
        [&] {
            m.para = correo::DireccionesDe(Texto(QStringLiteral("Para")));
            m.direccionDe = direccionRemitente();
            if (!UsuarioCuenta.isEmpty()) m.nombreDe = NombreCuenta;
            m.asunto = Texto(QStringLiteral("Asunto"));
            m.fecha = QDateTime::currentDateTime();
            const correo::Falla f = correo::ValidaEncabezados(m);
            if (f.numero) throw ErrorSistema(f.numero, f.texto, QStringLiteral("FrmEnviar"));
            encabezados = true;
            return true;
        },
        [&] {
            // Without a page the body is the message as typed, its line breaks kept.
            if (!WebBrowser1->isVisibleTo(this) || ArchivoWeb.isEmpty()) {
                m.html = MensajeHTML;
                return true;
            }
            m.html = cuerpoConPagina(ArchivoWeb, MensajeHTML, m.relacionadas);
            return true;
        },
        [&] {
            // Refused headers were already reported: nothing more is built.
            if (!encabezados) return true;
            for (const QString& a : txtAttach->text().split(QLatin1Char(';'), Qt::KeepEmptyParts))
                if (!txtAttach->text().isEmpty()) m.adjuntos << a;
            correo::Falla f;
            datos = correo::ArmaMensaje(m, f);
            if (f.numero) throw ErrorSistema(f.numero, f.texto, QStringLiteral("FrmEnviar"));
            armado = true;
            return true;
        },
        [&] {
            // Nothing goes out unless the whole message was built.
            if (!armado) return true;
            correo::Conexion c = conexionCuenta(servidor, UsuarioCuenta, PasswordCuenta, &cancelaEnvio_);
            // Told from the transfer's thread; the status list is written on this one.
            c.alSalirElCorreo = [this] {
                QMetaObject::invokeMethod(this, [this] {
                    if (enviando_)
                        lstStatus->addItem(QStringLiteral("El correo salió: se espera la confirmación del servidor. "
                                                          "[ESC] deja de esperar (el envío queda sin confirmar)."));
                }, Qt::QueuedConnection);
            };
            marcaEnvio(true);
            const correo::Falla f = correo::EnviaSMTP(c, m.direccionDe, m.para, datos);
            marcaEnvio(false);
            tipoFalla = f.tipo;
            envioIncierto_ = f.incierto;
            if (f.numero) throw ErrorSistema(f.numero, f.texto, QStringLiteral("FrmEnviar"));
            enviado = true;
            return true;
        },
        [&] {
            cursorNormal();
            informaResultado(enviado, falla);
            return true;
        },
    };
    envioIncierto_ = false;
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        falla = e.Description;
        servicioAuxiliar().EjecutaServicio();
        if (!envioIncierto_) avisaFalla(e, tipoFalla);
        cursorNormal();
        TrasError t = trasRespuesta(ProcesaError(e));
        // The server may hold the mail: a second copy goes only when the operator says so.
        if (t == TrasError::Reintentar && envioIncierto_ &&
            dialogos().MsgBox(QStringLiteral("El servidor pudo haber recibido el correo. ¿Enviarlo de nuevo?"),
                              Estilo::YesNo + Estilo::Question + Estilo::DefaultButton2,
                              QStringLiteral(" Envío sin confirmar ")) != Respuesta::Yes)
            t = TrasError::Siguiente;
        if (t == TrasError::Salir) salir = true;
        return t;
    });
    cursorNormal();
    return !salir;
}

void FrmEnviar::informaResultado(bool enviado, const QString& falla) {
    if (enviado) {
        lstStatus->clear();
        lstStatus->addItem(QStringLiteral("Mensaje enviado!"));
        ActualizaContestado(gBaseDatos().gUsuario, QString(), QString());
        seEnvio = true;
        RegistraEnvioOK();
    } else {
        seEnvio = false;
        // An unconfirmed mail was told in the error dialog: only its row now.
        if (!envioIncierto_) dialogos().MsgBox(falla, Estilo::Critical, QStringLiteral(" Error al enviar el amil "));
        RegistraEnvioFallido(falla);
    }
}
