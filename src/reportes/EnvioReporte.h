#pragma once
// The hand-over of a report file to the sending window, to be sent by
// e-mail or WhatsApp: a program's window that prints its report to a
// temporary file hands the file over here, and so does the report engine's
// e-mail destination. The sending window installs itself here, the one hook
// for both; until one is installed the operator is told where the file was
// written (the engine refuses the e-mail destination instead).

#include <QString>
#include <functional>

// What the sending window receives.
struct EnvioReporte {
    QString archAdjunto;       // the file to attach (a saved report is converted to PDF by the window)
    QString Asunto;            // the text of the subject box
    bool MostrarAntes = true;  // shown for the operator to review and send by hand
};

// Shows the sending window modally with the file and returns when it is
// closed.
using VentanaEnvio = std::function<void(const EnvioReporte&)>;

// Installs the sending window; an empty function restores the notice.
void estableceVentanaEnvio(VentanaEnvio ventana);

// Whether a sending window is installed.
bool HayVentanaEnvio();

// Hands the file over (the installed window, or the notice).
void MuestraVentanaEnvio(const EnvioReporte& envio);
