#include "messaging/CorreoSMTP.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <functional>
#include <thread>

namespace correo {

namespace {

const QByteArray kFin = QByteArrayLiteral("\r\n");

bool esAscii(const QString& t) {
    for (QChar c : t)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t'))) return false;
    return true;
}

// The mail format's limit for one line, line end aside.
constexpr qsizetype kLargoLinea = 998;

// One header value in RFC 2047 form: UTF-8 base64 words of at most 45 bytes
// each (whole characters), folded. Plain ASCII stays as it is, unless the
// header line (`campo`, ": " and the value) would pass the line limit.
QByteArray palabrasCodificadas(const QString& t, const char* campo = "") {
    if (esAscii(t) && qstrlen(campo) + 2 + t.size() <= kLargoLinea) return t.toUtf8();
    QByteArray r;
    QByteArray trozo;
    const auto cierra = [&] {
        if (trozo.isEmpty()) return;
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (int i = 0; i < t.size(); ++i) {
        QString c(t[i]);
        if (t[i].isHighSurrogate() && i + 1 < t.size()) c += t[++i];
        const QByteArray b = c.toUtf8();
        if (trozo.size() + b.size() > 45) cierra();
        trozo += b;
    }
    cierra();
    return r;
}

// Display name: quoted when plain ASCII, in RFC 2047 words otherwise.
QByteArray nombreVisible(const QString& nombre) {
    if (!esAscii(nombre)) return palabrasCodificadas(nombre);
    QByteArray r = nombre.toUtf8();
    r.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + r + '"';
}

QByteArray quotedPrintable(const QByteArray& datos) {
    QByteArray r;
    int largo = 0;
    const auto agrega = [&](const QByteArray& s) {
        if (largo + s.size() > 75) {
            r += "=\r\n";
            largo = 0;
        }
        r += s;
        largo += int(s.size());
    };
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(datos[i]);
        if (c == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n') {
            r += kFin;
            largo = 0;
            ++i;
            continue;
        }
        const bool finDeLinea = i + 1 >= datos.size() || datos[i + 1] == '\r';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !finDeLinea);
        // A dot first on a line is encoded so that no line reads as the end of the data.
        if (literal && !(c == '.' && largo == 0)) agrega(QByteArray(1, char(c)));
        else agrega('=' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper());
    }
    return r;
}

QByteArray base64EnLineas(const QByteArray& datos) {
    const QByteArray b = datos.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76) r += b.mid(i, 76) + kFin;
    return r;
}

// A file name parameter: quoted ASCII, or RFC 2231 UTF-8.
QByteArray parametroNombre(const char* nombre, const QString& valor) {
    if (esAscii(valor) && !valor.contains(QLatin1Char('"')) && !valor.contains(QLatin1Char('\\')))
        return QByteArray(nombre) + "=\"" + valor.toUtf8() + '"';
    return QByteArray(nombre) + "*=UTF-8''" + valor.toUtf8().toPercentEncoding();
}

QByteArray tipoDe(const QString& archivo) {
    const QString t = QMimeDatabase().mimeTypeForFile(archivo, QMimeDatabase::MatchExtension).name();
    return t.isEmpty() ? QByteArrayLiteral("application/octet-stream") : t.toUtf8();
}

bool leeArchivo(const QString& ruta, QByteArray& datos, Falla& falla) {
    QFile f(ruta);
    if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly)) {
        falla = {ErrorSMTPOtro, QStringLiteral("No se encontró el archivo adjunto: ") + ruta};
        return false;
    }
    datos = f.readAll();
    return true;
}

QByteArray limite() { return "=_lx_" + QUuid::createUuid().toByteArray(QUuid::Id128); }

QByteArray fechaRfc(const QDateTime& d) {
    const QDateTime local = d.isValid() ? d : QDateTime::currentDateTime();
    const int seg = local.offsetFromUtc();
    const int min = (seg < 0 ? -seg : seg) / 60;
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + ' ' +
           (seg < 0 ? '-' : '+') + QByteArray::number(min / 60).rightJustified(2, '0') +
           QByteArray::number(min % 60).rightJustified(2, '0');
}

} // namespace

