#include "db/ado/Ado.h"

#include "db/ado/Backend.h"
#include "db/ado/TiposColumna.h"
#include "db/TokensSQL.h"
#include "platform/Sistema.h"

#include <QHash>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace ado {
namespace {

const QString kOrigenAdo = QStringLiteral("ADODB");
constexpr long kSinTexto = -2147217908;  // no command text

[[noreturn]] void lanza(long numero, const QString& texto) { throw ErrorAdo(numero, texto, kOrigenAdo); }

[[noreturn]] void cerrado() {
    lanza(Err::ConexionCerrada, QStringLiteral("No se permite la operación si el objeto está cerrado."));
}
[[noreturn]] void abierto() {
    lanza(Err::ConexionYaAbierta, QStringLiteral("No se permite la operación si el objeto está abierto."));
}
[[noreturn]] void sinRegistro() {
    lanza(Err::BOFoEOF, QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                       "solicitada requiere un registro actual."));
}
[[noreturn]] void sinElemento(const QString& nombre) {
    lanza(Err::ItemNoEncontrado, QStringLiteral("No se encontró el elemento '%1' en la colección que corresponde "
                                                "al nombre o al ordinal solicitado.")
                                     .arg(nombre));
}

// The provider records of a backend failure as the error thrown (the first one).
ErrorAdo errorDe(const ErrorBackend& e) {
    if (e.errores.empty()) return ErrorAdo(Err::FalloGeneral, QString::fromUtf8(e.what()));
    const ErrorProveedor& p = e.errores.front();
    return ErrorAdo(p.Number, p.Description, p.Source.isEmpty() ? kOrigenAdo : p.Source);
}

FormaRegional formaRegional() {
    FormaRegional f;
    const Regional& r = regional();
    f.decimal = r.separadorDecimal();
    f.miles = r.separadorMiles();
    f.orden = fechas::ordenRegional();
    return f;
}

