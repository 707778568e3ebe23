#pragma once
// Column types: a declared type ("VARCHAR(30)", "NUMERIC(18,4)", "MONEY"...)
// read into the numeric type code with its size, precision and scale, and
// the conversion of a value given to a field into the column's kind.

#include "db/ado/Ado.h"
#include "platform/Fechas.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace ado {

// Fills Type, DefinedSize, Precision and NumericScale of `c` from a declared
// type. False when the text names no type known here (`c` is left as it was).
bool aplicaTipoDeclarado(const QString& declarado, InfoColumna& c);

bool esTipoTexto(int tipo);     // 129, 130, 200-203
bool esTipoFecha(int tipo);     // 7, 133, 134, 135
bool esTipoEntero(int tipo);    // 2, 3, 16-21
bool esTipoDecimal(int tipo);   // 4, 5, 6, 14, 131
bool esTipoBinario(int tipo);   // 128, 204, 205

// Largest length of a text column with a declared width; 0 for none.
long largoMaximo(const InfoColumna& c);

// How the operator writes numbers and dates (for texts given to a field).
struct FormaRegional {
    fechas::Orden orden = fechas::Orden::DiaMesAnio;
    QChar decimal = u',';
    QChar miles = u'.';
};

// `v` as the column stores it: a text for a date column is read by the
// operator's date order (or as ISO text), a text for a number by the
// operator's separators, and so on. nullopt when the value does not fit the
// column's kind (a date column given "abc").
std::optional<QVariant> valorParaColumna(const QVariant& v, const InfoColumna& c, const FormaRegional& forma);

struct Resultado;

// The type of a computed column (no declared type), from its values, which
// are made to agree with it: whole numbers, numbers, ISO dates, texts (a
// column of texts keeps the numbers among them as numbers). Marks the
// column's type as deduced (InfoColumna::TipoDeducido). With
// `textosNumericos`, texts that all read as numbers count as numbers (a
// driver that hands every computed value over as text).
// Only a column whose every value is a text in the form the database
// writes dates ("2024-01-05", "2024-01-05 13:45:00") becomes one of dates;
// in any other, such a text stays the text it is.
void deduceTipoColumna(Resultado& r, size_t columna, bool textosNumericos = false);

} // namespace ado
