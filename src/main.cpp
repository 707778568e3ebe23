// Drivers report: program entry. The first window is the drivers report
// window; its load opens the session (from the command line, or through the
// connection dialog when the program is started by hand) and closing it
// ends the program through the event loop, so that main returns and every
// window, connection and file is closed in order. Every hook one library
// fills in for another is installed here.
#include "drivers_report/frmLX_TRANSP.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Salida.h"
#include "messaging/FrmEnviar.h"
#include "session/LineaComando.h"
#include "platform/Traducciones.h"
#include "platform/Ventanas.h"
#include "platform/Memoria.h"
#include "session/frmAcceso.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
    // A file that may not grow (a file-size limit) fails its write, which
    // the print or the database reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    memoria::ajustaAsignador();
    QApplication app(argc, argv);
    // The session reads the command line from here and then wipes the
    // password out of the process's arguments.
    EstableceArgumentosProceso(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    QApplication::setOrganizationName(QStringLiteral("LX_TRANSP"));
    // The operator's boxes and the desktop that opens documents and links:
    // the window toolkit's, which the lower layers leave to the program.
    instalaVentanasQt();
    // Qt's own dialogs (file chooser, input box...) in Spanish.
    CargaTraduccionesQt();
    // The connection dialog the database class shows when the session has
    // no complete connection data.
    InstalaDialogoAcceso();
    // The lookup service the session opening points at its connection.
    InstalaEnlaceConsultas();
    // The sending window: "Mensaje" of the drivers report and every report
    // printed to the e-mail destination hand their file to it.
    InstalaVentanaEnvio();

    frmLX_TRANSP ventana;
    try {
        ventana.Form_Load();
    } catch (const FinPrograma& fin) {
        // No session (the connection refused or cancelled): the program
        // ends here, closing what was opened.
        return fin.codigo;
    }
    ventana.show();
    return app.exec();
}