Servidor EligeServidor(const QString& TipoCuenta, const QString& ServidorOtro, const QString& PuertoCuenta,
                       const QString& hostHotmail, const QString& hostGmail) {
    const QString tipo = TipoCuenta.trimmed();
    Servidor s;
    s.puerto = PuertoCuenta.trimmed();
    const auto es = [&](const char* t) { return tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (es("Hotmail") || es("Gmail")) {
        s.host = (es("Gmail") ? hostGmail : hostHotmail).trimmed();
        if (s.puerto.isEmpty()) s.puerto = es("Gmail") ? QStringLiteral("465") : QStringLiteral("25");
        s.seguridad = s.puerto == QLatin1String("465") ? Seguridad::TLSImplicito : Seguridad::STARTTLS;
    } else if (es("Otro")) {
        s.host = ServidorOtro.trimmed();
        if (s.puerto.isEmpty()) s.puerto = QStringLiteral("25");
    }
    return s;
}

QStringList DireccionesDe(const QString& para) {
    QStringList r;
    for (const QString& p : QString(para).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';')))
        if (!p.trimmed().isEmpty()) r << p.trimmed();
    return r;
}

Falla ValidaEncabezados(const Mensaje& m) {
    const auto malo = [](const QString& t) {
        return t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')) || t.contains(QChar(0));
    };
    const std::pair<const char*, QString> campos[] = {
        {"De", m.direccionDe}, {"Para", m.para.join(QLatin1Char(';'))}, {"Asunto", m.asunto}, {"Nombre", m.nombreDe}};
    for (const auto& [nombre, valor] : campos)
        if (malo(valor))
            return {ErrorSMTPOtro, QStringLiteral("El campo \"%1\" contiene saltos de línea o caracteres nulos: "
                                                  "no se puede enviar el correo.")
                                       .arg(QLatin1String(nombre))};
    return {};
}

QByteArray ArmaMensaje(const Mensaje& m, Falla& falla) {
    falla = ValidaEncabezados(m);
    if (falla.numero) return {};
    // Every file is read before anything is put together.
    std::vector<QByteArray> relacionadas, adjuntos;
    for (const ParteRelacionada& p : m.relacionadas) {
        QByteArray d;
        if (!leeArchivo(p.archivo, d, falla)) return {};
        relacionadas.push_back(d);
    }
    for (const QString& a : m.adjuntos) {
        QByteArray d;
        if (!leeArchivo(a, d, falla)) return {};
        adjuntos.push_back(d);
    }

    QByteArray r;
    QByteArray de = m.direccionDe.toUtf8();
    r += "From: " + (m.nombreDe.trimmed().isEmpty() ? QByteArray() : nombreVisible(m.nombreDe) + ' ') + '<' + de +
         '>' + kFin;
    QByteArrayList para;
    for (const QString& p : m.para) para << p.toUtf8();
    r += "To: " + para.join(",\r\n ") + kFin;
    r += "Subject: " + palabrasCodificadas(m.asunto, "Subject") + kFin;
    r += "Date: " + fechaRfc(m.fecha) + kFin;
    const int arroba = m.direccionDe.lastIndexOf(QLatin1Char('@'));
    const QByteArray dominio =
        arroba >= 0 ? m.direccionDe.mid(arroba + 1).toUtf8() : QByteArrayLiteral("localhost");
    r += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + dominio + '>' + kFin;
    r += "MIME-Version: 1.0" + kFin;

    const QByteArray html = "Content-Type: text/html; charset=UTF-8" + kFin +
                            "Content-Transfer-Encoding: quoted-printable" + kFin + kFin +
                            quotedPrintable(QString(m.html).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                                                .toUtf8()) +
                            kFin;
    QByteArray cuerpo = html;
    if (!m.relacionadas.empty()) {
        const QByteArray l = limite();
        QByteArray rel = "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + l + '"' + kFin + kFin;
        rel += "--" + l + kFin + html;
        for (size_t i = 0; i < m.relacionadas.size(); ++i) {
            const ParteRelacionada& p = m.relacionadas[i];
            rel += "--" + l + kFin + "Content-Type: " + tipoDe(p.archivo) + kFin +
                   "Content-Transfer-Encoding: base64" + kFin + "Content-ID: <" + p.contentId.toUtf8() + '>' + kFin +
                   "Content-Disposition: inline; " + parametroNombre("filename", QFileInfo(p.archivo).fileName()) +
                   kFin + kFin + base64EnLineas(relacionadas[i]);
        }
        rel += "--" + l + "--" + kFin;
        cuerpo = rel;
    }
    if (!m.adjuntos.isEmpty()) {
        const QByteArray l = limite();
        QByteArray mix = "Content-Type: multipart/mixed; boundary=\"" + l + '"' + kFin + kFin;
        mix += "--" + l + kFin + cuerpo;
        for (qsizetype i = 0; i < m.adjuntos.size(); ++i) {
            const QString nombre = QFileInfo(m.adjuntos[i]).fileName();
            mix += "--" + l + kFin + "Content-Type: " + tipoDe(m.adjuntos[i]) + "; " +
                   parametroNombre("name", nombre) + kFin + "Content-Transfer-Encoding: base64" + kFin +
                   "Content-Disposition: attachment; " + parametroNombre("filename", nombre) + kFin + kFin +
                   base64EnLineas(adjuntos[size_t(i)]);
        }
        mix += "--" + l + "--" + kFin;
        cuerpo = mix;
    }
    r += cuerpo;
    return r;
}

