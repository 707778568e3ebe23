#pragma once
// The statistics database: a second database object (gBaseEstadisticas) on
// the suite's database "KV_ESTADISTICAS", on the main database's server and
// with the statistics account of the installation (Instalacion.h). On the
// embedded SQLite server it is the file KV_ESTADISTICAS.db beside the main
// database file.

// Opens (or reopens) the statistics database without any dialog or
// message, and sets gTimeOut from its setting "TimeOut": 360 when the key
// is missing, 0, not a number or beyond a 16-bit integer, or when the
// database cannot be reached. A missing or 0 key is written back as "0"
// (group "BaseDeDatos"); a value beyond the range is left as it is.
void AbreConexionEstadisticas();
