// Times the drivers report of 100,000 drivers to PDF through the report
// window's own path ("PANTALLA": the checks of the code boxes, the
// selection, heading and company formulas, the engine, the PDF), against the
// engine's bare rendering of the same rows with the same definition and the
// same PDF writer.
// Usage: bench_choferes [drivers] [folder to keep the database and the PDFs in]

#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "drivers_report/OrigenDatosBase.h"
#include "drivers_report/frmLX_TRANSP.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/reportes/MotorReportes.h"
#include "platform/reportes/Render.h"
#include "platform/reportes/Salidas.h"
#include "platform/reportes/TBarRep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double segundos(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// The stored code of the i-th driver (1-based), 4 characters: 1 to 9999 as
// digits right-aligned, then a letter and three digits, then two letters
// and two digits.
QString codigo(int i) {
    if (i <= 9999) return QStringLiteral("%1").arg(i, 4);
    i -= 10000;
    if (i < 26000) return QChar(u'A' + i / 1000) + QStringLiteral("%1").arg(i % 1000, 3, 10, QChar(u'0'));
    i -= 26000;
    return QString(QChar(u'A' + i / 2600)) + QChar(u'A' + (i / 100) % 26) + QStringLiteral("%1").arg(i % 100, 2, 10, QChar(u'0'));
}

void llenaChoferes(ado::Connection& cnn, int cantidad) {
    static const char* const apellidos[] = {"Acosta", "Benítez", "D'Angelo", "Fernández", "Gómez", "López",
                                            "O'Brien", "Pereyra", "Ruiz", "Sosa", "Zárate"};
    static const char* const nombres[] = {"Juan", "María", "Raúl", "Ana", "Héctor", "Silvina", "Carlos"};
    static const char* const patentes[] = {"AB123CD", "AC456EF", "KLM345", "AD789GH", "NOP678"};
    cnn.BeginTrans();
    QStringList filas;
    for (int i = 1; i <= cantidad; ++i) {
        filas << QStringLiteral("('%1', '%2', '%3', '%4')")
                     .arg(codigo(i), QString::fromUtf8(apellidos[i % 11]).replace(u'\'', QStringLiteral("''")),
                          QString::fromUtf8(nombres[i % 7]), QLatin1String(patentes[i % 5]));
        if (filas.size() == 500 || i == cantidad) {
            cnn.Execute(QStringLiteral("INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo) VALUES ") +
                        filas.join(u','));
            filas.clear();
        }
    }
    cnn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cantidad = std::clamp(argc > 1 ? std::atoi(argv[1]) : 100000, 2, 103599);
    QTemporaryDir temporal;
    const QString carpeta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporal.path();
    Rutas::estableceCarpetaPrograma(carpeta + QStringLiteral("/"));
    Rutas::estableceCarpetaInstalada(QStringLiteral(DATOS_DIR "/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);

    const QString base = carpeta + QStringLiteral("/choferes.db");
    QFile::remove(base);
    ado::creaBaseDatos(base, false);
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = base;
    db.gUsuario = QStringLiteral("bench");
    db.OpenServerADODB(false, 3, {}, true, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }
    llenaChoferes(db.gCnn(), cantidad);

    // The window, loaded on the open session; its previews become PDFs.
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    const QString pdfVentana = carpeta + QStringLiteral("/ventana.pdf");
    size_t paginas = 0, filas = 0;
    motor.EstableceVistaPrevia([&](const reportes::DocumentoReporte& doc) {
        paginas = doc.paginas.size();
        filas = doc.filas.size();
        reportes::escribePdf(doc, pdfVentana);
    });
    frmLX_TRANSP ventana;
    ventana.Form_Load();
    // Every driver: codes from the first to the last (both checked), surnames A to Z.
    ventana.TxtFields[3]->setText(codigo(1).trimmed());
    QString mayor;
    for (int i = 1; i <= cantidad; ++i) mayor = std::max(mayor, codigo(i));
    ventana.TxtFields[2]->setText(mayor.trimmed());
    ventana.TxtFields[6]->setText(QStringLiteral("A"));
    ventana.TxtFields[7]->setText(QStringLiteral("ZZ"));

    // The engine alone: the same definition, rows, formulas and PDF writer.
    OrigenDatosBase origen;
    reportes::PedidoReporte pedido;
    pedido.reporte = QStringLiteral("LX_TRANSPES");
    pedido.carpeta = motor.CarpetaAplicacion();
    const QString pdfMotor = carpeta + QStringLiteral("/motor.pdf");
    size_t paginasMotor = 0, filasMotor = 0;

    // Alternated, best of three: a busy moment of the machine weighs on both.
    double tVentana = 1e300, tMotor = 1e300;
    for (int i = 0; i < 3; ++i) {
        tVentana = std::min(tVentana, segundos([&] { ventana.TBarRep1_ComandoBarra(QStringLiteral("PANTALLA")); }));
        tMotor = std::min(tMotor, segundos([&] {
                              const reportes::DocumentoReporte doc = reportes::generaReporte(pedido, origen);
                              paginasMotor = doc.paginas.size();
                              filasMotor = doc.filas.size();
                              reportes::escribePdf(doc, pdfMotor);
                          }));
    }
    if (dialogos.cantidadMensajes() > 0) {
        std::fprintf(stderr, "the window said: %s\n", qPrintable(dialogos.ultimoMensaje()->texto));
        return 1;
    }
    std::printf("drivers %d: printed %zu on %zu pages (engine alone %zu on %zu)\n", cantidad, filas, paginas,
                filasMotor, paginasMotor);
    std::printf("window path (checks, selection, formulas, engine, PDF): %.3f s\n", tVentana);
    std::printf("engine alone (same rows, definition and PDF writer):     %.3f s\n", tMotor);
    std::printf("ratio %.2f; PDF sizes: window %lld bytes, engine %lld bytes\n", tVentana / tMotor,
                QFileInfo(pdfVentana).size(), QFileInfo(pdfMotor).size());
    estableceDialogos(nullptr);
    return 0;
}
