/*
 * Stores rows of QVariant cells as a compact byte stream in one growable block, keeping each row's
 * starting offset in a 32-bit vector that switches to 64 bits when offsets outgrow 32 bits. A row
 * is a varint cell count followed by its cells; each cell is a one-byte Tipo tag and then either a
 * fixed-size payload or a varint length and bytes. Values with no compact form are kept in otros_,
 * and the cell stores their index. Rewriting a row appends new bytes and moves its start, so
 * vuelca compacts through copiaFila before writing the block that carga reads back.
 */
#include "platform/Filas.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <stdexcept>

namespace datos {

namespace {

// buscaCelda returns this for a row or column out of range; callers turn it into an empty QVariant
// or Celda.
constexpr size_t kNinguna = std::numeric_limits<size_t>::max();

// Cells sit at arbitrary byte offsets, so values are copied out with memcpy rather than read
// through a cast pointer.
template <typename T>
T leeFijo(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A text whose UTF-8 form reads back as the same text: no surrogate left
// without its pair.
bool textoReversible(const QString& s) {
    const qsizetype n = s.size();
    const QChar* c = s.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (!c[i].isSurrogate()) continue;
        // A high surrogate followed by a low one is a pair and is skipped as a unit. Any lone
        // surrogate fails, and valor then keeps the QString whole in otros_.
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Only these specs become 18-byte Fecha cells. An invalid or zone-based QDateTime goes to otros_,
// because spec, offset, day and milliseconds would not rebuild it.
bool fechaCompacta(const QDateTime& f) {
    if (!f.isValid()) return false;
    const Qt::TimeSpec spec = f.timeSpec();
    return spec == Qt::LocalTime || spec == Qt::UTC || spec == Qt::OffsetFromUTC;
}

} // namespace

// Only the n_ used bytes are copied, so the copy's capacity equals the source's size, not its
// capacity.
Filas::Bloque::Bloque(const Bloque& o) {
    if (!o.n_) return;
    reserve(o.n_);
    std::memcpy(p_, o.p_, o.n_);
    n_ = o.n_;
}

Filas::Bloque::Bloque(Bloque&& o) noexcept
    : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)), cap_(std::exchange(o.cap_, 0)) {}

// The argument is taken by value: it is copy- or move-constructed, swapped in, and the old buffer
// is freed when o is destroyed.
Filas::Bloque& Filas::Bloque::operator=(Bloque o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(cap_, o.cap_);
    return *this;
}

Filas::Bloque::~Bloque() { std::free(p_); }

void Filas::Bloque::reserve(size_t n) {
    if (n <= cap_) return;
    // realloc keeps the existing bytes. On failure p_ still owns the old buffer, so nothing is
    // lost before the throw.
    char* p = static_cast<char*>(std::realloc(p_, n));
    if (!p) throw std::bad_alloc();
    p_ = p;
    cap_ = n;
}

void Filas::Bloque::crece(size_t n) {
    // Capacity at least doubles, with a 4096 minimum, so appends are amortised. With cap_ 4096 and
    // n_ 4000, a request for 200 gives max(4200, 8192, 4096) = 8192.
    if (n > std::numeric_limits<size_t>::max() / 2 - n_) throw std::bad_alloc();
    reserve(std::max({n_ + n, cap_ * 2, size_t(4096)}));
}

// Keeps the buffer for refilling; libera below gives the memory back.
void Filas::Bloque::vacia() { n_ = 0; }

void Filas::Bloque::libera() {
    std::free(std::exchange(p_, nullptr));
    n_ = cap_ = 0;
}

// Swapping with empty vectors releases their memory, which vacia keeps so it can be reused.
void Filas::clear() {
    bytes_.libera();
    std::vector<std::uint32_t>().swap(inicios_);
    std::vector<std::uint64_t>().swap(iniciosLargos_);
    largos_ = reescritas_ = false;
    otros_.clear();
}

void Filas::vacia() {
    bytes_.vacia();
    inicios_.clear();
    iniciosLargos_.clear();
    largos_ = reescritas_ = false;
    otros_.clear();
}

void Filas::escribe(const void* p, size_t n) { std::memcpy(bytes_.agrega(n), p, n); }

// Writes 7 bits per byte, lowest first, with the high bit set while more bytes follow. For
// example, 300 is written as 0xAC 0x02, and a 64-bit value needs at most 10 bytes.
void Filas::escribeLargo(std::uint64_t n) {
    char buf[10];
    int k = 0;
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        buf[k++] = char(b);
    } while (n);
    escribe(buf, size_t(k));
}

