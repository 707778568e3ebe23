#pragma once
// Session values of the start-up: read everywhere, set by the session
// opening, the statistics connection and the settings load. They live until
// the program ends; their start values are the ones below.

#include <QString>
#include <QVariant>
#include <cstdint>

// Workstation key: computer name, "|", Windows user name, both in upper
// case; at most 50 characters.
extern QString gPuesto;
// Toolbar style read from the settings file (a number); empty (an invalid
// QVariant) until the session is opened.
extern QVariant gFlatToolbars;
// Values of "@ParametroAdicional" and "@Menu" of the command line.
extern QString gParametroAdicional;
extern QString gMenu;
// Logged user: the "@UsuarioLogeado" of the command line until the
// connection is made, then the connection's user.
extern QString gUsuarioLogeado;
// Cash box: "@Caja" of the command line, "1" when absent.
extern QString gCaja;
// Report connect string: "DSN=" database "; UID=" user "; PWD=" password.
extern QString gConexionReportes;
// Back and fore colour of a focused text box (Windows colour numbers,
// 0x00BBGGRR).
extern std::int32_t gColorFondo;
extern std::int32_t gColorLetra;
// Command time-out of the main connection, in seconds.
extern std::int16_t gTimeOut;
// The application's help file (program folder, "htmlhelp/omraveltix.chm").
extern QString gArchivoAyuda;

// Loaded settings.
extern QString gTablaConfiguracion;     // name of the settings table
extern QString gCantidadDecimales;      // text of "CantidadDecimales"
extern bool gConfidencialidad;          // "SS_CONFIDENCIALIDAD" is "SI"
extern bool gMaderera;                  // "MADERERA" is not "NO"
extern bool gUtilizarFechaDia;          // "UTILIZARFECHADIA" is "SI"
// Programs exempt from the restricted depot and families views (texts of
// the settings read by the restricted-user synonyms).
extern QString gExentosDeposito;
extern QString gExentosFamilias;

// Puts every value above back to its start value (tests, a new session).
void ReiniciaVariablesSesion();
