#pragma once
// Settings load: turns the settings of the main database into session
// values once the session is connected (VariablesSesion.h). One read per
// key, in a fixed order; nothing reloads them later.
//
//   CantidadDecimales        gCantidadDecimales (text as read)
//   SS_CONFIDENCIALIDAD      gConfidencialidad ("SI", case ignored)
//   CantidadDecimalesMerkal  replaces gCantidadDecimales when its leading
//                            number is above 0, only in the sales-type
//                            programs (setting PROGRAMAS_VENTAS)
//   CFondo, CLetra           gColorFondo (cyan when 0), gColorLetra
//   MADERERA                 gMaderera (not blank and not "NO")
//   UTILIZARFECHADIA         gUtilizarFechaDia ("SI", case ignored)
// and the program lists of the restricted-user synonyms.

#include <QString>
#include <QStringList>

// The sales-type programs of the suite: program file names (without folder
// or extension) separated by ";" or ",".
inline constexpr const char* kClaveProgramasVentas = "PROGRAMAS_VENTAS";

// Loads the settings; `Carpeta` is the program folder (ending in "/").
// A failing step is passed over and its session value keeps what it had.
void LeeConfiguracion(const QString& Carpeta);

// The running program's name (its file name without extension).
QString NombreProgramaActual();
// A number rounded to a whole one (halves to even); outside [minimo,
// maximo] it raises ErrorSistema 6 (overflow), as an integer conversion does.
double RedondeaEnRango(double valor, double minimo, double maximo);

// A list setting: names separated by ";" or ",", trimmed, empty ones left out.
QStringList ListaDeNombres(const QString& texto);
