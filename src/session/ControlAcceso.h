#pragma once
// Access log: one row of the table Control_Acceso of the main database per
// program start (computer, user, program, task under which the user reached
// it, date and time "dd/mm/yy hh:mm", user as given).
//
// The program names it applies come from the settings of the main
// database (names without regard to case; lists separated by ";" or ","):
//   ACCESO_ALIAS         "VARIANTE=NOMBRE;...": a variant program name and
//                        the name it is logged (and its task looked up) under
//   ACCESO_SIN_TAREA     programs logged with an empty task, no lookup
//   ACCESO_RESPALDO      the backup program, never logged
//   ACCESO_SUPERUSUARIO  user whose starts without a task are logged with
//                        the program name as the task

#include <QString>

inline constexpr const char* kClaveAlias = "ACCESO_ALIAS";
inline constexpr const char* kClaveSinTarea = "ACCESO_SIN_TAREA";
inline constexpr const char* kClaveRespaldo = "ACCESO_RESPALDO";
inline constexpr const char* kClaveSuperusuario = "ACCESO_SUPERUSUARIO";

// Records the start of `Formulario` (empty: the running program) and sets
// gUsuarioLogeado to the connection's user, also when nothing is recorded.
// Every failing step is passed over; a failed insert is rolled back and
// reported by the script runner.
void RegistraAcceso(const QString& Formulario);

// The task under which `usuario` reaches `programa`: the name of the first
// menu entry granted to the user whose program contains `programa`; "" when
// none (or when the lookup fails).
QString TareaDeUsuario(const QString& usuario, const QString& programa);
