#include "db/ado/BackendSQLite.h"

#include "db/FormaSQL.h"
#include "db/TokensSQL.h"
#include "db/ado/AdaptaSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "platform/Fechas.h"
#include "db/ado/FuncionesSQLite.h"
#include "db/ado/TiposColumna.h"
#include "platform/MensajesFallas.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ado {

enum class LectorColumna : std::uint8_t { Texto, Entero, Decimal, Fecha, Logico, Binario, Nativo };

namespace {

using Lector = LectorColumna;

const QString kOrigen = QStringLiteral("ado.SQLite");

QDateTime ahoraPrograma() { return reloj().ahora(); }

// The lists and lock below live until the process ends, never destroyed:
// connections held by objects that are destroyed as the program exits
// still close through them, after the statics of this file would be gone.

// Folders of the databases opened by this process, in the order of opening.
QStringList& carpetasAbiertas() {
    static auto* c = new QStringList;
    return *c;
}
QMutex& candado() {
    static auto* m = new QMutex;
    return *m;
}

// Where SQLite writes its temporary files (sorts, temporary tables): the
// program's temporary folder, like every other temporary file of the
// program. Set for the process when a connection opens (SQLite reads it as
// it makes each file).
QString& carpetaTemporalSQLiteFijada() {
    static QString c;
    return c;
}

QString carpetaTemporalSQLite() {
    QMutexLocker l(&candado());
    return carpetaTemporalSQLiteFijada();
}

// Points SQLite's temporary files at the program's temporary folder; false
// when there is none to be had or this user cannot write it (the
// connection then keeps them in memory instead of writing them anywhere
// else: SQLite would pass over a folder it cannot write to the system's
// shared one).
bool fijaCarpetaTemporalSQLite() {
    QString carpeta = Rutas::carpetaTemporalPrograma();
    if (carpeta.isEmpty()) return false;
    if (carpeta.endsWith(u'/')) carpeta.chop(1);
    // The test SQLite itself makes of the folder (access for writing and search).
    if (const QFileInfo i(carpeta); !i.isWritable() || !i.isExecutable()) return false;
    QMutexLocker l(&candado());
    if (carpeta != carpetaTemporalSQLiteFijada()) {
        char* anterior = sqlite3_temp_directory;
        sqlite3_temp_directory = sqlite3_mprintf("%s", carpeta.toUtf8().constData());
        sqlite3_free(anterior);
        carpetaTemporalSQLiteFijada() = carpeta;
    }
    return true;
}

// The system's files under a thin layer that notes a failed write to one
// of SQLite's temporary files, so that a full disk there is told apart
// from a full disk under the database, and that never makes the log of a
// database this process cannot write. Other files are the system's own;
// only a database's rollback journal is seen to (journales below).
namespace temporales {

thread_local bool tFallaEscritura = false;

struct Archivo {
    sqlite3_file base;
    sqlite3_file* real;   // the system's file, in the bytes that follow
};

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gCapa;
sqlite3_io_methods gMetodos;

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }

int cierra(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int lee(sqlite3_file* f, void* b, int n, sqlite3_int64 p) { return real(f)->pMethods->xRead(real(f), b, n, p); }
int escribe(sqlite3_file* f, const void* b, int n, sqlite3_int64 p) {
    const int rc = real(f)->pMethods->xWrite(real(f), b, n, p);
    if (rc != SQLITE_OK) tFallaEscritura = true;
    return rc;
}
int trunca(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int sincroniza(sqlite3_file* f, int b) { return real(f)->pMethods->xSync(real(f), b); }
int largo(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int bloquea(sqlite3_file* f, int n) { return real(f)->pMethods->xLock(real(f), n); }
int desbloquea(sqlite3_file* f, int n) { return real(f)->pMethods->xUnlock(real(f), n); }
int reservado(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int control(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int caracteristicas(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// A database that other users may write (its group may) is written by
// each in turn, and a journal left by one that ended in the middle of a
// transaction is played back by the next one: each journal is made with
// the database's group, as its permissions are the database's. The
// journal then needs writing only, never removing, by another user: where
// a folder's sticky bit keeps him from removing it, it is emptied instead
// (a journal with nothing in it is never played back, as when it is gone).
namespace journales {

bool esDiario(const char* nombre) {
    const size_t n = std::strlen(nombre);
    return n > 8 && std::strcmp(nombre + n - 8, "-journal") == 0;
}

void grupoDeLaBase(const char* diario) {
    const std::string base(diario, std::strlen(diario) - 8);
    struct stat b {}, d {};
    if (::stat(base.c_str(), &b) != 0 || !(b.st_mode & S_IWGRP) || ::stat(diario, &d) != 0) return;
    if (d.st_gid != b.st_gid && d.st_uid == ::geteuid()) (void)::chown(diario, uid_t(-1), b.st_gid);
}

int vacia(const char* diario) {
    const int fd = ::open(diario, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return SQLITE_IOERR_DELETE;
    const bool ok = ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok ? SQLITE_OK : SQLITE_IOERR_DELETE;
}

} // namespace journales

int borra(sqlite3_vfs*, const char* nombre, int sincroniza) {
    const int rc = gReal->xDelete(gReal, nombre, sincroniza);
    if (rc != SQLITE_IOERR_DELETE || !nombre || !journales::esDiario(nombre)) return rc;
    return journales::vacia(nombre);
}

int abre(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int banderas, int* salida) {
    // The log of a connection that cannot write its database (opened with
    // readonly_shm, see BackendSQLite::abre) is opened as it is, never made.
    if ((banderas & SQLITE_OPEN_WAL) && nombre && sqlite3_uri_boolean(nombre, "readonly_shm", 0))
        banderas = (banderas & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    constexpr int kTemporales = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                                SQLITE_OPEN_SUBJOURNAL;
    if (!(banderas & kTemporales)) {
        const int rc = gReal->xOpen(gReal, nombre, f, banderas, salida);
        if (rc == SQLITE_OK && (banderas & SQLITE_OPEN_MAIN_JOURNAL) && (banderas & SQLITE_OPEN_CREATE) && nombre &&
            journales::esDiario(nombre))
            journales::grupoDeLaBase(nombre);
        return rc;
    }
    auto* a = reinterpret_cast<Archivo*>(f);
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    const int rc = gReal->xOpen(gReal, nombre, a->real, banderas, salida);
    a->base.pMethods = a->real->pMethods ? &gMetodos : nullptr;
    return rc;
}

// The layer's name, registered once (not as the default).
const char* nombre() {
    static const char* const n = [] {
        gReal = sqlite3_vfs_find(nullptr);
        gCapa = *gReal;
        gCapa.szOsFile = int(sizeof(Archivo)) + gReal->szOsFile;
        gCapa.zName = "lx_temporales";
        gCapa.pNext = nullptr;
        gCapa.xOpen = abre;
        gCapa.xDelete = borra;
        // Version 1: no shared memory nor mapping, which temporary files never use.
        gMetodos = sqlite3_io_methods{};
        gMetodos.iVersion = 1;
        gMetodos.xClose = cierra;
        gMetodos.xRead = lee;
        gMetodos.xWrite = escribe;
        gMetodos.xTruncate = trunca;
        gMetodos.xSync = sincroniza;
        gMetodos.xFileSize = largo;
        gMetodos.xLock = bloquea;
        gMetodos.xUnlock = desbloquea;
        gMetodos.xCheckReservedLock = reservado;
        gMetodos.xFileControl = control;
        gMetodos.xSectorSize = sector;
        gMetodos.xDeviceCharacteristics = caracteristicas;
        return sqlite3_vfs_register(&gCapa, 0) == SQLITE_OK ? gCapa.zName : nullptr;
    }();
    return n;
}

} // namespace temporales

QString comillas(const QString& nombre) { return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// A table name as callers give it: "dbo.T", "[T]", " T ".
QString nombreTabla(const QString& tabla) {
    QString t = tabla.trimmed();
    const qsizetype punto = t.lastIndexOf(u'.');
    if (punto >= 0) t = t.mid(punto + 1);
    if (t.startsWith(u'[') && t.endsWith(u']')) t = t.mid(1, t.size() - 2);
    if (t.startsWith(u'"') && t.endsWith(u'"')) t = t.mid(1, t.size() - 2);
    return t;
}

Lector lectorDe(const InfoColumna& c, bool conocido) {
    if (!conocido) return Lector::Nativo;
    if (esTipoTexto(c.Type) || c.Type == Tipo::GUID) return Lector::Texto;
    if (esTipoEntero(c.Type)) return Lector::Entero;
    if (esTipoDecimal(c.Type)) return Lector::Decimal;
    if (esTipoFecha(c.Type)) return Lector::Fecha;
    if (c.Type == Tipo::Boolean) return Lector::Logico;
    if (esTipoBinario(c.Type)) return Lector::Binario;
    return Lector::Nativo;
}

inline QString textoColumna(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}


// Writes column `i` of the current row into `filas` as the reader of its
// column makes it. The column is taken once as its value (the connection
// serves one thread, so the value is read straight).
void lee(sqlite3_stmt* st, int i, Lector lector, datos::Filas& filas) {
    sqlite3_value* v = sqlite3_column_value(st, i);
    const int tipo = sqlite3_value_type(v);
    if (tipo == SQLITE_NULL) return filas.nulo();
    auto texto = [&] {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        filas.textoUtf8(t, sqlite3_value_bytes(v));
    };
    switch (lector) {
    case Lector::Texto:
        if (tipo == SQLITE_FLOAT) return filas.valor(QString::number(sqlite3_value_double(v), 'g', 15));
        return texto();
    case Lector::Entero:
        if (tipo == SQLITE_INTEGER) return filas.entero(sqlite3_value_int64(v));
        if (tipo == SQLITE_FLOAT) return filas.entero(std::llround(sqlite3_value_double(v)));
        break;
    case Lector::Decimal:
        if (tipo == SQLITE_INTEGER) {
            // A whole number no double holds exactly stays whole (two of
            // them never merge into one value).
            constexpr sqlite3_int64 exacto = sqlite3_int64(1) << 53;
            const sqlite3_int64 n = sqlite3_value_int64(v);
            if (n > exacto || n < -exacto) return filas.entero(n);
            return filas.real(double(n));
        }
        if (tipo == SQLITE_FLOAT) return filas.real(sqlite3_value_double(v));
        break;
    case Lector::Fecha:
        if (tipo == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const int largo = sqlite3_value_bytes(v);
            qint64 dia;
            int ms, desplazamiento;
            if (fechas::leeISOFijo(t, largo, dia, ms, desplazamiento)) return filas.fechaFija(dia, ms, desplazamiento);
            if (auto f = fechas::leeISO(t, largo)) return filas.fecha(*f);
            return texto();  // a text that is no date is kept as it is
        }
        break;
    case Lector::Logico:
        if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) return filas.logico(sqlite3_value_double(v) != 0);
        if (tipo == SQLITE_TEXT) {
            const QString t = textoColumna(st, i).trimmed().toLower();
            if (t == u"true" || t == u"1" || t == u"-1") return filas.logico(true);
            if (t == u"false" || t == u"0") return filas.logico(false);
        }
        break;
    case Lector::Binario:
        return filas.binario(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    case Lector::Nativo: break;
    }
    switch (tipo) {
    case SQLITE_INTEGER: return filas.entero(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return filas.real(sqlite3_value_double(v));
    case SQLITE_BLOB: return filas.binario(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return texto();
    }
}

void enlaza(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime f = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        const QByteArray b = fechas::escribeISO(f).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// The file itself, links followed: the log's files and the lock bytes are
// those of the real file, and so is the file system that decides the
// journal. A file not made yet: its real folder and its name.
QString rutaReal(const QString& ruta) {
    const QFileInfo i(ruta);
    if (QString real = i.canonicalFilePath(); !real.isEmpty()) return real;
    const QString carpeta = QFileInfo(i.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? i.absoluteFilePath() : carpeta + u'/' + i.fileName();
}

// A user by name, or by number when the system has no name for it.
QString usuarioDe(const QFileInfo& i) {
    const QString n = i.owner();
    return n.isEmpty() ? QString::number(i.ownerId()) : n;
}

// The database files this process has connections to (see abre), by
// device and inode, with how many.
struct Conectado {
    dev_t dispositivo;
    ino_t nodo;
    int conexiones;
    QString restos;  // what quitaRestosAjenos left, and why
};
std::vector<Conectado>& conectados() {
    static auto* c = new std::vector<Conectado>;
    return *c;
}
Conectado* conectadoA(dev_t dispositivo, ino_t nodo) {
    for (Conectado& c : conectados())
        if (c.dispositivo == dispositivo && c.nodo == nodo) return &c;
    return nullptr;
}

// The "-wal" and "-shm" files another user left empty beside a file this
// process may write (a connection that could only read it made them, and
// they are that user's, not writable here): every write of the file fails
// while they are there. They are removed when no connection has the file
// open; a log that holds anything is never removed. Returns, for the
// message of a write refused, what stays and why (empty when nothing does).
// Only while no connection of this process has the file open: it opens and
// closes a descriptor of the file, and closing any descriptor of a file
// releases every lock the process holds on it.
QString quitaRestosAjenos(const QString& archivo) {
    const QByteArray base = QFile::encodeName(archivo);
    const QByteArray wal = base + "-wal", shm = base + "-shm";
    if (::access(base.constData(), W_OK) != 0) return {};
    const auto ajeno = [](const QByteArray& f) {
        return ::access(f.constData(), F_OK) == 0 && ::access(f.constData(), W_OK) != 0;
    };
    const auto vacio = [](const QByteArray& f) {
        struct stat e {};
        return ::stat(f.constData(), &e) != 0 || e.st_size == 0;
    };
    const bool walAjeno = ajeno(wal), shmAjeno = ajeno(shm);
    if (!walAjeno && !shmAjeno) return {};
    int error = 0;
    bool abierta = false;
    const bool guarda = walAjeno && !vacio(wal);
    if (!guarda) {
        const int fd = ::open(base.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return {};
        // Every SQLite connection holds a read lock on the file's shared
        // bytes while it reads it, and in the log as long as it has the
        // file open; a write lock of this open file description (in
        // conflict with this process's own locks too) says none has, and
        // keeps any from starting while the files go.
        struct flock candado {};
        candado.l_type = F_WRLCK;
        candado.l_whence = SEEK_SET;
        candado.l_start = 0x40000000;  // SQLite's pending, reserved and shared bytes
        candado.l_len = 512;
        abierta = ::fcntl(fd, F_OFD_SETLK, &candado) != 0;
        if (!abierta) {
            if (shmAjeno && ::unlink(shm.constData()) != 0) error = errno;
            if (walAjeno && ::unlink(wal.constData()) != 0) error = errno;
            candado.l_type = F_UNLCK;
            ::fcntl(fd, F_OFD_SETLK, &candado);
        }
        ::close(fd);
    }
    QStringList quedan;
    QString dueno;
    for (const QByteArray& f : {wal, shm})
        if (ajeno(f)) {
            const QFileInfo i(QFile::decodeName(f));
            quedan << i.fileName();
            dueno = usuarioDe(i);
        }
    if (quedan.isEmpty()) return {};
    QString motivo;
    if (guarda) {
        motivo = QStringLiteral("el registro guarda cambios que aún no pasaron a la base: ábrala una vez el "
                                "usuario %1").arg(dueno);
    } else if (abierta) {
        motivo = QStringLiteral("otro programa tiene la base abierta: vuelva a intentarlo cuando nadie la tenga "
                                "abierta");
    } else {
        struct stat c {};
        const QByteArray carpeta = QFile::encodeName(QFileInfo(archivo).absolutePath());
        const bool pegajosa = ::stat(carpeta.constData(), &c) == 0 && (c.st_mode & S_ISVTX) != 0;
        motivo = (error == EPERM || error == EACCES)
                     ? (pegajosa ? QStringLiteral("su carpeta solo deja quitar a cada usuario sus propios "
                                                  "archivos (bit sticky)")
                                 : QStringLiteral("este usuario no puede quitar archivos de su carpeta"))
                     : QString::fromLocal8Bit(std::strerror(error));
        motivo += QStringLiteral(": que los quite el usuario %1 cuando nadie tenga la base abierta").arg(dueno);
    }
    return QStringLiteral("%1 %2, del usuario %3, que este usuario no puede escribir, y %4")
        .arg(quedan.size() == 1 ? QStringLiteral("queda su archivo") : QStringLiteral("quedan sus archivos"),
             quedan.join(QStringLiteral(" y ")), dueno, motivo);
}
} // namespace

BackendSQLite::BackendSQLite(bool creaArchivo) : creaArchivo_(creaArchivo) {}

BackendSQLite::~BackendSQLite() { cierra(); }

QString BackendSQLite::rutaArchivo(const QString& baseDatos) {
    const QString n = Rutas::normaliza(baseDatos.trimmed());
    const bool sinExtension = QFileInfo(n).suffix().isEmpty();
    auto busca = [&](const QString& carpeta, const QString& nombre) -> QString {
        if (QString r = Rutas::buscaSinMayusculas(carpeta, nombre); !r.isEmpty()) return r;
        if (sinExtension) return Rutas::buscaSinMayusculas(carpeta, nombre + QStringLiteral(".db"));
        return {};
    };
    if (QDir::isAbsolutePath(n)) {
        if (QFileInfo::exists(n)) return n;
        const QFileInfo fi(n);
        const QString r = busca(fi.absolutePath(), fi.fileName());
        return r.isEmpty() ? n : r;
    }
    QStringList carpetas{Rutas::carpetaPrograma()};
    {
        QMutexLocker l(&candado());
        carpetas += carpetasAbiertas();
    }
    for (const QString& c : carpetas)
        if (QString r = busca(c, n); !r.isEmpty()) return QFileInfo(r).absoluteFilePath();
    return Rutas::carpetaPrograma() + n;
}

ErrorBackend BackendSQLite::error(int rc, const QString& mensaje) const {
    QString m = mensaje;
    if (m.isEmpty() && db_) m = QString::fromUtf8(sqlite3_errmsg(db_));
    if (m.isEmpty()) m = QString::fromUtf8(sqlite3_errstr(rc));
    // A write to SQLite's temporary files (a sort) failed: they are in the
    // program's temporary folder, not beside the database.
    const bool soloTemporales = std::exchange(temporales::tFallaEscritura, false);
    if ((rc & 0xff) == SQLITE_READONLY && !restosAjenos_.isEmpty())
        return ErrorBackend({errorProveedor(
            Err::ErrorProveedor, Nativo::SoloLectura, QStringLiteral("42000"),
            QStringLiteral("La base de datos %1 es de sólo lectura para este usuario: %2.").arg(archivo_, restosAjenos_),
            kOrigen)});
    return ErrorBackend(erroresSentencia(traduceErrorSQLite(rc, m, kOrigen, archivo_,
                                                            soloTemporales ? carpetaTemporalSQLite() : QString(),
                                                            db_ ? sqlite3_system_errno(db_) : 0)));
}

void BackendSQLite::falla(int rc, const QString& mensaje) const { throw error(rc, mensaje); }

void BackendSQLite::exigeAbierto() const {
    if (!db_)
        throw ErrorBackend({errorProveedor(Err::SinConexion, 0, QStringLiteral("08003"),
                                           QStringLiteral("La conexión con la base de datos no está abierta."),
                                           kOrigen)});
}

void BackendSQLite::abre(const ParametrosConexion& p) {
    cierra();
    if (p.baseDatos.trimmed().isEmpty())
        throw ErrorBackend({errorProveedor(Err::FalloGeneral, Nativo::NoAbreBase, QStringLiteral("08001"),
                                           QStringLiteral("No se indicó el archivo de la base de datos."), kOrigen)});
    const QString ruta = rutaArchivo(p.baseDatos);
    if (!creaArchivo_ && !QFileInfo(ruta).isFile())
        throw ErrorBackend({errorProveedor(Err::FalloGeneral, Nativo::NoAbreBase, QStringLiteral("08001"),
                                           mensajes::Texto(QFileInfo::exists(ruta) ? mensajes::Falla::SinPermiso
                                                                                   : mensajes::Falla::ArchivoInexistente,
                                                           ruta),
                                           kOrigen)});
    // Failures from here on name the file as it was given; what is done
    // beside it is done beside the real file.
    archivo_ = QFileInfo(ruta).absoluteFilePath();
    real_ = rutaReal(ruta);
    // One connection serves one thread: no locking on each call.
    const int banderas = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (creaArchivo_ ? SQLITE_OPEN_CREATE : 0);
    const QByteArray r = real_.toUtf8();
    cuentaConexion();
    int rc = sqlite3_open_v2(r.constData(), &db_, banderas, temporales::nombre());
    if (!conectado_) cuentaConexion();  // a file this opening made
    if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1 && !propioSinEscritores()) {
        // This process cannot write the file: opened again so that SQLite
        // makes neither the log nor its index beside it (readonly_shm; the
        // log through the layer of temporales::abre). Nothing has been
        // read yet, so nothing was made. The owner of a file nobody may
        // write keeps the first opening: the files SQLite makes are then
        // his, and no writer's.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        const QByteArray uri = "file:" + r.toPercentEncoding("/") + "?readonly_shm=1";
        rc = sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                             temporales::nombre());
    }
    try {
        if (rc != SQLITE_OK) falla(rc);
        sqlite3_extended_result_codes(db_, 1);
        rc = registraFuncionesSQLite(db_, ahoraPrograma);
        if (rc != SQLITE_OK) falla(rc);
        // The planner's Bloom filters hash a join key's bytes, so two codes
        // that the SQLSERVER collation holds equal ("A" and "A   ") miss
        // each other when a join reaches a table through a view. They are
        // switched off for this connection (the SQLITE_BloomFilter and
        // SQLITE_BloomPulldown bits of the optimisation mask).
        sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db_, 0x00080000 | 0x00100000);
        sqlite3_progress_handler(db_, 1000, &BackendSQLite::progreso, this);
        // A new connection: the wait is set whatever the last one had.
        esperaActual_ = -1;
        fijaEspera(std::max<long>(p.timeoutConexion, 1));
        if (!fijaCarpetaTemporalSQLite()) ejecutaSimple("PRAGMA temp_store = MEMORY;");
        // Reading the catalog tells a database from any other file.
        try {
            ejecutaSimple("PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;");
        } catch (const ErrorBackend&) {
            if (sqlite3_db_readonly(db_, "main") != 1 || (sqlite3_errcode(db_) & 0xff) != SQLITE_CANTOPEN) throw;
            faltaDiario();
            throw;
        }
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        archivo_.clear();
        descuentaConexion();
        throw;
    }
    cuenta_.ninguna();
    flujoPosible_ = diarioDeEscritura(p.timeoutConexion);
    olvidaColumnas();
    QMutexLocker l(&candado());
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    if (!carpetasAbiertas().contains(carpeta)) carpetasAbiertas().append(carpeta);
}

void BackendSQLite::cuentaConexion() {
    struct stat e {};
    QMutexLocker l(&candado());
    if (::stat(QFile::encodeName(real_).constData(), &e) != 0) return;
    Conectado* c = conectadoA(e.st_dev, e.st_ino);
    if (!c) {
        // The first connection of this process to the file: none holds a
        // lock that a descriptor closed here would release.
        conectados().push_back({e.st_dev, e.st_ino, 0, quitaRestosAjenos(real_)});
        c = &conectados().back();
    }
    ++c->conexiones;
    restosAjenos_ = c->restos;
    conectado_ = {quint64(e.st_dev), quint64(e.st_ino)};
}

void BackendSQLite::descuentaConexion() {
    if (!conectado_) return;
    QMutexLocker l(&candado());
    if (Conectado* c = conectadoA(dev_t(conectado_->first), ino_t(conectado_->second)); c && --c->conexiones == 0)
        std::erase_if(conectados(), [](const Conectado& k) { return k.conexiones == 0; });
    conectado_.reset();
    restosAjenos_.clear();
}

bool BackendSQLite::propioSinEscritores() const {
    struct stat e {};
    return ::stat(QFile::encodeName(real_).constData(), &e) == 0 && e.st_uid == ::geteuid() &&
           (e.st_mode & 0222) == 0;
}

void BackendSQLite::faltaDiario() const {
    QStringList faltan;
    for (const char* sufijo : {"-wal", "-shm"})
        if (!QFileInfo::exists(real_ + QLatin1String(sufijo)))
            faltan << (real_ == archivo_ ? QFileInfo(real_).fileName() : real_) + QLatin1String(sufijo);
    if (faltan.isEmpty()) return;
    struct stat e {};
    const bool alguienEscribe = ::stat(QFile::encodeName(real_).constData(), &e) != 0 || (e.st_mode & 0222) != 0;
    throw ErrorBackend({errorProveedor(
        Err::FalloGeneral, Nativo::NoAbreBase, QStringLiteral("08001"),
        QStringLiteral("La base de datos %1 usa el registro de escritura anticipada y %2 %3. Este usuario no puede "
                       "escribir la base y no %4 crea%5")
            .arg(archivo_, faltan.size() == 1 ? QStringLiteral("falta su archivo") : QStringLiteral("faltan sus archivos"),
                 faltan.join(QStringLiteral(" y ")), faltan.size() == 1 ? QStringLiteral("lo") : QStringLiteral("los"),
                 alguienEscribe ? QStringLiteral(", para no dejarla de sólo lectura a quien sí puede: ábrala antes un "
                                                 "usuario que pueda escribirla.")
                                : QStringLiteral(": ábrala antes su dueño, %1.").arg(usuarioDe(QFileInfo(real_)))),
        kOrigen)});
}

void BackendSQLite::cierra() {
    if (!db_) return;
    // Queries still being read keep their rows: all read now.
    leeFlujos();
    olvidaGuardadas();
    // A connection that SQLite keeps until a statement still unfinished
    // ends may still hold its locks: the file stays counted as open.
    const bool libre = sqlite3_next_stmt(db_, nullptr) == nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    cuenta_.ninguna();
    if (libre) descuentaConexion();
    conectado_.reset();
    restosAjenos_.clear();
}

bool BackendSQLite::abierto() const { return db_ != nullptr; }

namespace {
// The file systems where SQLite's write-ahead log is safe, by the type
// /proc/self/mountinfo gives them: kernel file systems of this machine's
// own disks and memory, whose locks and shared memory every program here
// sees alike. Anything else (NFS, SMB, FUSE mounts such as a desktop's
// network shares, sshfs or virtiofs, 9p or drvfs as in WSL, a virtual
// machine's shared folders such as vboxsf or vmhgfs, a type not known)
// keeps the rollback journal.
constexpr const char* kSistemasLocales[] = {
    "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "zfs", "bcachefs", "jfs", "reiserfs", "nilfs2",
    "tmpfs", "ramfs",
    "overlay",  // a container's root, over a disk of the machine
    "vfat", "msdos", "exfat",
};

// A mount point as mountinfo writes it: blank, tab, line feed and "\" as
// three octal digits after a "\".
QByteArray puntoDeMontaje(const QByteArray& escrito) {
    QByteArray p;
    for (qsizetype i = 0; i < escrito.size(); ++i) {
        if (escrito[i] == '\\' && i + 3 < escrito.size()) {
            bool ok = false;
            const int c = escrito.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && c < 256) {
                p += char(c);
                i += 3;
                continue;
            }
        }
        p += escrito[i];
    }
    return p;
}

} // namespace

bool sistemaDeArchivosLocal(const QByteArray& tipo) {
    const QByteArray t = tipo.trimmed().toLower();
    return std::any_of(std::begin(kSistemasLocales), std::end(kSistemasLocales),
                       [&](const char* local) { return t == local; });
}

QByteArray tipoSistemaDeArchivos(const QString& ruta, const QByteArray& montajes) {
    const QByteArray real = QFile::encodeName(rutaReal(ruta));
    QByteArray tipo;
    qsizetype largo = -1;
    for (const QByteArray& linea : montajes.split('\n')) {
        // "id padre mayor:menor raíz punto opciones [campos...] - tipo origen opciones"
        const qsizetype guion = linea.indexOf(" - ");
        if (guion < 0) continue;
        const QList<QByteArray> campos = linea.left(guion).split(' ');
        if (campos.size() < 5) continue;
        const QByteArray punto = puntoDeMontaje(campos[4]);
        const bool dentro = punto == "/" || real == punto || (real.startsWith(punto) && real[punto.size()] == '/');
        // The deepest mount point holding the file; of several on one point, the last one mounted.
        if (!dentro || punto.size() < largo) continue;
        largo = punto.size();
        tipo = linea.mid(guion + 3).split(' ').value(0);
    }
    return tipo;
}

QByteArray tipoSistemaDeArchivos(const QString& ruta) {
    QFile montajes(QStringLiteral("/proc/self/mountinfo"));
    if (!montajes.open(QIODevice::ReadOnly)) return {};
    return tipoSistemaDeArchivos(ruta, montajes.readAll());
}

bool usaRegistroDeEscritura(const QString& ruta, const QByteArray& montajes) {
    struct stat e {};
    if (::stat(QFile::encodeName(ruta).constData(), &e) != 0 || (e.st_mode & 077) != 0) return false;
    return sistemaDeArchivosLocal(montajes.isNull() ? tipoSistemaDeArchivos(ruta) : tipoSistemaDeArchivos(ruta, montajes));
}

bool BackendSQLite::diarioDeEscritura(long espera) {
    const auto modo = [this](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QByteArray m;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            m = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        sqlite3_finalize(st);
        return m;
    };
    const bool registro = usaRegistroDeEscritura(real_);
    QByteArray actual = modo("PRAGMA journal_mode");
    const bool cambia = registro ? actual != "wal" : actual == "wal";
    if (cambia && sqlite3_db_readonly(db_, "main") != 1) {
        // Changing it needs the file to itself: no wait for another
        // program's reading; the next opening tries again.
        sqlite3_busy_timeout(db_, 0);
        actual = modo(registro ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
        sqlite3_busy_timeout(db_, int(std::max<long>(espera, 1) * 1000));
    }
    return registro && actual == "wal";
}

int BackendSQLite::progreso(void* yo) {
    auto* b = static_cast<BackendSQLite*>(yo);
    if (b->limite_ && std::chrono::steady_clock::now() > *b->limite_) {
        b->interrumpido_ = true;
        return 1;
    }
    return 0;
}

void BackendSQLite::ejecutaSimple(const char* sql) {
    cuentaSoloEnTransaccion();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString m = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        falla(rc, m);
    }
}

void BackendSQLite::ejecutaScript(const QString& sql) {
    exigeAbierto();
    leeFlujos();
    ejecutaSimple(sql.toUtf8().constData());
    olvidaColumnas();
}

Resultado BackendSQLite::ejecuta(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, false);
}

Resultado BackendSQLite::ejecutaFlujo(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, false, flujoPosible_);
}

Resultado BackendSQLite::ejecutaLote(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, true);
}

// ---------------------------------------------------------------- reading rows as they are walked

// The rows of a query read from its statement one at a time. The statement
// goes back to the backend's kept ones when the rows end or the reader goes.
class FlujoSQLite final : public Flujo {
public:
    FlujoSQLite(BackendSQLite& b, std::unique_ptr<BackendSQLite::Preparada> p, QString clave,
                std::vector<Lector> lectores, long espera)
        : b_(&b), p_(std::move(p)), clave_(std::move(clave)), lectores_(std::move(lectores)), espera_(espera) {
        b_->flujos_.push_back(this);
    }
    ~FlujoSQLite() override { termina(); }

    bool siguiente() override {
        if (error_) {
            const ErrorBackend e = std::move(*error_);
            error_.reset();
            throw e;
        }
        return p_ && lee();
    }
    bool terminado() const override { return !p_ && !error_; }

    // Every row left read now; a failure waits for the reader's next call.
    void drena() {
        if (!destino_) return termina();
        try {
            while (p_ && lee()) {}
        } catch (const ErrorBackend& e) {
            error_ = e;
        }
    }

private:
    bool lee() {
        BackendSQLite& b = *b_;
        b.interrumpido_ = false;
        if (espera_ > 0) b.limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(espera_);
        const int rc = sqlite3_step(p_->st);
        b.limite_.reset();
        if (rc == SQLITE_ROW) {
            const int n = int(lectores_.size());
            destino_->empiezaFila(n);
            for (int i = 0; i < n; ++i) ado::lee(p_->st, i, lectores_[size_t(i)], *destino_);
            return true;
        }
        if (rc == SQLITE_DONE) {
            termina();
            return false;
        }
        const ErrorBackend e = b.error(b.interrumpido_ ? SQLITE_INTERRUPT : rc);
        termina();
        throw e;
    }

    void termina() {
        if (!b_) return;
        BackendSQLite* b = std::exchange(b_, nullptr);
        std::erase(b->flujos_, this);
        if (p_) {
            sqlite3_reset(p_->st);
            b->devuelve(clave_, std::move(p_));
        }
    }

    BackendSQLite* b_;
    std::unique_ptr<BackendSQLite::Preparada> p_;
    QString clave_;
    std::vector<Lector> lectores_;
    long espera_;
    std::optional<ErrorBackend> error_;
};

void BackendSQLite::leeFlujos() {
    const std::vector<FlujoSQLite*> flujos = flujos_;
    for (FlujoSQLite* f : flujos) f->drena();
}

void BackendSQLite::devuelve(const QString& clave, std::unique_ptr<Preparada> p) {
    if (const auto g = guardadas_.find(clave); g != guardadas_.end() && !g->second.preparada)
        g->second.preparada = std::move(p);
}

// ---------------------------------------------------------------- statements by their shape

namespace {
// Kept statements at most; past it the least used one is let go.
constexpr size_t kMaximoGuardadas = 64;

// Keys of the statements kept by their own text (no shape begins so).
const QString kClaveValores = QStringLiteral("\x03");
const QString kClaveCatalogo = QStringLiteral("\x04");

// The place holder of lifted value `i` while a statement is adapted.
constexpr char16_t kAbreCentinela = 0xE000;
constexpr char16_t kCierraCentinela = 0xE001;
QString centinela(size_t i) { return QChar(kAbreCentinela) + QString::number(i) + QChar(kCierraCentinela); }

struct Finaliza {
    sqlite3_stmt* s;
    ~Finaliza() { sqlite3_finalize(s); }
};
} // namespace

BackendSQLite::Preparada::~Preparada() { sqlite3_finalize(st); }

void BackendSQLite::olvidaGuardadas() { guardadas_.clear(); }

void BackendSQLite::olvidaColumnas() {
    columnasTexto_.olvida();
    olvidaGuardadas();
}

BackendSQLite::Guardada& BackendSQLite::guarda(const QString& clave, Guardada g) {
    if (guardadas_.size() >= kMaximoGuardadas && !guardadas_.contains(clave)) {
        auto menos = guardadas_.begin();
        for (auto i = guardadas_.begin(); i != guardadas_.end(); ++i)
            if (i->second.uso < menos->second.uso) menos = i;
        guardadas_.erase(menos);
    }
    g.uso = ++usos_;
    return guardadas_[clave] = std::move(g);
}

std::vector<BackendSQLite::SentenciaPreparada> BackendSQLite::preparadas() const {
    std::vector<SentenciaPreparada> r;
    if (!db_) return r;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        r.push_back({QString::fromUtf8(sqlite3_sql(st)), sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0),
                     sqlite3_stmt_busy(st) != 0});
    return r;
}

std::unique_ptr<BackendSQLite::Preparada> BackendSQLite::prepara(const QString& texto, int valores, int& rc) {
    const QByteArray u = texto.toUtf8();
    const char* fin = u.constData() + u.size();
    auto p = std::make_unique<Preparada>();
    const char* resto = nullptr;
    rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &p->st, &resto);
    if (rc != SQLITE_OK || !p->st || !resto) return nullptr;
    if (siguen(resto, fin) != Siguen::Nada) {
        rc = SQLITE_ERROR;
        return nullptr;
    }
    // A shape has no parameters of its own (FormaSQL.h): any other than the
    // lifted values would be counted.
    rc = SQLITE_ERROR;
    if (sqlite3_bind_parameter_count(p->st) != valores) return nullptr;
    rc = SQLITE_OK;
    return p;
}

QString BackendSQLite::conParametros(const std::vector<sql::Token>& tokens, const sql::Forma& f, QString& escrita,
                                     std::vector<int>& orden) {
    const auto esTexto = [this](const QString& n) { return columnasTexto_.esTexto(*this, n); };
    escrita = adapta::adaptaSola(tokens, esTexto);
    if (escrita.isNull()) return {};
    const size_t n = f.literales.size();
    std::vector<sql::Token> marcados = tokens;
    std::vector<size_t> token(n);
    size_t k = 0;
    for (size_t i = 0; i < marcados.size() && k < n; ++i)
        if (marcados[i].inicio == f.literales[k].inicio) {
            marcados[i].texto = centinela(k);
            token[k++] = i;
        }
    if (k != n) return {};
    const QString adaptada = adapta::adaptaSola(marcados, esTexto);
    // Each place holder once, put back as its value and as its parameter.
    QString parametros, esperada;
    std::vector<bool> visto(n, false);
    qsizetype desde = 0;
    for (qsizetype i = adaptada.indexOf(QChar(kAbreCentinela)); i >= 0;
         i = adaptada.indexOf(QChar(kAbreCentinela), desde)) {
        const qsizetype cierra = adaptada.indexOf(QChar(kCierraCentinela), i);
        bool ok = false;
        const size_t v = cierra > i ? adaptada.mid(i + 1, cierra - i - 1).toULongLong(&ok) : 0;
        if (!ok || v >= n || visto[v]) return {};
        visto[v] = true;
        orden.push_back(int(v));
        const QStringView antes = QStringView(adaptada).mid(desde, i - desde);
        parametros += antes;
        esperada += antes;
        // Plain "?" (SQLite prepares numbered ones in a time that grows with
        // the square of their count); before a digit it would read as "?N".
        parametros += u'?';
        if (cierra + 1 < adaptada.size() && adaptada[cierra + 1].isDigit()) parametros += u' ';
        QStringView escrito = tokens[token[v]].texto;
        // The adaptation writes N'..' as '..'.
        if (f.literales[v].clase == sql::Literal::Clase::Texto && !escrito.startsWith(u'\'')) escrito = escrito.mid(1);
        esperada += escrito;
        desde = cierra + 1;
    }
    parametros += QStringView(adaptada).mid(desde);
    esperada += QStringView(adaptada).mid(desde);
    if (std::find(visto.begin(), visto.end(), false) != visto.end() || esperada != escrita) return {};
    bool enOrden = true;
    for (size_t j = 0; j < orden.size(); ++j) enOrden = enOrden && orden[j] == int(j);
    if (enOrden) orden.clear();
    return parametros;
}

void BackendSQLite::enlazaLiterales(Preparada& p, const sql::Forma& f, const QString& sql,
                                    const std::vector<int>& orden) {
    // The texts first, all in one block that does not move while bound.
    p.textos.clear();
    std::vector<std::pair<size_t, size_t>>& tramos = tramos_;
    tramos.clear();
    for (const sql::Literal& l : f.literales) {
        const size_t inicio = p.textos.size();
        if (l.clase == sql::Literal::Clase::Texto) sql::agregaTextoUtf8(QStringView(sql).mid(l.inicio, l.largo), p.textos);
        tramos.emplace_back(inicio, p.textos.size() - inicio);
    }
    for (size_t j = 0; j < f.literales.size(); ++j) {
        const size_t i = orden.empty() ? j : size_t(orden[j]);
        const sql::Literal& l = f.literales[i];
        const int k = int(j) + 1;
        switch (l.clase) {
        case sql::Literal::Clase::Texto:
            sqlite3_bind_text(p.st, k, p.textos.data() + tramos[i].first, int(tramos[i].second), SQLITE_STATIC);
            break;
        case sql::Literal::Clase::Entero: sqlite3_bind_int64(p.st, k, l.entero); break;
        case sql::Literal::Clase::Real: sqlite3_bind_double(p.st, k, l.real); break;
        }
    }
}

Resultado BackendSQLite::ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote, bool flujo) {
    exigeAbierto();
    Resultado r;
    if (!lote) {
        const std::shared_ptr<const sql::Forma> f = sql::forma(sql);
        if (f->guardable) {
            ejecutaForma(*f, sql, timeoutSegundos, r, flujo);
            return r;
        }
    }
    bool conFilas = false;
    long afectados = -1;
    correLote(sql::tokeniza(sql), timeoutSegundos, lote, r, conFilas, afectados);
    r.registrosAfectados = afectados;
    return r;
}

void BackendSQLite::correLote(const std::vector<sql::Token>& tokens, long timeout, bool lote, Resultado& r,
                              bool& conFilas, long& afectados) {
    if (!lote && adapta::masDeUnaSentencia(tokens)) throw errorVariasSentencias(kOrigen);
    adapta::recorreLote(
        tokens, *this, [this](const QString& n) { return columnasTexto_.esTexto(*this, n); },
        timeout, [&](const QString& s) { corre(s, nullptr, timeout, r, conFilas, afectados, !lote); });
}

void BackendSQLite::ejecutaForma(const sql::Forma& f, const QString& sql, long timeout, Resultado& r, bool flujo) {
    bool conFilas = false;
    long afectados = -1;
    const auto comoEscrita = [&] {
        r = Resultado{};
        conFilas = false;
        afectados = -1;
        correLote(sql::tokeniza(sql), timeout, false, r, conFilas, afectados);
        r.registrosAfectados = afectados;
    };
    const int valores = int(f.literales.size());
    auto g = guardadas_.find(f.clave);
    if (g == guardadas_.end()) {
        // A shape not seen before: kept when its statement with the values
        // lifted is the statement as written, value for value, and prepares.
        const std::vector<sql::Token> tokens = sql::tokeniza(sql);
        if (adapta::masDeUnaSentencia(tokens)) throw errorVariasSentencias(kOrigen);
        QString escrita;
        Guardada nueva;
        nueva.texto = conParametros(tokens, f, escrita, nueva.orden);
        int rc = SQLITE_ERROR;
        if (!nueva.texto.isEmpty()) nueva.preparada = prepara(nueva.texto, valores, rc);
        if (!nueva.preparada) {
            // It runs as written, now and from now on (unless what failed
            // was a passing state of the file, such as a lock).
            if ((rc & 0xff) == SQLITE_ERROR) guarda(f.clave, Guardada{});
            if (escrita.isNull()) {
                correLote(tokens, timeout, false, r, conFilas, afectados);
            } else {
                corre(escrita, nullptr, timeout, r, conFilas, afectados);
            }
            r.registrosAfectados = afectados;
            return;
        }
        guarda(f.clave, std::move(nueva));
        g = guardadas_.find(f.clave);
    } else if (g->second.texto.isEmpty()) {
        g->second.uso = ++usos_;
        comoEscrita();
        return;
    }
    g->second.uso = ++usos_;
    // A statement lent to a query still being read: one of its own.
    std::unique_ptr<Preparada> propia;
    Preparada* p = g->second.preparada.get();
    if (!p) {
        int rc = SQLITE_OK;
        propia = prepara(g->second.texto, valores, rc);
        if (!propia) {
            comoEscrita();
            return;
        }
        p = propia.get();
    }
    const QString texto = g->second.texto;
    enlazaLiterales(*p, f, sql, g->second.orden);
    fijaEspera(timeout);
    std::vector<Lector> lectores;
    try {
        if (correPreparada(p->st, nullptr, timeout, r, conFilas, afectados, flujo ? &lectores : nullptr,
                           &p->columnas)) {
            if (!propia) {
                const auto h = guardadas_.find(f.clave);
                if (h != guardadas_.end() && h->second.preparada.get() == p) propia = std::move(h->second.preparada);
            }
            r.resto = std::make_unique<FlujoSQLite>(*this, std::move(propia), f.clave, std::move(lectores), timeout);
            return;
        }
        sqlite3_reset(p->st);
    } catch (const ErrorBackend&) {
        const int codigo = sqlite3_errcode(db_) & 0xff;
        sqlite3_reset(p->st);
        if (interrumpido_ || (codigo != SQLITE_ERROR && codigo != SQLITE_SCHEMA)) throw;
        // Kept, it cannot run as it was prepared (its table gone or
        // changed): run as a new statement, failing as a new one would.
        guardadas_.erase(f.clave);
        comoEscrita();
        return;
    }
    if (propia) {
        const auto h = guardadas_.find(f.clave);
        if (h != guardadas_.end() && !h->second.preparada && h->second.texto == texto) h->second.preparada = std::move(propia);
    }
    r.registrosAfectados = afectados;
}

BackendSQLite::Siguen BackendSQLite::siguen(const char* c, const char* fin) {
    while (c < fin) {
        sqlite3_stmt* otra = nullptr;
        const char* tras = nullptr;
        const int rc = sqlite3_prepare_v2(db_, c, int(fin - c), &otra, &tras);
        sqlite3_finalize(otra);
        if (otra || rc != SQLITE_OK) return Siguen::Otra;
        if (!tras || tras <= c) return Siguen::Ilegible;
        c = tras;
    }
    return Siguen::Nada;
}

void BackendSQLite::exigeUna(const char* c, const char* fin) {
    switch (siguen(c, fin)) {
    case Siguen::Otra: throw errorVariasSentencias(kOrigen);
    case Siguen::Ilegible: throw errorTextoIlegible(kOrigen);
    case Siguen::Nada: break;
    }
}

BackendSQLite::Preparada* BackendSQLite::preparadaPorTexto(const QString& clave,
                                                          const std::function<QString()>& textoDe) {
    auto g = guardadas_.find(clave);
    if (g != guardadas_.end() && g->second.preparada) {
        g->second.uso = ++usos_;
        return g->second.preparada.get();
    }
    const QString texto = textoDe();
    const QByteArray u = texto.toUtf8();
    auto propia = std::make_unique<Preparada>();
    const char* resto = nullptr;
    const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &propia->st, &resto);
    if (rc != SQLITE_OK) falla(rc);
    if (!propia->st || !resto) throw errorTextoIlegible(kOrigen);
    exigeUna(resto, u.constData() + u.size());
    Guardada nueva;
    nueva.texto = texto;
    nueva.preparada = std::move(propia);
    return guarda(clave, std::move(nueva)).preparada.get();
}

Resultado BackendSQLite::ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                           long timeoutSegundos) {
    exigeAbierto();
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    Preparada* p = preparadaPorTexto(kClaveValores + sql, [&] { return adapta::adaptaSentencia(sql); });
    fijaEspera(timeoutSegundos);
    try {
        correPreparada(p->st, &valores, timeoutSegundos, r, conFilas, afectados);
    } catch (...) {
        sqlite3_reset(p->st);
        throw;
    }
    sqlite3_reset(p->st);
    r.registrosAfectados = afectados;
    return r;
}

Resultado BackendSQLite::consultaCatalogo(const QString& sql, const std::vector<QVariant>* valores) {
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    Preparada* p = preparadaPorTexto(kClaveCatalogo + sql, [&] { return sql; });
    fijaEspera(0);
    try {
        correPreparada(p->st, valores, 0, r, conFilas, afectados, nullptr, &p->columnas);
    } catch (...) {
        sqlite3_reset(p->st);
        throw;
    }
    sqlite3_reset(p->st);
    return r;
}

// ---------------------------------------------------------------- statements as written

void BackendSQLite::fijaEspera(long timeout) {
    if (timeout != esperaActual_) {
        sqlite3_busy_timeout(db_, timeout > 0 ? int(std::min<long>(timeout, 2000000) * 1000) : 0x7fffffff);
        esperaActual_ = timeout;
    }
}

void BackendSQLite::corre(const QString& sql, const std::vector<QVariant>* valores, long timeout, Resultado& r,
                          bool& conFilas, long& afectados, bool una) {
    fijaEspera(timeout);
    const QByteArray u = sql.toUtf8();
    const char* cola = u.constData();
    const char* fin = cola + u.size();
    while (cola < fin) {
        sqlite3_stmt* st = nullptr;
        const char* resto = nullptr;
        int rc = sqlite3_prepare_v2(db_, cola, int(fin - cola), &st, &resto);
        if (rc != SQLITE_OK) falla(rc);
        Finaliza final{st};
        // SQLite stops at a NUL: text it cannot read on is an error, never a
        // loop without progress.
        if (!resto || resto <= cola) throw errorTextoIlegible(kOrigen);
        const QString texto = QString::fromUtf8(cola, int(resto - cola));
        cola = resto;
        if (!st) continue;
        if (una) {
            exigeUna(cola, fin);
            cola = fin;
        }
        correPreparada(st, valores, timeout, r, conFilas, afectados);
        if (const QString tabla = adapta::tablaDefinida(texto); !tabla.isEmpty()) {
            olvidaColumnas();
            controlaLargos(tabla);
        }
    }
}

bool BackendSQLite::correPreparada(sqlite3_stmt* st, const std::vector<QVariant>* valores, long timeout,
                                   Resultado& r, bool& conFilas, long& afectados, std::vector<Lector>* flujo,
                                   Columnas* columnas) {
    if (valores)
        for (size_t i = 0; i < valores->size(); ++i) enlaza(st, int(i) + 1, (*valores)[i]);
    const bool soloLectura = sqlite3_stmt_readonly(st);
    // Rows still unread by a query are read before this one changes anything.
    if (!soloLectura && !flujos_.empty()) leeFlujos();
    cuentaSoloEnTransaccion();
    interrumpido_ = false;
    limite_.reset();
    if (timeout > 0) limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    bool abierta = false;
    try {
        int rc;
        if (sqlite3_column_count(st) > 0 && !conFilas) {
            leeFilas(st, r, soloLectura ? flujo : nullptr, columnas);
            abierta = soloLectura && flujo && !flujo->empty();
            conFilas = true;
        } else {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
            if (rc != SQLITE_DONE) falla(rc);
        }
    } catch (...) {
        limite_.reset();
        throw;
    }
    limite_.reset();
    if (!soloLectura) afectados = std::max<long>(afectados, 0) + sqlite3_changes(db_);
    return abierta;
}

void BackendSQLite::leeColumnas(sqlite3_stmt* st, Resultado& r, std::vector<Lector>& lectores,
                                std::vector<size_t>& deducir) {
    const int n = sqlite3_column_count(st);
    r.columnas.resize(size_t(n));
    lectores.clear();
    deducir.clear();
    for (int i = 0; i < n; ++i) {
        InfoColumna& c = r.columnas[size_t(i)];
        c.Name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* declarado = sqlite3_column_decltype(st, i);
        const bool conocido = declarado && aplicaTipoDeclarado(QString::fromUtf8(declarado), c);
        const char* tabla = sqlite3_column_table_name(st, i);
        const char* origen = sqlite3_column_origin_name(st, i);
        if (tabla && origen) {
            c.TablaBase = QString::fromUtf8(tabla);
            c.ColumnaBase = QString::fromUtf8(origen);
            const char *tipo = nullptr, *colacion = nullptr;
            int noNulo = 0, clave = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db_, sqlite3_column_database_name(st, i), tabla, origen, &tipo,
                                              &colacion, &noNulo, &clave, &autoinc) == SQLITE_OK) {
                c.EsClave = clave != 0;
                c.AdmiteNulo = noNulo == 0;
                c.AutoIncremento = autoinc != 0 || (clave && tipo && qstricmp(tipo, "INTEGER") == 0);
            }
        }
        lectores.push_back(lectorDe(c, conocido));
        if (!conocido) deducir.push_back(size_t(i));
    }
}

