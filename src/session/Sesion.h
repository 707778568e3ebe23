#pragma once
// Session opening: the program's first window calls AbreSesion once from
// its load. On a normal return the main database object is connected, the
// statistics database is open when it can be reached, the session values
// (VariablesSesion.h) are set, the settings are loaded and the program
// start is recorded in the access log. Without a connection the program
// ends inside AbreSesion (TerminaPrograma).

#include "session/LineaComando.h"

#include <QString>
#include <cstdint>
#include <functional>

// Opens the session.
// `UsaArchivoIni`: with an empty command text, take the connection from
// the settings file (section "<COMPUTER>|<USER>BaseDeDatos").
// `LineaComando`: the command text to read instead of the process command
// line (the arguments after the program path).
// `ConnString`: a ready connection string; filled for an Oracle server
// (marked by a leading "#") when it is empty.
// `lCursor`: cursor location of the connection.
// The first window calls AbreSesion(false, "", "", 3).
void AbreSesion(bool UsaArchivoIni, const QString& LineaComando, QString& ConnString, std::int32_t& lCursor);
void AbreSesion(bool UsaArchivoIni = false, const QString& LineaComando = {});

// The connection values of the settings file for this workstation (the
// settings-file start-up). Every "|" is removed from the four values.
ValoresLineaComando LeeSesionArchivoIni();

// The lookup service's part of the session opening. The lookup module
// fills these when it is linked in; while they are empty the step is
// skipped.
struct EnlaceConsultas {
    // Points the lookup class at the connection string, tells it to use the
    // query-definition catalog and where that catalog lies.
    std::function<void(const QString& cadenaConexion, bool usarMascaras, const QString& rutaMascaras)> apunta;
    // Writes the default query-definition catalog at that path.
    std::function<void(const QString& ruta)> creaMascaraConsultas;
};
EnlaceConsultas& enlaceConsultas();
