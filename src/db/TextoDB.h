#pragma once
// Small text helpers of the database class and the error dialogs.

#include <QString>

namespace texto_db {

// Leading and trailing blanks (spaces only) removed.
QString recorta(const QString& s);

// True when `s` contains `buscado`, without regard to case.
bool contiene(const QString& s, const QString& buscado);

// Every occurrence of `buscado` (any case) replaced by `nuevo`.
QString reemplaza(QString s, const QString& buscado, const QString& nuevo);

// A number written with "." as decimal point, no thousands separator and no
// exponent (1234.5, -3, 0.0001).
QString numeroSQL(double v);

// The running program's name (its executable's name, without extension).
QString nombrePrograma();

} // namespace texto_db
