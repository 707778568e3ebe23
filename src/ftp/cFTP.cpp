#include "ftp/cFTP.h"

#include "ftp/ModNotificacion.h"
#include "ftp/VentanasFTP.h"
#include "ftp/modFTP.h"
#include "platform/ArchivoIni.h"
#include "platform/Error.h"
#include "platform/MensajesFallas.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Longest wait between two yields to the event loop during an operation.
constexpr int IntervaloCedeMs = 50;

// The wait before libcurl is called again when it is at a step it gives no
// socket for: the data connection it opens after reading the reply to
// EPSV/PASV in the same call is started only on its next call, and
// nothing wakes the wait meanwhile (a wait of IntervaloCedeMs there cost
// 50 ms to about one upload in ten).
constexpr int EsperaSinSocketMs = 1;

// A listing longer than this is refused: a server that never ends one
// must not take the memory with it.
constexpr qsizetype TopeListado = 16 * 1024 * 1024;

// What is left to do after the operator's stop (removing what an upload
// left, looking whether a rename was done) ends within this many seconds.
constexpr long LimiteTrasAnularS = 5;

// A temporary name, like every file name, fits in this many bytes.
constexpr qsizetype TopeNombre = 255;

// GetFTPFileSize's sizes when there is none.
constexpr qint64 NoExiste = -1;
constexpr qint64 FallaTamanio = -2;

constexpr long TipoAscii = 1;
constexpr long TipoImagen = 2;

void iniciaCurl() {
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(iniciado);
}

bool tieneControl(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

// The server's replies of one operation, as libcurl hands the control
// connection's lines to the header callback.
struct Respuestas {
    QList<QByteArray> finales;
    QByteArray enCurso;
    QByteArray codigoEnCurso;
    qint64 bytes = 0;  // of every line received

    void limpia() {
        finales.clear();
        enCurso.clear();
        codigoEnCurso.clear();
        bytes = 0;
    }
    static bool esCodigo(QByteArrayView l) {
        return l.size() >= 3 && std::isdigit(static_cast<unsigned char>(l[0])) &&
               std::isdigit(static_cast<unsigned char>(l[1])) && std::isdigit(static_cast<unsigned char>(l[2]));
    }
    // One line as libcurl hands it (read in place: a long reply on the
    // control connection comes as many of them).
    void linea(QByteArrayView l) {
        bytes += l.size();
        while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
        const bool ultimaLinea = esCodigo(l) && (l.size() == 3 || l[3] == ' ');
        if (enCurso.isEmpty()) {
            if (esCodigo(l) && l.size() > 3 && l[3] == '-') {
                enCurso = l.toByteArray();
                codigoEnCurso = l.first(3).toByteArray();
            } else if (ultimaLinea) {
                finales.append(l.toByteArray());
            }
            // Anything else is a line libcurl makes up (sizes, dates).
            return;
        }
        enCurso.append('\n').append(l);
        if (ultimaLinea && l.startsWith(codigoEnCurso)) {
            finales.append(enCurso);
            enCurso.clear();
        }
    }
    QByteArray ultima() const { return finales.isEmpty() ? QByteArray() : finales.last(); }
    // The first reply that refuses (400 or more); empty when none did.
    QByteArray primerRechazo() const {
        for (const QByteArray& r : finales)
            if (r.left(3).toInt() >= 400) return r;
        return {};
    }
    int ultimoCodigo() const { return finales.isEmpty() ? 0 : finales.last().left(3).toInt(); }
    static bool desconoce(const QByteArray& r) {
        return r.startsWith("500") || r.startsWith("502") || r.startsWith("504");
    }
    // Whether the server said it does not know a command it was sent.
    bool desconoceComando() const { return std::any_of(finales.begin(), finales.end(), desconoce); }
    // Whether a reply with this code came (the commands of one request
    // that can give it are told apart by the caller).
    bool tiene(const char* codigo) const {
        return std::any_of(finales.begin(), finales.end(), [&](const QByteArray& r) { return r.startsWith(codigo); });
    }
    // Whether the server took a transfer command (a 1xx reply came).
    bool abrioTransferencia() const {
        for (const QByteArray& r : finales)
            if (r.startsWith('1')) return true;
        return false;
    }
};

size_t recibeRespuesta(char* datos, size_t tam, size_t n, void* usuario) {
    static_cast<Respuestas*>(usuario)->linea(QByteArrayView(datos, static_cast<qsizetype>(tam * n)));
    return tam * n;
}

size_t descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

struct Listado {
    QByteArray datos;
    bool excedido = false;
};

size_t acumula(char* datos, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Listado*>(usuario);
    const qsizetype cuanto = static_cast<qsizetype>(tam * n);
    if (l->datos.size() + cuanto > TopeListado) {
        l->excedido = true;
        return 0;
    }
    l->datos.append(datos, cuanto);
    return tam * n;
}

struct Lectura {
    QFile* archivo = nullptr;
    qint64 leidos = 0;
    bool fallo = false;
};

size_t leeLocal(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    const qint64 r = l->archivo->read(destino, static_cast<qint64>(tam * n));
    if (r < 0) {
        l->fallo = true;
        return CURL_READFUNC_ABORT;
    }
    l->leidos += r;
    return static_cast<size_t>(r);
}

struct Escritura {
    QSaveFile* archivo = nullptr;
    qint64 escritos = 0;
    bool fallo = false;
};

size_t escribeLocal(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<Escritura*>(usuario);
    const qint64 cuanto = static_cast<qint64>(tam * n);
    if (e->archivo->write(datos, cuanto) != cuanto) {
        e->fallo = true;
        return 0;
    }
    e->escritos += cuanto;
    return tam * n;
}

struct ListaCurl {
    curl_slist* lista = nullptr;
    ~ListaCurl() { curl_slist_free_all(lista); }
    void agrega(const QByteArray& s) { lista = curl_slist_append(lista, s.constData()); }
};

// libcurl failures that come from a refusing reply of the server: the
// error text is then that reply.
bool rechazoDelServidor(long codigo) {
    switch (codigo) {
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_DISK_FULL:
        return true;
    default:
        return false;
    }
}

// A port: a whole number from 1 to 65535, as a number or a text.
int puertoDe(const QVariant& valor) {
    bool ok = false;
    double n = 0;
    if (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray)
        n = valor.toString().trimmed().toDouble(&ok);
    else if (valor.isValid() && valor.canConvert<double>())
        n = valor.toDouble(&ok);
    if (!ok || !std::isfinite(n) || n != std::floor(n))
        throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("No coinciden los tipos"), QStringLiteral("cFTP"));
    if (n < 1 || n > 65535)
        throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"), QStringLiteral("cFTP"));
    return static_cast<int>(n);
}

// The folder of a PWD reply: 257 "/a/b" is the current directory.
QString carpetaDeRespuesta(const QByteArray& respuesta) {
    const qsizetype inicio = respuesta.indexOf('"');
    if (!respuesta.startsWith("257") || inicio < 0) return {};
    QByteArray ruta;
    for (qsizetype i = inicio + 1; i < respuesta.size(); ++i) {
        if (respuesta[i] == '"') {
            if (i + 1 < respuesta.size() && respuesta[i + 1] == '"') {
                ruta += '"';
                ++i;
                continue;
            }
            return QString::fromUtf8(ruta);
        }
        ruta += respuesta[i];
    }
    return {};
}

bool coincideFiltro(const QString& nombre, const QString& filtro) {
    const QString f = filtro.trimmed();
    if (f.isEmpty() || f == QLatin1String("*") || f == QLatin1String("*.*")) return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(f));
    return re.match(nombre).hasMatch();
}

QProgressBar* barraInforme() { return gModoNotificacion ? frmNotificacionRecepcioon().pb : frmMsg().pb; }

}  // namespace

// What the server tells of a name. A 550 to SIZE is "no such file" on
// some servers and "no right to ask" on others: only an answer about the
// name itself (a listing of it, or a well-formed empty one) settles it.
struct cFTP::Tamanio {
    enum class Caso {
        Conocido,    // there, with its bytes (from SIZE or from the answer about the name)
        Presente,    // there, its size untold (a folder, or an answer without sizes)
        Ausente,     // the answer about the name says there is none
        Rechazado,   // SIZE refused (respuesta) and nothing settled it
        Ilegible,    // a reply to SIZE without a size the client reads
        SinComando,  // the server does not know SIZE, and nothing settled it
        Falla,       // no reply (the connection failed, or a stop): the error text says so
    };
    Tamanio() = default;
    Tamanio(Caso c, qint64 b = 0, const QByteArray& r = {}) : caso(c), bytes(b), respuesta(r) {}

