#pragma once
// Fixture of the tests that print through the report engine: the printing
// fixture, the engine reading the test database, the shipped definitions
// of data/ as installed files, previews kept, printers writing numbered
// PDF files ("impresora1.pdf"...), and the recording seam.

#include "BaseImpresion.h"
#include "drivers_report/OrigenDatosBase.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/RegistroImpresion.h"

#include <QPrinter>
#include <QProcess>

// The text of a PDF file as pdftotext lays it out.
inline QString textoPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falló>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

class BaseMotorImpresion : public BaseImpresion {
protected:
    static reportes::MotorReportes& motor() { return reportes::MotorReportes::instancia(); }

    void SetUp() override {
        BaseImpresion::SetUp();
        Rutas::estableceCarpetaInstalada(carpetaFuentes() + QStringLiteral("/data/"));
        motor().EstableceOrigenDatos(std::make_shared<OrigenDatosBase>());
        motor().EstableceVistaPrevia([this](const reportes::DocumentoReporte& d) { vistos.push_back(d); });
        motor().EstableceFabricaImpresora([this](const reportes::PedidoImpresora&) {
            auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
            impresora->setOutputFormat(QPrinter::PdfFormat);
            impresora->setOutputFileName(entorno.archivo(QStringLiteral("impresora%1.pdf").arg(++impresos)));
            return impresora;
        });
        motor().FinalizaImpresion(0);
    }
    void TearDown() override {
        motor().EstableceVistaPrevia({});
        motor().EstableceFabricaImpresora({});
        motor().EstableceEnvioCorreo({});
        motor().EstableceOrigenDatos(nullptr);
        motor().FinalizaImpresion(0);
        motor().DestinoActual(motor().DestinoPantalla());
        Rutas::estableceCarpetaInstalada({});
        BaseImpresion::TearDown();
    }

    // The engine set to print to the PDF file `pdf`; the destination to pass
    // to the print driver.
    static int destinoPdf(const QString& pdf) {
        motor().DestinoActual(motor().DestinoArchivo());
        motor().EstablecePropiedad(QStringLiteral("PrintFileName"), pdf);
        motor().EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
        return motor().DestinoArchivo();
    }

    reportes::RegistroImpresiones registro;
    std::vector<reportes::DocumentoReporte> vistos;
    int impresos = 0;
};