void BackendSQLite::leeFilas(sqlite3_stmt* st, Resultado& r, std::vector<Lector>* flujo, Columnas* guardadas) {
    // The first step comes before the columns are read: a query kept
    // prepared that SQLite prepares again after a schema change gives its
    // columns as they are now.
    int rc = sqlite3_step(st);
    // A failing step fails before the columns are read: reading them
    // clears the statement's message.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) falla(interrumpido_ ? SQLITE_INTERRUPT : rc);
    std::vector<Lector> lectores;
    std::vector<size_t> deducir;
    const int preparaciones = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (guardadas && guardadas->preparaciones == preparaciones) {
        r.columnas = guardadas->info;
        lectores = guardadas->lectores;
        deducir = guardadas->deducir;
    } else {
        leeColumnas(st, r, lectores, deducir);
        if (guardadas) *guardadas = {r.columnas, lectores, deducir, preparaciones};
    }
    const bool declaradas = deducir.empty();
    const int n = int(lectores.size());
    // The values go straight from the statement into the compact rows:
    // texts as their UTF-8 bytes, nothing converted until it is read.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        r.filas.empiezaFila(n);
        for (int i = 0; i < n; ++i) lee(st, i, lectores[size_t(i)], r.filas);
        // The rest is read as the caller walks it.
        if (flujo && declaradas) {
            *flujo = std::move(lectores);
            return;
        }
    }
    if (rc != SQLITE_DONE) falla(interrumpido_ ? SQLITE_INTERRUPT : rc);
    for (size_t c : deducir) deduceTipoColumna(r, c);
}

