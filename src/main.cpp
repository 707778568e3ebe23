// Drivers report: program entry. The first window is the drivers report
// window; its load opens the session (from the command line, or through the
// connection dialog when the program is started by hand) and closing it
// ends the program.
#include "drivers_report/frmLX_TRANSP.h"
#include "platform/Traducciones.h"
#include "session/frmAcceso.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    QApplication::setOrganizationName(QStringLiteral("LX_TRANSP"));
    // Qt's own dialogs (file chooser, input box...) in Spanish.
    CargaTraduccionesQt();
    // The connection dialog the database class shows when the session has
    // no complete connection data.
    InstalaDialogoAcceso();

    frmLX_TRANSP ventana;
    ventana.Form_Load();
    ventana.show();
    return app.exec();
}