// Leaves pos on the byte after the length's last byte, ready for the payload.
std::uint64_t Filas::leeLargo(size_t& pos) const {
    std::uint64_t n = 0;
    int desplazamiento = 0;
    for (;;) {
        const auto b = std::uint8_t(bytes_[pos++]);
        n |= std::uint64_t(b & 0x7F) << desplazamiento;
        if (!(b & 0x80)) return n;
        desplazamiento += 7;
    }
}

void Filas::anotaInicio(size_t f, size_t pos) {
    // Once any start passes 32 bits, all starts move to 64-bit storage, and they stay there until
    // clear or vacia.
    if (!largos_ && pos > std::numeric_limits<std::uint32_t>::max()) {
        iniciosLargos_.assign(inicios_.begin(), inicios_.end());
        std::vector<std::uint32_t>().swap(inicios_);
        largos_ = true;
    }
    if (largos_) {
        // f equal to the row count appends a new row; a smaller f redirects an existing row to its
        // rewritten bytes.
        if (f == iniciosLargos_.size()) iniciosLargos_.push_back(pos);
        else iniciosLargos_[f] = pos;
    } else {
        if (f == inicios_.size()) inicios_.push_back(std::uint32_t(pos));
        else inicios_[f] = std::uint32_t(pos);
    }
}

void Filas::empiezaFila(int celdas) {
    anotaInicio(size(), bytes_.size());
    // A negative count is stored as 0.
    escribeLargo(std::uint64_t(std::max(celdas, 0)));
}

void Filas::nulo() { bytes_.push_back(char(Tipo::Nulo)); }

void Filas::entero(qint64 v) {
    char* p = bytes_.agrega(1 + sizeof v);
    p[0] = char(Tipo::Entero);
    std::memcpy(p + 1, &v, sizeof v);
}

void Filas::real(double v) {
    char* p = bytes_.agrega(1 + sizeof v);
    p[0] = char(Tipo::Real);
    std::memcpy(p + 1, &v, sizeof v);
}

void Filas::textoUtf8(const char* utf8, qsizetype largo) {
    // A null pointer becomes a null QString through valor, which files it under Otro so null stays
    // distinct from empty.
    if (!utf8) return valor(QVariant(QString()));   // a null text stays null
    // Under 0x80 a single byte is exactly the varint form of the length, so readers decode both
    // branches with leeLargo.
    if (largo >= 0 && largo < 0x80) {   // its length in one byte
        char* p = bytes_.agrega(2 + size_t(largo));
        p[0] = char(Tipo::Texto);
        p[1] = char(largo);
        std::memcpy(p + 2, utf8, size_t(largo));
        return;
    }
    bytes_.push_back(char(Tipo::Texto));
    escribeLargo(std::uint64_t(std::max<qsizetype>(largo, 0)));
    escribe(utf8, size_t(std::max<qsizetype>(largo, 0)));
}

void Filas::logico(bool v) {
    char* p = bytes_.agrega(2);
    p[0] = char(Tipo::Logico);
    p[1] = v ? 1 : 0;
}

void Filas::binario(const char* b, qsizetype largo) {
    // A null pointer keeps a null QByteArray in otros_, apart from an empty one.
    if (!b) return valor(QVariant(QByteArray()));
    bytes_.push_back(char(Tipo::Binario));
    escribeLargo(std::uint64_t(std::max<qsizetype>(largo, 0)));
    escribe(b, size_t(std::max<qsizetype>(largo, 0)));
}

void Filas::fecha(const QDateTime& f) {
    if (!fechaCompacta(f)) return valor(QVariant(f));
    const auto spec = std::uint8_t(f.timeSpec());
    // The offset is meaningful only for OffsetFromUTC; LocalTime and UTC store 0.
    const std::int32_t desplazamiento = f.timeSpec() == Qt::OffsetFromUTC ? f.offsetFromUtc() : 0;
    escribeFecha(spec, desplazamiento, f.date().toJulianDay(), f.time().msecsSinceStartOfDay());
}

void Filas::fechaFija(qint64 dia, int ms, int desplazamiento) {
    // An offset of 0 is UTC, as QDateTime makes it.
    if (desplazamiento == 0) return escribeFecha(std::uint8_t(Qt::UTC), 0, dia, ms);
    escribeFecha(std::uint8_t(Qt::OffsetFromUTC), desplazamiento, dia, ms);
}