    Caso caso = Caso::Falla;
    qint64 bytes = 0;
    QByteArray respuesta;

    bool es(Caso c) const { return caso == c; }
};

struct cFTP::Carpeta {
    CURLcode resultado = CURLE_OK;
    bool excedido = false;  // over TopeListado
    bool mlsd = true;
    std::vector<EntradaListado> entradas;
    int ilegibles = 0;
};

struct cFTP::Datos {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    QByteArray base;  // "ftp://host:port"
    QByteArray usuario;
    QByteArray clave;
    bool hayConexion = false;
    QString carpeta;
    QString error;
    long tipo = TipoAscii;
    bool pasivo = false;
    bool pasivoVigente = false;
    cDirList directorio;
    int ocupado = 0;
    // The operator asked to stop the operation in progress.
    bool anulada = false;
    // Seconds without a byte moving before an operation fails.
    long espera = 60;
    Respuestas respuestas;
    char detalle[CURL_ERROR_SIZE] = {};
    // The control connection's socket while libcurl keeps it open.
    curl_socket_t control = CURL_SOCKET_BAD;
    bool listadoFallido = false;
    // The operations end within LimiteTrasAnularS seconds.
    bool breve = false;
    // The server does not know STAT: a name is asked about by NLST.
    bool sinStat = false;
    // The files whose temporary name an upload left on this server and
    // account and could not remove, with what the account lacks when it
    // said so: a later failure of that file names it too.
    QHash<QString, QString> restos;
    QByteArray duenioRestos;  // server and user they belong to
    // What the connection learnt of the account's right to list folders,
    // asked once a connection and folder: whether FEAT offers MLST with the
    // "perm" fact, and by folder, whether its MLST says "l". Forgotten
    // when the control connection closes.
    struct Derechos {
        std::optional<bool> mlstConPermisos;
        QHash<QString, bool> listables;
    } derechos;

    QString absoluta(const QString& nombre) const {
        if (nombre.startsWith(QLatin1Char('/'))) return nombre;
        return (carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/')) + nombre;
    }
    QByteArray urlArchivo(const QString& nombre) const {
        return base + '/' + QUrl::toPercentEncoding(absoluta(nombre), "/");
    }
    QByteArray urlCarpeta(const QString& ruta) const {
        QByteArray u = base + '/' + QUrl::toPercentEncoding(ruta, "/");
        if (!u.endsWith('/')) u += '/';
        return u;
    }

    // Every option of the handle back to the connection's own, for the
    // next operation (libcurl keeps the open connection across the reset).
    void prepara(const QByteArray& url) {
        curl_easy_reset(easy);
        respuestas.limpia();
        detalle[0] = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detalle);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, recibeRespuesta);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &respuestas);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, descarta);
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // No byte moving for `espera` seconds fails the operation: libcurl
        // sees to the waits for a connection and for a reply, ejecuta to
        // the rest (libcurl's own low-speed check slows every transfer).
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, qMin(30L, espera));
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, espera);
        curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, espera * 1000);
        if (!usuario.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_USERNAME, usuario.constData());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, clave.constData());
        }
        curl_easy_setopt(easy, CURLOPT_FTPPORT, pasivoVigente ? nullptr : "-");
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, alCerrarSocket);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
        if (breve) curl_easy_setopt(easy, CURLOPT_TIMEOUT, LimiteTrasAnularS);
    }

    static int alCerrarSocket(void* datos, curl_socket_t s) {
        auto* d = static_cast<Datos*>(datos);
        if (s == d->control) {
            d->control = CURL_SOCKET_BAD;
            d->derechos = {};
        }
        return ::close(s);
    }

    // The size in the last SIZE reply of the operation ("213 <bytes>").
    std::optional<qint64> tamanioInformado() const {
        for (qsizetype i = respuestas.finales.size() - 1; i >= 0; --i) {
            const QByteArray& r = respuestas.finales[i];
            if (!r.startsWith("213 ")) continue;
            bool ok = false;
            const qint64 n = r.mid(4).trimmed().toLongLong(&ok);
            if (ok && n >= 0) return n;
            return std::nullopt;
        }
        return std::nullopt;
    }

    // Runs the prepared operation. While it lasts, at most every
    // IntervaloCedeMs, `alCeder` is called (by default: the event loop runs,
    // so the windows stay live and the operator can stop the operation).
    // libcurl waits for some replies inside one call (the one that ends a
    // transfer, for instance), calling the progress function about once a
    // second meanwhile: that yields too, and stops the wait when asked. A
    // stopped operation drops the connection: what the server was doing is
    // unknown.
    CURLcode ejecuta(const std::function<void()>& alCeder = {}) {
        if (anulada) return CURLE_ABORTED_BY_CALLBACK;
        alCeder_ = alCeder;
        relojCede_.start();
        ultimoCede_ = 0;
        movidos_ = -1;
        quieto_ = false;
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, alProgresar);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_multi_add_handle(multi, easy);
        int activos = 1;
        while (curl_multi_perform(multi, &activos) == CURLM_OK && activos > 0 && !anulada && !quieto_) {
            if (cede()) {
                curl_off_t bajados = 0, subidos = 0;
                curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bajados);
                curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &subidos);
                if (anulada || sinMovimiento(bajados + subidos)) break;
            }
            if (curl_multi_poll(multi, nullptr, 0, sinSocket() ? EsperaSinSocketMs : IntervaloCedeMs, nullptr) !=
                CURLM_OK)
                break;
        }
        alCeder_ = {};
        // The control connection, when libcurl keeps it: closing sends
        // QUIT on it without waiting.
        curl_socket_t s = CURL_SOCKET_BAD;
        control = curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK ? s : CURL_SOCKET_BAD;
        if (anulada) {
            curl_multi_remove_handle(multi, easy);
            suelta();
            return CURLE_ABORTED_BY_CALLBACK;
        }
        CURLcode resultado = quieto_ ? CURLE_OPERATION_TIMEDOUT : CURLE_FAILED_INIT;
        int quedan = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &quedan))
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy && !quieto_) resultado = m->data.result;
        curl_multi_remove_handle(multi, easy);
        if (quieto_) detalle[0] = 0;
        return resultado;
    }

    // Whether libcurl has no socket to wait on for the operation in hand.
    bool sinSocket() {
        fd_set lectura, escritura, excepcion;
        FD_ZERO(&lectura);
        FD_ZERO(&escritura);
        FD_ZERO(&excepcion);
        int mayor = -1;
        return curl_multi_fdset(multi, &lectura, &escritura, &excepcion, &mayor) == CURLM_OK && mayor < 0;
    }

    std::function<void()> alCeder_;
    QElapsedTimer relojCede_;
    qint64 ultimoCede_ = 0;
    // Bytes moved in the operation (data both ways, the server's replies)
    // when last seen, and when they last changed.
    qint64 movidos_ = -1;
    qint64 ultimoMovimiento_ = 0;
    bool quieto_ = false;

    // Whether nothing moved for `espera` seconds, given the data bytes
    // moved so far.
    bool sinMovimiento(curl_off_t datos) {
        const qint64 total = static_cast<qint64>(datos) + respuestas.bytes;
        if (total != movidos_) {
            movidos_ = total;
            ultimoMovimiento_ = relojCede_.elapsed();
        } else if (relojCede_.elapsed() - ultimoMovimiento_ >= espera * 1000) {
            quieto_ = true;
        }
        return quieto_;
    }

    // Yields (alCeder_, or the event loop) when IntervaloCedeMs passed
    // since the last time; whether it did.
    bool cede() {
        if (relojCede_.elapsed() - ultimoCede_ < IntervaloCedeMs) return false;
        ultimoCede_ = relojCede_.elapsed();
        if (alCeder_) alCeder_();
        else QCoreApplication::processEvents();
        return true;
    }
    static int alProgresar(void* datos, curl_off_t, curl_off_t bajados, curl_off_t, curl_off_t subidos) {
        auto* d = static_cast<Datos*>(datos);
        if (!d->anulada) d->cede();
        return d->anulada || d->sinMovimiento(bajados + subidos) ? 1 : 0;
    }

    // Marks the object busy for the life of an operation (operations may
    // call one another). A stop asked meanwhile holds until the outer one
    // ends, and the connection is dropped by then.
    class Ocupado {
    public:
        explicit Ocupado(Datos& d) : d_(d) {
            if (d_.ocupado++ == 0) d_.anulada = false;
        }
        ~Ocupado() {
            if (--d_.ocupado > 0) return;
            if (d_.anulada && d_.hayConexion) d_.cierra();
            d_.anulada = false;
        }
        Ocupado(const Ocupado&) = delete;
        Ocupado& operator=(const Ocupado&) = delete;

    private:
        Datos& d_;
    };

    // Drops the connection at once: QUIT goes without waiting for its
    // reply (a server that never answers must not hold the windows), and
    // libcurl's own QUIT then finds the socket shut. The login stays for a
    // new connection.
    void suelta(bool otra = true) {
        if (control != CURL_SOCKET_BAD) {
            ::send(control, "QUIT\r\n", 6, MSG_NOSIGNAL);
            ::shutdown(control, SHUT_RDWR);
        }
        curl_multi_cleanup(multi);
        control = CURL_SOCKET_BAD;
        derechos = {};
        multi = otra ? curl_multi_init() : nullptr;
    }

    // Drops the connection and forgets it.
    void cierra() {
        suelta();
        hayConexion = false;
        carpeta.clear();
        usuario.clear();
        clave.fill(0);
        clave.clear();
    }
};