// ---- Delivery ----------------------------------------------------------------

namespace {

using Reloj = std::chrono::steady_clock;

// What libcurl's callbacks share, all on the transfer's thread but for the
// two cancel flags.
struct Transferencia {
    const QByteArray* datos = nullptr;
    qsizetype posicion = 0;
    QByteArray respuesta;              // the server's last refusal
    Reloj::time_point ultimoAvance = Reloj::now();
    curl_off_t subido = 0, bajado = 0;
    Reloj::duration limite{};
    const std::atomic<bool>* cancelar = nullptr;   // the caller's
    std::atomic<bool> abandonar{false};            // the caller's event loop ended
    enum class Corte { Ninguno, SinProgreso, Cancelado } corte = Corte::Ninguno;
    // The whole message went to libcurl: the end of the data follows, and
    // from then on only the server's reply tells whether it took the mail.
    bool finDeDatos = false;
    const std::function<void()>* alSalir = nullptr;  // the caller's, told of finDeDatos
    bool hablo = false;                // the server has replied at least once
    long errnoSistema = 0;             // the system's error of a failed connection
    QByteArray respuestaFinal;         // the server's reply to the end of the data
    bool ofreceStartTLS = false;       // the server's EHLO reply offered STARTTLS
    QByteArray metodosAuth;            // the login methods it offered
};

size_t leeDatos(char* destino, size_t tam, size_t n, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    const size_t quedan = size_t(t->datos->size() - t->posicion);
    const size_t k = std::min(quedan, tam * n);
    memcpy(destino, t->datos->constData() + t->posicion, k);
    t->posicion += qsizetype(k);
    t->ultimoAvance = Reloj::now();
    // libcurl asks for no more than the size it was given: the last bytes
    // handed over are the end.
    if (t->posicion >= t->datos->size() && !t->finDeDatos) {
        t->finDeDatos = true;
        if (t->alSalir && *t->alSalir) (*t->alSalir)();
    }
    return k;
}

// The server's replies: each one is progress; the last refusal (4xx or
// 5xx) is kept for the failure's text. Replies to AUTH carry no password,
// but only refusals are kept all the same.
size_t recibeRespuesta(char* datos, size_t tam, size_t n, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    t->ultimoAvance = Reloj::now();
    t->hablo = true;
    const QByteArray linea = QByteArray(datos, qsizetype(tam * n)).trimmed();
    const bool codigo = linea.size() >= 3 && isdigit(uchar(linea[0])) && isdigit(uchar(linea[1])) &&
                        isdigit(uchar(linea[2]));
    if (codigo && (linea[0] == '4' || linea[0] == '5')) t->respuesta = linea;
    if (codigo && linea.startsWith("250") && linea.size() > 4) {
        const QByteArray capacidad = linea.mid(4).trimmed().toUpper();
        if (capacidad == "STARTTLS") t->ofreceStartTLS = true;
        else if (capacidad.startsWith("AUTH ")) t->metodosAuth = capacidad.mid(5).trimmed();
    }
    // The first reply after the data is the one to its end (a line of a
    // reply in several lines has "-" after the code).
    if (codigo && t->finDeDatos && t->respuestaFinal.isEmpty() && (linea.size() == 3 || linea[3] != '-'))
        t->respuestaFinal = linea;
    return tam * n;
}

size_t descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

// Called by libcurl at least once a second, also while it waits for a
// reply: a non-zero answer ends the transfer.
int avance(void* usuario, curl_off_t, curl_off_t bajado, curl_off_t, curl_off_t subido) {
    auto* t = static_cast<Transferencia*>(usuario);
    const Reloj::time_point ahora = Reloj::now();
    if (subido != t->subido || bajado != t->bajado) {
        t->subido = subido;
        t->bajado = bajado;
        t->ultimoAvance = ahora;
    }
    if (t->corte == Transferencia::Corte::Ninguno) {
        // A cancel and the stall limit end the send at any moment, the wait
        // for the reply to the end of the data included (the failure then
        // says the server may have the mail). Until the server's first
        // reply the connection's own limit runs instead, so that a server
        // that never speaks is told as one that did not answer in time.
        const bool cancela = t->abandonar.load() || (t->cancelar && t->cancelar->load());
        if (cancela) t->corte = Transferencia::Corte::Cancelado;
        else if (t->hablo && ahora - t->ultimoAvance >= t->limite) t->corte = Transferencia::Corte::SinProgreso;
    }
    return t->corte == Transferencia::Corte::Ninguno ? 0 : 1;
}

void iniciaCurl() {
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(iniciado);
}

// Runs `trabajo` on a thread of its own. When called on the application's
// thread, its event loop runs until the work ends (the windows paint and
// take input); should that loop be told to end first, `abandonar` is set
// and the work is waited for.
void enOtroHilo(const std::function<void()>& trabajo, std::atomic<bool>& abandonar) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::thread(trabajo).join();
        return;
    }
    std::atomic<bool> terminado{false};
    QEventLoop lazo;
    std::thread hilo([&] {
        trabajo();
        terminado = true;
        // Queued: it ends the loop once the loop runs, even if it has not started yet.
        QMetaObject::invokeMethod(&lazo, &QEventLoop::quit, Qt::QueuedConnection);
    });
    lazo.exec();
    if (!terminado) abandonar = true;
    hilo.join();
}

