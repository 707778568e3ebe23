#pragma once
// One FTP job described by a command string: upload one file, every file of
// a local folder or every file named in the list file; download one file or
// every file of a remote folder; or delete one remote file. An empty
// command opens the interactive FTP window instead.
//
// Command: pairs "KEY=value;" one after the other, every value (the last
// one too) closed by ";". Keys (any letter case) are read only at the start
// of a pair and must be followed by "="; values are taken exactly, blanks
// included, up to the next ";". A pair without "=", an unknown key, a key
// given twice or a value without its ";" stops the command: the "Atencion"
// box names the key, never a value (a ";" inside a value, such as a
// password, cannot add or replace a key: callers refuse such values before
// building the command).
//
// Keys and what they default to:
//   DOWNLOAD    "SI" download, "NO" upload, "BORRAR" delete (any case)
//   SERVER, USUARIO, PASSWORD
//   PUERTO      "21" when missing or blank
//   ARCHIVO     a file name; "TODOS" every file; "ComandosI.txt" (any case)
//               the list file in the program folder
//   DIRWEB      remote folder; "/" when missing or blank, "/" put in front
//               when missing; a ".." level stops the command; made level
//               by level when missing, and one that can be neither made nor
//               entered opens the "Atencion" box (Retry tries again; Ignore
//               transfers nothing: nothing goes to another folder)
//   DIRDESTINO  local folder (created, one level, owner-only, when missing)
//   PROXY, PROXYPASS  handed to the FTP object (no effect there)
//
// Modes, by ARCHIVO and DOWNLOAD:
//   a name + SI / NO / BORRAR: download / upload / delete that file
//   a name + anything else: nothing
//   ComandosI.txt + anything: upload every non-empty line of the list
//   TODOS + SI: download every file of the remote folder
//   TODOS + anything else: upload every file of the local folder
// A failed upload is retried once after connecting again. In the upload
// modes its notice, "** FALLO  <name>: <error>", gives the FTP class's
// error text (the server's reply; what the account lacks and the
// temporary file it left, when it says so); in the list mode a retry that
// fails shows it again, with the retry's text.
// The notification window's "Anular" (DetieneComandoFTP) stops the job: the
// transfer in hand fails at once, nothing more is tried, and the job ends
// as usual (notification window closed). The file in hand when the stop
// comes (announced, or being sent or retried) counts as failed in
// Fallidos; a stop that comes after a file went up fails the next one, and
// after the last one there is nothing left to fail: the job ends as it
// would have.
//
// File names (ARCHIVO, list lines, names in a server listing) holding "/"
// or "\", or that are "." or "..", are refused and counted as failed:
// nothing is read or written outside DIRDESTINO.

#include <QString>
#include <functional>

struct ValoresComandoFTP {
    QString download;
    QString server;
    QString usuario;
    QString password;
    QString puerto;
    QString archivo;
    QString dirWeb;
    QString dirDestino;
    QString proxy;
    QString proxyPass;
};

// The ten values of a command, defaults applied (see above). A malformed
// command raises ErrorSistema 5 whose description names the key at fault.
ValoresComandoFTP LeeComandoFTP(const QString& Comando);

// True when `nombre` (outer blanks removed) can name a file inside one
// folder: not empty, no "/" or "\", not "." or "..".
bool NombreArchivoFTPValido(const QString& nombre);

// Runs one command. Resultado: False when at least one file of the list
// went up (at the first attempt or at the retry), True in every other case.
// Fallidos (optional): files that failed in any mode, refused names
// included; a retry that succeeded is no failure, and a connection that
// fails at the start attempts nothing and counts nothing.
// gModoNotificacion is False on entry, True for any non-empty command.
void EjecutaComandoFTP(const QString& Comando, bool& Resultado, int* Fallidos = nullptr);

// Stops the command that is running, if any (see above).
void DetieneComandoFTP();

// Every notice the runner writes on the notification window, in order:
// its title and information line. For the tests; empty: nobody listens.
using ObservadorAvisosFTP = std::function<void(const QString& titulo, const QString& info)>;
void EstableceObservadorAvisosFTP(ObservadorAvisosFTP observador);