cFTP::cFTP(QObject* parent) : QObject(parent), d(std::make_unique<Datos>()) {
    iniciaCurl();
    d->easy = curl_easy_init();
    d->multi = curl_multi_init();
    if (!d->easy || !d->multi) SetLastErrorMessage(CURLE_FAILED_INIT, QStringLiteral("InternetOpen"));
}

cFTP::~cFTP() {
    if (d->multi) d->suelta(false);
    if (d->easy) curl_easy_cleanup(d->easy);
    d->clave.fill(0);
}

const cDirList& cFTP::Directory() const { return d->directorio; }

QString cFTP::GetLastErrorMessage() const { return d->error; }

bool cFTP::ListadoFallido() const { return d->listadoFallido; }

void cFTP::rechazado(const QByteArray& respuesta) {
    d->error = QString::fromUtf8(respuesta);
    if (!gModoNotificacion) {
        frmMsg().Label1->setText(d->error);
        frmMsg().Label1->repaint();
    }
}

void cFTP::SetLastErrorMessage(long codigo, const QString& etiqueta, const QString& detalle) {
    if (rechazoDelServidor(codigo) && d->respuestas.ultimoCodigo() >= 400) {
        rechazado(d->respuestas.ultima());
        return;
    }
    // The class's own limits (a silent server, the operator's stop) say so
    // in their words; a common failure of the library itself in the
    // operator's words, naming the server and port; any other keeps
    // libcurl's text.
    QString extra = detalle.isEmpty() ? QString::fromUtf8(d->detalle) : detalle;
    bool propio = false;
    if (detalle.isEmpty() && codigo == CURLE_OPERATION_TIMEDOUT) {
        extra = QStringLiteral("el servidor no envió ni recibió datos durante %1 segundos").arg(d->espera);
        propio = true;
    } else if (detalle.isEmpty() && codigo == CURLE_ABORTED_BY_CALLBACK) {
        extra = QStringLiteral("operación anulada por el operador");
        propio = true;
    }
    QString texto = propio ? extra
                    : detalle.isEmpty()
                        ? mensajes::Texto(mensajes::DesdeCurl(int(codigo)), QString::fromUtf8(d->base).section(QStringLiteral("//"), 1))
                        : QString();
    if (texto.isEmpty()) {
        texto = QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(codigo)));
        if (!extra.isEmpty() && extra != texto) texto += QStringLiteral(" (") + extra + QLatin1Char(')');
    }
    d->error = etiqueta + QStringLiteral(" error code: ") + QString::number(codigo) + QStringLiteral(" Message: ") + texto;
}

bool cFTP::ocupado(const QString& etiqueta) {
    if (d->ocupado == 0) return false;
    d->detalle[0] = 0;
    SetLastErrorMessage(CURLE_RECURSIVE_API_CALL, etiqueta, QStringLiteral("hay otra operación en curso en esta conexión"));
    return true;
}

bool cFTP::nombresValidos(const QString& etiqueta, std::initializer_list<QString> nombres) {
    for (const QString& n : nombres) {
        if (tieneControl(n)) {
            d->detalle[0] = 0;
            SetLastErrorMessage(CURLE_URL_MALFORMAT, etiqueta,
                                QStringLiteral("un nombre no puede tener saltos de línea ni caracteres nulos"));
            return false;
        }
    }
    return true;
}

bool cFTP::conectado(const QString& etiqueta) {
    if (d->hayConexion) return true;
    d->detalle[0] = 0;
    SetLastErrorMessage(CURLE_COULDNT_CONNECT, etiqueta, QStringLiteral("no hay conexión abierta"));
    return false;
}

void cFTP::CloseConnection() {
    // During an operation: it stops, and the connection with it.
    if (d->ocupado > 0) {
        d->anulada = true;
        return;
    }
    if (d->hayConexion) d->cierra();
}

void cFTP::AnulaOperacion() {
    if (d->ocupado > 0) d->anulada = true;
}

int TiempoEsperaFTP() {
    bool ok = false;
    const int segundos =
        archivoIni().LeeValor(QStringLiteral("ZQ500mk.INI"), QStringLiteral("FTP"), QStringLiteral("TiempoEspera")).toInt(&ok);
    return ok && segundos > 0 ? segundos : 60;
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                          const QVariant& sPort) {
    const QString etiqueta = QStringLiteral("InternetConnect");
    if (ocupado(etiqueta)) return false;
    if (d->hayConexion) d->cierra();
    const int puerto = puertoDe(sPort);
    if (!nombresValidos(etiqueta, {sServer, sUser, sPassword})) return false;

    CURLU* u = curl_url();
    curl_url_set(u, CURLUPART_SCHEME, "ftp", 0);
    CURLUcode rc = curl_url_set(u, CURLUPART_HOST, sServer.toUtf8().constData(), 0);
    if (rc == CURLUE_OK) rc = curl_url_set(u, CURLUPART_PORT, QByteArray::number(puerto).constData(), 0);
    char* texto = nullptr;
    if (rc == CURLUE_OK) rc = curl_url_get(u, CURLUPART_URL, &texto, 0);
    if (rc != CURLUE_OK) {
        curl_url_cleanup(u);
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_URL_MALFORMAT, etiqueta, QString::fromUtf8(curl_url_strerror(rc)));
        return false;
    }
    d->base = QByteArray(texto);
    curl_free(texto);
    curl_url_cleanup(u);
    while (d->base.endsWith('/')) d->base.chop(1);

    Datos::Ocupado guardia(*d);
    d->usuario = sUser.toUtf8();
    d->clave = sPassword.toUtf8();
    d->sinStat = false;
    // What uploads left belongs to one server and account.
    if (d->duenioRestos != d->base + '\n' + d->usuario) {
        d->restos.clear();
        d->duenioRestos = d->base + '\n' + d->usuario;
    }
    d->pasivoVigente = d->pasivo;
    d->espera = TiempoEsperaFTP();
    d->prepara(d->base + '/');
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    const CURLcode r = d->ejecuta();
    if (r != CURLE_OK) {
        SetLastErrorMessage(r, etiqueta);
        d->cierra();
        return false;
    }
    char* entrada = nullptr;
    curl_easy_getinfo(d->easy, CURLINFO_FTP_ENTRY_PATH, &entrada);
    d->carpeta = entrada && *entrada == '/' ? QString::fromUtf8(entrada) : QStringLiteral("/");
    d->hayConexion = true;
    return true;
}