// The texts libcurl reads while it sends (the server's URL, the envelope,
// the login, the certificate file), kept alive until the transfer ends.
struct Sobre {
    QByteArray url, desde, usuario, clave, ca;
    curl_slist* destinos = nullptr;
    Sobre() = default;
    Sobre(const Sobre&) = delete;
    Sobre& operator=(const Sobre&) = delete;
    ~Sobre() { curl_slist_free_all(destinos); }
};

// The server's URL: "smtps" for implicit TLS, else "smtp"; a failure when
// the host does not make a URL.
Falla urlDelServidor(const Servidor& servidor, int puerto, QByteArray& url) {
    CURLU* u = curl_url();
    const bool implicito = servidor.seguridad == Seguridad::TLSImplicito;
    curl_url_set(u, CURLUPART_SCHEME, implicito ? "smtps" : "smtp", 0);
    CURLUcode ru = curl_url_set(u, CURLUPART_HOST, servidor.host.trimmed().toUtf8().constData(), 0);
    if (ru == CURLUE_OK) ru = curl_url_set(u, CURLUPART_PORT, QByteArray::number(puerto).constData(), 0);
    char* textoUrl = nullptr;
    if (ru == CURLUE_OK) ru = curl_url_get(u, CURLUPART_URL, &textoUrl, 0);
    curl_url_cleanup(u);
    if (ru != CURLUE_OK)
        return {ErrorConexion, mensajes::Texto(mensajes::Falla::ServidorNoEncontrado, servidor.host),
                mensajes::Falla::ServidorNoEncontrado};
    url = QByteArray(textoUrl);
    curl_free(textoUrl);
    return {};
}