// SQLite's own state says whether a transaction is open: one it rolled back
// on a failure, or that a statement ended by its text, is over whatever
// count says, and one a statement began by its text is open at level 1.
int BackendSQLite::nivel() const {
    if (!db_ || sqlite3_get_autocommit(db_)) return 0;
    return std::max(cuenta_.nivel, 1);
}

void BackendSQLite::cuentaSoloEnTransaccion() {
    if (db_ && sqlite3_get_autocommit(db_)) cuenta_.ninguna();
}

void BackendSQLite::iniciaTransaccion(long timeoutSegundos) {
    exigeAbierto();
    const int n = nivel();
    cuenta_.exigeIniciable(n, kOrigen);
    if (n == 0) {
        // The transaction takes the file's write lock as it starts, waiting
        // for another program's write as any statement does. Without it its
        // first write would come after a read (the caller's, or the columns
        // the adaptation of a statement looks up), and SQLite never waits to
        // turn a reading transaction into a writing one: the write would
        // fail at once while another program writes, or once one has
        // written since the read. A query still being read holds a read as
        // well: its rows are read first.
        leeFlujos();
        fijaEspera(timeoutSegundos);
        try {
            ejecutaSimple("BEGIN IMMEDIATE");
        } catch (const ErrorBackend&) {
            // A connection that may only read reads in its transaction; a
            // write in it fails as it always did.
            if ((sqlite3_errcode(db_) & 0xff) != SQLITE_READONLY) throw;
            ejecutaSimple("BEGIN");
        }
    }
    cuenta_.nivel = n + 1;
}

