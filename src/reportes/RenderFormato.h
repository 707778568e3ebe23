#pragma once
// How the engine writes values on the page.
//
// Number formats: a pattern of "0" (a digit always written), "#" (a digit
// written when needed), "," (thousands grouping) and "." (the decimals),
// with any text before or after it kept: "0", "0.00", "#,##0.00",
// "$ #,##0.00". The separators written are the regional ones (regional()).
// Date formats: the letters dd, d, MM, M, yyyy, yy, hh, h, mm, ss (and any
// other text kept), as in "dd/MM/yy" or "dd/MM/yyyy hh:mm".

#include "platform/Fechas.h"
#include "platform/Numeros.h"

#include <QString>
#include <QVariant>

namespace reportes {

// How the engine reads texts as dates (fechas::leeFecha) and numbers
// (numeros::leeNumero): the operator's regional settings, asked once for
// a whole report, as its rows are read many times over.
struct LecturaTextos {
    fechas::Orden fechas = fechas::Orden::DiaMesAnio;
    numeros::Forma numeros;
    static LecturaTextos regional();
};

// `formato` is the element's own format (may be empty); the defaults are the
// report's. Texts keep their text without trailing blanks, unless the
// element gives a format and the text reads as a number or a date (by
// `lectura`).
QString formateaValor(const QVariant& v, const QString& formato, const QString& formatoNumero,
                      const QString& formatoFecha, const LecturaTextos& lectura = LecturaTextos::regional());

// The number or date a value stands for as formateaValor prints it: a
// number or a date of the database, or a text the element's format reads as
// one; an invalid QVariant otherwise (texts, booleans, Null).
QVariant valorTipado(const QVariant& v, const QString& formato, const LecturaTextos& lectura = LecturaTextos::regional());

QString formateaNumero(double d, const QString& patron);
// A number with no format: integers as they are, other values with the
// regional decimal separator and no trailing zeros.
QString numeroSinFormato(const QVariant& v);

} // namespace reportes