// Every option of one mail's transfer.
void preparaTransferencia(CURL* easy, const Conexion& c, const Sobre& sobre, Transferencia& t, char* detalle,
                          long limite) {
    // A password goes out only under TLS, unless the account's own server
    // may take it in plain text; without one, STARTTLS is taken when offered.
    const bool tlsOpcional =
        c.servidor.seguridad == Seguridad::Ninguna && (c.clave.isEmpty() || c.claveSinTLS);

    curl_easy_setopt(easy, CURLOPT_URL, sobre.url.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, recibeRespuesta);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, descarta);
    // libcurl counts the greeting, EHLO, STARTTLS and the login as the
    // connection: this limit ends a server that never speaks.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::min(c.esperaConexion, limite));
    // The stall check ends a silent server first; this is only a backstop.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, limite + 10);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, avance);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_USE_SSL, long(tlsOpcional ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!sobre.ca.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, sobre.ca.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, sobre.usuario.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, sobre.clave.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, sobre.desde.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, sobre.destinos);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, leeDatos);
    curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.datos->size()));
    // One mail, one connection: it is closed by this handle, whose progress
    // check also bounds the wait for the reply to QUIT, and never left to
    // the connection cache, whose closing waits for that reply unchecked.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
}

// Whether a server's login methods include one of user and password.
bool ofreceUsuarioYClave(const QByteArray& metodos) {
    static const QByteArrayList conClave = {"PLAIN", "LOGIN", "CRAM-MD5", "DIGEST-MD5", "NTLM"};
    return std::ranges::any_of(metodos.split(' '), [](const QByteArray& m) { return conClave.contains(m); });
}

// What the transfer's end means to the operator.
Falla fallaDelEnvio(CURLcode rc, const Transferencia& t, const Conexion& c, int puerto, long limite,
                    const char* detalle) {
    const QString donde = mensajes::ServidorPuerto(c.servidor.host, puerto);
    // A mail the server accepted stays sent, whatever happened at QUIT.
    if (t.respuestaFinal.startsWith('2')) return {};
    // The whole mail went out and no reply to its end came (whoever ended
    // the wait): the server may hold the mail, so it is never called unsent.
    if (rc != CURLE_OK && t.finDeDatos && t.respuestaFinal.isEmpty()) {
        const QString sinConfirmar = QStringLiteral(": el servidor pudo haberlo recibido. Verifique con el "
                                                    "destinatario antes de enviarlo de nuevo.");
        QString causa = QStringLiteral("El servidor de correo %1 no respondió al fin del correo").arg(donde);
        if (t.corte == Transferencia::Corte::Cancelado)
            causa = QStringLiteral("El operador dejó de esperar la respuesta del servidor de correo %1 al fin del "
                                   "correo")
                        .arg(donde);
        else if (t.corte == Transferencia::Corte::SinProgreso)
            causa += QStringLiteral(" en %1 segundos").arg(limite);
        Falla f{ErrorSMTPOtro, causa + sinConfirmar};
        f.incierto = true;
        return f;
    }
    if (rc != CURLE_OK && t.corte == Transferencia::Corte::Cancelado)
        return {ErrorSMTPOtro, QStringLiteral("Envío cancelado por el operador.")};
    if (rc != CURLE_OK && t.corte == Transferencia::Corte::SinProgreso)
        return {ErrorSMTPOtro, QStringLiteral("El envío no avanzó durante %1 segundos: el servidor de correo %2 no "
                                              "responde. Se canceló el envío.")
                                   .arg(limite)
                                   .arg(donde)};
    // The operator reads what failed and where, in the table's words; a
    // refusal of the server is its own reply.
    const mensajes::Falla tipo = mensajes::DesdeCurl(rc);
    switch (rc) {
    case CURLE_OK: return {};
    case CURLE_LOGIN_DENIED:
        // No refusal from the server, which offers no method of user and password.
        if (t.respuesta.isEmpty() && !ofreceUsuarioYClave(t.metodosAuth))
            return {ErrorSMTPOtro,
                    QStringLiteral("El servidor de correo %1 no acepta usuario y contraseña (solo ofrece: %2): no se "
                                   "intentó la contraseña. Use un servidor o una cuenta que acepte usuario y "
                                   "contraseña.")
                        .arg(donde, t.metodosAuth.isEmpty() ? QStringLiteral("ningún método")
                                                            : QString::fromLatin1(t.metodosAuth))};
        return {ErrorLogin, QStringLiteral("La dirección de correo y/o la contraseña no son correctas.")};
    case CURLE_WEIRD_SERVER_REPLY:
        if (t.respuesta.isEmpty()) {
            const QString cuando = t.ofreceStartTLS ? QStringLiteral(" al pedido de conexión segura (STARTTLS)")
                                                    : QString();
            return {ErrorSMTPOtro, QStringLiteral("El servidor de correo %1 respondió de forma inesperada%2: no se "
                                                  "envió el correo. Verifique el servidor de correo.")
                                       .arg(donde, cuando)};
        }
        break;
    case CURLE_COULDNT_CONNECT:
        // No route to any network: the one case of no connection at all.
        if (t.errnoSistema == ENETUNREACH || t.errnoSistema == ENETDOWN)
            return {ErrorConexion,
                    QStringLiteral("No hay conexión a la red: no se pudo llegar al servidor de correo %1.").arg(donde)};
        [[fallthrough]];
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
        return {ErrorConexion, mensajes::Texto(tipo, donde), tipo};
    case CURLE_USE_SSL_FAILED:
        if (c.servidor.seguridad == Seguridad::Ninguna)
            return {ErrorSMTPOtro,
                    QStringLiteral("El servidor de correo no ofrece conexión segura (STARTTLS): la contraseña no se "
                                   "envía sin cifrar. Para un servidor interno de confianza, el ajuste "
                                   "EMAIL_CLAVE_SIN_TLS en \"SI\" permite autenticar sin cifrar.")};
        return {ErrorSMTPOtro, QStringLiteral("El servidor de correo no ofrece conexión segura (STARTTLS).")};
    default: break;
    }
    if (t.respuesta.isEmpty() && tipo != mensajes::Falla::Otra) return {ErrorSMTPOtro, mensajes::Texto(tipo, donde), tipo};
    QString texto = !t.respuesta.isEmpty() ? QString::fromUtf8(t.respuesta) : QString::fromUtf8(curl_easy_strerror(rc));
    if (t.respuesta.isEmpty() && detalle[0]) texto += QStringLiteral(" (") + QString::fromUtf8(detalle) + QLatin1Char(')');
    // Whatever the server or libcurl said, the password is never repeated.
    if (!c.clave.isEmpty()) texto.replace(c.clave, QStringLiteral("****"));
    return {ErrorSMTPOtro, texto};
}

} // namespace

