#include "platform/MensajesFallas.h"

#include "platform/Rutas.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace mensajes {
namespace {

// The texts. "%1" is the file, or the server and port; "%2" the variable
// of the temporary folder (variableTemporal).
struct Fila {
    Falla falla;
    const char* texto;
};
constexpr Fila kTextos[] = {
    {Falla::ServidorNoResponde,
     "No responde el servidor %1: verifique el nombre del servidor, el puerto y que el servicio esté en marcha."},
    {Falla::ServidorNoEncontrado, "No se encontró el servidor %1: verifique su nombre y la conexión a la red."},
    {Falla::TiempoAgotado, "El servidor %1 no respondió a tiempo: verifique la conexión a la red y vuelva a intentarlo."},
    {Falla::ConexionPerdida, "Se perdió la conexión con el servidor %1: vuelva a intentarlo."},
    {Falla::ConexionSegura,
     "No se pudo establecer una conexión segura (TLS) con el servidor %1: verifique el puerto y el tipo de "
     "seguridad que usa el servidor."},
    {Falla::Certificado,
     "El certificado del servidor %1 no es válido o no es de confianza: verifique el nombre del servidor y el "
     "archivo de autoridades de certificación configurado."},
    {Falla::AccesoRechazado, "El servidor %1 rechazó el usuario o la contraseña."},
    {Falla::ControladorFaltante,
     "No está instalado el controlador ODBC %1: instale su paquete o corrija el nombre del controlador en la "
     "configuración."},
    {Falla::NoEsBase, "El archivo %1 no es una base de datos."},
    {Falla::BaseDanada, "El archivo de base de datos %1 está dañado."},
    {Falla::SoloLectura,
     "La base de datos %1 es de sólo lectura: verifique los permisos del archivo y de su carpeta."},
    {Falla::Bloqueada, "La base de datos %1 está en uso por otro programa: vuelva a intentarlo en unos momentos."},
    {Falla::DiscoLleno, "No hay espacio en el disco para guardar %1."},
    {Falla::TemporalLleno,
     "No hay espacio para los archivos temporales en la carpeta temporal %1: libere espacio en su disco o "
     "indique otra carpeta temporal (%2)."},
    {Falla::ArchivoInexistente, "No existe el archivo %1."},
    {Falla::SinPermiso,
     "No se puede abrir el archivo %1: verifique que exista y que su usuario pueda leerlo y modificarlo."},
};

template <typename Codigo, size_t N>
Falla busca(const std::pair<Codigo, Falla> (&tabla)[N], const Codigo& codigo) {
    const auto it = std::find_if(std::begin(tabla), std::end(tabla), [&](const auto& p) { return p.first == codigo; });
    return it == std::end(tabla) ? Falla::Otra : it->second;
}

constexpr std::pair<int, Falla> kCurl[] = {
    {CURLE_COULDNT_CONNECT, Falla::ServidorNoResponde},
    {CURLE_COULDNT_RESOLVE_HOST, Falla::ServidorNoEncontrado},
    {CURLE_OPERATION_TIMEDOUT, Falla::TiempoAgotado},
    {CURLE_SEND_ERROR, Falla::ConexionPerdida},
    {CURLE_RECV_ERROR, Falla::ConexionPerdida},
    {CURLE_SSL_CONNECT_ERROR, Falla::ConexionSegura},
    {CURLE_USE_SSL_FAILED, Falla::ConexionSegura},
    {CURLE_SSL_CIPHER, Falla::ConexionSegura},
    {CURLE_PEER_FAILED_VERIFICATION, Falla::Certificado},
    {CURLE_SSL_CACERT_BADFILE, Falla::Certificado},
    {CURLE_SSL_ISSUER_ERROR, Falla::Certificado},
    {CURLE_SSL_INVALIDCERTSTATUS, Falla::Certificado},
    {CURLE_LOGIN_DENIED, Falla::AccesoRechazado},
    {CURLE_FILE_COULDNT_READ_FILE, Falla::ArchivoInexistente},
};

constexpr std::pair<int, Falla> kSQLite[] = {
    {SQLITE_NOTADB, Falla::NoEsBase},     {SQLITE_CORRUPT, Falla::BaseDanada},
    {SQLITE_READONLY, Falla::SoloLectura}, {SQLITE_BUSY, Falla::Bloqueada},
    {SQLITE_LOCKED, Falla::Bloqueada},     {SQLITE_FULL, Falla::DiscoLleno},
    {SQLITE_CANTOPEN, Falla::SinPermiso},  {SQLITE_PERM, Falla::SinPermiso},
};

constexpr std::pair<int, Falla> kErrno[] = {
    {ENOSPC, Falla::DiscoLleno},   {EFBIG, Falla::DiscoLleno},  {EDQUOT, Falla::DiscoLleno},
    {EACCES, Falla::SinPermiso},   {EPERM, Falla::SinPermiso},  {EROFS, Falla::SinPermiso},
    {ENOENT, Falla::ArchivoInexistente},
};

// SQLSTATEs: the driver manager's own (IM...) and the standard classes
// every driver reports.
const std::pair<QString, Falla> kODBC[] = {
    {QStringLiteral("08001"), Falla::ServidorNoResponde}, {QStringLiteral("08S01"), Falla::ConexionPerdida},
    {QStringLiteral("28000"), Falla::AccesoRechazado},    {QStringLiteral("HYT00"), Falla::TiempoAgotado},
    {QStringLiteral("HYT01"), Falla::TiempoAgotado},      {QStringLiteral("IM002"), Falla::ControladorFaltante},
    {QStringLiteral("IM003"), Falla::ControladorFaltante},
};

// The variable through which the operator indicates another temporary
// folder: the one that named it (TMP, or TMPDIR for the system's folder);
// when neither did, TMPDIR, which the system's folder follows.
QString variableTemporal() {
    const QString nombre = Rutas::nombreCarpetaTemporal();
    return nombre == QLatin1String("TMP") ? nombre : QStringLiteral("TMPDIR");
}

} // namespace

QString Texto(Falla falla, const QString& objeto) {
    for (const Fila& f : kTextos) {
        if (f.falla != falla) continue;
        QString t = QString::fromUtf8(f.texto);
        const QString nombre = objeto.trimmed();
        if (nombre.isEmpty()) t.remove(QStringLiteral(" %1"));
        // One pass, so that a name holding "%2" stays as it is.
        QString r;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'%' && i + 1 < t.size() && (t[i + 1] == u'1' || t[i + 1] == u'2')) {
                r += t[i + 1] == u'1' ? nombre : variableTemporal();
                ++i;
            } else {
                r += t[i];
            }
        }
        return r;
    }
    return {};
}

Falla DesdeCurl(int codigo) { return busca(kCurl, codigo); }

Falla DesdeSQLite(int codigo) { return busca(kSQLite, codigo & 0xff); }

Falla DesdeErrno(int numero) { return busca(kErrno, numero); }

Falla DesdeODBC(const QString& sqlState, const QString& mensaje) {
    // unixODBC names a driver missing from its list as a library it cannot
    // open, under a warning state.
    if (mensaje.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive)) return Falla::ControladorFaltante;
    return busca(kODBC, sqlState.trimmed().toUpper());
}

QString ServidorPuerto(const QString& host, long puerto) {
    QString h = host.trimmed();
    if (puerto <= 0) return h;
    if (h.contains(u':') && !h.startsWith(u'[')) h = u'[' + h + u']';
    return h + u':' + QString::number(puerto);
}

} // namespace mensajes
