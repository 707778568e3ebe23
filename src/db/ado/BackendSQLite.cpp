#include "db/ado/BackendSQLite.h"

#include "db/ado/AdaptaSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/FechasSQL.h"
#include "db/ado/FuncionesSQLite.h"
#include "db/ado/TiposColumna.h"
#include "platform/MensajesFallas.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <cmath>
#include <sqlite3.h>
#include <utility>

namespace ado {
namespace {

const QString kOrigen = QStringLiteral("ado.SQLite");

QDateTime ahoraPrograma() { return reloj().ahora(); }

// Folders of the databases opened by this process, in the order of opening.
QStringList& carpetasAbiertas() {
    static QStringList c;
    return c;
}
QMutex& candado() {
    static QMutex m;
    return m;
}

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

enum class Lector { Texto, Entero, Decimal, Fecha, Logico, Binario, Nativo };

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
        if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) return filas.real(sqlite3_value_double(v));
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

void BackendSQLite::falla(int rc, const QString& mensaje) const {
    QString m = mensaje;
    if (m.isEmpty() && db_) m = QString::fromUtf8(sqlite3_errmsg(db_));
    if (m.isEmpty()) m = QString::fromUtf8(sqlite3_errstr(rc));
    throw ErrorBackend(erroresSentencia(traduceErrorSQLite(rc, m, kOrigen, archivo_)));
}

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
    // Failures from here on name the file.
    archivo_ = QFileInfo(ruta).absoluteFilePath();
    // One connection serves one thread: no locking on each call.
    const int banderas = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (creaArchivo_ ? SQLITE_OPEN_CREATE : 0);
    const QByteArray r = ruta.toUtf8();
    int rc = sqlite3_open_v2(r.constData(), &db_, banderas, nullptr);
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
        sqlite3_busy_timeout(db_, int(std::max<long>(p.timeoutConexion, 1) * 1000));
        // Reading the catalog tells a database from any other file.
        ejecutaSimple("PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;");
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        archivo_.clear();
        throw;
    }
    nivel_ = 0;
    olvidaColumnas();
    QMutexLocker l(&candado());
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    if (!carpetasAbiertas().contains(carpeta)) carpetasAbiertas().append(carpeta);
}

void BackendSQLite::cierra() {
    if (!db_) return;
    olvidaPreparadas();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    nivel_ = 0;
}

bool BackendSQLite::abierto() const { return db_ != nullptr; }

int BackendSQLite::progreso(void* yo) {
    auto* b = static_cast<BackendSQLite*>(yo);
    if (b->limite_ && std::chrono::steady_clock::now() > *b->limite_) {
        b->interrumpido_ = true;
        return 1;
    }
    return 0;
}

void BackendSQLite::ejecutaSimple(const char* sql) {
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
    ejecutaSimple(sql.toUtf8().constData());
    olvidaColumnas();
}

Resultado BackendSQLite::ejecuta(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, false);
}

Resultado BackendSQLite::ejecutaLote(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, true);
}

namespace {
// Adaptations kept at most; past it the kept ones are let go.
constexpr qsizetype kMaximoAdaptadas = 64;

// A text that begins with SELECT (the queries whose adaptation is kept).
bool empiezaConSelect(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    const QLatin1String select("SELECT");
    if (sql.size() - i < select.size() || QStringView(sql).mid(i, select.size()).compare(select, Qt::CaseInsensitive) != 0)
        return false;
    i += select.size();
    return i == sql.size() || !(sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'#' || sql[i] == u'@' ||
                                 sql[i] == u'$');
}
} // namespace

void BackendSQLite::olvidaColumnas() {
    columnasTexto_.olvida();
    adaptadas_.clear();
}

Resultado BackendSQLite::ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote) {
    exigeAbierto();
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    if (!lote) {
        if (const auto a = adaptadas_.constFind(sql); a != adaptadas_.cend()) {
            const QString adaptada = *a;
            corre(adaptada, nullptr, timeoutSegundos, r, conFilas, afectados);
            r.registrosAfectados = afectados;
            return r;
        }
    }
    const std::vector<sql::Token> tokens = sql::tokeniza(sql);
    if (!lote && adapta::masDeUnaSentencia(tokens)) throw errorVariasSentencias(kOrigen);
    int sentencias = 0;
    QString adaptada;
    adapta::recorreLote(
        tokens, *this, [this](const QString& n) { return columnasTexto_.esTexto(*this, n); },
        [&](const QString& s) {
            ++sentencias;
            adaptada = s;
            corre(s, nullptr, timeoutSegundos, r, conFilas, afectados, !lote);
        });
    if (!lote && sentencias == 1 && empiezaConSelect(sql)) {
        if (adaptadas_.size() >= kMaximoAdaptadas) adaptadas_.clear();
        adaptadas_.insert(sql, adaptada);
    }
    r.registrosAfectados = afectados;
    return r;
}

Resultado BackendSQLite::ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                           long timeoutSegundos) {
    exigeAbierto();
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    corre(adapta::adaptaSentencia(sql), &valores, timeoutSegundos, r, conFilas, afectados);
    r.registrosAfectados = afectados;
    return r;
}

Resultado BackendSQLite::consultaCatalogo(const QString& sql, const std::vector<QVariant>* valores) {
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    corre(sql, valores, 0, r, conFilas, afectados);
    return r;
}

namespace {
// Queries kept prepared at most; past it the kept ones are let go.
constexpr qsizetype kMaximoPreparadas = 64;

struct Finaliza {
    sqlite3_stmt* s;
    ~Finaliza() { sqlite3_finalize(s); }
};
} // namespace