// Layout: tag, spec byte, 4-byte offset, 8-byte Julian day, 4-byte milliseconds, 18 bytes in all;
// saltaCelda skips 17 after the tag.
void Filas::escribeFecha(std::uint8_t spec, std::int32_t desplazamiento, std::int64_t dia, std::int32_t ms) {
    char* p = bytes_.agrega(18);
    p[0] = char(Tipo::Fecha);
    p[1] = char(spec);
    std::memcpy(p + 2, &desplazamiento, 4);
    std::memcpy(p + 6, &dia, 8);
    std::memcpy(p + 14, &ms, 4);
}

void Filas::valor(const QVariant& v) {
    if (!v.isValid()) return nulo();
    switch (v.typeId()) {
    case QMetaType::LongLong: return entero(v.toLongLong());
    case QMetaType::Double: return real(v.toDouble());
    case QMetaType::Bool: return logico(v.toBool());
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull() || !textoReversible(s)) break;
        const QByteArray u = s.toUtf8();
        return textoUtf8(u.constData(), u.size());
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        if (b.isNull()) break;
        return binario(b.constData(), b.size());
    }
    case QMetaType::QDateTime: {
        const QDateTime& f = *static_cast<const QDateTime*>(v.constData());
        if (!fechaCompacta(f)) break;
        return fecha(f);
    }
    default: break;
    }
    // Any type without a compact form, or a value rejected above, is stored by its index into
    // otros_.
    bytes_.push_back(char(Tipo::Otro));
    const auto indice = std::uint64_t(otros_.size());
    otros_.push_back(v);
    escribeLargo(indice);
}

void Filas::push_back(const std::vector<QVariant>& fila) {
    empiezaFila(int(fila.size()));
    for (const QVariant& v : fila) valor(v);
}

// The new cells are appended at the end and the row's start points at them. The old bytes stay in
// the block unreachable, and reescritas_ records that rows are no longer contiguous.
void Filas::reemplaza(size_t f, const std::vector<QVariant>& valores) {
    const size_t inicio = bytes_.size();
    escribeLargo(valores.size());
    for (const QVariant& v : valores) valor(v);
    anotaInicio(f, inicio);
    reescritas_ = true;
}

void Filas::fija(size_t f, int columna, const QVariant& v) {
    if (columna < 0) return;
    std::vector<QVariant> valores = fila(f);
    // Setting column 5 of a 3-cell row gives 6 cells, with cells 3 and 4 filled by invalid
    // QVariants that are stored as Nulo.
    if (size_t(columna) >= valores.size()) valores.resize(size_t(columna) + 1);
    valores[size_t(columna)] = v;
    reemplaza(f, valores);
}

void Filas::copiaFila(const Filas& de, size_t f) {
    size_t pos = de.inicio(f);
    const size_t desde = pos;
    const std::uint64_t n = de.leeLargo(pos);
    for (std::uint64_t i = 0; i < n; ++i) {
        // Otro indices refer to de.otros_, so such a row is rebuilt value by value, adding its
        // values to this object's otros_.
        if (Tipo(de.bytes_[pos]) == Tipo::Otro) return push_back(de.fila(f));
        pos = de.saltaCelda(pos);
    }
    // Without Otro cells, the row's bytes are self-contained and are copied as they stand.
    anotaInicio(size(), bytes_.size());
    escribe(de.bytes_.data() + desde, pos - desde);
}

void Filas::anexa(Filas&& otras) {
    // An empty target takes the other's storage whole; otherwise rows are copied one by one. otras
    // is cleared either way.
    if (empty()) {
        *this = std::move(otras);
    } else {
        for (size_t f = 0; f < otras.size(); ++f) copiaFila(otras, f);
    }
    otras.clear();
}

// A block: the count of rows and of bytes, where each row starts (4 bytes
// a row), then the bytes.
bool Filas::vuelca(QByteArray& destino) const {
    // Values in otros_ live outside the bytes, so they cannot be written into the block.
    if (!otros_.empty()) return false;
    // The rows lie one after the other unless one was written again, and
    // start within 32 bits unless the bytes outgrew them; else a copy puts
    // them so.
    if (reescritas_ || largos_) {
        Filas copia;
        for (size_t f = 0; f < size(); ++f) copia.copiaFila(*this, f);
        // The copy holds its rows contiguously; if its offsets still need 64 bits, the block form
        // cannot hold them and the result is false.
        return !copia.largos_ && copia.vuelca(destino);
    }
    // Both counts are 8-byte values in the machine's byte order, followed by 4-byte starts, as
    // carga reads them.
    const std::uint64_t cabecera[2] = {std::uint64_t(size()), std::uint64_t(bytes_.size())};
    destino.append(reinterpret_cast<const char*>(cabecera), sizeof cabecera);
    destino.append(reinterpret_cast<const char*>(inicios_.data()), qsizetype(4 * inicios_.size()));
    destino.append(bytes_.data(), qsizetype(bytes_.size()));
    return true;
}

