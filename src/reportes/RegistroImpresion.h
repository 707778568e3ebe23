#pragma once
// A record of every print request the report engine receives: the report,
// sort fields, selection, formulas, sub-reports, destination, file and
// printer options, taken when ImprimeReporte is called (before any check),
// while the print itself goes on as usual. Nothing is recorded unless a
// recorder is installed; the connect string is never recorded.

#include "reportes/MotorReportes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace reportes {

struct SolicitudImpresion {
    QString reporte;
    QStringList camposOrden;
    QString seleccion;
    QStringList formulasCorrida;   // those of EstableceFormulas
    QStringList formulas;          // formula texts 1 to 5 of the call
    QStringList subreportes;       // sub-report names 1 to 3 of the call
    int destino = 0;
    QString archivo;               // "PrintFileName"
    std::optional<int> tipoArchivo;   // "PrintFileType"
    PedidoImpresora impresora;     // name, driver, port, copies
    bool opcionActiva = false;
};

using RegistradorImpresion = std::function<void(const SolicitudImpresion&)>;

// Installs the recorder (an empty function removes it).
void estableceRegistroImpresion(RegistradorImpresion registrador);

// Called by the engine at the start of every ImprimeReporte.
void registraImpresion(const MotorReportes& motor, const QString& reporte, const QStringList& camposOrden,
                       const QString& seleccion, const QStringList& formulas, const QStringList& subreportes);

// Keeps every request in order while it lives (one at a time).
class RegistroImpresiones {
public:
    RegistroImpresiones();
    ~RegistroImpresiones();
    RegistroImpresiones(const RegistroImpresiones&) = delete;
    RegistroImpresiones& operator=(const RegistroImpresiones&) = delete;

    std::vector<SolicitudImpresion> solicitudes;
};

} // namespace reportes
