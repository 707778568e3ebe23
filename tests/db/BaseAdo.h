#pragma once
// Helpers of the database tests: database files built from the schema, and
// connection strings for the embedded SQLite backend and for the SQLite
// ODBC driver (registered in a private odbcinst.ini, never the system's).

#include "db/ado/Ado.h"

#include <QString>
#include <string>

class DB_Dll;
class EntornoPrueba;

// Creates `nombre` in the test's program folder from db/schema and, with
// `conDatos`, loads the tests' own rows (not the demo data, which others
// extend): 9 drivers, 5 vehicles, 2 users, the setting NOMBRE. Returns its path.
QString creaBasePrueba(const EntornoPrueba& entorno, bool conDatos = true,
                       const QString& nombre = QStringLiteral("prueba.db"));

// The program's connection string for a SQLite file (server "SQLITE").
QString cadenaSQLite(const QString& archivo);

// Name of the SQLite ODBC driver registered for the tests; empty when the
// driver library is not installed. ODBCSYSINI / ODBCINI point at a private
// folder for the whole test process.
QString driverSQLiteODBC();

// A connection string that reaches `archivo` through the SQLite ODBC driver.
QString cadenaODBCSQLite(const QString& archivo);

// The two roads to a SQLite file: the embedded backend and the SQLite ODBC
// driver.
enum class Via { Embebida, ODBC };

// The connection string of `archivo` by that road.
QString cadenaVia(Via via, const QString& archivo);

// True when the road cannot be taken here (the ODBC driver is missing).
bool viaAusente(Via via);

// Opens `archivo` by that road as the session's main database, on a fresh
// object, as `usuario` (`validaAdmin` as OpenServerADODB takes it).
DB_Dll& abreBaseVia(Via via, const QString& archivo, const QString& usuario, bool validaAdmin = true);

// The first provider error with which `b` refuses `sql` (a test failure
// when it runs).
ado::ErrorProveedor rechazoDe(ado::Backend& b, const QString& sql);

// Runs `sql` on `cnn` and returns the first field of the first row.
QVariant valorDe(ado::Connection& cnn, const QString& sql);

// A value as text for comparisons: "NULL", dates as "YYYY-MM-DD HH:MM:SS".
std::string textoValor(const QVariant& v);