// Each command goes to libcurl marked "*" (a refusal does not fail the
// request): libcurl drops the control connection after a refusal it fails
// on, and the next operation would connect and log in again. The refusal
// is then the first reply of 400 or more. The commands after a refused one
// are still sent, so a list holds only commands that do no harm then (an
// RNTO after a refused RNFR is refused in turn; a PWD after a refused CWD
// is not read).
long cFTP::pide(const QList<QByteArray>& lista) {
    Datos::Ocupado guardia(*d);
    ListaCurl q;
    for (const QByteArray& c : lista) q.agrega('*' + c);
    // The root as a full path ("//"): libcurl then sends no CWD of its own
    // after the commands (on a connection it opened for a file, it would go
    // back to the entry folder, and the last reply would be that CWD's).
    d->prepara(d->base + "//");
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->easy, CURLOPT_QUOTE, q.lista);
    return d->ejecuta();
}

bool cFTP::comandos(const QString& etiqueta, const QList<QByteArray>& lista, bool informa) {
    const long r = pide(lista);
    const QByteArray rechazo = d->respuestas.primerRechazo();
    if (r == CURLE_OK && rechazo.isEmpty()) return true;
    if (!informa) return false;
    if (r == CURLE_OK) rechazado(rechazo);
    else SetLastErrorMessage(r, etiqueta);
    return false;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    const QString etiqueta = QStringLiteral("RenameFTPFile");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sExisting, sNewName}) || !conectado(etiqueta)) return false;
    return comandos(etiqueta, {"RNFR " + d->absoluta(sExisting).toUtf8(), "RNTO " + d->absoluta(sNewName).toUtf8()});
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
    const QString etiqueta = QStringLiteral("CreateFTPDirectory");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sDirectory}) || !conectado(etiqueta)) return false;
    return comandos(etiqueta, {"MKD " + d->absoluta(sDirectory).toUtf8()});
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
    const QString etiqueta = QStringLiteral("RemoveFTPDirectory");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sDirectory}) || !conectado(etiqueta)) return false;
    return comandos(etiqueta, {"RMD " + d->absoluta(sDirectory).toUtf8()});
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
    const QString etiqueta = QStringLiteral("DeleteFTPFile");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sRemote}) || !conectado(etiqueta)) return false;
    return comandos(etiqueta, {"DELE " + d->absoluta(sRemote).toUtf8()});
}

QString cFTP::GetFTPDirectory() {
    if (!conectado(QStringLiteral("FtpGetCurrentDirectory"))) return {};
    return d->carpeta;
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    const QString etiqueta = QStringLiteral("FtpSetCurrentDirectory");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sDir}) || !conectado(etiqueta)) return false;
    return cambiaCarpeta(sDir);
}

bool cFTP::cambiaCarpeta(const QString& sDir) {
    const QString destino = d->absoluta(sDir);
    if (!comandos(QStringLiteral("FtpSetCurrentDirectory"), {"CWD " + destino.toUtf8(), "PWD"})) return false;
    QString real;
    for (const QByteArray& r : d->respuestas.finales)
        if (r.startsWith("257")) real = carpetaDeRespuesta(r);
    d->carpeta = real.startsWith(QLatin1Char('/')) ? real : QDir::cleanPath(destino);
    return true;
}

void cFTP::FtpCreaArbolDirectorios(const QVariant& sDir) {
    const QString dir = sDir.toString();
    const bool existe = SetFTPDirectory(dir);
    QString ruta;
    for (const QString& parte : dir.split(QLatin1Char('/'))) {
        if (parte.trimmed().isEmpty()) continue;
        ruta += QLatin1Char('/') + parte.trimmed();
        if (existe) {
            SetFTPDirectory(ruta);
        } else {
            SetFTPDirectory(ruta);
            CreateFTPDirectory(ruta);
            SetFTPDirectory(ruta);
        }
    }
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
    const QString etiqueta = QStringLiteral("FtpFindFirstFile");
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sFile}) || !conectado(etiqueta)) return FallaTamanio;
    Datos::Ocupado guardia(*d);
    const Tamanio t = presencia(sFile);
    switch (t.caso) {
    case Tamanio::Caso::Conocido:
        return t.bytes;
    case Tamanio::Caso::Ausente:
        return NoExiste;
    case Tamanio::Caso::Falla:
        return FallaTamanio;
    case Tamanio::Caso::Rechazado:
        rechazado(t.respuesta);
        return FallaTamanio;
    case Tamanio::Caso::Presente:
        if (!t.respuesta.isEmpty()) {
            rechazado(t.respuesta);
            return FallaTamanio;
        }
        break;
    case Tamanio::Caso::Ilegible:
    case Tamanio::Caso::SinComando:
        break;
    }
    d->detalle[0] = 0;
    SetLastErrorMessage(CURLE_FTP_COULDNT_RETR_FILE, etiqueta, QStringLiteral("el servidor no informa el tamaño"));
    return FallaTamanio;
}

cFTP::Tamanio cFTP::tamanioRemoto(const QString& sFile) {
    using Caso = Tamanio::Caso;
    d->prepara(d->urlArchivo(sFile));
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    // Sizes are the bytes of the file: asked in image type, which every
    // server answers (some refuse SIZE in ASCII type).
    curl_easy_setopt(d->easy, CURLOPT_TRANSFERTEXT, 0L);
    const CURLcode r = d->ejecuta();
    const QList<QByteArray>& f = d->respuestas.finales;
    // libcurl stops at any 550 to SIZE (the last reply), whatever it meant.
    if (r == CURLE_REMOTE_FILE_NOT_FOUND && !f.isEmpty()) return {Caso::Rechazado, 0, f.last()};
    if (r != CURLE_OK) {
        SetLastErrorMessage(r, QStringLiteral("FtpFindFirstFile"));
        return {};
    }
    curl_off_t tam = -1;
    curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tam);
    if (tam >= 0) return {Caso::Conocido, tam};
    // Otherwise libcurl went on to a REST: the reply to SIZE is the one
    // before the last.
    const QByteArray respuesta = f.size() >= 2 ? f[f.size() - 2] : QByteArray();
    if (Respuestas::desconoce(respuesta)) return {Caso::SinComando};
    if (respuesta.left(3).toInt() >= 400) return {Caso::Rechazado, 0, respuesta};
    return {Caso::Ilegible};
}

cFTP::Tamanio cFTP::presencia(const QString& sFile) {
    using Caso = Tamanio::Caso;
    const QString ruta = d->absoluta(sFile);
    const Tamanio t = tamanioRemoto(ruta);
    if (t.es(Caso::Conocido) || t.es(Caso::Falla)) return t;
    const std::optional<SobreNombre> s = sobreNombre(ruta);
    if (!s) return {};
    switch (s->estado) {
    case SobreNombre::Estado::Presente:
        if (s->tamanio) return {Caso::Conocido, *s->tamanio};
        return {Caso::Presente, 0, t.respuesta};
    case SobreNombre::Estado::Ausente:
        return {Caso::Ausente};
    case SobreNombre::Estado::Desconocido:
        break;
    }
    // SIZE and the question about the name both refused with "550" (or
    // the question so refused by a server without SIZE): "no such file" or
    // "no right to ask". Where the account may list the folder, the first.
    // SIZE never reads the path as a pattern; the question may, and a
    // server may refuse it for a pattern anywhere in the path (pyftpdlib
    // refuses STAT so): for a path holding pattern characters MLST of the
    // name, which never reads one, answers in its place (its "250": the
    // name is there).
    const bool sizeNiega = (t.es(Caso::Rechazado) && t.respuesta.startsWith("550")) || t.es(Caso::SinComando);
    if (sizeNiega && d->respuestas.ultima().startsWith("550") && AusenciaCreible(ruta, false)) {
        const QString carpeta = ruta.left(qMax<qsizetype>(1, ruta.lastIndexOf(QLatin1Char('/'))));
        const std::optional<bool> listable = carpetaListable(carpeta);
        if (!listable) return {};
        if (!*listable) return t;
        if (!PuedeSerPatron(ruta)) return {Caso::Ausente};
        const long r = pide({"MLST " + ruta.toUtf8()});
        if (r != CURLE_OK) {
            SetLastErrorMessage(r, QStringLiteral("FtpFindFirstFile"));
            return {};
        }
        const QByteArray mlst = d->respuestas.ultima();
        if (mlst.startsWith("550")) return {Caso::Ausente};
        if (mlst.startsWith("250")) return {Caso::Presente, 0, t.respuesta};
    }
    return t;
}