// A name written into a statement: as it is when it is a plain word, else quoted.
QString nombreSQL(const QString& n, const QString& dialecto) {
    const bool simple = !n.isEmpty() && (n[0].isLetter() || n[0] == u'_') &&
                        std::all_of(n.begin(), n.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    if (simple) return n;
    if (dialecto == u"ORACLE") return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return u'[' + QString(n).replace(u']', QStringLiteral("]]")) + u']';
}

// The single table of "SELECT ... FROM T [alias] [WHERE ...]"; empty when
// the statement reads more than one table.
QString tablaDeSelect(const QString& sql) {
    using sql::Token;
    const auto t = sql::tokeniza(sql);
    auto significativo = [](const Token& k) { return k.tipo != Token::Tipo::Espacio && k.tipo != Token::Tipo::Comentario; };
    int d = 0;
    QString tabla;
    bool enFrom = false, despuesDeTabla = false;
    for (const Token& k : t) {
        if (!significativo(k)) continue;
        if (k.texto == u"(") { ++d; continue; }
        if (k.texto == u")") { --d; continue; }
        if (d != 0) continue;
        const QString w = k.texto.toUpper();
        if (!enFrom) {
            if (k.tipo == Token::Tipo::Palabra && w == u"FROM") enFrom = true;
            continue;
        }
        if (w == u"WHERE" || w == u"ORDER" || w == u"GROUP" || w == u"HAVING" || w == u"UNION" || w == u";") break;
        if (w == u"," || w == u"JOIN") return {};
        if (!despuesDeTabla && (k.tipo == Token::Tipo::Palabra || k.tipo == Token::Tipo::Identificador)) {
            tabla = k.texto;
            despuesDeTabla = true;
        } else if (despuesDeTabla && k.texto == u"." && tabla.size()) {
            despuesDeTabla = false;  // an owner prefix: the table comes next
        }
    }
    if (tabla.startsWith(u'[') || tabla.startsWith(u'"')) tabla = tabla.mid(1, tabla.size() - 2);
    return tabla;
}

// A running fingerprint of the rows a query gave, in their order, so that
// the same query run again can be checked against rows already let go.
class Huella {
public:
    void agrega(const datos::Filas& filas, size_t f) {
        ++filas_;
        // A row whose values are all stored in place is taken whole, as its
        // bytes; one with a value kept apart, value by value.
        bool conApartes = false;
        const std::string_view b = filas.bytesFila(f, &conApartes);
        if (!conApartes) return bytes(b.data(), b.size());
        const int n = filas.celdas(f);
        mezcla(n);
        for (int c = 0; c < n; ++c) {
            const datos::Filas::Celda v = filas.celda(f, c);
            mezcla(int(v.tipo));
            switch (v.tipo) {
            case datos::Filas::Tipo::Nulo: break;
            case datos::Filas::Tipo::Entero:
            case datos::Filas::Tipo::Logico: mezcla(v.entero); break;
            case datos::Filas::Tipo::Real: mezcla(v.real); break;
            case datos::Filas::Tipo::Texto:
            case datos::Filas::Tipo::Binario: bytes(v.bytes, size_t(v.largo)); break;
            case datos::Filas::Tipo::Fecha: {
                const QDateTime d = filas.valor(f, c).toDateTime();
                mezcla(d.toMSecsSinceEpoch());
                mezcla(d.offsetFromUtc());
                break;
            }
            case datos::Filas::Tipo::Otro: {
                const QVariant x = filas.valor(f, c);
                mezcla(x.typeId());
                const QString t = x.toString();
                bytes(reinterpret_cast<const char*>(t.constData()), size_t(t.size()) * sizeof(QChar));
                break;
            }
            }
        }
    }
    long filas() const { return filas_; }
    bool operator==(const Huella&) const = default;

private:
    // One step per eight bytes, the length first, the last ones padded
    // with zeros: a multiplication by an odd number and a half turn, each a
    // one-to-one map of the running value, so two runs whose bytes differ
    // in one place never come to the same value. Cheap enough to take every
    // row of a long walk as it is read.
    static std::uint64_t paso(std::uint64_t h, std::uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
        return (h << 32) | (h >> 32);
    }
    static std::uint64_t ocho(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    void bytes(const char* p, size_t n) {
        std::uint64_t h = paso(h_, n);
        const char* const fin = p + n;
        for (; fin - p >= 8; p += 8) h = paso(h, ocho(p));
        if (const size_t resto = size_t(fin - p)) {
            std::uint64_t w = 0;
            // The last eight bytes, those before the rest shifted out.
            if (n >= 8 && std::endian::native == std::endian::little) w = ocho(fin - 8) >> (8 * (8 - resto));
            else std::memcpy(&w, p, resto);
            h = paso(h, w);
        }
        h_ = h;
    }
    // Each value stirred in whole.
    template <typename T>
    void mezcla(T v) {
        std::uint64_t x = 0;
        static_assert(sizeof v <= sizeof x);
        std::memcpy(&x, &v, sizeof v);
        h_ = paso(h_, x);
    }
    std::uint64_t h_ = 0;
    long filas_ = 0;
};

} // namespace

// ---------------------------------------------------------------- Connection

struct Connection::Datos {
    std::unique_ptr<Backend> backend;
    bool instalado = false;
    bool abierta = false;
    Errors errores;
    QString cadena;
    std::optional<ParametrosConexion> parametros;   // of the last opening
    QString proveedor;
    QString baseDatos;
    QString baseDefecto;
    long aislamientoAplicado = -1;
    // The open recordsets on this connection: told when it goes.
    std::vector<Recordset::Datos*> recordsets;

    // The provider records go to the error list; the first one is thrown.
    ErrorAdo registra(const ErrorBackend& e) {
        errores.Clear();
        for (const ErrorProveedor& r : e.errores) errores.Agrega(r);
        return errorDe(e);
    }
};

Connection::Connection() : d_(std::make_unique<Datos>()) {}

void Connection::Open(const QString& connectionString, const QString& usuario, const QString& password, long) {
    if (d_->abierta) abierto();
    if (!connectionString.isEmpty() || !d_->parametros) {
        if (!connectionString.isEmpty()) d_->cadena = connectionString;
        d_->parametros = leeCadenaConexion(d_->cadena);
    }
    ParametrosConexion p = *d_->parametros;
    if (!usuario.isEmpty()) p.usuario = usuario;
    if (!password.isEmpty()) p.password = password;
    abre(p);
}

void Connection::Open(const ParametrosConexion& parametros, const QString& cadena) {
    if (d_->abierta) abierto();
    d_->cadena = cadena;
    d_->parametros = parametros;
    abre(parametros);
}

void Connection::abre(ParametrosConexion p) {
    if (ConnectionTimeout != 15) p.timeoutConexion = ConnectionTimeout;
    d_->proveedor = p.proveedor;
    d_->baseDatos = p.baseDatos;
    d_->errores.Clear();
    if (!d_->instalado) d_->backend = creaBackend(p);
    try {
        d_->backend->abre(p);
        d_->abierta = true;
        d_->aislamientoAplicado = IsolationLevel;
        if (IsolationLevel != 4096) d_->backend->nivelAislamiento(IsolationLevel);
        if (!d_->baseDefecto.isEmpty()) d_->backend->baseDatosPorDefecto(d_->baseDefecto);
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

void Connection::Close() {
    if (!d_->abierta) cerrado();
    d_->abierta = false;
    try {
        // A transaction left open is rolled back as the connection ends.
        if (d_->backend->enTransaccion()) d_->backend->revierteTransaccion();
    } catch (const ErrorBackend&) {
    }
    d_->backend->cierra();
}

int Connection::State() const { return d_->abierta ? Estado::Open : Estado::Closed; }

namespace {
void aplicaAislamiento(Connection& c, Backend& b, long& aplicado) {
    if (c.IsolationLevel == aplicado) return;
    b.nivelAislamiento(c.IsolationLevel);
    aplicado = c.IsolationLevel;
}
} // namespace

void Connection::Execute(const QString& sql, long* registrosAfectados, long) {
    ejecutaTexto(sql, registrosAfectados, false);
}

void Connection::ExecuteLote(const QString& sql, long* registrosAfectados) {
    ejecutaTexto(sql, registrosAfectados, true);
}

void Connection::ejecutaTexto(const QString& sql, long* registrosAfectados, bool lote) {
    if (!d_->abierta) cerrado();
    d_->errores.Clear();
    try {
        aplicaAislamiento(*this, *d_->backend, d_->aislamientoAplicado);
        const Resultado r =
            lote ? d_->backend->ejecutaLote(sql, CommandTimeout) : d_->backend->ejecuta(sql, CommandTimeout);
        if (registrosAfectados) *registrosAfectados = r.registrosAfectados;
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

void Connection::BeginTrans() {
    if (!d_->abierta) cerrado();
    d_->errores.Clear();
    try {
        d_->backend->iniciaTransaccion(CommandTimeout);
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

// Ends the connection's transaction: commits (`confirma`) or rolls back.
// Whether one is open, and how many BeginTrans it holds, is the backend's
// alone (a batch's BEGIN TRAN and COMMIT TRAN count as well); a commit or
// rollback that fails leaves it as the backend holds it.
void Connection::terminaTransaccion(bool confirma) {
    Datos& d = *d_;
    if (!d.abierta) cerrado();
    if (!d.backend->enTransaccion()) lanza(Err::SinTransaccion, QStringLiteral("No hay ninguna transacción activa."));
    d.errores.Clear();
    try {
        if (confirma)
            d.backend->confirmaTransaccion(CommandTimeout);
        else
            d.backend->revierteTransaccion();
    } catch (const ErrorBackend& e) {
        throw d.registra(e);
    }
}

void Connection::CommitTrans() { terminaTransaccion(true); }

void Connection::RollbackTrans() { terminaTransaccion(false); }

bool Connection::EnTransaccion() const {
    return d_->abierta && d_->backend->enTransaccion();
}

Errors& Connection::errors() { return d_->errores; }
const Errors& Connection::errors() const { return d_->errores; }

QString Connection::ConnectionString() const { return d_->cadena; }

void Connection::setConnectionString(const QString& s) {
    if (d_->abierta) abierto();
    d_->cadena = s;
    d_->parametros.reset();
}

QString Connection::DefaultDatabase() const { return d_->baseDefecto.isEmpty() ? d_->baseDatos : d_->baseDefecto; }

void Connection::setDefaultDatabase(const QString& db) {
    d_->baseDefecto = db;
    if (!d_->abierta) return;
    d_->errores.Clear();
    try {
        d_->backend->baseDatosPorDefecto(db);
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

QString Connection::Provider() const {
    return d_->proveedor.isEmpty() ? leeCadenaConexion(d_->cadena).proveedor : d_->proveedor;
}

QString Connection::ArchivoBase() const { return d_->abierta ? d_->backend->archivoBase() : QString(); }

QString Connection::Dialecto() const { return d_->abierta ? d_->backend->dialecto() : QString(); }

QVariant Connection::UltimaIdentidad() const {
    if (!d_->abierta) cerrado();
    try {
        return d_->backend->ultimaIdentidad();
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

QStringList Connection::Tablas() const {
    if (!d_->abierta) cerrado();
    try {
        return d_->backend->tablas();
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

std::vector<InfoColumna> Connection::Columnas(const QString& tabla) const {
    if (!d_->abierta) cerrado();
    try {
        return d_->backend->columnas(tabla);
    } catch (const ErrorBackend& e) {
        throw d_->registra(e);
    }
}

Backend* Connection::backend() const { return d_->backend.get(); }

void Connection::estableceBackend(std::unique_ptr<Backend> b) {
    if (d_->abierta) abierto();
    d_->instalado = b != nullptr;
    d_->backend = std::move(b);
}

// ---------------------------------------------------------------- Recordset

struct Recordset::Datos {
    enum class Modo { Ninguno, Agregando, Editando };
    // Rows kept behind the current one while a forward-only recordset reads
    // its rows as it is walked; past them the rows kept are let go.
    static constexpr size_t kFilasDetras = 1024;

    // Null once the connection object is gone.
    Connection* cnn = nullptr;
    QString fuente;
    int cursor = Cursor::ForwardOnly;
    int bloqueo = Bloqueo::ReadOnly;
    bool abierto = false;
    long afectados = -1;
    std::vector<Field> campos;
    QHash<QString, int> porNombre;  // lower case -> first field of that name
    // Names as callers wrote them -> field (-1: none), so that a name asked
    // on every row is not trimmed and lowered each time.
    QHash<QString, int> porNombreDado;
    // The rows read and kept: row `base` of the result is filas[0].
    datos::Filas filas;
    long base = 0;
    // The rows not read yet, while the recordset reads them as it is walked.
    std::unique_ptr<Flujo> flujo;
    long pos = -1;                  // -1 BOF, total() EOF
    // The current row made values once, when a field of it is first read.
    mutable std::vector<QVariant> actual;
    mutable long posActual = -1;
    mutable bool hayActual = false;
    Modo modo = Modo::Ninguno;
    std::vector<QVariant> buffer;
    std::vector<bool> cambiados;
    // The failure of the query met while its rows were read: a failed query
    // is never a shorter result, so every later read fails the same way.
    std::optional<ErrorAdo> fallo;
    std::vector<ErrorProveedor> registrosFallo;
    // Told of that failure before it is thrown; true runs the query again.
    std::function<bool(const ErrorAdo&)> aviso;
    // The rows taken from the statement so far, for a run again to go on
    // only from the same rows: the rows of the result up to huella.filas().
    Huella huella;

    ~Datos() { desvincula(); }
    void vincula(Connection& c) {
        cnn = &c;
        c.d_->recordsets.push_back(this);
    }
    void desvincula() {
        if (cnn) std::erase(cnn->d_->recordsets, this);
        cnn = nullptr;
    }
    // The connection, open, for what needs the database again.
    Connection::Datos& conexion() const {
        if (!cnn || !cnn->d_->abierta)
            lanza(Err::ConexionCerrada, QStringLiteral("La conexión del recordset está cerrada o ya no existe."));
        return *cnn->d_;
    }
    ErrorAdo registra(const ErrorBackend& e) const { return cnn ? cnn->d_->registra(e) : errorDe(e); }
    void exigeSinFallo() const {
        if (fallo) [[unlikely]]
            lanzaFallo();
    }
    // The failure kept, its records back in the connection's error list.
    [[noreturn]] Q_NEVER_INLINE void lanzaFallo() const {
        if (cnn) {
            cnn->d_->errores.Clear();
            for (const ErrorProveedor& r : registrosFallo) cnn->d_->errores.Agrega(r);
        }
        throw *fallo;
    }
    // A failure of the query while reading its rows: after the notice
    // (which may run it again) it stays with the recordset and is thrown.
    void fallaLectura(const ErrorBackend& e) {
        ErrorAdo error = registra(e);
        if (aviso) {
            if (aviso(error)) return;
            error.Avisado = true;
        }
        fallo = error;
        registrosFallo = e.errores;
        throw error;
    }
    // A failure of the recordset's own that ends the reading for good.
    [[noreturn]] void quedaFallo(long numero, const QString& texto) {
        ErrorProveedor registro;
        registro.Number = numero;
        registro.Description = texto;
        registro.Source = kOrigenAdo;
        registrosFallo = {registro};
        fallo = ErrorAdo(numero, texto, kOrigenAdo);
        lanzaFallo();
    }

    // Rows read so far (every row once the statement has none left).
    long leidas() const { return base + long(filas.size()); }
    bool quedan() const { return flujo && !flujo->terminado(); }
    long total() {
        leeResto();
        return leidas();
    }
    const std::vector<QVariant>& filaActual() const {
        if (!hayActual || posActual != pos) {
            filas.leeFila(size_t(pos - base), actual);
            posActual = pos;
            hayActual = true;
        }
        return actual;
    }
    void olvidaActual() { hayActual = false; }
    bool vacio() const { return !quedan() && leidas() == 0; }
    bool bof() const { return vacio() || pos < 0; }
    // While rows remain the current one is always read (see mueve).
    bool eof() const { return vacio() || (pos >= leidas() && !quedan()); }
    // On a row (neither BOF nor EOF): the current row is always read.
    bool enFila() const { return pos >= 0 && pos < leidas(); }
    void exigeAbierto() const {
        if (!abierto) cerrado();
    }
    // Open, and its query has not failed.
    void exigeLectura() const {
        exigeAbierto();
        exigeSinFallo();
    }
    void exigeActualizable() const {
        if (bloqueo == Bloqueo::ReadOnly)
            lanza(Err::NoActualizable, QStringLiteral("El recordset actual no admite actualizaciones."));
    }

    // Every row the recordset holds into the fingerprint: the one just read
    // and those the backend read ahead into it (before the connection wrote,
    // ended a transaction, ran a script or closed), handed or not yet.
    void tomaHuella() {
        for (long i = std::max(huella.filas() - base, 0L); i < long(filas.size()); ++i)
            huella.agrega(filas, size_t(i));
    }
    // One more row from the statement; false when none is left.
    bool leeUna() {
        for (;;) {
            if (!quedan()) return false;
            try {
                if (!flujo->siguiente()) return false;
                tomaHuella();
                return true;
            } catch (const ErrorBackend& e) {
                fallaLectura(e);
            }
            const long antes = leidas();
            retoma();
            if (leidas() > antes) return true;
        }
    }
    // The query run again after a failure goes on after the last row taken
    // (handed or held), only when its first rows are all the ones taken, in
    // the same order: never rows of two runs one after the other, never a
    // row twice. Read as it is walked, so that a long walk keeps no more
    // rows than before.
    void retoma() {
        if (!cnn || !cnn->d_->abierta)
            quedaFallo(Err::ConexionCerrada,
                       QStringLiteral("La conexión del recordset está cerrada o ya no existe."));
        tomaHuella();
        Connection::Datos& c = *cnn->d_;
        for (;;) {
            Resultado r;
            datos::Filas nuevas;
            Huella otra;
            size_t i = 0;
            try {
                r = c.backend->ejecutaFlujo(fuente, cnn->CommandTimeout);
                nuevas = std::move(r.filas);
                if (r.resto) r.resto->destino(&nuevas);
                while (r.columnas.size() == campos.size() && otra.filas() < huella.filas()) {
                    if (i == nuevas.size()) {
                        nuevas.vacia();
                        i = 0;
                        if (!r.resto || !r.resto->siguiente()) break;
                    }
                    otra.agrega(nuevas, i++);
                }
            } catch (const ErrorBackend& e) {
                fallaLectura(e);
                continue;
            }
            if (r.columnas.size() != campos.size() || !(otra == huella))
                quedaFallo(Err::FilasCambiadas,
                           QStringLiteral("Las filas de la consulta cambiaron mientras se leían: al ejecutarla "
                                          "de nuevo no vinieron las mismas filas en el mismo orden. Vuelva a "
                                          "abrir la consulta."));
            for (; i < nuevas.size(); ++i) filas.copiaFila(nuevas, i);
            tomaHuella();
            flujo = std::move(r.resto);
            if (flujo) flujo->destino(&filas);
            return;
        }
    }
    void leeResto() {
        while (leeUna()) {}
    }
    // Row `p` (a row of the result) among the rows kept: read on up to it,
    // or, when it was let go, every row read again from the statement.
    void alcanza(long p) {
        if (p < 0) return;
        if (p < base) releeTodo();
        while (p >= leidas() && leeUna()) {}
    }
    void releeTodo() {
        Connection::Datos& c = conexion();
        Resultado r;
        for (bool leido = false; !leido;) {
            try {
                r = c.backend->ejecuta(fuente, cnn->CommandTimeout);
                leido = true;
            } catch (const ErrorBackend& e) {
                fallaLectura(e);
            }
        }
        flujo.reset();
        filas = std::move(r.filas);
        base = 0;
        olvidaActual();
    }
    // The position `p`, reading the row there when the recordset reads as
    // it is walked. Moving on by one lets the rows far behind go.
    void mueve(long p) {
        if (p >= leidas() && quedan() && p == pos + 1 && filas.size() >= kFilasDetras) {
            tomaHuella();
            filas.clear();
            base = p;
            olvidaActual();
        }
        alcanza(p);
        pos = std::clamp<long>(p, -1, leidas());
    }
};

Connection::~Connection() {
    if (d_->abierta && d_->backend) {
        try {
            // The rows still unread of its recordsets are read now.
            d_->backend->cierra();
        } catch (...) {
        }
    }
    for (Recordset::Datos* rs : d_->recordsets) rs->cnn = nullptr;
}

void Connection::Execute(const QString& sql, Recordset& resultado, long* registrosAfectados, long options) {
    if (resultado.State() != Estado::Closed) resultado.Close();
    resultado.Open(sql, *this, Cursor::ForwardOnly, Bloqueo::ReadOnly, options);
    if (registrosAfectados) *registrosAfectados = resultado.d_->afectados;
}

Recordset::Recordset() : d_(std::make_unique<Datos>()) {}
Recordset::~Recordset() = default;

void Recordset::Open(const QString& sql, Connection& cnn, int cursorType, int lockType, long) {
    if (d_->abierto) abierto();
    if (cnn.State() != Estado::Open)
        lanza(Err::ConexionInvalida, QStringLiteral("La conexión no se puede usar para realizar esta operación. "
                                                    "Está cerrada o no es válida en este contexto."));
    if (sql.trimmed().isEmpty()) lanza(kSinTexto, QStringLiteral("No se indicó el texto del comando."));
    d_->fallo.reset();
    d_->aviso = nullptr;
    Connection::Datos& c = *cnn.d_;
    c.errores.Clear();
    Resultado r;
    // A forward-only, read-only recordset may read its rows as it is walked.
    const bool flujo = cursorType == Cursor::ForwardOnly && lockType == Bloqueo::ReadOnly;
    try {
        aplicaAislamiento(cnn, *c.backend, c.aislamientoAplicado);
        r = flujo ? c.backend->ejecutaFlujo(sql, cnn.CommandTimeout) : c.backend->ejecuta(sql, cnn.CommandTimeout);
    } catch (const ErrorBackend& e) {
        throw c.registra(e);
    }
    Datos& d = *d_;
    d.desvincula();
    d.fuente = sql;
    d.cursor = cursorType;
    d.bloqueo = lockType;
    d.afectados = r.registrosAfectados;
    d.modo = Datos::Modo::Ninguno;
    d.campos.clear();
    d.porNombre.clear();
    d.porNombreDado.clear();
    // A statement without rows leaves the recordset closed.
    if (!r.tieneFilas()) return;
    d.campos.resize(r.columnas.size());
    for (size_t i = 0; i < r.columnas.size(); ++i) {
        Field& f = d.campos[i];
        f.info_ = std::move(r.columnas[i]);
        f.rs_ = this;
        f.indice_ = int(i);
        const QString clave = f.info_.Name.toLower();
        if (!d.porNombre.contains(clave)) d.porNombre.insert(clave, int(i));
    }
    d.filas = std::move(r.filas);
    d.base = 0;
    d.flujo = std::move(r.resto);
    d.huella = {};
    if (d.flujo) {
        d.flujo->destino(&d.filas);
        d.tomaHuella();
    }
    d.olvidaActual();
    d.pos = d.filas.empty() ? -1 : 0;
    d.abierto = true;
    d.vincula(cnn);
}

void Recordset::Close() {
    d_->exigeAbierto();
    if (d_->modo != Datos::Modo::Ninguno)
        lanza(Err::OperacionNoPermitida, QStringLiteral("No se permite la operación en este contexto."));
    d_->abierto = false;
    d_->desvincula();
    d_->fallo.reset();
    d_->aviso = nullptr;
    d_->flujo.reset();
    d_->campos.clear();
    d_->porNombre.clear();
    d_->porNombreDado.clear();
    d_->filas.clear();
    d_->base = 0;
    d_->olvidaActual();
    d_->actual.clear();
    d_->pos = -1;
}

datos::Filas Recordset::EntregaFilas() {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno)
        lanza(Err::OperacionNoPermitida, QStringLiteral("No se permite la operación en este contexto."));
    if (d_->base > 0) d_->releeTodo();
    d_->leeResto();
    datos::Filas filas = std::move(d_->filas);
    Close();
    return filas;
}

std::unique_ptr<Flujo> Recordset::EntregaFlujo(datos::Filas& leidas) {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno)
        lanza(Err::OperacionNoPermitida, QStringLiteral("No se permite la operación en este contexto."));
    if (d_->base > 0) d_->releeTodo();
    leidas = std::move(d_->filas);
    std::unique_ptr<Flujo> resto = d_->quedan() ? std::move(d_->flujo) : nullptr;
    if (resto) resto->destino(&leidas);
    Close();
    return resto;
}

int Recordset::State() const { return d_->abierto ? Estado::Open : Estado::Closed; }

bool Recordset::BOF() const {
    d_->exigeLectura();
    return d_->bof();
}

bool Recordset::EOF_() const {
    d_->exigeLectura();
    return d_->eof();
}

long Recordset::RecordCount() const {
    d_->exigeLectura();
    return d_->total();
}

long Recordset::AbsolutePosition() const {
    d_->exigeLectura();
    if (d_->vacio()) return -1;
    if (d_->pos < 0) return -2;
    if (d_->eof()) return -3;
    return d_->pos + 1;
}

void Recordset::MoveFirst() {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    if (d_->vacio()) sinRegistro();
    d_->mueve(0);
}

void Recordset::MoveLast() {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    if (d_->vacio()) sinRegistro();
    d_->mueve(d_->total() - 1);
}

void Recordset::MoveNext() {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    if (d_->eof()) sinRegistro();
    d_->mueve(d_->pos + 1);
}

void Recordset::MovePrevious() {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    if (d_->bof()) sinRegistro();
    d_->mueve(d_->pos - 1);
}

void Recordset::Move(long n) {
    d_->exigeLectura();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    if (n == 0) {
        if (d_->bof() || d_->eof()) sinRegistro();
        return;
    }
    if (d_->vacio() || (n < 0 && d_->bof()) || (n > 0 && d_->eof())) sinRegistro();
    d_->mueve(d_->pos + n);
}

int Recordset::FieldCount() const { return int(d_->campos.size()); }

Field& Recordset::Fields(int indice) {
    d_->exigeAbierto();
    if (indice < 0 || indice >= FieldCount()) sinElemento(QString::number(indice));
    return d_->campos[size_t(indice)];
}

Field* Recordset::BuscaCampo(const QString& nombre) {
    if (!d_->abierto) return nullptr;
    auto dado = d_->porNombreDado.constFind(nombre);
    if (dado == d_->porNombreDado.constEnd()) {
        const auto it = d_->porNombre.constFind(nombre.trimmed().toLower());
        if (d_->porNombreDado.size() >= 256) d_->porNombreDado.clear();
        dado = d_->porNombreDado.insert(nombre, it == d_->porNombre.constEnd() ? -1 : *it);
    }
    return *dado < 0 ? nullptr : &d_->campos[size_t(*dado)];
}

Field& Recordset::Fields(const QString& nombre) {
    d_->exigeAbierto();
    Field* f = BuscaCampo(nombre);
    if (!f) sinElemento(nombre);
    return *f;
}

void Recordset::AddNew() {
    d_->exigeAbierto();
    d_->exigeActualizable();
    if (d_->modo != Datos::Modo::Ninguno) Update();
    d_->buffer.assign(d_->campos.size(), QVariant());
    d_->cambiados.assign(d_->campos.size(), false);
    d_->modo = Datos::Modo::Agregando;
}

void Recordset::CancelUpdate() {
    d_->exigeAbierto();
    d_->modo = Datos::Modo::Ninguno;
    d_->buffer.clear();
    d_->cambiados.clear();
}

bool Recordset::Editando() const { return d_->modo != Datos::Modo::Ninguno; }

QString Recordset::columnaEscrita(const Field& f) {
    return f.info_.ColumnaBase.isEmpty() ? f.info_.Name : f.info_.ColumnaBase;
}

// The table to write: the one every column comes from, or the one of "FROM T".
QString Recordset::tablaEscrita() const {
    QString tabla;
    for (const Field& f : d_->campos) {
        if (f.info_.TablaBase.isEmpty()) continue;
        if (tabla.isEmpty()) tabla = f.info_.TablaBase;
        else if (tabla.compare(f.info_.TablaBase, Qt::CaseInsensitive) != 0) { tabla.clear(); break; }
    }
    if (tabla.isEmpty()) tabla = tablaDeSelect(d_->fuente);
    if (tabla.isEmpty())
        lanza(Err::FalloGeneral, QStringLiteral("No hay suficiente información de la tabla base para actualizar."));
    return tabla;
}

QString Recordset::sentenciaAlta(const QString& tabla, std::vector<QVariant>& valores) const {
    const Datos& d = *d_;
    const QString dialecto = d.cnn->d_->backend->dialecto();
    QStringList nombres, marcas;
    for (size_t i = 0; i < d.campos.size(); ++i) {
        if (!d.cambiados[i]) continue;
        nombres << nombreSQL(columnaEscrita(d.campos[i]), dialecto);
        marcas << QStringLiteral("?");
        valores.push_back(d.buffer[i]);
    }
    return nombres.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nombreSQL(tabla, dialecto))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(nombreSQL(tabla, dialecto), nombres.join(QStringLiteral(", ")),
                                        marcas.join(QStringLiteral(", ")));
}

// The key columns among those read: the ones the query marked, or else the
// table's primary key when every column of it was read.
std::vector<size_t> Recordset::clavesDeFila(const QString& tabla) const {
    const Datos& d = *d_;
    std::vector<size_t> claves;
    for (size_t i = 0; i < d.campos.size(); ++i)
        if (d.campos[i].info_.EsClave) claves.push_back(i);
    if (!claves.empty()) return claves;
    Connection::Datos& c = *d.cnn->d_;
    std::vector<InfoColumna> cols;
    try {
        cols = c.backend->columnas(tabla);
    } catch (const ErrorBackend& e) {
        throw c.registra(e);
    }
    bool faltaAlguna = false, hayClave = false;
    for (const InfoColumna& ic : cols) {
        if (!ic.EsClave) continue;
        hayClave = true;
        bool esta = false;
        for (size_t i = 0; i < d.campos.size(); ++i)
            if (columnaEscrita(d.campos[i]).compare(ic.Name, Qt::CaseInsensitive) == 0) {
                claves.push_back(i);
                esta = true;
                break;
            }
        faltaAlguna |= !esta;
    }
    if (!hayClave || faltaAlguna) claves.clear();
    if (claves.empty())
        lanza(Err::FalloGeneral, QStringLiteral("No se puede actualizar la fila: la tabla '%1' no tiene una "
                                                "clave primaria entre las columnas leídas.")
                                     .arg(tabla));
    return claves;
}

// Empty when no field changed.
QString Recordset::sentenciaCambio(const QString& tabla, std::vector<QVariant>& valores) const {
    const Datos& d = *d_;
    const QString dialecto = d.cnn->d_->backend->dialecto();
    QStringList nombres;
    for (size_t i = 0; i < d.campos.size(); ++i) {
        if (!d.cambiados[i]) continue;
        nombres << nombreSQL(columnaEscrita(d.campos[i]), dialecto) + QStringLiteral(" = ?");
        valores.push_back(d.buffer[i]);
    }
    if (nombres.isEmpty()) return {};
    // The row is found by its key, with the values it had when read.
    QStringList condiciones;
    const std::vector<QVariant> original = d.filaActual();
    for (size_t i : clavesDeFila(tabla)) {
        const QString n = nombreSQL(columnaEscrita(d.campos[i]), dialecto);
        if (!original[i].isValid() || original[i].isNull()) {
            condiciones << n + QStringLiteral(" IS NULL");
        } else {
            condiciones << n + QStringLiteral(" = ?");
            valores.push_back(original[i]);
        }
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(nombreSQL(tabla, dialecto), nombres.join(QStringLiteral(", ")), condiciones.join(QStringLiteral(" AND ")));
}

void Recordset::Update() {
    Datos& d = *d_;
    d.exigeAbierto();
    if (d.modo == Datos::Modo::Ninguno) return;
    d.exigeActualizable();
    Connection::Datos& c = d.conexion();
    const QString tabla = tablaEscrita();
    const bool alta = d.modo == Datos::Modo::Agregando;
    std::vector<QVariant> valores;
    const QString sql = alta ? sentenciaAlta(tabla, valores) : sentenciaCambio(tabla, valores);
    if (sql.isEmpty()) {
        CancelUpdate();
        return;
    }

    c.errores.Clear();
    Resultado r;
    try {
        r = c.backend->ejecutaConValores(sql, valores, d.cnn->CommandTimeout);
    } catch (const ErrorBackend& e) {
        throw c.registra(e);  // the edit stays pending: CancelUpdate drops it
    }
    if (alta) {
        for (size_t i = 0; i < d.campos.size(); ++i)
            if (d.campos[i].info_.AutoIncremento && !d.cambiados[i]) {
                try {
                    d.buffer[i] = c.backend->ultimaIdentidad();
                } catch (const ErrorBackend&) {
                }
            }
        d.filas.push_back(d.buffer);
        d.olvidaActual();
        d.pos = d.total() - 1;
    } else {
        if (r.registrosAfectados == 0)
            lanza(Err::FilaNoEncontrada, QStringLiteral("No se encuentra la fila para actualizar. Algunos valores "
                                                        "pueden haber cambiado desde la última lectura."));
        d.filas.reemplaza(size_t(d.pos), d.buffer);
        d.olvidaActual();
    }
    d.modo = Datos::Modo::Ninguno;
    d.buffer.clear();
    d.cambiados.clear();
}

const QString& Recordset::Source() const { return d_->fuente; }

Connection* Recordset::ActiveConnection() const { return d_->abierto ? d_->cnn : nullptr; }

void Recordset::AvisoDeFalla(std::function<bool(const ErrorAdo&)> aviso) { d_->aviso = std::move(aviso); }

// ---------------------------------------------------------------- Field

QVariant Field::Value() const {
    const Recordset::Datos& d = *rs_->d_;
    d.exigeLectura();
    if (d.modo != Recordset::Datos::Modo::Ninguno) return d.buffer[size_t(indice_)];
    if (!d.enFila()) sinRegistro();
    const std::vector<QVariant>& fila = d.filaActual();
    return size_t(indice_) < fila.size() ? fila[size_t(indice_)] : QVariant();
}

long Field::ActualSize() const {
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return long(v.toString().size());
    if (v.typeId() == QMetaType::QByteArray) return long(v.toByteArray().size());
    return info_.DefinedSize;
}

void Field::setValue(const QVariant& v) {
    Recordset::Datos& d = *rs_->d_;
    d.exigeAbierto();
    d.exigeActualizable();
    if (d.modo == Recordset::Datos::Modo::Ninguno) {
        if (!d.enFila()) sinRegistro();
        d.buffer = d.filaActual();
        d.cambiados.assign(d.campos.size(), false);
        d.modo = Recordset::Datos::Modo::Editando;
    }
    const auto valor = valorParaColumna(v, info_, formaRegional());
    if (!valor)
        lanza(Err::ValorNoValido,
              QStringLiteral("El valor '%1' no es válido para la columna '%2'.").arg(v.toString(), info_.Name));
    d.buffer[size_t(indice_)] = *valor;
    d.cambiados[size_t(indice_)] = true;
}

} // namespace ado
