#pragma once
// Error numbers the report engine raises (as ErrorSistema), besides the
// platform's own (NumeroError: 53 a report file not found, 70/76 an output
// file that cannot be written).

#include "platform/Error.h"

#include <QString>

namespace reportes {

namespace NumeroErrorReporte {
constexpr long DefinicionInvalida = 20500;   // malformed report definition
constexpr long CampoDesconocido = 20501;     // a table or column the database does not have
constexpr long FormulaInvalida = 20502;      // malformed selection formula, formula text or sort field
constexpr long SinImpresora = 20503;         // no printer installed
constexpr long SinOrigenDatos = 20504;       // no database connection for reports
constexpr long DestinoInvalido = 20505;      // unknown destination or file type, missing file name
constexpr long Salida = 20506;               // an output could not be produced
constexpr long PropiedadDesconocida = 20507; // EstablecePropiedad with an unknown name
}

// Source named in the errors the engine raises.
inline const QString& origenErrores() {
    static const QString o = QStringLiteral("MotorReportes");
    return o;
}

[[noreturn]] inline void lanzaErrorReporte(long numero, const QString& descripcion) {
    throw ErrorSistema(numero, descripcion, origenErrores());
}

} // namespace reportes