std::optional<bool> cFTP::carpetaListable(const QString& carpeta) {
    const QString etiqueta = QStringLiteral("FtpFindFirstFile");
    Datos::Derechos& derechos = d->derechos;
    if (!derechos.mlstConPermisos) {
        const long r = pide({"FEAT"});
        if (r != CURLE_OK) {
            SetLastErrorMessage(r, etiqueta);
            return std::nullopt;
        }
        derechos.mlstConPermisos = OfreceMlstConPermisos(d->respuestas.ultima());
    }
    if (!*derechos.mlstConPermisos) return false;
    const auto visto = derechos.listables.constFind(carpeta);
    if (visto != derechos.listables.cend()) return *visto;
    const long r = pide({"MLST " + carpeta.toUtf8()});
    if (r != CURLE_OK) {
        SetLastErrorMessage(r, etiqueta);
        return std::nullopt;
    }
    const bool listable = CarpetaListable(d->respuestas.ultima());
    derechos.listables.insert(carpeta, listable);
    return listable;
}

std::optional<SobreNombre> cFTP::sobreNombre(const QString& ruta) {
    const QString etiqueta = QStringLiteral("FtpFindFirstFile");
    if (!d->sinStat) {
        const long r = pide({"STAT " + ruta.toUtf8()});
        if (r != CURLE_OK) {
            SetLastErrorMessage(r, etiqueta);
            return std::nullopt;
        }
        const QByteArray respuesta = d->respuestas.ultima();
        if (Respuestas::desconoce(respuesta)) {
            d->sinStat = true;
        } else {
            const SobreNombre s = LeeEstadoDeNombre(respuesta, ruta, QDateTime::currentDateTimeUtc());
            // "211" with nothing about the name: the server's own status,
            // whatever was asked. The names may tell.
            if (s.estado != SobreNombre::Estado::Desconocido || !respuesta.startsWith("211")) return s;
        }
    }
    // The names the server lists for that path, on a data connection.
    Listado listado;
    const QByteArray pedido = "NLST " + ruta.toUtf8();
    d->prepara(d->base + '/');
    curl_easy_setopt(d->easy, CURLOPT_CUSTOMREQUEST, pedido.constData());
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, acumula);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &listado);
    const CURLcode r = d->ejecuta();
    if (d->anulada || (r != CURLE_OK && !listado.excedido && !rechazoDelServidor(r))) {
        SetLastErrorMessage(r, etiqueta);
        return std::nullopt;
    }
    // A list refused or over the limit, or one the server says it could
    // not make ("226 ... failed to open directory"), settles nothing.
    const QByteArray fin = d->respuestas.ultima();
    if (r != CURLE_OK || fin.toLower().contains("fail")) return SobreNombre{};
    return LeeNombresDeNombre(listado.datos, ruta);
}

cFTP::Carpeta cFTP::leeCarpeta(const QString& carpeta) {
    Carpeta c;
    Listado listado;
    const auto lista = [&](const char* comando) {
        listado = Listado{};
        d->prepara(d->urlCarpeta(carpeta));
        curl_easy_setopt(d->easy, CURLOPT_CUSTOMREQUEST, comando);
        curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, acumula);
        curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &listado);
        return d->ejecuta();
    };
    c.resultado = lista("MLSD");
    const int codigo = d->respuestas.ultimoCodigo();
    if (c.resultado != CURLE_OK && !listado.excedido && (codigo == 500 || codigo == 502 || codigo == 504)) {
        // The server does not know machine listings.
        c.mlsd = false;
        c.resultado = lista(nullptr);
    }
    c.excedido = listado.excedido;
    if (c.resultado == CURLE_OK)
        c.entradas = LeeListado(listado.datos, c.mlsd, QDateTime::currentDateTimeUtc(), &c.ilegibles);
    return c;
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter) {
    const QString etiqueta = QStringLiteral("FtpFindFirstFile");
    d->directorio.Clear();
    d->listadoFallido = true;
    if (ocupado(etiqueta) || !nombresValidos(etiqueta, {sFilter}) || !conectado(etiqueta)) return nullptr;
    Datos::Ocupado guardia(*d);
    const Carpeta c = leeCarpeta(d->carpeta);
    if (c.excedido) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_FILESIZE_EXCEEDED, etiqueta,
                            QStringLiteral("el listado de la carpeta supera los %1 MB").arg(TopeListado >> 20));
        return nullptr;
    }
    if (c.resultado != CURLE_OK) {
        SetLastErrorMessage(c.resultado, etiqueta);
        return nullptr;
    }
    for (const EntradaListado& e : c.entradas) {
        if (!coincideFiltro(e.nombre, sFilter)) continue;
        d->directorio.Add(e.atributos, e.creacion, e.ultimoAcceso, e.escritura, e.tamanio, e.nombre);
    }
    const cDirList* lista = d->directorio.Count() > 0 ? &d->directorio : nullptr;
    // Lines that say nothing the client can read: the listing failed (it
    // may miss entries), and what it could read is kept.
    if (c.ilegibles > 0) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_WEIRD_SERVER_REPLY, etiqueta,
                            QStringLiteral("no se pudo leer el listado de la carpeta (%1 líneas en un formato desconocido)")
                                .arg(c.ilegibles));
        return lista;
    }
    d->listadoFallido = false;
    return lista;
}

namespace {
// What tells the temporary name and the turn of an upload from another
// upload's: the server as named, the file's full path, the OS user, the
// machine (its name and its id, as two machines may share a name) and the
// folder that keeps the turns (two runs of the program that keep them in
// different folders never meet there, so they never share a temporary
// name either). The same for every upload of that file from this user
// and workstation, whatever the job.
QByteArray huellaSubida(const QByteArray& servidor, const QString& final, const QString& carpetaTurnos) {
    const QString quien = ambiente().usuario() + QLatin1Char('@') + ambiente().nombreEquipo() + QChar(0) +
                          ambiente().identificadorEquipo();
    return QCryptographicHash::hash(servidor + '\0' + (final + QChar(0) + quien + QChar(0) + carpetaTurnos).toUtf8(),
                                    QCryptographicHash::Sha256);
}

// The hidden name beside `final` that every upload of it with this
// fingerprint writes first, within the length a file name may have (a
// long name gives up its end for it; the mark, made from the whole name,
// still tells two such names apart). An account that can remove none
// leaves one at most per file and workstation; two workstations, and two
// OS users, each write a file of their own.
QString nombreTemporal(const QString& final, const QByteArray& huella) {
    const qsizetype barra = final.lastIndexOf(QLatin1Char('/'));
    QString nombre = final.mid(barra + 1);
    const QString cola =
        QLatin1Char('.') + QString::fromLatin1(huella.left(8).toHex()) + QStringLiteral(".subiendo");
    while (!nombre.isEmpty() && 1 + nombre.toUtf8().size() + cola.toUtf8().size() > TopeNombre)
        nombre.chop(nombre.size() > 1 && nombre.back().isLowSurrogate() ? 2 : 1);
    return final.left(barra + 1) + QLatin1Char('.') + nombre + cola;
}

// The file of the program folder whose bytes are the turns, one for each
// OS user (users may share a program folder): there no cleaner of
// temporary folders removes it under a turn held.
QString archivoTurnos(const QString& carpeta) {
    return carpeta + QStringLiteral("turnos-subidas-ftp-") + QString::number(::geteuid());
}

// What a failed upload left on the server and could not remove, for the
// end of the error text.
// `anterior`: this upload did not write it (the server would not write
// over it), so it holds what an earlier upload of the file sent.
QString quedoTemporal(const QString& temporal, bool anterior = false) {
    return QStringLiteral("; quedó en el servidor el archivo temporal \"%1\", que no se pudo borrar").arg(temporal) +
           (anterior ? QStringLiteral("; no tiene el archivo de esta subida sino el de una anterior") : QString());
}
QString quedoIncompleto(const QString& final) {
    return QStringLiteral("; quedó en el servidor el archivo incompleto \"%1\", que no se pudo borrar").arg(final);
}
// What an account that can neither rename nor delete lacks, for the error
// text: without those rights an upload cannot put a complete file in place
// at once, and where the server does not tell whether the name is free,
// it cannot go straight under it either.
QString sinRenombreNiBorrado(const QString& final, bool existia) {
    if (existia) return QStringLiteral("; la cuenta no puede renombrar ni borrar archivos");
    return QStringLiteral("; la cuenta no puede renombrar ni borrar archivos y el servidor no dice si \"%1\" existe: "
                          "así no puede recibir archivos sin riesgo")
        .arg(final);
}
}  // namespace

