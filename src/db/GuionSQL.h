#pragma once
// Statement lists run on the main database as one transaction, and the
// table AUX_ERR of the scripts that were rolled back.

#include <QString>
#include <QStringList>

// Runs the non-blank entries of `Sentencias` on the main database object
// as one batch: "BEGIN TRANSACTION ", two CR, then CR and each entry, then
// a final CR. The batch is judged by the main connection's error list
// (cleared before it is sent, so an older error cannot roll it back):
//  - no errors: "COMMIT TRANSACTION"; `Fallo` False, `ErrorNativo` 0;
//  - errors, or a commit that fails (one that gives up waiting for other
//    programs' reading, read from the error list as the batch's are):
//    `Fallo` True, `ErrorNativo` the first error's native number,
//    `TextoError` one line "<native> : <description>" CR LF per error (all
//    but the last one when there are several), "ROLLBACK TRANSACTION", a
//    row in AUX_ERR (GrabaErrorSQL), and the lines shown in a box when
//    `MuestraMensaje`.
//    With `IgnoraDuplicado` and native error 2627, or `IgnoraReferencia` and
//    547, the box is not shown and `TextoError` is the first description
//    alone; the script still counts as failed.
// `Lote` receives the batch. A list without non-blank entries sends
// nothing and leaves the outputs (but `Fallo`, False) as they were.
// Failures of its own steps go to the shared error dialog.
void GActualizarDatoScript(const QStringList& Sentencias, bool& Fallo, long& ErrorNativo, bool IgnoraDuplicado,
                           bool IgnoraReferencia, QString& Lote, QString& TextoError, bool MuestraMensaje);

// Adds a row to AUX_ERR: process (an empty `Proceso` is replaced, also in
// the caller's variable, by the program's name), date and time, error
// number, description in exactly 250 characters, statement, computer and
// the main object's user. Never reports anything: a row that cannot be
// written is left out. After a lock that was not granted in time (native
// error 1222; GActualizarDatoScript also after a statement's time-out) the
// row waits a second at most instead of the connection's time-out, and
// when it cannot be written then it goes to the error log KVERR.LOG as one
// line (routine "GrabaErrorSQL") holding its columns.
void GrabaErrorSQL(const QString& Sentencia, QString& Proceso, long NumeroError, const QString& Descripcion);
