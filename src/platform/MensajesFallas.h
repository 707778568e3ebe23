#pragma once
// What the operator reads when a library fails: the common failures of
// libcurl (mail and FTP), SQLite (the embedded database) and the ODBC
// driver manager, each as one Spanish text that names the file, or the
// server and port, involved and says what to check. The libraries' own
// descriptions are English and name nothing the operator typed.
//
// One table holds every text (MensajesFallas.cpp); the library codes are
// sorted into its kinds by the Desde... functions. A failure outside the
// common cases is Falla::Otra: the caller keeps the library's own text.

#include <QString>

namespace mensajes {

enum class Falla {
    Otra,                  // not a common case: no text of ours
    ServidorNoResponde,    // connection refused, or nobody at that address
    ServidorNoEncontrado,  // the host name does not resolve
    TiempoAgotado,         // the server did not answer in time
    ConexionPerdida,       // the connection broke while in use
    ConexionSegura,        // TLS could not be set up
    Certificado,           // the server's certificate is not trusted
    AccesoRechazado,       // user or password refused
    ControladorFaltante,   // ODBC driver not installed
    NoEsBase,              // the file is not a database
    BaseDanada,            // the database file is damaged
    SoloLectura,           // the database cannot be written
    Bloqueada,             // another program holds the database
    DiscoLleno,            // no room on the disk
    TemporalLleno,         // no room for temporary files in the program's temporary folder
    ArchivoInexistente,    // the file does not exist
    SinPermiso,            // the file cannot be opened (permissions, a folder)
};

// The text of a failure naming `objeto` (a file path, or a server as
// ServidorPuerto gives it); an empty `objeto` is left out of the sentence.
// Empty for Falla::Otra.
QString Texto(Falla falla, const QString& objeto);

// The kind of a libcurl result code (CURLcode).
Falla DesdeCurl(int codigo);
// The kind of a SQLite result code (primary or extended).
Falla DesdeSQLite(int codigo);
// The kind of a system error number (errno) of a file: no room (a full
// disk, a quota, a file-size limit), no permission, no such file.
Falla DesdeErrno(int numero);
// The kind of an ODBC diagnostic by its SQLSTATE (and, for the driver
// manager's "Can't open lib" of a driver it cannot load, its message).
Falla DesdeODBC(const QString& sqlState, const QString& mensaje = {});

// A server and its port as the texts name them: "host:port", an IPv6
// address in brackets; the host alone when the port is 0 or less.
QString ServidorPuerto(const QString& host, long puerto);

} // namespace mensajes
