#pragma once
// Temporary report files and report export, shared by the drivers report
// window and the sending window.

#include <QString>

// Path of a fresh temporary file: the program's private folder inside the
// temporary folder, the name (the time as HHMMSS when empty) and the
// extension, which gets a leading "." when it lacks one (the caller's
// variable too). A file already there is deleted; the new one is not made.
QString RutaArchivoTemporal(const QString& nombre, QString& extension);
QString RutaArchivoTemporal(const QString& nombre, const QString& extension);

// Turns a saved-report file into `formato` (a "PrintFileType" number: 31
// PDF, 22 HTML, 15 RTF, 25 XLS, 7 saved report) at `destino`, without asking
// the operator anything unless it fails: a missing source is reported and
// nothing is written; any other failure offers Abort, Retry (the failed
// step again) and Ignore (the next step). True when the target was written.
bool ExportarArchivo(const QString& origen, const QString& destino, int formato);