// The turn of the uploads of one file from this workstation (one
// fingerprint): a lock on one byte of the turns' file, its place taken
// from the fingerprint. The lock belongs to the open file (an "open file
// description" lock): two uploads of one program meet on it as two
// programs do, and the system lets it go when the program ends, however
// it ends. The fingerprints whose turn this program holds are kept too: an
// upload that finds its turn held here must not wait for it, as the one
// holding it runs under it, on the same event loop, and neither would go on.
// Nor may one wait for another program while this program holds a turn:
// that program may be waiting for this one's (each sends one file and
// then starts the other's), and neither would end. Only a program that
// holds no turn waits, so no two wait for each other.
struct cFTP::Turno {
    // Cruce: held by another program while this program holds a turn.
    enum class Estado { Tomado, Ajeno, Cruce, Propio, Falla };

    Turno(const QString& archivo, const QByteArray& huella)
        : archivo_(archivo), llave_(qFromBigEndian<quint64>(huella.constData() + 8) >> 2) {}
    ~Turno() {
        if (tomado_) tomadosAqui().remove(llave_);
        if (fd_ >= 0) ::close(fd_);
    }
    Turno(const Turno&) = delete;
    Turno& operator=(const Turno&) = delete;

    // Tries to take the turn, without waiting.
    Estado toma() {
        if (tomado_) return Estado::Tomado;
        if (tomadosAqui().contains(llave_)) return Estado::Propio;
        if (fd_ < 0 && !abre()) return Estado::Falla;
        struct flock f {};
        f.l_type = F_WRLCK;
        f.l_whence = SEEK_SET;
        f.l_start = static_cast<off_t>(llave_);
        f.l_len = 1;
        // Asked again when interrupted before it was told.
        int r = 0;
        do r = ::fcntl(fd_, F_OFD_SETLK, &f);
        while (r != 0 && errno == EINTR);
        if (r == 0) {
            tomado_ = true;
            tomadosAqui().insert(llave_);
            return Estado::Tomado;
        }
        if (errno != EAGAIN && errno != EACCES) return falla(QString::fromLocal8Bit(std::strerror(errno)));
        return tomadosAqui().isEmpty() ? Estado::Ajeno : Estado::Cruce;
    }
    // Why the turn could not be taken, after Falla.
    QString motivo;

private:
    static QSet<quint64>& tomadosAqui() {
        static QSet<quint64> tomados;
        return tomados;
    }
    Estado falla(const QString& causa) {
        motivo = archivo_ + QStringLiteral(": ") + causa;
        return Estado::Falla;
    }
    // Opens the turns' file, made when missing. Only a file of this user's
    // own keeps them: anything else in its place (a link, a folder, a pipe,
    // another user's file in a shared folder) is a failure.
    bool abre() {
        const int fd = ::open(QFile::encodeName(archivo_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            falla(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        struct stat st {};
        QString causa;
        if (::fstat(fd, &st) != 0) causa = QString::fromLocal8Bit(std::strerror(errno));
        else if (!S_ISREG(st.st_mode)) causa = QStringLiteral("no es un archivo común");
        else if (st.st_uid != ::geteuid()) causa = QStringLiteral("pertenece a otro usuario");
        if (!causa.isEmpty()) {
            ::close(fd);
            falla(causa);
            return false;
        }
        fd_ = fd;
        return true;
    }

    QString archivo_;
    quint64 llave_;  // the byte's place: 62 bits, within what a file offset holds
    int fd_ = -1;
    bool tomado_ = false;
};

// Takes the upload's turn, waiting while another program holds it (the
// event loop runs meanwhile, and the operator's stop ends the wait). False,
// with the error text, when it is not had: the stop, an upload of this
// program holding it, another program holding it while this program holds
// a turn, or a turn that cannot be kept.
bool cFTP::esperaTurno(Turno& turno, const QString& final, const QString& etiqueta, bool informa, qint64 tamanio) {
    // While it waits, the reporting window's bar shows it busy and its text
    // says why; both are as they were once the wait ends.
    QLabel* texto = nullptr;
    QString textoAntes;
    bool esperando = false;
    const auto termina = [&](bool tomado) {
        if (texto) {
            texto->setText(textoAntes);
            PonProgreso(barraInforme(), 0, tamanio);
        }
        return tomado;
    };
    const auto falla = [&](long codigo, const QString& detalle) {
        d->detalle[0] = 0;
        SetLastErrorMessage(codigo, etiqueta, detalle);
        return termina(false);
    };
    for (;;) {
        switch (turno.toma()) {
        case Turno::Estado::Tomado:
            return termina(true);
        case Turno::Estado::Propio:
            return falla(CURLE_RECURSIVE_API_CALL,
                         QStringLiteral("otra subida de \"%1\" está en curso en este programa; intente nuevamente "
                                        "cuando termine")
                             .arg(final));
        case Turno::Estado::Cruce:
            return falla(CURLE_RECURSIVE_API_CALL,
                         QStringLiteral("otra subida de \"%1\" está en curso en otro programa de este equipo y este "
                                        "programa tiene otra subida en curso; intente nuevamente cuando termine")
                             .arg(final));
        case Turno::Estado::Falla:
            return falla(CURLE_WRITE_ERROR,
                         QStringLiteral("no se pudo reservar el turno de la subida (%1)").arg(turno.motivo));
        case Turno::Estado::Ajeno:
            break;
        }
        if (!esperando && informa) {
            texto = gModoNotificacion ? frmNotificacionRecepcioon().LblInfo : frmMsg().Label1;
            textoAntes = texto->text();
            texto->setText(textoAntes + QStringLiteral("\nEsperando que termine otra subida de \"%1\" desde este equipo")
                                            .arg(final));
            PonProgreso(barraInforme(), 0, -1);
            emit FileTransferProgress(0, -1);
        }
        esperando = true;
        if (d->anulada) return falla(CURLE_ABORTED_BY_CALLBACK, {});
        EsperaMs(IntervaloCedeMs);
    }
}

// Keeps (or forgets) that an upload of `final` left its temporary name.
void cFTP::anotaResto(const QString& final, bool queda, const QString& motivo) {
    if (queda) d->restos.insert(final, motivo);
    else d->restos.remove(final);
}

void cFTP::aunqueAnulada(const std::function<void()>& paso) {
    const bool anulada = d->anulada;
    d->anulada = false;
    d->breve = anulada;
    paso();
    d->breve = false;
    d->anulada = d->anulada || anulada;
}

bool cFTP::subir(const QString& sLocal, const QString& sRemote, bool informa) {
    const QString etiquetaLocal = informa ? QStringLiteral("FTPUploadFile") : QStringLiteral("SimpleFtpPutFile");
    const QString etiquetaEnvio = informa ? QStringLiteral("InternetWriteFile") : etiquetaLocal;
    const QString etiquetaCorta = informa ? QStringLiteral("InternetWriteFile2") : etiquetaLocal;
    if (ocupado(etiquetaLocal) || !nombresValidos(etiquetaLocal, {sRemote}) || !conectado(etiquetaLocal)) return false;
    Datos::Ocupado guardia(*d);

    // The local file first: a file that cannot be read leaves the remote
    // one untouched.
    QFile local(sLocal);
    if (!local.open(QIODevice::ReadOnly)) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_READ_ERROR, etiquetaLocal, sLocal + QStringLiteral(": ") + local.errorString());
        return false;
    }
    const qint64 tamanio = local.size();
    if (informa) PonProgreso(barraInforme(), 0, tamanio);

    // Uploads of one file from this workstation take turns, from the
    // question about the name to the end of the clean-up: two of them never
    // write one temporary name, nor go straight under one free name.
    const QString final = d->absoluta(sRemote);
    const QString carpetaTurnos = Rutas::carpetaPrograma();
    const QByteArray huella = huellaSubida(d->base, final, carpetaTurnos);
    Turno turno(archivoTurnos(carpetaTurnos), huella);
    if (!esperaTurno(turno, final, etiquetaLocal, informa, tamanio)) return false;

    // A name known to be free takes the file straight (servers that take
    // files but allow no rename or delete receive it so). A file already
    // there, or a name the server will not tell about, gets it through a
    // temporary name, renamed once complete: an old file stays as it was
    // until then, and stays if the server will not rename. The temporary
    // name is the same for every upload of the file from this workstation,
    // so one that stayed on the server (an account that may neither rename
    // nor delete) is written again, by this job or a later one.
    const Tamanio previo = presencia(final);
    if (previo.es(Tamanio::Caso::Falla)) return false;
    const bool nuevo = previo.es(Tamanio::Caso::Ausente);
    const bool existia = previo.es(Tamanio::Caso::Conocido) || previo.es(Tamanio::Caso::Presente);
    if (existia && !renombrable(final, etiquetaEnvio)) return false;
    const bool habiaResto = !nuevo && d->restos.contains(final);
    const QString destino = nuevo ? final : nombreTemporal(final, huella);

    Lectura lectura{&local};
    d->prepara(d->urlArchivo(destino));
    curl_easy_setopt(d->easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->easy, CURLOPT_READFUNCTION, leeLocal);
    curl_easy_setopt(d->easy, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(d->easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tamanio));
    curl_easy_setopt(d->easy, CURLOPT_TRANSFERTEXT, d->tipo == TipoAscii ? 1L : 0L);
    // In image type the size the server kept is asked on the same request,
    // right after the transfer ("*": a server without SIZE does not fail
    // the upload).
    ListaCurl tras;
    if (d->tipo == TipoImagen) {
        tras.agrega("*SIZE " + destino.toUtf8());
        curl_easy_setopt(d->easy, CURLOPT_POSTQUOTE, tras.lista);
    }
    const auto alCeder = [&] {
        curl_off_t enviados = 0;
        curl_easy_getinfo(d->easy, CURLINFO_SIZE_UPLOAD_T, &enviados);
        // (n, n) is kept for the end: the server has not confirmed yet.
        if (enviados < tamanio) {
            PonProgreso(barraInforme(), enviados, tamanio);
            emit FileTransferProgress(enviados, tamanio);
        }
        QCoreApplication::processEvents();
    };
    const CURLcode r = informa ? d->ejecuta(alCeder) : d->ejecuta();
    const bool abierto = d->respuestas.abrioTransferencia();
    curl_off_t enviados = 0;
    curl_easy_getinfo(d->easy, CURLINFO_SIZE_UPLOAD_T, &enviados);
    // After a failure: what the upload left goes, also after the
    // operator's stop, on a new connection: the temporary name (the file's
    // own), or the file's name when this upload made it there (the name
    // was free and the server took the transfer). The error text stays the
    // failure's, and names what was left and could not be removed (also
    // the temporary name an earlier upload of the file by this object left).
    // A temporary name this upload did not write that the server says is
    // there is one an earlier upload of the file left (in this job or
    // another; a server may refuse to write over it): it is named too,
    // and, where the account may not rename it either, what it lacks.
    const auto borraLoSubido = [&] {
        if (nuevo && !abierto) return;
        QString error = d->error;
        Tamanio resto(Tamanio::Caso::Ausente);
        aunqueAnulada([&] {
            if (!comandos(etiquetaEnvio, {"DELE " + destino.toUtf8()}, false)) resto = presencia(destino);
        });
        const bool queda = !resto.es(Tamanio::Caso::Ausente);
        if (nuevo) {
            if (queda) error += quedoIncompleto(destino);
        } else {
            const bool visto = resto.es(Tamanio::Caso::Conocido) || resto.es(Tamanio::Caso::Presente);
            const bool dejado = queda && (abierto || habiaResto || visto);
            QString motivo = habiaResto && queda ? d->restos.value(final) : QString();
            if (dejado && !abierto && !habiaResto) {
                aunqueAnulada([&] {
                    comandos(etiquetaEnvio, {"RNFR " + destino.toUtf8(), "NOOP"}, false);
                    if (!d->respuestas.tiene("350") && !d->respuestas.primerRechazo().isEmpty())
                        motivo = sinRenombreNiBorrado(final, existia);
                });
            }
            if (dejado) error += motivo + quedoTemporal(destino, !abierto);
            anotaResto(final, dejado, motivo);
        }
        d->error = error;
    };
    if (lectura.fallo) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_READ_ERROR, etiquetaLocal, sLocal + QStringLiteral(": ") + local.errorString());
        borraLoSubido();
        return false;
    }
    if (r != CURLE_OK) {
        SetLastErrorMessage(r, etiquetaEnvio);
        borraLoSubido();
        return false;
    }
    if (lectura.leidos != tamanio) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_PARTIAL_FILE, etiquetaCorta,
                            QStringLiteral("se enviaron %1 de %2 bytes").arg(lectura.leidos).arg(tamanio));
        borraLoSubido();
        return false;
    }
    if (d->tipo == TipoImagen) {
        // The reply to the SIZE sent after the transfer (asked again when
        // none came). A server without SIZE, or one that refuses it or
        // gives no size it can read: what the transfer itself counted,
        // which the server confirmed, decides.
        using Caso = Tamanio::Caso;
        const QByteArray ultima = d->respuestas.ultima();
        Tamanio guardado;
        if (const std::optional<qint64> informado = d->tamanioInformado()) guardado = {Caso::Conocido, *informado};
        else if (Respuestas::desconoce(ultima)) guardado = {Caso::SinComando};
        else if (ultima.left(3).toInt() >= 400) guardado = {Caso::Rechazado, 0, ultima};
        else guardado = tamanioRemoto(destino);
        // Where SIZE did not tell, a size in the answer about the name does.
        if (!guardado.es(Caso::Conocido) && !guardado.es(Caso::Falla)) {
            const std::optional<SobreNombre> s = sobreNombre(destino);
            if (!s) guardado = {};
            else if (s->estado == SobreNombre::Estado::Presente && s->tamanio) guardado = {Caso::Conocido, *s->tamanio};
        }
        if (guardado.es(Caso::Falla)) {
            borraLoSubido();
            return false;
        }
        const qint64 cuenta = guardado.es(Caso::Conocido) ? guardado.bytes : static_cast<qint64>(enviados);
        if (cuenta != tamanio) {
            d->detalle[0] = 0;
            SetLastErrorMessage(CURLE_PARTIAL_FILE, etiquetaCorta,
                                guardado.es(Caso::Conocido) ? QStringLiteral("el servidor guardó %1 de %2 bytes").arg(cuenta).arg(tamanio)
                                : guardado.es(Caso::SinComando)
                                    ? QStringLiteral("se enviaron %1 de %2 bytes").arg(cuenta).arg(tamanio)
                                    : QStringLiteral("el servidor no pudo confirmar el tamaño; se enviaron %1 de %2 bytes")
                                          .arg(cuenta)
                                          .arg(tamanio));
            borraLoSubido();
            return false;
        }
    }
    if (!nuevo && !ponEnSuLugar(destino, final, etiquetaEnvio, tamanio, existia)) return false;
    if (informa) {
        PonProgreso(barraInforme(), tamanio, tamanio);
        emit FileTransferProgress(tamanio, tamanio);
    }
    return true;
}

