#pragma once
// Creation of the SQLite database files from the schema of the source tree.
//
// The folder db/ holds schema/ (the main database), demo/ (demo data) and
// schema_estadisticas/ (the statistics database); each holds numbered SQL
// files in SQLite's own SQL, applied in name order (010_base.sql, ...), so
// more tables are added by adding files.

#include <QString>

namespace ado {

// Name of the statistics database file, created beside the main one.
inline constexpr const char* kArchivoEstadisticas = "KV_ESTADISTICAS.db";

// The db/ folder (ends in "/"): "db" inside the folder installed with the
// program when it is there, else db/ of the source tree.
QString carpetaEsquema();

// Creates `archivo` with every file of db/schema, then, with `conDemo`, of
// db/demo. Never overwrites: an existing file is refused. A file that fails
// leaves no database behind. Throws ErrorSistema.
void creaBaseDatos(const QString& archivo, bool conDemo);

// Creates the statistics database `archivo` from db/schema_estadisticas.
void creaBaseEstadisticas(const QString& archivo);

} // namespace ado
