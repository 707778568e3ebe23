#pragma once
// Shared formats and file utilities: date and time format texts, amounts,
// hours, file test and copy, apostrophe test.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

// Date format texts: "dd" day, "mm" month (minutes after "hh"), "yy"
// two-digit year, "hh" hour of 24; "/" and ":" stand for the date and time
// separators. Apply them with FormateaFecha.
QString FormatoFechaHora();   // "dd/mm/yy hh:mm"
QString FormatoFecha();       // "dd/mm/yy"
QString FormatoHora();        // "hh:mm"

// A date and time written with one of those patterns. Tokens: d dd, m mm
// (month; minutes right after h/hh or right before s/ss), yy yyyy, h hh,
// n nn (minutes), s ss; "/" is the regional date separator, ":" the time
// separator; every other character is copied.
QString FormateaFecha(const QDateTime& momento, const QString& patron);

// An amount written with the regional separators.
// `Importe`: the amount (a text, read by Utiles::ValorNumerico, or a number).
// `Decimales`: a count, or a code: -3 the amount text unchanged; -1 the
// setting CantidadDecimales (gCantidadDecimales); 0 the currency digits of
// the regional settings (0 when they cannot be told); -2 no decimals.
// The amount is rounded half to even; `ConSeparadores` groups thousands.
// Without decimals the text never ends in a separator.
QString FmtMoneda(const QVariant& Importe, int Decimales, bool ConSeparadores);

// Minutes written as hours. The separator is the setting "SeparadorHora"
// (":" when blank or when `ForzarDosPuntos`). With any separator but ".":
// the minutes rounded half to even, split into hours and minutes of the
// hour (also handed back through `Horas` and `MinutosHora`), each with at
// least two digits ("01:30", "100:00"). With ".": the hours with two
// decimals and no leading zero ("1.50", ".50"); `Horas` and `MinutosHora`
// are not touched.
QString FormatoHoras(double Minutos, std::int32_t& Horas, std::int32_t& MinutosHora, bool ForzarDosPuntos);

// The server's date and time, exact to the second ("select  getDate()" on
// the main database). When the query gives no row: the setting
// "FECHAOPERHASTA" when gUtilizarFechaDia and it holds a date, else the
// local clock. A query that cannot be run gives the zero date-time
// (30/12/1899 00:00:00). Every failure is passed over.
QDateTime FechaServidor();

// Opens `sql` forward-only and read-only on the main connection, hands the
// recordset to `lectura` and closes it; every failing step is passed over
// (the database class still reports its own failures).
class DB_Dll;
namespace ado { class Recordset; }
void ConsultaSinAvisos(DB_Dll& base, QString sql, const std::function<void(ado::Recordset&)>& lectura);

// A text read as a date (and time) under the regional date order: day,
// month and year separated by "/", "-" or "." (a two-digit year is 19xx
// from 30 on, else 20xx), or "yyyy-mm-dd"; optionally followed by
// "hh:mm[:ss]". An invalid QDateTime when the text is no date.
QDateTime LeeFecha(const QString& texto);

// True when the path (double quotes removed, "\" read as "/") names a
// regular file this user may read (ExisteArchivoLiteral); a folder, a named
// pipe, a device, a missing file or an empty path give false at once,
// without opening anything. Never throws.
bool ExisteArchivo(const QString& Ruta);

// Copies every byte of `Origen` to `Destino`, which is created anew. False
// when the source does not exist (ExisteArchivo) or a step fails; a failed
// copy leaves an earlier destination file as it was. A destination that
// is the source itself (by any spelling or link) is left untouched and the
// result is true. Any size is copied. Never throws.
bool CopiaArchivo(const QString& Origen, const QString& Destino);

// True when the text contains an apostrophe (').
bool TieneApostrofe(const QString& Texto);
