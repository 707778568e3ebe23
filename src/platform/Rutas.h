#pragma once
// Where the program keeps its files.
//
// The program folder is one writable data folder: $LX_CARPETA_PROGRAMA when
// set, else <XDG data folder>/LX_TRANSP. Files that ship with the program
// (report definitions, styles, icon, demo schema) are looked up in the
// program folder first, then in the folder installed with the program.
// Names are matched without regard to case, as the operators' files were
// written on a system that ignored it.

#include <QFileDevice>
#include <QString>

namespace Rutas {

// Permissions of every file the program creates in its folder (database
// files, catalogs, the error log, registered connections): the owner's
// alone (0600). The demo database holds mail passwords; the registered
// connections, database passwords.
inline constexpr QFileDevice::Permissions kPermisosPrivados = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Program folder, created owner-only (0700) when missing; ends in "/".
QString carpetaPrograma();
// Overrides the program folder (tests); empty restores the default.
void estableceCarpetaPrograma(const QString& carpeta);

// The running program's name: its executable's file name without
// extension, so that a renamed program goes by its new name.
QString nombrePrograma();
// Names the running program in place of its executable (tests); empty
// restores the executable's name.
void estableceNombrePrograma(const QString& nombre);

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

// The program's per-user temporary folder inside `base` ("LX_TRANSP-<uid>"),
// created with owner-only permissions; ends in "/". When that name is taken
// by anything that is not this user's own private folder (another owner, a
// link, permissions for others), a fresh folder of an unguessable name
// ("LX_TRANSP-<uid>-XXXXXX", kept for the run) is used instead: nothing is
// ever written in the shared folder itself. Empty when no folder can be made.
QString carpetaTemporalPrivada(const QString& base);

// Makes one folder level with owner-only permissions (the parent must be
// there); a folder already there is kept as it is. False when it cannot be made.
bool creaNivelPrivado(const QString& ruta);

// Makes a folder and every level above it that is missing, each new level
// owner-only (0700); levels already there are kept as they are. False when
// it cannot be made.
bool creaCarpetaPrivada(const QString& ruta);

// The program's temporary folder, the one rule for every temporary file and
// log: when the variable TEMP is set (not empty), the folder named by TMP
// (trimmed); when that gives nothing, the system's temporary folder; and
// inside it the private folder above. Empty when no folder can be made.
QString carpetaTemporalPrograma();

// What the operator is to check when the temporary folder fails: the
// variable that named the folder carpetaTemporalPrograma() starts from
// ("TMP"; "TMPDIR" for the system's folder when that variable gives it),
// or, when no variable did, that folder itself.
QString nombreCarpetaTemporal();

// The one error of a missing temporary folder: ErrorSistema 76 (path not
// found) telling the operator to check the temporary folder
// (nombreCarpetaTemporal()), with `origen` as its source.
[[noreturn]] void faltaCarpetaTemporal(const QString& origen = {});

// carpetaTemporalPrograma(), or the error above when it cannot be made.
QString carpetaTemporalProgramaExigida(const QString& origen = {});

// Host separators "\" turned into "/".
QString normaliza(const QString& ruta);

} // namespace Rutas
