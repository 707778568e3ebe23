/*
 * Orders report values of mixed types. Texts compare without trailing blanks or letter case, and
 * accents only break ties. Numbers written as text are read in the C locale, and dates as ISO or
 * day/month/year. comparaValores picks a rule from both QVariant types and falls back to
 * comparaTextos when the other side cannot be read as a number or date.
 */
#include "platform/reportes/OrigenDatos.h"

#include "platform/reportes/MotorErrores.h"

#include <QDate>
#include <QLocale>
#include <QStringView>
#include <array>
#include <cmath>

namespace reportes {

namespace {

QStringView sinBlancosFinales(QStringView t) {
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    return t;
}

int signo(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

bool esEntero(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QDateTime comoFechaHora(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

char16_t pliega(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Base letter of a folded letter of the Latin ranges (á -> a, ñ -> n).
char16_t letraBase(char16_t c) {
    constexpr char16_t kDesde = 0x80, kHasta = 0x250;
    if (c < kDesde || c >= kHasta) return c;
    // Built once, on first call: a character with a canonical decomposition maps to its folded
    // first part (á is "a" plus an accent), any other to itself.
    static const auto tabla = [] {
        std::array<char16_t, kHasta - kDesde> t{};
        for (char16_t i = kDesde; i < kHasta; ++i) {
            const QString d = QChar::decomposition(i);
            t[i - kDesde] = (!d.isEmpty() && QChar::decompositionTag(i) == QChar::Canonical) ? pliega(d.at(0).unicode()) : i;
        }
        return t;
    }();
    return tabla[c - kDesde];
}

} // namespace

int comparaTextos(const QString& a, const QString& b) {
    const QStringView x = sinBlancosFinales(a), y = sinBlancosFinales(b);
    int secundaria = 0;
    qsizetype i = 0;
    for (; i < x.size() && i < y.size(); ++i) {
        const char16_t cx = pliega(x[i].unicode()), cy = pliega(y[i].unicode());
        if (cx == cy) continue;
        const char16_t bx = letraBase(cx), by = letraBase(cy);
        // A different base letter decides at once, before any earlier accent counts: "peña" sorts
        // after "pena" but before "penas".
        if (bx != by) return bx < by ? -1 : 1;
        // Only the first accent difference is kept; it decides only when the texts are otherwise
        // equal and equally long.
        if (!secundaria) secundaria = cx < cy ? -1 : 1;
    }
    if (i < x.size()) return 1;
    if (i < y.size()) return -1;
    return secundaria;
}

std::optional<double> leeNumeroTexto(const QString& texto) {
    bool ok = false;
    // "." is the decimal point whatever the region; infinities and NaN are refused.
    const double d = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

TablaDatos OrigenDatosReporte::consultaConValores(const QString&, const std::vector<QVariant>&) {
    lanzaErrorReporte(NumeroErrorReporte::SinOrigenDatos,
                      QStringLiteral("El origen de datos de los reportes no admite valores en la consulta."));
}

QString textoSinBlancosFinales(const QString& texto) {
    // Returns the argument itself when there is nothing to drop.
    if (!texto.endsWith(u' ')) return texto;
    return sinBlancosFinales(texto).toString();
}

bool esNumero(const QVariant& v) {
    if (esEntero(v)) return true;
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool esFecha(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

QDateTime leeFechaTexto(const QString& texto) {
    const QString t = texto.trimmed();
    // Exactly 10 characters is a date alone at midnight, tried as yyyy-MM-dd then dd/MM/yyyy;
    // longer texts carry a time.
    if (t.size() < 10) return {};
    if (t.size() == 10) {
        QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    QString iso = t;
    // A blank before the time becomes ISO's "T", so "yyyy-MM-dd hh:mm:ss" parses too.
    if (iso.size() > 10 && iso[10] == u' ') iso[10] = u'T';
    QDateTime r = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!r.isValid()) r = QDateTime::fromString(iso, Qt::ISODate);
    return r;
}

std::optional<int> comparaValores(const QVariant& a, const QVariant& b) {
    // Null on either side gives no order.
    if (a.isNull() || b.isNull()) return std::nullopt;
    const bool na = esNumero(a), nb = esNumero(b);
    if (na && nb) {
        // Integers, booleans included with true as 1, compare as 64-bit values, exact past 2^53.
        if (esEntero(a) && esEntero(b)) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return signo(a.toDouble() - b.toDouble());
    }
    if (na || nb) {
        const QVariant& texto = na ? b : a;
        if (!esFecha(texto)) {
            // 10 against "9.5" gives 1 here, where text order would give -1; a date against a
            // number is compared as text.
            if (auto d = leeNumeroTexto(texto.toString())) {
                const double x = na ? a.toDouble() : *d;
                const double y = na ? *d : b.toDouble();
                return signo(x - y);
            }
        }
        return comparaTextos(a.toString(), b.toString());
    }
    const bool fa = esFecha(a), fb = esFecha(b);
    if (fa || fb) {
        // An unreadable text gives an invalid QDateTime, and then both sides compare as text.
        const QDateTime x = fa ? comoFechaHora(a) : leeFechaTexto(a.toString());
        const QDateTime y = fb ? comoFechaHora(b) : leeFechaTexto(b.toString());
        if (x.isValid() && y.isValid()) return x < y ? -1 : (x > y ? 1 : 0);
    }
    return comparaTextos(a.toString(), b.toString());
}

} // namespace reportes
