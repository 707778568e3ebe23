#pragma once
// Reader of settings files in the Windows INI layout.
//
// Read as Windows reads them: "[section]" lines and "key=value" lines;
// section and key names compared without regard to case (a section name may
// hold "|"); names and values trimmed; a value between a pair of double
// (or single) quotes loses them; the first section and the first key that
// match win; lines starting with ";" and lines without "=" are skipped.
// The files are Windows-1252 text (a UTF-8 file with its byte-order mark is
// read as UTF-8). QSettings is not used: it would change "|" and letter case.

#include <QString>

class ArchivoIni {
public:
    // The value of `clave` in `seccion` of `archivo`, or `porDefecto` when
    // the file, the section or the key is missing or the file cannot be
    // read. A file named without a folder is the program's own
    // (Rutas::archivoPrograma: program folder, then the installed files;
    // names matched without regard to case). A key present with nothing
    // after "=" gives "".
    QString LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                     const QString& porDefecto = {}) const;
};

// The shared object, made on first use.
ArchivoIni& archivoIni();