// Whether the server lets the file be renamed, asked before anything is
// sent (an account that may store but not rename would keep the temporary
// name it cannot remove). The NOOP ends the rename RNFR opens.
bool cFTP::renombrable(const QString& final, const QString& etiqueta) {
    comandos(etiqueta, {"RNFR " + final.toUtf8(), "NOOP"}, false);
    if (d->respuestas.tiene("350")) return true;
    const QByteArray rechazo = d->respuestas.primerRechazo();
    if (!rechazo.isEmpty()) {
        rechazado(rechazo);
        d->error += QStringLiteral("; la cuenta no puede renombrar \"%1\": el archivo que ya está no se reemplaza").arg(final);
    } else {
        SetLastErrorMessage(CURLE_QUOTE_ERROR, etiqueta, QStringLiteral("el servidor no respondió a RNFR"));
    }
    return false;
}

// The complete upload takes the file's name; nothing is ever deleted under
// it. A refused rename leaves the old file as it was (the temporary goes,
// or is named when it cannot). When the reply never came, the server is
// asked: the temporary name still there (its size, or a new RNFR taken) is
// no rename; gone, with the file's name holding the upload's size (by SIZE
// or by the answer about the name), is a rename done; anything else cannot be
// told, and the error text says so.
bool cFTP::ponEnSuLugar(const QString& temporal, const QString& final, const QString& etiqueta, qint64 tamanio,
                        bool existia) {
    if (comandos(etiqueta, {"RNFR " + temporal.toUtf8(), "RNTO " + final.toUtf8()})) {
        anotaResto(final, false);
        return true;
    }
    QString error = d->error;
    const bool rnfrTomado = d->respuestas.tiene("350");
    enum class Renombre { NoHecho, Hecho, Incierto };
    const auto mira = [&] {
        using Caso = Tamanio::Caso;
        const Tamanio t = presencia(temporal);
        if (t.es(Caso::Conocido) || t.es(Caso::Presente)) return Renombre::NoHecho;
        // The account renamed this very name a moment ago: a refused RNFR
        // now means it is gone.
        if (t.es(Caso::Falla) || !rnfrTomado) return Renombre::Incierto;
        comandos(etiqueta, {"RNFR " + temporal.toUtf8(), "NOOP"}, false);
        if (d->respuestas.tiene("350")) return Renombre::NoHecho;
        if (d->respuestas.primerRechazo().isEmpty()) return Renombre::Incierto;
        const Tamanio enSuLugar = presencia(final);
        return enSuLugar.es(Caso::Conocido) && enSuLugar.bytes == tamanio ? Renombre::Hecho : Renombre::Incierto;
    };
    const bool renombreRechazado = d->respuestas.ultimoCodigo() >= 400;
    Renombre estado = renombreRechazado ? Renombre::NoHecho : Renombre::Incierto;
    bool temporalBorrado = false;
    bool borradoRechazado = false;
    aunqueAnulada([&] {
        if (estado == Renombre::Incierto) estado = mira();
        // The temporary name is the upload's own: removing it is always safe.
        if (estado == Renombre::Hecho) return;
        temporalBorrado = comandos(etiqueta, {"DELE " + temporal.toUtf8()}, false);
        borradoRechazado = !temporalBorrado && !d->respuestas.primerRechazo().isEmpty();
    });
    // Both refused: the account lacks the rights, and says so.
    const QString motivo = renombreRechazado && borradoRechazado ? sinRenombreNiBorrado(final, existia) : QString();
    anotaResto(final, estado != Renombre::Hecho && !temporalBorrado, motivo);
    if (estado == Renombre::Hecho) return true;
    // A temporary name still there to remove: the rename was not done.
    if (temporalBorrado) estado = Renombre::NoHecho;
    if (estado == Renombre::NoHecho && !temporalBorrado) error += motivo + quedoTemporal(temporal);
    if (estado == Renombre::Incierto)
        error += QStringLiteral("; no se pudo comprobar si el archivo quedó en su lugar como \"%1\": revíselo en el servidor")
                     .arg(final);
    d->error = error;
    return false;
}