void BackendSQLite::confirmaTransaccion(long timeoutSegundos) {
    exigeAbierto();
    if (!cuenta_.confirma(nivel(), kOrigen)) return;
    leeFlujos();
    // In the rollback journal the commit waits for other programs' reading
    // to end: as long as the caller's time-out, never the wait the last
    // statement of the transaction left. One that gives up leaves the
    // transaction as it was, the caller's to commit again or roll back
    // (unless SQLite rolled it back: then there is none).
    fijaEspera(timeoutSegundos);
    ejecutaSimple("COMMIT");
    cuenta_.ninguna();
}

void BackendSQLite::revierteTransaccion() {
    exigeAbierto();
    if (nivel() == 0) throw errorSinTransaccion(false, kOrigen);
    leeFlujos();
    // One that fails leaves the transaction open as long as SQLite holds it.
    ejecutaSimple("ROLLBACK");
    cuenta_.ninguna();
}

bool BackendSQLite::enTransaccion() const { return nivel() > 0; }

void BackendSQLite::nivelAislamiento(long nivel) {
    exigeAbierto();
    ejecutaSimple(nivel == 256 ? "PRAGMA read_uncommitted = 1" : "PRAGMA read_uncommitted = 0");
}

void BackendSQLite::baseDatosPorDefecto(const QString&) {}