void BackendSQLite::olvidaPreparadas() {
    for (sqlite3_stmt* st : std::as_const(preparadas_)) sqlite3_finalize(st);
    preparadas_.clear();
}

void BackendSQLite::corre(const QString& sql, const std::vector<QVariant>* valores, long timeout, Resultado& r,
                          bool& conFilas, long& afectados, bool una) {
    if (timeout != esperaActual_) {
        sqlite3_busy_timeout(db_, timeout > 0 ? int(std::min<long>(timeout, 2000000) * 1000) : 0x7fffffff);
        esperaActual_ = timeout;
    }
    const bool guardable = una && !valores;
    if (guardable) {
        if (sqlite3_stmt* st = preparadas_.take(sql)) {
            Finaliza final{st};   // an error lets it go
            const bool habiaFilas = conFilas;
            try {
                correPreparada(st, nullptr, timeout, r, conFilas, afectados);
                sqlite3_reset(st);
                if (preparadas_.size() >= kMaximoPreparadas) olvidaPreparadas();
                preparadas_.insert(sql, std::exchange(final.s, nullptr));
                return;
            } catch (const ErrorBackend&) {
                // A query that cannot run as it was prepared (its table gone
                // or changed) is prepared afresh below, and fails as a new
                // one would; a wait or an interruption is final. Nothing it
                // read is kept.
                const int codigo = sqlite3_errcode(db_) & 0xff;
                if (interrumpido_ || (codigo != SQLITE_ERROR && codigo != SQLITE_SCHEMA)) throw;
                if (!habiaFilas) {
                    r.columnas.clear();
                    r.filas.clear();
                    conFilas = false;
                }
            }
        }
    }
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
            // What follows the statement must be nothing SQLite runs.
            for (const char* c = cola; c < fin;) {
                sqlite3_stmt* otra = nullptr;
                const char* tras = nullptr;
                const int rc2 = sqlite3_prepare_v2(db_, c, int(fin - c), &otra, &tras);
                sqlite3_finalize(otra);
                if (otra || rc2 != SQLITE_OK) throw errorVariasSentencias(kOrigen);
                if (!tras || tras <= c) throw errorTextoIlegible(kOrigen);
                c = tras;
            }
            cola = fin;
        }
        correPreparada(st, valores, timeout, r, conFilas, afectados);
        if (guardable && sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0) {
            sqlite3_reset(st);
            if (preparadas_.size() >= kMaximoPreparadas) olvidaPreparadas();
            preparadas_.insert(sql, std::exchange(final.s, nullptr));
            continue;
        }
        if (const QString tabla = adapta::tablaDefinida(texto); !tabla.isEmpty()) {
            olvidaColumnas();
            controlaLargos(tabla);
        }
    }
}

void BackendSQLite::correPreparada(sqlite3_stmt* st, const std::vector<QVariant>* valores, long timeout,
                                   Resultado& r, bool& conFilas, long& afectados) {
    if (valores)
        for (size_t i = 0; i < valores->size(); ++i) enlaza(st, int(i) + 1, (*valores)[i]);
    interrumpido_ = false;
    limite_.reset();
    if (timeout > 0) limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    const bool soloLectura = sqlite3_stmt_readonly(st);
    try {
        int rc;
        if (sqlite3_column_count(st) > 0 && !conFilas) {
            leeFilas(st, r);
            conFilas = true;
        } else {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
            if (rc != SQLITE_DONE) falla(rc);
        }
    } catch (...) {
        limite_.reset();
        if (nivel_ > 0 && sqlite3_get_autocommit(db_)) nivel_ = 0;  // SQLite rolled it back
        throw;
    }
    limite_.reset();
    if (!soloLectura) afectados = std::max<long>(afectados, 0) + sqlite3_changes(db_);
}

void BackendSQLite::leeFilas(sqlite3_stmt* st, Resultado& r) {
    // The first step comes before the columns are read: a query kept
    // prepared that SQLite prepares again after a schema change gives its
    // columns as they are now.
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    std::vector<Lector> lectores;
    std::vector<size_t> deducir;
    r.columnas.resize(size_t(n));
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
    // The values go straight from the statement into the compact rows:
    // texts as their UTF-8 bytes, nothing converted until it is read.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        r.filas.empiezaFila(n);
        for (int i = 0; i < n; ++i) lee(st, i, lectores[size_t(i)], r.filas);
    }
    if (rc != SQLITE_DONE) falla(interrumpido_ ? SQLITE_INTERRUPT : rc);
    for (size_t c : deducir) deduceTipoColumna(r, c);
}

void BackendSQLite::iniciaTransaccion() {
    exigeAbierto();
    if (nivel_ == 0) ejecutaSimple("BEGIN");
    ++nivel_;
}

void BackendSQLite::confirmaTransaccion() {
    exigeAbierto();
    if (nivel_ == 0 || sqlite3_get_autocommit(db_)) {
        nivel_ = 0;
        throw errorSinTransaccion(true, kOrigen);
    }
    if (--nivel_ == 0) ejecutaSimple("COMMIT");
}

void BackendSQLite::revierteTransaccion() {
    exigeAbierto();
    if (nivel_ == 0 || sqlite3_get_autocommit(db_)) {
        nivel_ = 0;
        throw errorSinTransaccion(false, kOrigen);
    }
    nivel_ = 0;
    ejecutaSimple("ROLLBACK");
}

bool BackendSQLite::enTransaccion() const { return db_ && nivel_ > 0 && !sqlite3_get_autocommit(db_); }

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