bool cFTP::bajar(const QString& sLocal, const QString& sRemote, bool informa) {
    const QString etiquetaLocal = informa ? QStringLiteral("FTPDownloadFile") : QStringLiteral("SimpleFtpGetFile");
    const QString etiquetaLectura = informa ? QStringLiteral("InternetReadFile") : etiquetaLocal;
    const QString etiquetaCorta = informa ? QStringLiteral("InternetReadFile2") : etiquetaLocal;
    if (ocupado(etiquetaLocal) || !nombresValidos(etiquetaLocal, {sRemote}) || !conectado(etiquetaLocal)) return false;
    Datos::Ocupado guardia(*d);

    // A server without SIZE: the transfer goes by what libcurl learns
    // from the server, or by the server's end of it.
    const Tamanio t = tamanioRemoto(sRemote);
    // A 550 (most often: no such file) keeps the error text as it was.
    if (t.es(Tamanio::Caso::Ilegible) || (t.es(Tamanio::Caso::Rechazado) && !t.respuesta.startsWith("550"))) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_FTP_COULDNT_RETR_FILE, QStringLiteral("FtpFindFirstFile"),
                            QStringLiteral("el servidor no informa el tamaño"));
    }
    if (!t.es(Tamanio::Caso::Conocido) && !t.es(Tamanio::Caso::SinComando)) return false;
    const bool conocido = t.es(Tamanio::Caso::Conocido);
    const qint64 tamanio = t.bytes;
    if (informa) PonProgreso(barraInforme(), 0, qMax<qint64>(tamanio, 0));

    // Written beside the target and put in its place only when complete.
    QSaveFile destino(sLocal);
    if (!destino.open(QIODevice::WriteOnly)) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_WRITE_ERROR, etiquetaLocal, sLocal + QStringLiteral(": ") + destino.errorString());
        return false;
    }
    Escritura escritura{&destino};
    d->prepara(d->urlArchivo(sRemote));
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, escribeLocal);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &escritura);
    curl_easy_setopt(d->easy, CURLOPT_TRANSFERTEXT, d->tipo == TipoAscii ? 1L : 0L);
    const auto alCeder = [&] {
        if (conocido && escritura.escritos < tamanio) {
            PonProgreso(barraInforme(), escritura.escritos, tamanio);
            emit FileTransferProgress(escritura.escritos, tamanio);
        }
        QCoreApplication::processEvents();
    };
    const CURLcode r = informa ? d->ejecuta(alCeder) : d->ejecuta();
    if (escritura.fallo) {
        destino.cancelWriting();
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_WRITE_ERROR, etiquetaLocal, sLocal + QStringLiteral(": ") + destino.errorString());
        return false;
    }
    if (r != CURLE_OK) {
        destino.cancelWriting();
        SetLastErrorMessage(r, etiquetaLectura);
        return false;
    }
    if (d->tipo == TipoImagen && conocido && escritura.escritos != tamanio) {
        destino.cancelWriting();
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_PARTIAL_FILE, etiquetaCorta,
                            QStringLiteral("se recibieron %1 de %2 bytes").arg(escritura.escritos).arg(tamanio));
        return false;
    }
    if (!destino.commit()) {
        d->detalle[0] = 0;
        SetLastErrorMessage(CURLE_WRITE_ERROR, etiquetaLocal, sLocal + QStringLiteral(": ") + destino.errorString());
        return false;
    }
    if (informa) {
        PonProgreso(barraInforme(), escritura.escritos, escritura.escritos);
        emit FileTransferProgress(escritura.escritos, escritura.escritos);
    }
    return true;
}

namespace {
// Outer blanks off the caller's names; False when either is then empty.
bool recortaNombres(QString& sLocal, QString& sRemote) {
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    return !sLocal.isEmpty() && !sRemote.isEmpty();
}
}  // namespace

bool cFTP::FTPUploadFile(QString& sLocal, QString& sRemote) {
    return recortaNombres(sLocal, sRemote) && subir(sLocal, sRemote, true);
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote) {
    QString l = sLocal, r = sRemote;
    return FTPUploadFile(l, r);
}

bool cFTP::FTPDownloadFile(QString& sLocal, QString& sRemote) {
    return recortaNombres(sLocal, sRemote) && bajar(sLocal, sRemote, true);
}

bool cFTP::FTPDownloadFile(const QString& sLocal, const QString& sRemote) {
    QString l = sLocal, r = sRemote;
    return FTPDownloadFile(l, r);
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) { return subir(sLocal, sRemote, false); }

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) { return bajar(sLocal, sRemote, false); }

void cFTP::SetTransferASCII() { d->tipo = TipoAscii; }
void cFTP::SetTransferBinary() { d->tipo = TipoImagen; }
void cFTP::SetModeActive() { d->pasivo = false; }
void cFTP::SetModePassive() { d->pasivo = true; }
