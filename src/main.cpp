// Drivers report: program entry. The first window is the drivers report
// window; its load opens the session (from the command line, or through the
// connection dialog when the program is started by hand) and closing it
// ends the program.
#include "drivers_report/EnvioReporte.h"
#include "drivers_report/frmLX_TRANSP.h"
#include "platform/reportes/MotorReportes.h"
#include "messaging/FrmEnviar.h"
#include "platform/Memoria.h"
#include "session/frmAcceso.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    memoria::ajustaAsignador();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    QApplication::setOrganizationName(QStringLiteral("LX_TRANSP"));
    // The connection dialog the database class shows when the session has
    // no complete connection data.
    InstalaDialogoAcceso();
    // A report printed to the e-mail destination goes, as PDF, to the
    // sending window for the operator to send.
    reportes::MotorReportes::instancia().EstableceEnvioCorreo(
        [](const QString& pdf, const reportes::DocumentoReporte& doc) {
            EnvioReporte envio;
            envio.archAdjunto = pdf;
            envio.Asunto = doc.titulo.isEmpty() ? doc.nombre : doc.titulo;
            MuestraVentanaEnvio(envio);
        });
    // "Mensaje" of the drivers report opens the sending window.
    InstalaVentanaEnvio();

    frmLX_TRANSP ventana;
    ventana.Form_Load();
    ventana.show();
    return app.exec();
}
