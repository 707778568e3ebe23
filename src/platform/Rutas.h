#pragma once
// Where the program keeps its files.
//
// The program folder is one writable data folder: $LX_CARPETA_PROGRAMA when
// set, else <XDG data folder>/LX_TRANSP. Files that ship with the program
// (report definitions, styles, icon, demo schema) are looked up in the
// program folder first, then in the folder installed with the program.
// Names are matched without regard to case, as the operators' files were
// written on a system that ignored it.

#include <QString>

namespace Rutas {

// Program folder, created when missing; ends in "/".
QString carpetaPrograma();
// Overrides the program folder (tests); empty restores the default.
void estableceCarpetaPrograma(const QString& carpeta);

// Folder of the files shipped with the program; ends in "/".
QString carpetaInstalada();
void estableceCarpetaInstalada(const QString& carpeta);

// Looks for `nombre` (may hold sub-folders, "/" or "\") inside `carpeta`,
// each component matched without regard to case. Returns the real path, or
// "" when there is none.
QString buscaSinMayusculas(const QString& carpeta, const QString& nombre);

// A file of the program: absolute paths are taken as they are (matched
// without regard to case when not found as written); relative names are
// looked up in the program folder, then in the installed folder. When
// found nowhere, the path it would have in the program folder.
QString archivoPrograma(const QString& nombre);

// True when the file exists in the program folder or the installed folder.
bool existeArchivoPrograma(const QString& nombre);

// The program's per-user temporary folder inside `base`, created with
// owner-only permissions; ends in "/". Empty when it cannot be made.
QString carpetaTemporalPrivada(const QString& base);

// Host separators "\" turned into "/".
QString normaliza(const QString& ruta);

} // namespace Rutas