Falla EnviaSMTP(const Conexion& c, const QString& de, const QStringList& para, const QByteArray& datos) {
    if (c.servidor.host.trimmed().isEmpty() || c.usuario.trimmed().isEmpty() || de.trimmed().isEmpty() ||
        para.isEmpty())
        return {ErrorFaltanDatos, QStringLiteral("Faltan Datos. Verifique su Configuracion")};
    bool esNumero = false;
    const int puerto = c.servidor.puerto.trimmed().toInt(&esNumero);
    if (!esNumero || puerto < 1 || puerto > 65535)
        return {ErrorCuenta, QStringLiteral("El puerto del servidor de correo no es válido: ") + c.servidor.puerto};

    iniciaCurl();
    Sobre sobre;
    if (Falla f = urlDelServidor(c.servidor, puerto, sobre.url); f.numero) return f;

    CURL* easy = curl_easy_init();
    char detalle[CURL_ERROR_SIZE] = {0};
    // From one second to one day: a larger setting would overflow the clock's arithmetic.
    const long limite = std::clamp(c.esperaSinProgreso, 1L, 86400L);
    Transferencia t;
    t.datos = &datos;
    t.limite = std::chrono::seconds(limite);
    t.cancelar = c.cancelar;
    t.alSalir = &c.alSalirElCorreo;
    sobre.desde = '<' + de.trimmed().toUtf8() + '>';
    for (const QString& p : para)
        sobre.destinos = curl_slist_append(sobre.destinos, ('<' + p.toUtf8() + '>').constData());
    sobre.usuario = c.usuario.toUtf8();
    sobre.clave = c.clave.toUtf8();
    sobre.ca = c.archivoCA.trimmed().toUtf8();
    preparaTransferencia(easy, c, sobre, t, detalle, limite);

    // libcurl waits for some replies without returning (the one to the end
    // of the data, the one to QUIT), so the transfer and the closing have a
    // thread of their own and the window stays responsive, its cancel
    // included.
    CURLcode rc = CURLE_OK;
    enOtroHilo(
        [&] {
            rc = curl_easy_perform(easy);
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &t.errnoSistema);
            curl_easy_cleanup(easy);
        },
        t.abandonar);
    return fallaDelEnvio(rc, t, c, puerto, limite, detalle);
}

} // namespace correo