bool Filas::carga(const char* datos, size_t largo) {
    vacia();
    std::uint64_t filas = 0, bytes = 0;
    if (largo < 16) return false;
    std::memcpy(&filas, datos, 8);
    std::memcpy(&bytes, datos + 8, 8);
    // The byte count must match the rest exactly. Two rows with 30 bytes of cells need largo = 16
    // + 8 + 30 = 54.
    if (filas > (largo - 16) / 4 || bytes != largo - 16 - 4 * filas) return false;
    const char* p = datos + 16;
    inicios_.resize(size_t(filas));
    std::uint32_t anterior = 0;
    for (size_t f = 0; f < filas; ++f) {
        std::memcpy(&inicios_[f], p + 4 * f, 4);
        // Starts must not decrease and must lie inside the bytes; otherwise everything is emptied
        // and the load fails.
        if (inicios_[f] < anterior || inicios_[f] >= bytes) {
            vacia();
            return false;
        }
        anterior = inicios_[f];
    }
    if (bytes) std::memcpy(bytes_.agrega(size_t(bytes)), p + 4 * filas, size_t(bytes));
    return true;
}

size_t Filas::saltaCelda(size_t pos) const {
    const auto tipo = Tipo(bytes_[pos++]);
    switch (tipo) {
    case Tipo::Nulo: return pos;
    case Tipo::Entero:
    case Tipo::Real: return pos + 8;
    case Tipo::Logico: return pos + 1;
    case Tipo::Fecha: return pos + 17;
    case Tipo::Texto:
    case Tipo::Binario: {
        const std::uint64_t n = leeLargo(pos);
        return pos + size_t(n);
    }
    // Only the varint index is skipped; the value itself lives in otros_.
    case Tipo::Otro: leeLargo(pos); return pos;
    }
    return pos;
}

size_t Filas::buscaCelda(size_t f, int columna) const {
    if (f >= size() || columna < 0) return kNinguna;
    size_t pos = inicio(f);
    const std::uint64_t n = leeLargo(pos);
    if (std::uint64_t(columna) >= n) return kNinguna;
    // Cells have varying lengths, so reaching column n takes n skips from the row start.
    for (int i = 0; i < columna; ++i) pos = saltaCelda(pos);
    return pos;
}

int Filas::celdas(size_t f) const {
    if (f >= size()) return 0;
    size_t pos = inicio(f);
    return int(leeLargo(pos));
}

Filas::Celda Filas::leeCelda(size_t pos) const {
    Celda c;
    c.tipo = Tipo(bytes_[pos++]);
    switch (c.tipo) {
    case Tipo::Nulo: break;
    case Tipo::Entero: c.entero = leeFijo<qint64>(bytes_.data() + pos); break;
    case Tipo::Real: c.real = leeFijo<double>(bytes_.data() + pos); break;
    // A Logico's value is returned in entero as 0 or 1.
    case Tipo::Logico: c.entero = bytes_[pos] ? 1 : 0; break;
    case Tipo::Texto:
    case Tipo::Binario:
        c.largo = qsizetype(leeLargo(pos));
        // The pointer points into the block, and any later append may realloc and move it.
        c.bytes = bytes_.data() + pos;
        break;
    case Tipo::Fecha:
    // Only the tag is filled for these types; variante rebuilds their values.
    case Tipo::Otro: break;
    }
    return c;
}

