#pragma once
// Provider errors with SQL Server's numbers, whatever the database: the
// program tests NativeError 2627 (duplicate key), 547 (constraint), 208
// (missing table), 207 (missing column), 102 (syntax) and 8152 (text too
// long for its column), and the error numbers of the data-access objects.

#include "db/ado/Ado.h"
#include "db/ado/Backend.h"

#include <QString>
#include <vector>

namespace ado {

// The message with which SQLite refuses a text longer than its column (the
// length triggers of BackendSQLite raise it).
inline constexpr const char* kMsgTruncado = "String or binary data would be truncated.";

// Native numbers of SQL Server used by the backends.
namespace Nativo {
constexpr long ClaveDuplicada = 2627;
constexpr long Restriccion = 547;
constexpr long ObjetoInexistente = 208;
constexpr long ColumnaInexistente = 207;
constexpr long Sintaxis = 102;
constexpr long ComillaNoCerrada = 105;
constexpr long FinDeComentario = 113;
constexpr long Truncado = 8152;
constexpr long ObjetoExistente = 2714;
constexpr long FuncionInexistente = 195;
constexpr long ConversionFecha = 241;
constexpr long ConversionEntero = 245;
constexpr long ConversionNumerico = 8114;
constexpr long SentenciaTerminada = 3621;
constexpr long BloqueoAgotado = 1222;
constexpr long NoAbreBase = 4060;
constexpr long SoloLectura = 3906;
constexpr long CommitSinBegin = 3902;
constexpr long RollbackSinBegin = 3903;
}

// One provider record.
ErrorProveedor errorProveedor(long numero, long nativo, const QString& sqlState, const QString& descripcion,
                              const QString& origen);

// The records of a failed statement: the error, followed, for a statement
// that the server ends (duplicate key, constraint, truncation), by its
// "The statement has been terminated." record, as SQL Server reports them.
std::vector<ErrorProveedor> erroresSentencia(ErrorProveedor e);

// The refusal of a text holding more than one statement where one is asked,
// or text the database cannot read to its end (a NUL character).
ErrorBackend errorVariasSentencias(const QString& origen);
ErrorBackend errorTextoIlegible(const QString& origen);

// COMMIT (`confirma`) or ROLLBACK TRANSACTION without a transaction.
ErrorBackend errorSinTransaccion(bool confirma, const QString& origen);

// BEGIN TRANSACTION while the open transaction's commit gave up: it stays
// open, the caller's to commit again or roll back before another begins.
ErrorBackend errorConfirmacionPendiente(const QString& origen);

// A SQLite failure (extended result code and message) as SQL Server's error.
// The failures of the file itself (not a database, damaged, read-only, in
// use, disk full, cannot be opened) are described in the operator's words,
// naming `archivo` when given. With `carpetaTemporal`, the connection was
// writing nothing to the database but SQLite's own temporary files (a
// sort), which go to that folder: no room to write them (a full disk, or
// a failed write whose system error `errnoSistema` says so) names that
// folder, never the database.
ErrorProveedor traduceErrorSQLite(int codigoExtendido, const QString& mensaje, const QString& origen,
                                  const QString& archivo = {}, const QString& carpetaTemporal = {},
                                  int errnoSistema = 0);

// An ODBC diagnostic record as SQL Server's error; `dialecto` "SQLITE" reads
// the message of the SQLite driver as traduceErrorSQLite does.
ErrorProveedor traduceErrorODBC(const QString& sqlState, long nativo, const QString& mensaje,
                                const QString& dialecto, const QString& origen);

} // namespace ado
