#pragma once
// The program launcher: starts another program of the suite and hands it
// the current session on its command line, so that it connects to the same
// database as the same user without asking.
//
// Programs are started directly with an argument list, never through a
// shell: the session tail is the one argument, so the started program's
// arguments joined by blanks give the tail exactly.

#include <QString>
#include <cstdint>

// The session tail: " ; @server=" server "; @dbname=" database
// "; @usuario=" user "; @Password=" password "; @ParametroAdicional="
// `ParametroAdicional` "; omra@ ; @UsuarioLogeado = " logged user
// "; @Caja=" cash box ";". Server, database, user and password are those of
// the main database object. Values go in unchanged, so a value holding ";"
// or "=" is read back differently by the command-line reader.
QString ColaSesion(const QString& ParametroAdicional);

// The executable `ruta` names: the file itself, or the same name with
// ".exe" added or (on this system) taken away, all found without regard to
// case. Empty when there is none.
QString BuscaEjecutable(const QString& ruta);

// Starts a program of the suite with the session.
// `Programa`: "SHELL:" and a program name (the program in the program
// folder), "SHELL:" and a full path (used unchanged), or a program name
// (the program in the program folder); ".exe" may be left out. An entry
// holding a path separator is taken from its seventh character on.
// `ParametroAdicional`: when it holds a blank, it becomes the text after
// its first blank (left so in the caller's variable).
// `TaskId`: the process id of the started program, 0 when none started;
// then the operator is told "Opcion no Implementada!". A failure goes to
// the shared error dialog (routine "MenuExes").
void MenuExes(const QString& Programa, QString& ParametroAdicional, std::int32_t& TaskId);