QVariant Filas::variante(size_t pos) const {
    const auto tipo = Tipo(bytes_[pos]);
    switch (tipo) {
    case Tipo::Nulo: return QVariant();
    case Tipo::Entero: return QVariant(qlonglong(leeFijo<qint64>(bytes_.data() + pos + 1)));
    case Tipo::Real: return QVariant(leeFijo<double>(bytes_.data() + pos + 1));
    case Tipo::Logico: return QVariant(bytes_[pos + 1] != 0);
    case Tipo::Texto: {
        ++pos;
        const auto n = qsizetype(leeLargo(pos));
        return QVariant(QString::fromUtf8(bytes_.data() + pos, n));
    }
    case Tipo::Binario: {
        ++pos;
        const auto n = qsizetype(leeLargo(pos));
        return QVariant(QByteArray(bytes_.data() + pos, n));
    }
    case Tipo::Fecha: {
        const char* p = bytes_.data() + pos + 1;
        const auto spec = Qt::TimeSpec(std::uint8_t(p[0]));
        const auto desplazamiento = leeFijo<std::int32_t>(p + 1);
        const QDate dia = QDate::fromJulianDay(leeFijo<std::int64_t>(p + 5));
        const QTime hora = QTime::fromMSecsSinceStartOfDay(leeFijo<std::int32_t>(p + 13));
        // Only OffsetFromUTC carries the stored offset; LocalTime and UTC rebuild from spec alone.
        if (spec == Qt::OffsetFromUTC) return QVariant(QDateTime(dia, hora, spec, desplazamiento));
        return QVariant(QDateTime(dia, hora, spec));
    }
    case Tipo::Otro: {
        ++pos;
        return otros_[size_t(leeLargo(pos))];
    }
    }
    return QVariant();
}

QVariant Filas::valor(size_t f, int columna) const {
    const size_t pos = buscaCelda(f, columna);
    return pos == kNinguna ? QVariant() : variante(pos);
}

std::string_view Filas::bytesFila(size_t f, bool* conApartes) const {
    if (conApartes) *conApartes = false;
    if (f >= size()) return {};
    const size_t desde = inicio(f);
    // Rows never written again lie one after the other: each ends where the
    // next one starts, the last one at the end of the bytes.
    if (!reescritas_ && otros_.empty())
        return {bytes_.data() + desde, (f + 1 < size() ? inicio(f + 1) : bytes_.size()) - desde};
    size_t pos = desde;
    const std::uint64_t n = leeLargo(pos);
    for (std::uint64_t i = 0; i < n; ++i) {
        // conApartes reports that some values live in otros_, not in the returned bytes.
        if (conApartes && Tipo(bytes_[pos]) == Tipo::Otro) *conApartes = true;
        pos = saltaCelda(pos);
    }
    return {bytes_.data() + desde, pos - desde};
}

Filas::Celda Filas::celda(size_t f, int columna) const {
    const size_t pos = buscaCelda(f, columna);
    return pos == kNinguna ? Celda() : leeCelda(pos);
}

size_t Filas::leeEn(size_t pos, QVariant& destino) const {
    if (Tipo(bytes_[pos]) == Tipo::Texto && destino.typeId() == QMetaType::QString) {
        // The text of the row read before, no longer shared, takes this one
        // in place when it is plain ASCII and fits.
        auto& s = *static_cast<QString*>(destino.data());
        size_t p = pos + 1;
        const auto n = qsizetype(leeLargo(p));
        const char* u = bytes_.data() + p;
        // isDetached means no other QString shares the buffer, so writing into it changes no other
        // value.
        if (!s.isNull() && s.isDetached() && s.capacity() >= n) {
            qsizetype k = 0;
            while (k < n && static_cast<signed char>(u[k]) >= 0) ++k;
            if (k == n) {
                s.resize(n);
                QChar* c = s.data();
                for (qsizetype i = 0; i < n; ++i) c[i] = QChar(char16_t(u[i]));
                return p + size_t(n);
            }
        }
    }
    destino = variante(pos);
    return saltaCelda(pos);
}

void Filas::leeFila(size_t f, std::vector<QVariant>& destino) const {
    if (f >= size()) {
        destino.clear();
        return;
    }
    size_t pos = inicio(f);
    const auto n = size_t(leeLargo(pos));
    // resize keeps the existing QVariants, so leeEn can reuse the text buffers of the row read
    // before.
    destino.resize(n);
    for (size_t i = 0; i < n; ++i) pos = leeEn(pos, destino[i]);
}

std::vector<QVariant> Filas::fila(size_t f) const {
    std::vector<QVariant> r;
    leeFila(f, r);
    return r;
}

const std::vector<QVariant> Filas::at(size_t f) const {
    // Unlike fila, which returns an empty row, an out-of-range index throws here.
    if (f >= size()) throw std::out_of_range("Filas::at");
    return fila(f);
}

} // namespace datos
