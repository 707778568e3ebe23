#pragma once
// Dates as text, read and written: the one reader of a date typed or
// stored as text (leeFecha), the database layer's stored form and the
// report engine's texts alike.
//
// On SQLite a date is stored as the text "YYYY-MM-DD HH:MM:SS". The SQL the
// program sends is written for SQL Server, so texts in its styles (CONVERT
// style numbers: 103 = dd/mm/yyyy, 112 = yyyymmdd, 108 = hh:mm:ss...) are
// read and written here too. Self-contained (Qt Core only): the SQLite
// extension module builds Fechas.cpp as well; leeFecha, which reads the
// locale seam, is in FechaRegional.cpp.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace fechas {

// A date and time of the local clock. The value carries the local offset of
// that day (a fixed-offset QDateTime, far cheaper to make than a local-time
// one; a local-time one on a day of a daylight-saving switch): the same
// instant, and the same date and time fields, as QDateTime(fecha, hora).
// Every date read from the database is made so.
QDateTime local(const QDate& fecha, const QTime& hora);

// "YYYY-MM-DD HH:MM:SS" (seconds always, no fraction).
QString escribeISO(const QDateTime& f);

// ISO text: "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or "T" between).
std::optional<QDateTime> leeISO(QStringView s);
// The same from UTF-8 bytes as the database hands them over.
std::optional<QDateTime> leeISO(const char* s, int largo);

// The stored form "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD") straight into
// what local() makes of it when the clock does not change on that day: its
// Julian day, the milliseconds of the day and the day's offset from UTC.
// False for any other text, a date or time that does not exist, or a day
// the clock changes (leeISO reads those).
bool leeISOFijo(const char* s, int largo, qint64& dia, int& ms, int& desplazamiento);

// Order of day, month and year in a text date.
enum class Orden { DiaMesAnio, MesDiaAnio, AnioMesDia };

// The year of a two-digit year: the window 1950-2049, the one the database
// server applies to the same text. Every reader of dates uses it.
int anioDeDosCifras(int dosCifras);

// A date in the operator's form: day, month and year in `orden`, separated
// by "/", "-" or "."; a year of two digits is 1950-2049; an optional time
// "hh:mm[:ss[.fff]]" with an optional AM/PM follows after a blank.
std::optional<QDateTime> leeConOrden(QStringView s, Orden orden);

// A date written by an operator or a program: ISO ("yyyy-mm-dd", "T" or a
// blank before an optional time) or day, month and year in the regional
// order (`regional()`) with "/", "-" or "." between them and an optional
// time "hh:mm[:ss]" after a blank. A two-digit year is read in the window
// 1950-2049, the window the database server applies to the same text.
// nullopt for anything else, or a day that does not exist. The one reader
// of dates typed or stored as text: the database class and the report
// engine use it.
std::optional<QDateTime> leeFecha(QStringView texto);
// The same with the order of day, month and year given: for a reader of
// many texts, which asks the regional settings once.
std::optional<QDateTime> leeFecha(QStringView texto, Orden orden);

// The order of day, month and year of the locale seam (`regional()`).
Orden ordenRegional();

// A text in a CONVERT style (-1: no style given, as the server reads a text
// without one: ISO, "yyyymmdd", else day/month/year).
std::optional<QDateTime> leeConEstilo(QStringView s, int estilo);

// A date written in a CONVERT style; nullopt for a style that is not a date style.
std::optional<QString> escribeConEstilo(const QDateTime& f, int estilo);

// Days since 1900-01-01 (the server's number for a date) and back.
QDateTime desdeNumero(double dias);

} // namespace fechas
