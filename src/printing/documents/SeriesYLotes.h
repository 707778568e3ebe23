#pragma once
// Batch and series lists of an item line: texts whose entries are separated
// by "|" ("B1|B2|B3|"), with a second list of the same form giving, entry by
// entry, the quantity taken from each batch ("2|0|1|").
//
// Lists of any length are read. A failure is shown by the database class's
// error dialog (DB_Dll::TratamientoErrores) under the routine's name: Retry
// runs the failing step again, Ignore goes on with the next one (an entry
// whose quantity cannot be read is left out), any other answer leaves.

#include <QString>
#include <QStringList>

// The entries of `texto`, in order, each without blanks around it, followed
// by one empty entry. The text is read trimmed; one "|" at its start is
// dropped; a "|" at its end adds nothing; two in a row give an empty entry.
// An empty text (or blanks) gives the one empty entry. Leaving after an
// error keeps what was filled so far.
void Cuenta_Series_Y_Lotes(const QString& texto, QStringList& elementos);

// The entries of `lista` whose quantity at the same position of
// `cantidades` is a number greater than 0, each followed by one blank
// ("B1 B3 "). An entry with no quantity (a shorter or empty list), or with
// 0, a negative number or no number, is left out. Every character of code
// 255 is removed from `lista` first, in the caller's variable too. Leaving
// after an error gives the empty text.
QString Cuenta_Series_Lotes(QString& lista, const QString& cantidades);
