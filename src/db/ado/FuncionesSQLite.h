#pragma once
// What a SQLite connection needs to answer the program's SQL as SQL Server
// does: the collation SQLSERVER (text compared without regard to case or
// trailing blanks) and the binary Latin1_General_BIN2, a LIKE without regard to case (accented letters too,
// with SQL Server's [abc] and [^abc] classes), and the functions the program
// calls: GETDATE, LEN, CHARINDEX, SUBSTRING, UPPER, LOWER, CONVERT, DATEADD,
// DATEDIFF, SCOPE_IDENTITY. The statement adapter (AdaptaSQLite.h) turns the
// type and date-part arguments of CONVERT, DATEADD and DATEDIFF into texts
// ('VARCHAR(10)', 'dd') before they reach these functions.
//
// Self-contained (sqlite3 and Qt Core): the loadable extension that gives
// the same to SQLite files opened through the ODBC driver builds it too.

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace ado {

// Name of the collation every text column of the schema is declared with.
inline constexpr const char* kColacion = "SQLSERVER";
// SQL Server's binary collation, for the comparisons that must tell letter
// case apart ("USUARIO COLLATE Latin1_General_BIN2 = 'pc1|ana'"): code
// points compared exactly, trailing blanks ignored.
inline constexpr const char* kColacionBinaria = "Latin1_General_BIN2";

// The clock GETDATE() reads.
using RelojSQL = QDateTime (*)();

// Registers the collation and the functions on `db`. SQLITE_OK or an error code.
int registraFuncionesSQLite(sqlite3* db, RelojSQL reloj);

// SQL Server's comparison of two texts: case and trailing blanks ignored,
// accents kept (a total order: letters first by their base letter).
int comparaTextos(const QString& a, const QString& b);

// SQL Server's LIKE (%, _, [abc], [a-c], [^abc]; case ignored; trailing
// blanks of the value ignored). `escape` is 0 when there is none.
bool coincideLike(const QString& valor, const QString& patron, QChar escape = QChar());

// Messages the functions fail with, which the backend maps onto SQL Server's numbers.
inline constexpr const char* kMsgConversionFecha =
    "Conversion failed when converting date and/or time from character string.";
inline constexpr const char* kMsgConversionEntero = "Conversion failed when converting the value to data type int.";
inline constexpr const char* kMsgConversionNumerico = "Error converting data type varchar to numeric.";

} // namespace ado
