#pragma once
// Error numbers the report engine raises (as ErrorSistema), besides the
// platform's own (NumeroError: 53 a report file not found, 70/76 an output
// file that cannot be written).

#include "platform/Error.h"
#include "platform/MensajesFallas.h"

#include <QFileInfo>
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

// A temporary file of the engine (rows, scratch of a file output) that
// could not be written or read: error 20506 naming the file and its cause.
// `causa` is the system's error number, taken as the call failed; `otra`
// the file's own text for a cause the message table does not know. No
// room says so naming the program's temporary folder, never the output.
[[noreturn]] inline void lanzaFallaTemporal(const QString& que, const QString& accion, const QString& nombre,
                                            int causa, const QString& otra) {
    const mensajes::Falla falla = mensajes::DesdeErrno(causa);
    QString motivo;
    if (falla == mensajes::Falla::DiscoLleno)
        motivo = mensajes::Texto(mensajes::Falla::TemporalLleno, QFileInfo(nombre).absolutePath());
    else if (falla != mensajes::Falla::Otra)
        motivo = mensajes::Texto(falla, nombre);
    else
        motivo = otra;
    lanzaErrorReporte(NumeroErrorReporte::Salida,
                      QStringLiteral("No se pudo %1 %2 (%3): %4").arg(accion, que, nombre, motivo));
}

} // namespace reportes