QString BackendSQLite::dialecto() const { return QStringLiteral("SQLITE"); }

QVariant BackendSQLite::ultimaIdentidad() {
    exigeAbierto();
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
    return id == 0 ? QVariant() : QVariant(qlonglong(id));
}

QStringList BackendSQLite::tablas() {
    exigeAbierto();
    const Resultado r = consultaCatalogo(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                                       "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
    QStringList t;
    for (const auto& f : r.filas) t << f[0].toString();
    return t;
}

std::vector<InfoColumna> BackendSQLite::columnas(const QString& tablaPedida) {
    exigeAbierto();
    const QString tabla = nombreTabla(tablaPedida);
    const std::vector<QVariant> valores{tabla};
    const Resultado r =
        consultaCatalogo(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"), &valores);
    int claves = 0;
    for (const auto& f : r.filas) claves += f[3].toLongLong() > 0 ? 1 : 0;
    std::vector<InfoColumna> cols;
    for (const auto& f : r.filas) {
        InfoColumna c;
        c.Name = f[0].toString();
        c.TablaBase = tabla;
        c.ColumnaBase = c.Name;
        const QString tipo = f[1].toString();
        if (!aplicaTipoDeclarado(tipo, c)) c.DefinedSize = 0;
        c.EsClave = f[3].toLongLong() > 0;
        c.AdmiteNulo = f[2].toLongLong() == 0;
        c.AutoIncremento = c.EsClave && claves == 1 && tipo.trimmed().compare(u"INTEGER", Qt::CaseInsensitive) == 0;
        cols.push_back(c);
    }
    return cols;
}

void BackendSQLite::controlaLargos(const QString& tablaPedida) {
    exigeAbierto();
    QStringList tablasAControlar;
    if (tablaPedida.isEmpty()) {
        const Resultado r = consultaCatalogo(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                           "AND substr(name, 1, 7) <> 'sqlite_'"));
        for (const auto& f : r.filas) tablasAControlar << f[0].toString();
    } else {
        tablasAControlar << nombreTabla(tablaPedida);
    }
    for (const QString& t : tablasAControlar) {
        QStringList condiciones, nombres;
        for (const InfoColumna& c : columnas(t)) {
            const long largo = largoMaximo(c);
            if (largo <= 0) continue;
            condiciones << QStringLiteral("length(rtrim(NEW.%1, ' ')) > %2").arg(comillas(c.Name)).arg(largo);
            nombres << comillas(c.Name);
        }
        const QString base = QStringLiteral("ado_largo_") + t;
        QString script = QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;")
                             .arg(comillas(base + QStringLiteral("_i")), comillas(base + QStringLiteral("_u")));
        if (!condiciones.isEmpty()) {
            const QString cuando = condiciones.join(QStringLiteral(" OR "));
            const QString accion = QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END;").arg(QLatin1String(kMsgTruncado));
            script += QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3%4")
                          .arg(comillas(base + QStringLiteral("_i")), comillas(t), cuando, accion);
            script += QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4%5")
                          .arg(comillas(base + QStringLiteral("_u")), nombres.join(u','), comillas(t), cuando, accion);
        }
        ejecutaSimple(script.toUtf8().constData());
    }
}

} // namespace ado
