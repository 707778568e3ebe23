#pragma once
// The session a document printing benchmark runs in: the program folder
// (with the shipped report form copied into it) and the installed data
// folder, scripted dialogs nobody answers (any message counts as a
// failure), the computer "bench", the report engine reading the main
// database and the settings read from it as the session reads them. All
// undone, and the databases closed, when it goes away.

#include "common/DialogosGuion.h"
#include "common/SistemaFijo.h"
#include "db/BusquedasEmpresa.h"
#include "db/DB_Dll.h"
#include "drivers_report/OrigenDatosBase.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "session/Configuracion.h"

#include <QFile>
#include <QString>
#include <memory>

struct EntornoImpresion {
    DialogosGuion dialogos;
    AmbienteFijo ambiente;

    // `carpeta` ends with "/"; `formulario` is a report file of data/.
    EntornoImpresion(const QString& carpeta, const QString& formulario) {
        Rutas::estableceCarpetaPrograma(carpeta);
        Rutas::estableceCarpetaInstalada(QStringLiteral(DATOS_DIR "/"));
        QFile::copy(QStringLiteral(DATOS_DIR "/") + formulario, carpeta + formulario);
        estableceDialogos(&dialogos);
        ambiente.equipo = QStringLiteral("bench");
        estableceAmbiente(&ambiente);
        reportes::MotorReportes::instancia().EstableceOrigenDatos(std::make_shared<OrigenDatosBase>());
        fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
    }
    ~EntornoImpresion() {
        reportes::MotorReportes::instancia().EstableceOrigenDatos(nullptr);
        fuenteConfiguracion().Cfg = {};
        reiniciaBasesDatos();
        estableceDialogos(nullptr);
        estableceAmbiente(nullptr);
    }
    EntornoImpresion(const EntornoImpresion&) = delete;
    EntornoImpresion& operator=(const EntornoImpresion&) = delete;

    // ": " and the last message shown, or nothing when none was shown.
    QString ultimoMensaje() const {
        return dialogos.mostrados.empty() ? QString() : QStringLiteral(": ") + dialogos.mostrados.back().texto;
    }
};

// The report engine set to print to the PDF file `pdf` (removed first);
// the destination to pass to the print driver.
inline int destinoPdf(const QString& pdf) {
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    QFile::remove(pdf);
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), pdf);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
    return motor.DestinoArchivo();
}
