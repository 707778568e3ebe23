#pragma once
// Small text helpers of the database class and the error dialogs.

#include <QDateTime>
#include <QString>
#include <optional>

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

// The running program's name (Rutas::nombrePrograma: its executable's
// file name without extension).
QString nombrePrograma();

// A text as an SQL string literal: between apostrophes, each apostrophe
// inside doubled. The one writer of quoted texts (ado::literalSQL).
QString textoSQL(const QString& s);

// A text that LIKE must match as it is: "%", "_" and "[" go between
// brackets and apostrophes are doubled, so the result goes between the
// apostrophes of a LIKE pattern, with wildcards of the caller's around it.
QString patronLike(const QString& s);

} // namespace texto_db
