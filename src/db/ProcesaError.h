#pragma once
// The shared error dialog and the error log KVERR.LOG.
//
// Every procedure that traps its failures hands them to ProcesaError (window
// and module code) or to DB_Dll::TratamientoErrores (inside the database
// class). The operator's answer tells the caller what to do next:
//   4 (Retry)  run the failing step again,
//   5 (Ignore) abandon the failing step and go on with the next one,
//   anything else: leave the procedure with its default result.
// An error number 0 is no error: no dialog and the answer 0.
//
// Three boxes of their own stay outside this path, each for its reason:
// - Utiles::DialogoError (platform): the support library's box, the same
//   text and answers without a log line, shown by the picture windows of
//   the sending window and the connection dialog as the suite showed them;
// - the row lookups' box "Aviso al Operador" (DB_Dll.cpp, ExisteEnTabla and
//   DatosTabla): the description alone, no number and no log, what their
//   callers have always shown for a missing table or a bad value;
// - ExportarArchivo (reportes/ArchivosReporte.cpp): the report layer lies
//   below this library and cannot call it; its box names the export, logs
//   nothing, and gives a failed allocation the number 7 ("Memoria
//   insuficiente") where errorCapturado gives 51 to any library exception.

#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

// Default buttons of the error dialogs: Abort, Retry, Ignore and the
// critical-stop icon.
constexpr int BotonesError = 18;

// Number given to a failure that carries no number of its own (a library
// exception): the platform's "internal error".
constexpr long ErrorInterno = 51;

// The error value of whatever a trap caught (ErrorSistema, the data-access
// objects' errors, any std::exception). The program's end (FinPrograma) is
// never turned into an error: it is rethrown.
ErrorSistema errorCapturado(std::exception_ptr e = std::current_exception());

// The shared error dialog: shows the error with `Botones`, appends one line
// to KVERR.LOG in the temporary folder and returns the answer. `Rutina` is
// the name of the failing procedure (empty: none). Never throws.
int ProcesaError(const ErrorSistema& err, int Botones = BotonesError, const QString& Rutina = {});

// Pieces both error dialogs share.
namespace registro_errores {

// "Ha ocurrido el Siguiente Error (<number>) <description trimmed>".
QString mensaje(const ErrorSistema& err);
// Title: <source>[ - <routine>]<tail>.
QString titulo(const ErrorSistema& err, const QString& rutina, const QString& cola);
// The word an answer is logged with ("" for OK or an unknown answer).
QString palabraRespuesta(int respuesta);
// One log line (without its line end).
QString linea(const QDateTime& momento, const QString& rutina, const QString& mensaje, int respuesta);
// Appends the line and CR LF to the file (Windows-1252); false when it cannot.
bool agregaLinea(const QString& archivo, const QString& linea);
// Folder of the shared dialog's log: the program's temporary folder
// (Rutas::carpetaTemporalPrograma, the one rule). Ends in "/"; empty when
// it cannot be made.
QString carpetaLog();

} // namespace registro_errores

// ---- Running the steps of a procedure under the protocol ------------------


// What a procedure does after a failing step.
enum class TrasError { Reintentar, Siguiente, Salir };

// The answer of an error dialog as the protocol reads it: 4 retry, 5 next
// step, anything else leave.
TrasError trasRespuesta(int respuesta);

// Runs `pasos` in order; a step that returns false ends the procedure
// normally. A step that throws goes to `trata`, whose verdict runs it again,
// goes on with the next one or leaves. The program's end (FinPrograma) is
// never trapped.
void EjecutaPasos(const std::vector<std::function<bool()>>& pasos,
                  const std::function<TrasError(const ErrorSistema&)>& trata);
