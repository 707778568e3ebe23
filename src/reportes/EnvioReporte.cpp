/*
 * Keeps the installed sending window in a function-local static and hands each report file to it,
 * or shows a message box naming the file when none is installed.
 */
#include "reportes/EnvioReporte.h"

#include "platform/Dialogos.h"

namespace {

VentanaEnvio& ventanaInstalada() {
    static VentanaEnvio ventana;
    return ventana;
}

} // namespace

// Installing an empty function clears the hook, so later hand-overs go back to the message box.
void estableceVentanaEnvio(VentanaEnvio ventana) { ventanaInstalada() = std::move(ventana); }

bool HayVentanaEnvio() { return static_cast<bool>(ventanaInstalada()); }

void MuestraVentanaEnvio(const EnvioReporte& envio) {
    if (const VentanaEnvio& ventana = ventanaInstalada()) {
        ventana(envio);
        return;
    }
    dialogos().MsgBox(QStringLiteral("El reporte quedó grabado en el archivo:") + QStringLiteral("\r\n") + envio.archAdjunto,
                      Estilo::Information, QStringLiteral("Aviso al operador..."));
}
