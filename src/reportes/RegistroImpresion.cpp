/*
 * A single process-wide recorder lives in a function-local static. registraImpresion copies its
 * arguments and the engine's current state into a SolicitudImpresion and passes it to that
 * recorder. When no recorder is installed, it returns at once. RegistroImpresiones installs an
 * appending recorder while it lives and removes the recorder when it is destroyed.
 */
#include "reportes/RegistroImpresion.h"

namespace reportes {
namespace {

RegistradorImpresion& registrador() {
    static RegistradorImpresion r;
    return r;
}

} // namespace

void estableceRegistroImpresion(RegistradorImpresion r) { registrador() = std::move(r); }

void registraImpresion(const MotorReportes& motor, const QString& reporte, const QStringList& camposOrden,
                       const QString& seleccion, const QStringList& formulas, const QStringList& subreportes) {
    if (!registrador()) return;
    SolicitudImpresion s;
    s.reporte = reporte;
    s.camposOrden = camposOrden;
    s.seleccion = seleccion;
    s.formulasCorrida = motor.FormulasDeLaCorrida();
    s.formulas = formulas;
    s.subreportes = subreportes;
    s.destino = motor.DestinoActual();
    s.archivo = motor.ArchivoPedido();
    s.tipoArchivo = motor.TipoArchivoPedido();
    s.impresora = motor.ImpresoraPedida();
    s.opcionActiva = motor.OpcionActiva();
    registrador()(s);
}

RegistroImpresiones::RegistroImpresiones() {
    // The lambda holds this, which is why the destructor must uninstall it before the vector goes.
    estableceRegistroImpresion([this](const SolicitudImpresion& s) { solicitudes.push_back(s); });
}

RegistroImpresiones::~RegistroImpresiones() { estableceRegistroImpresion({}); }

} // namespace reportes
