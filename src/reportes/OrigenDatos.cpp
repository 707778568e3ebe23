/*
 * Comparison of texts and values for selection and sorting, plus the default query plumbing of a
 * data source. Two texts are compared after dropping trailing spaces, one UTF-16 unit at a time
 * after folding with pliega. Base letters decide first, and the first accent difference is kept
 * only as a tie-breaker. UTF-8 bytes are decoded on the fly into the same units, so both entry
 * points share one comparison loop. comparaValores chooses a numeric, date or text comparison from
 * the two values' types. consultaLeida wraps a table already read in a reader that hands over
 * every row at the first read.
 */
#include "reportes/OrigenDatos.h"

#include "platform/Colacion.h"
#include "platform/Fechas.h"
#include "reportes/MotorErrores.h"

#include <QDate>
#include <QStringView>
#include <array>
#include <limits>
#include <utility>

namespace reportes {

namespace {

// Only U+0020 counts; tabs and other blanks stay and take part in the comparison.
QStringView sinBlancosFinales(QStringView t) {
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    return t;
}

bool esEntero(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    // Booleans count as integers, so true is the whole number 1 in numeric comparisons.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QDateTime comoFechaHora(const QVariant& v) {
    // A date becomes midnight of that day so it can be compared with date-times.
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

using colacion::letraBase;
using colacion::pliega;

} // namespace

namespace {

// The UTF-16 units of a text, one after the other: of a QString as they
// are, of UTF-8 bytes as QString::fromUtf8 would make them.
struct UnidadesUtf16 {
    QStringView t;
    qsizetype i = 0;
    bool hay() const { return i < t.size(); }
    char16_t siguiente() { return t[i++].unicode(); }
};

struct UnidadesUtf8 {
    const unsigned char* p;
    const unsigned char* fin;
    char16_t pendiente = 0;   // the low half of a pair still to give
    bool hay() const { return pendiente || p < fin; }
    char16_t siguiente() {
        // Returns the low half of a pair decoded on the previous call.
        if (pendiente) return std::exchange(pendiente, char16_t(0));
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            return b;
        }
        // A longer sequence; a malformed one gives U+FFFD and skips a byte,
        // as the library's decoder does.
        const int n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        // Keeps the payload bits of the lead byte: 3 bits for four bytes, 4 for three, 5 for two.
        char32_t c = n == 4 ? (b & 0x07) : n == 3 ? (b & 0x0F) : (b & 0x1F);
        // Rejects continuation bytes and C0/C1 used as a lead, leads from F5 up, and sequences cut
        // short by the end of the text.
        bool bien = n > 0 && b < 0xF5 && fin - p >= n;
        for (int k = 1; bien && k < n; ++k) {
            bien = (p[k] & 0xC0) == 0x80;
            c = (c << 6) | (p[k] & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, code points above U+10FFFF and encoded
        // surrogates; overlong two-byte forms were already excluded by the C2 threshold.
        bien = bien && !(n == 3 && c < 0x800) && !(n == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
               !(c >= 0xD800 && c <= 0xDFFF);
        if (!bien) {
            // Skips only the lead byte; each continuation byte after it then yields its own
            // U+FFFD.
            ++p;
            return 0xFFFD;
        }
        p += n;
        if (c < 0x10000) return char16_t(c);
        // For U+1F600 this returns D83D now and DE00 on the next call.
        pendiente = QChar::lowSurrogate(c);
        return QChar::highSurrogate(c);
    }
};

template <typename A, typename B>
int comparaUnidades(A x, B y) {
    int secundaria = 0;
    while (x.hay() && y.hay()) {
        // Compares single UTF-16 units, so both halves of a surrogate pair are compared
        // separately.
        const char32_t cx = pliega(x.siguiente()), cy = pliega(y.siguiente());
        if (cx == cy) continue;
        const char32_t bx = letraBase(cx), by = letraBase(cy);
        // The first difference in base letter decides at once, wherever an accent difference came
        // before it.
        if (bx != by) return bx < by ? -1 : 1;
        // Remembers only the first accent difference, e.g. the "Á" of "Álvarez" against "Alvarez".
        if (!secundaria) secundaria = cx < cy ? -1 : 1;
    }
    // When one text is a prefix of the other, the longer one sorts after, even if an accent
    // difference was found earlier.
    if (x.hay()) return 1;
    if (y.hay()) return -1;
    return secundaria;
}

qsizetype sinBlancosUtf8(const char* t, qsizetype n) {
    while (n > 0 && t[n - 1] == ' ') --n;
    return n;
}

} // namespace

int comparaTextos(const QString& a, const QString& b) {
    return comparaUnidades(UnidadesUtf16{sinBlancosFinales(a)}, UnidadesUtf16{sinBlancosFinales(b)});
}

int comparaTextosUtf8(const char* a, qsizetype largoA, const char* b, qsizetype largoB) {
    largoA = sinBlancosUtf8(a, largoA);
    largoB = sinBlancosUtf8(b, largoB);
    // Read as unsigned so bytes from 0x80 up take the multi-byte branch of the decoder.
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    return comparaUnidades(UnidadesUtf8{pa, pa + largoA}, UnidadesUtf8{pb, pb + largoB});
}

namespace {

// The rows of a whole result, handed over at the first read.
class LectorTabla final : public LectorFilas {
public:
    explicit LectorTabla(datos::Filas filas) : filas_(std::move(filas)) {}
    bool lee(datos::Filas& destino) override {
        // An empty table returns false at the first read, so nothing empty is ever appended.
        if (entregadas_ || filas_.empty()) return false;
        entregadas_ = true;
        destino.anexa(std::move(filas_));
        return true;
    }

private:
    datos::Filas filas_;
    bool entregadas_ = false;
};

} // namespace

ConsultaAbierta OrigenDatosReporte::abreConsulta(const QString& sql) { return consultaLeida(consulta(sql)); }

ConsultaAbierta consultaLeida(TablaDatos t) {
    ConsultaAbierta c;
    c.columnas = std::move(t.columnas);
    c.lector = std::make_unique<LectorTabla>(std::move(t.filas));
    c.clases = std::move(t.clases);
    return c;
}

// Always raises 20504; a source that accepts bound values must override it.
TablaDatos OrigenDatosReporte::consultaConValores(const QString&, const std::vector<QVariant>&) {
    lanzaErrorReporte(NumeroErrorReporte::SinOrigenDatos,
                      QStringLiteral("El origen de datos de los reportes no admite valores en la consulta."));
}

QString textoSinBlancosFinales(const QString& texto) {
    // Without a trailing blank the text is returned as it came.
    if (!texto.endsWith(u' ')) return texto;
    return sinBlancosFinales(texto).toString();
}

bool esNumero(const QVariant& v) {
    if (esEntero(v)) return true;
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

numeros::Numero numeroDe(const QVariant& v) {
    // Above the qint64 range, toLongLong would not keep the value, so it is taken as a double
    // (2^63 becomes about 9.22e18).
    if (v.metaType().id() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return numeros::Numero::deReal(v.toDouble());
    if (esEntero(v)) return numeros::Numero::deEntero(v.toLongLong());
    return numeros::Numero::deReal(v.toDouble());
}

bool esFecha(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

std::optional<int> comparaValores(const QVariant& a, const QVariant& b) {
    // A Null on either side is not ordered; the caller decides what that means.
    if (a.isNull() || b.isNull()) return std::nullopt;
    // Two texts (the common case of a selection): compared in place.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return comparaTextos(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
    const bool na = esNumero(a), nb = esNumero(b);
    if (na && nb) return numeros::compara(numeroDe(a), numeroDe(b));
    // With one number and one other value, the other is read by leeNumero unless it is a date, so
    // 10 and "10" compare by value when the text reads as a number.
    if (na || nb) {
        const QVariant& texto = na ? b : a;
        if (!esFecha(texto)) {
            if (auto n = numeros::leeNumero(texto.toString()))
                return na ? numeros::compara(numeroDe(a), *n) : numeros::compara(*n, numeroDe(b));
        }
        // A text that does not read as a number falls back to a text comparison with the number's
        // text.
        return comparaTextos(a.toString(), b.toString());
    }
    const bool fa = esFecha(a), fb = esFecha(b);
    if (fa || fb) {
        // A text that leeFecha cannot read gives an invalid QDateTime, which sends the pair on to
        // the text comparison.
        const QDateTime x = fa ? comoFechaHora(a) : fechas::leeFecha(a.toString()).value_or(QDateTime());
        const QDateTime y = fb ? comoFechaHora(b) : fechas::leeFecha(b.toString()).value_or(QDateTime());
        if (x.isValid() && y.isValid()) return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Reached by any other pair, such as two texts held in different types or a date against an
    // unreadable text.
    return comparaTextos(a.toString(), b.toString());
}

} // namespace reportes
