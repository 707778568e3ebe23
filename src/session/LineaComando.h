#pragma once
// The suite's command line: the session a program receives from the menu
// program (and that the program launcher hands to sibling programs).
//
// Keys are found as text anywhere in the line, without regard to case; only
// the first occurrence of a key counts and nothing else in the line has a
// meaning. A value runs from right after its key to the first ";" that
// follows it; every "=" is removed from it and the blanks at both ends are
// trimmed, so a value can hold neither ";" nor "=". A key without a ";"
// after it gives an empty value. Since keys are plain text, "@Usuario" also
// matches the start of "@UsuarioLogeado": writers put "@usuario=" first.

#include <QString>

struct ValoresLineaComando {
    QString ParametroAdicional;   // "@ParametroAdicional"
    QString Menu;                 // "@Menu"
    QString Server;               // "@Server"
    QString DbName;               // "@DbName"
    QString Usuario;              // "@Usuario"
    QString Password;             // "@Password" (never log or show it)
    QString UsuarioLogeado;       // "@UsuarioLogeado"
    QString Caja;                 // "@Caja"; "1" when the key is absent
};

// The eight values of a command text.
ValoresLineaComando LeeLineaComando(const QString& texto);

// The value of one key in a command text (see above); `encontrada` tells
// whether the key is in the text at all.
QString ValorLineaComando(const QString& texto, const QString& clave, bool* encontrada = nullptr);

// The server name kept by the database object: what follows the first "/"
// (when there is one), then what precedes the first ":" of that (when there
// is one). "A/SRV1:1433" gives "SRV1".
QString NombreServidor(const QString& Servidor);

// The program's own arguments, as main receives them (kept by reference:
// QApplication may take its own options out of them). main calls it once.
void EstableceArgumentosProceso(int& argc, char** argv);

// The command text of the process: its arguments after the program path,
// joined by blanks. Once it is read, the value of every "@Password" key is
// overwritten with "x" in the process's own argument memory (what the
// process list and /proc show), as database command-line clients do; the
// text returned keeps it. Without EstableceArgumentosProceso the text comes
// from QCoreApplication::arguments() and nothing is overwritten.
QString LeeLineaDelProceso();

// Overwrites in `argv` (argc entries, the program path first) the bytes of
// every "@Password" value (up to the next ";", or the end of the line when
// there is none), "=" and blanks kept. Returns how many bytes it changed.
int BorraPasswordEnArgumentos(int argc, char** argv);
