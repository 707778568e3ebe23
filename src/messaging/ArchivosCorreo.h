#pragma once
// Work files of e-mail sending, and texts and colours for HTML: the
// temporary body file, the footer page, the style sheet that goes with HTML
// pages, a plain text as a page, a colour number as an HTML colour, and the
// opening of a file with its program.
//
// Every file is Windows-1252 text, created anew. The body file and the
// footer page go in the program's private per-user folder inside the
// temporary folder (TMP when TEMP is set, else the system one): never in
// the shared folder itself.

#include <QString>
#include <QVariant>

// Full path of the last style sheet written by CreaHojaEstilos.
extern QString gRutaHojaEstilos;

// Folder of the body file and the footer page: the program's private folder
// inside the temporary folder; ends in "/", empty when it cannot be made.
QString CarpetaTrabajoCorreo();

// The temporary body file, one file at a time; after each action `Ruta`
// receives the path of the current file.
//   1  creates the file and writes `Linea` as its first line unless it is
//      blank. With `Ruta` given, that path is used as it is; else the work
//      folder, the time as hhmmss and `Extension` ("." added when missing).
//   2  writes `Linea` as the next line (also when empty).
//   3  closes the file and opens it with its program.
//   4  closes the file and deletes it.
//   other: nothing.
// A line of a file whose name ends in "xls" (any case) ends in CR LF; in any
// other file it ends in CR and CR LF.
// Errors: "file already open" (55) closes the file and tries again, three
// attempts in all; "bad file name or number" (52) closes it and leaves;
// any other goes to the error dialog (Retry again, Ignore the next step,
// anything else leaves). Leaving early leaves `Ruta` as it was.
void ArchivoTemporal(int Accion, const QString& Linea, const QString& Extension, QString& Ruta);

// Writes the footer page "PiePag.htm" (the company name, setting NOMBRE) in
// the work folder and puts its path into `Ruta`. Errors go to the error
// dialog; leaving keeps `Ruta` as it was.
void CreaPiePagina(QString& Ruta);

// Writes "Style_CtrlDIFF.css" into `Carpeta` (one row class per coloured
// classification of ta_clasificaciones) and records its path in
// gRutaHojaEstilos. Errors reach the caller.
void CreaHojaEstilos(const QString& Carpeta);

// The text as an HTML page: "<HTML><BODY>", the text with each CR turned
// into "<BR>", "</BODY></HTML>". Nothing is escaped: the callers pass texts
// meant as HTML, so a "<" stays a "<" (a tag of the caller's).
QString TextoAHTML(const QString& Texto);

// A Windows colour number (0xBBGGRR, decimal text) as "#RRGGBB"; digits
// above the sixth hexadecimal one are dropped. A text that is not a whole
// number raises error 13 (type mismatch).
QString ColorAHTML(const QString& Color);

// Opens a file with the program the desktop associates with it (shown when
// `Mostrar` is true or non-zero). Only an existing regular file that is not
// executable is opened, never a program, a folder or a link; a path with
// blanks is quoted as the opener expects. Anything else opens nothing,
// silently (a list of files joined with ";" names no file).
void AbrirArchivo(const QString& Ruta, const QVariant& Mostrar);
