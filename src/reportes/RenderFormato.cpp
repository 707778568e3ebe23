/*
 * Turns the values of a report's fields into the text that is printed. Numbers follow a pattern of
 * 0, #, comma and period, with the regional separators, or print plainly without one. Dates use
 * the format in the C locale. A text under a date or number format is printed as that date or
 * number when it reads as one, else as read. valorTipado gives the date or number a value stands
 * for, or null.
 */
#include "reportes/RenderFormato.h"

#include "platform/Sistema.h"
#include "reportes/OrigenDatos.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace reportes {

namespace {

// A 0 or # makes a number pattern even when it also holds date letters.
bool esPatronNumero(const QString& f) { return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')); }

bool esPatronFecha(const QString& f) {
    return !esPatronNumero(f) && (f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('M')) ||
                                  f.contains(QLatin1Char('y')) || f.contains(QLatin1Char('h')));
}

// QString::number always writes '.', so it becomes the regional decimal separator here.
QString conSeparadorDecimal(QString t) {
    const QChar dec = regional().separadorDecimal();
    if (dec != u'.') t.replace(QLatin1Char('.'), dec);
    return t;
}

} // namespace

// For example, "$#,##0.00" and -1234.5: the number part is "#,##0.00", with 2 decimals, grouping
// and 1 forced integer digit. The digits are "1234.50", grouped as "1,234", and the result is
// "$-1,234.50".
QString formateaNumero(double d, const QString& patron) {
    // Split the pattern into the text before, the number part and the text after.
    qsizetype ini = -1;
    // The number part starts at the first 0 or #, or at a period followed by one, so ".00" starts
    // at its period.
    for (qsizetype i = 0; i < patron.size(); ++i)
        if (patron[i] == u'0' || patron[i] == u'#' || (patron[i] == u'.' && i + 1 < patron.size() &&
                                                       (patron[i + 1] == u'0' || patron[i + 1] == u'#'))) {
            ini = i;
            break;
        }
    if (ini < 0) return patron;
    qsizetype fin = ini;
    while (fin < patron.size() && QStringView(u"0#,.").contains(patron[fin])) ++fin;
    const QString numero = patron.mid(ini, fin - ini);
    const qsizetype punto = numero.indexOf(QLatin1Char('.'));
    const QString entera = punto < 0 ? numero : numero.left(punto);
    // Commas after the point are not decimal places, so they are not counted.
    const int decimales = punto < 0 ? 0 : int(numero.size() - punto - 1 - numero.mid(punto + 1).count(QLatin1Char(',')));
    const bool agrupa = entera.contains(QLatin1Char(','));
    const int minimoEnteros = int(entera.count(QLatin1Char('0')));

    QString t = QString::number(std::fabs(d), 'f', decimales);
    QString ent = decimales > 0 ? t.left(t.size() - decimales - 1) : t;
    const QString dec = decimales > 0 ? t.right(decimales) : QString();
    // Without a 0 in the integer part, a zero integer prints nothing: 0.5 with "#.00" gives ".50".
    if (ent == QLatin1String("0") && minimoEnteros == 0) ent.clear();
    while (ent.size() < minimoEnteros) ent.prepend(QLatin1Char('0'));
    if (agrupa) {
        const QChar miles = regional().separadorMiles();
        // A separator goes every three digits from the right, and never before the first digit.
        for (qsizetype i = ent.size() - 3; i > 0; i -= 3) ent.insert(i, miles);
    }
    QString r = ent;
    if (decimales > 0) r += regional().separadorDecimal() + dec;
    // The sign is shown only if the rounded digits are not all zero, so -0.001 with "0.00" prints
    // "0.00".
    const bool negativo = d < 0 && (t.count(QLatin1Char('0')) + t.count(QLatin1Char('.'))) != t.size();
    return patron.left(ini) + (negativo ? QStringLiteral("-") : QString()) + r + patron.mid(fin);
}

QString numeroSinFormato(const QVariant& v) {
    if (v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Float)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // A whole double below 1e15 prints without decimals: 3.0 gives "3".
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    // Other doubles get ten decimals, with trailing zeros and a bare point removed: 2.5 gives
    // "2.5".
    QString t = QString::number(d, 'f', 10);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return conSeparadorDecimal(t);
}

LecturaTextos LecturaTextos::regional() { return {fechas::ordenRegional(), numeros::formaRegional()}; }

QVariant valorTipado(const QVariant& v, const QString& formato, const LecturaTextos& lectura) {
    // Null and booleans are never typed; a text is typed only when a format decides how to read
    // it.
    if (v.isNull() || v.metaType().id() == QMetaType::Bool) return {};
    if (esNumero(v) || esFecha(v)) return v;
    if (v.metaType().id() != QMetaType::QString || formato.isEmpty()) return {};
    if (esPatronFecha(formato)) {
        if (const auto d = fechas::leeFecha(v.toString(), lectura.fechas)) return *d;
    } else if (esPatronNumero(formato)) {
        if (const auto n = numeros::leeNumero(v.toString(), lectura.numeros))
            return n->esEntero ? QVariant(qlonglong(n->entero)) : QVariant(n->real);
    }
    return {};
}

QString formateaValor(const QVariant& v, const QString& formato, const QString& formatoNumero,
                      const QString& formatoFecha, const LecturaTextos& lectura) {
    if (v.isNull()) return {};
    if (esNumero(v)) {
        const QString f = formato.isEmpty() ? formatoNumero : formato;
        return esPatronNumero(f) ? formateaNumero(v.toDouble(), f) : numeroSinFormato(v);
    }
    if (esFecha(v)) {
        const QString f = formato.isEmpty() ? formatoFecha : formato;
        // The C locale keeps month and day names independent of the region.
        if (v.metaType().id() == QMetaType::QDate) return QLocale::c().toString(v.toDate(), f);
        return QLocale::c().toString(v.toDateTime(), f);
    }
    // Binary values print as nothing.
    if (v.metaType().id() == QMetaType::QByteArray) return {};
    const QString texto = v.toString();
    if (!formato.isEmpty()) {
        if (esPatronFecha(formato)) {
            if (const auto d = fechas::leeFecha(texto, lectura.fechas)) return QLocale::c().toString(*d, formato);
        } else if (esPatronNumero(formato)) {
            // A text read as a number is formatted from its double value, even when it is whole.
            if (const auto n = numeros::leeNumero(texto, lectura.numeros)) return formateaNumero(n->real, formato);
        }
    }
    return textoSinBlancosFinales(texto);
}

} // namespace reportes
