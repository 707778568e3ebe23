#include "platform/Numeros.h"

#include "platform/Sistema.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <limits>

namespace numeros {

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of a whole part, `negativo` for its sign; false when they do
// not fit in 64 bits.
bool enteroDe(const char* digitos, qsizetype n, bool negativo, qint64& valor) {
    // Accumulated as a negative number, whose range holds the smallest one.
    qint64 v = 0;
    constexpr qint64 minimo = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digitos[i] - '0';
        if (v < (minimo + d) / 10) return false;
        v = v * 10 - d;
    }
    if (!negativo && v == minimo) return false;
    valor = negativo ? v : -v;
    return true;
}

} // namespace

Forma formaRegional() {
    const Regional& r = regional();
    return {r.separadorDecimal(), r.separadorMiles()};
}

std::optional<Numero> leeNumero(QStringView texto, const Forma& forma, Escritura* escritura) {
    const QStringView t = texto.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool negativo = false, conSigno = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        conSigno = true;
        negativo = t[i++] == u'-';
    }
    // The number as the C library reads it: sign, digits, "." and decimals.
    QVarLengthArray<char, 64> c;
    if (negativo) c.append('-');
    const qsizetype inicioEntero = c.size();

    // The whole part: digits alone, or grouped by the thousands separator.
    const bool agrupa = forma.miles != forma.decimal;
    qsizetype enGrupo = 0;    // digits since the start or the last separator
    bool agrupado = false;    // a thousands separator was seen
    for (; i < n; ++i) {
        const QChar ch = t[i];
        if (esDigito(ch)) {
            c.append(char(ch.unicode()));
            ++enGrupo;
            if (agrupado && enGrupo > 3) return std::nullopt;
        } else if (agrupa && ch == forma.miles) {
            // The first group one to three digits, every later one three;
            // a whole part that begins with 0 takes no groups ("0.500" is
            // no number where "." groups thousands).
            if (agrupado ? enGrupo != 3 : (enGrupo < 1 || enGrupo > 3 || c[inicioEntero] == '0')) return std::nullopt;
            agrupado = true;
            enGrupo = 0;
        } else {
            break;
        }
    }
    if (agrupado && enGrupo != 3) return std::nullopt;
    const qsizetype digitosEnteros = c.size() - inicioEntero;

    bool conDecimales = false;
    qsizetype antesDecimales = c.size();
    if (i < n && t[i] == forma.decimal) {
        ++i;
        if (digitosEnteros == 0) c.append('0');
        c.append('.');
        antesDecimales = c.size();
        for (; i < n && esDigito(t[i]); ++i) c.append(char(t[i].unicode()));
        if (c.size() == antesDecimales) return std::nullopt;   // a separator with no decimals after it
        conDecimales = true;
    }
    if (i != n || (digitosEnteros == 0 && !conDecimales)) return std::nullopt;
    if (escritura) {
        // The digits after the leading zeros, whole part and decimals ("."
        // and a "0" put in front of ",5" are not the text's).
        qsizetype significativos = 0;
        bool enCeros = true;
        for (qsizetype k = inicioEntero; k < c.size(); ++k) {
            if (c[k] == '.' || (digitosEnteros == 0 && k == inicioEntero)) continue;
            enCeros = enCeros && c[k] == '0';
            if (!enCeros) ++significativos;
        }
        *escritura = {conSigno,
                      negativo,
                      digitosEnteros,
                      digitosEnteros > 1 && c[inicioEntero] == '0',
                      significativos,
                      int(c.size() - antesDecimales),
                      agrupado};
    }

    qint64 entero = 0;
    if (!conDecimales && enteroDe(c.data() + inicioEntero, digitosEnteros, negativo, entero))
        return Numero::deEntero(entero);
    double real = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), real);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(real)) return std::nullopt;
    return Numero::deReal(real);
}

std::optional<Numero> leeNumero(QStringView texto) { return leeNumero(texto, formaRegional()); }

namespace {

int comparaEnteroConReal(qint64 a, double b) {
    if (std::isnan(b)) return -1;
    // 2^63: doubles at or past it are beyond every 64-bit whole number.
    constexpr double limite = 9223372036854775808.0;
    if (b >= limite) return -1;
    if (b < -limite) return 1;
    const auto parteEntera = qint64(b);   // toward zero, exact in this range
    if (a != parteEntera) return a < parteEntera ? -1 : 1;
    const double resto = b - double(parteEntera);
    return resto > 0 ? -1 : (resto < 0 ? 1 : 0);
}

} // namespace

int compara(const Numero& a, const Numero& b) {
    if (a.esEntero && b.esEntero) return a.entero < b.entero ? -1 : (a.entero > b.entero ? 1 : 0);
    if (a.esEntero) return comparaEnteroConReal(a.entero, b.real);
    if (b.esEntero) return -comparaEnteroConReal(b.entero, a.real);
    const bool nanA = std::isnan(a.real), nanB = std::isnan(b.real);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
    return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
}

} // namespace numeros
