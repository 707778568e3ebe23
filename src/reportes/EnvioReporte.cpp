#include "reportes/EnvioReporte.h"

#include "platform/Dialogos.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

VentanaEnvio& ventanaInstalada() {
    static VentanaEnvio ventana;
    return ventana;
}

} // namespace

void estableceVentanaEnvio(VentanaEnvio ventana) { ventanaInstalada() = std::move(ventana); }

bool HayVentanaEnvio() { return static_cast<bool>(ventanaInstalada()); }

void MuestraVentanaEnvio(const EnvioReporte& envio) {
    if (const VentanaEnvio& ventana = ventanaInstalada()) {
        ventana(envio);
        // A saved report written to the program's temporary folder for this
        // send is of no use once the window is done with it (the window
        // removes the PDF it made from it).
        const QString carpeta = Rutas::carpetaTemporalPrograma();
        const QFileInfo archivo(envio.archAdjunto);
        if (!carpeta.isEmpty() && archivo.isFile() &&
            archivo.fileName().contains(QLatin1String(".RPT"), Qt::CaseInsensitive) &&
            QDir(carpeta).canonicalPath() == archivo.dir().canonicalPath())
            QFile::remove(archivo.filePath());
        return;
    }
    dialogos().MsgBox(QStringLiteral("El reporte quedó grabado en el archivo:") + QStringLiteral("\r\n") + envio.archAdjunto,
                      Estilo::Information, QStringLiteral("Aviso al operador..."));
}
