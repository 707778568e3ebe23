// What document printing and e-mailing ask of the engine, through the
// definitions of tests/reportes/datos: quoted formula names,
// joins on several columns, the e-mail destination, the output types and
// sub-reports printed inside their report's band.

#include "common/Entorno.h"
#include "platform/Entorno.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "reportes/EnvioReporte.h"
#include "reportes/MotorReportes.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/PruebaExportaComun.h"
#include "reportes/Salidas.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaFormularios : public PruebaConEntorno {
protected:
    void SetUp() override {
        origen->ejecuta(QStringLiteral(
            "CREATE TABLE c_cpte (tc VARCHAR(4), numero VARCHAR(8), cliente VARCHAR(30), observaciones VARCHAR(40));"
            "INSERT INTO c_cpte VALUES ('FC', '00000001', 'Ñandú S.A.', 'Entregar por la mañana');"
            "INSERT INTO c_cpte VALUES ('NC', '00000001', 'O''Higgins SRL', 'Sin cargo');"
            "CREATE TABLE d_lineas (tc VARCHAR(4), numero VARCHAR(8), renglon INTEGER, detalle VARCHAR(40),"
            "  importe NUMERIC(12,2));"
            "INSERT INTO d_lineas VALUES ('FC', '00000001', 1, 'Flete Bahía Blanca', 1500);"
            "INSERT INTO d_lineas VALUES ('FC', '00000001', 2, 'Peaje', 320.5);"
            "INSERT INTO d_lineas VALUES ('NC', '00000001', 1, 'Devolución de carga', 200);"));
        motor.EstableceOrigenDatos(origen);
        motor.CarpetaAplicacion(carpetaFuentes() + QStringLiteral("/tests/reportes/datos"));
    }

    // Prints to a file of type `tipo`; returns its path.
    QString imprime(const QString& reporte, int tipo, const QString& seleccion, const QStringList& formulas = {},
                    const QStringList& subreportes = {}) {
        const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(tipo));
        motor.DestinoActual(motor.DestinoArchivo());
        motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
        motor.EstablecePropiedad(QStringLiteral("PrintFileType"), tipo);
        motor.ImprimeReporte(reporte, {}, seleccion, QStringLiteral("DSN=x"), formulas.value(0), formulas.value(1),
                             formulas.value(2), formulas.value(3), formulas.value(4), subreportes.value(0),
                             subreportes.value(1), subreportes.value(2));
        return ruta;
    }

    std::shared_ptr<OrigenSqlite> origen = std::make_shared<OrigenSqlite>();
    MotorReportes motor;
    const QString factura = QStringLiteral("{c_cpte.tc} = 'FC' AND {c_cpte.numero} = '00000001'");
};

// A formula declared with a quoted name takes the caller's text; the lines
// of a document are joined to it by type and number, so the credit note of
// the same number does not mix in.
TEST_F(PruebaFormularios, FormulaConBlancosYUnionPorDosColumnas) {
    const QString texto = textoPdf(imprime(QStringLiteral("COMPROBANTE"), 31, factura,
                                           {QStringLiteral("Condicion IVA= 'IVA: Responsable Inscripto'"), {}, {},
                                            QStringLiteral("Encabezado = 'ORIGINAL'")}));
    EXPECT_EQ(prueba_salidas::faltaEnOrden(texto, {QStringLiteral("IVA: Responsable Inscripto"), QStringLiteral("ORIGINAL"),
                                   QStringLiteral("Ñandú S.A."), QStringLiteral("Flete Bahía Blanca"),
                                   QStringLiteral("1.500,00"), QStringLiteral("Peaje"), QStringLiteral("320,50")}),
              QString())
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Devolución"))) << texto.toStdString();
    EXPECT_EQ(motor.UltimoDocumento()->primeraFila + int(motor.UltimoDocumento()->filas.size()), 2);
    EXPECT_TRUE(origen->consultas.back().contains(
        QStringLiteral("ON [c_cpte].[tc] = [d_lineas].[tc] AND [c_cpte].[numero] = [d_lineas].[numero]")))
        << origen->consultas.back().toStdString();
}

// A formula text of the print naming a formula the report does not declare
// is an error the caller sees, and nothing is written. The formulas set for
// the run serve several reports: those the report lacks are left out.
TEST_F(PruebaFormularios, FormulaDesconocidaEsUnError) {
    const QString ruta = entorno.archivo(QStringLiteral("salida.31"));
    try {
        imprime(QStringLiteral("COMPROBANTE"), 31, factura, {QStringLiteral("CUIT= 'CUIT:30-1'")});
        FAIL() << "se esperaba un error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 20502);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("CUIT"))) << e.Description.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ruta));

    motor.EstableceFormulas({QStringLiteral("CUIT= 'CUIT:30-1'"), QStringLiteral("Condicion IVA = 'IVA: Exento'")}, 0);
    EXPECT_TRUE(textoPdf(imprime(QStringLiteral("COMPROBANTE"), 31, factura)).contains(QStringLiteral("IVA: Exento")));
}

// The e-mail destination writes a PDF in the program's private temporary
// folder and hands it to the installed hand-over; without one it is refused.
TEST_F(PruebaFormularios, DestinoCorreoEntregaUnPdf) {
    motor.DestinoActual(motor.DestinoCorreo());
    try {
        motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
        FAIL() << "se esperaba un error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 20505);
    }

    QStringList entregados;
    motor.EstableceEnvioCorreo([&](const QString& pdf, const DocumentoReporte& doc) {
        EXPECT_EQ(doc.titulo, QStringLiteral("Comprobante"));
        entregados << pdf;
    });
    motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
    motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
    ASSERT_EQ(entregados.size(), 2);
    EXPECT_NE(entregados[0], entregados[1]);   // a second print does not overwrite the first
    for (const QString& pdf : entregados) {
        EXPECT_TRUE(pdf.startsWith(Rutas::carpetaTemporalPrivada(::entorno().CarpetaTemporal()))) << pdf.toStdString();
        EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
        EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("Flete Bahía Blanca")));
    }
    EXPECT_EQ(motor.DestinoActual(), motor.DestinoCorreo());

    // The one rule of the program's temporary folder: TMP when TEMP is set.
    const QString tmp = entorno.dir.path() + QStringLiteral("/tmp");
    entorno.ambiente.variables[QStringLiteral("TEMP")] = QStringLiteral("x");
    entorno.ambiente.variables[QStringLiteral("TMP")] = tmp;
    motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
    ASSERT_EQ(entregados.size(), 3);
    EXPECT_TRUE(entregados[2].startsWith(Rutas::carpetaTemporalPrivada(tmp))) << entregados[2].toStdString();

    // No private folder can be made there: the one error, nothing handed over.
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables[QStringLiteral("TMP")] = entorno.archivo(QStringLiteral("archivo"));
    try {
        motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
        FAIL() << "se esperaba un error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::RutaNoEncontrada);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("(TMP)"))) << e.Description.toStdString();
    }
    EXPECT_EQ(entregados.size(), 3);
}

// With no hand-over of its own the e-mail destination goes to the sending
// window installed for the report hand-over: the PDF attached, the report's
// title as subject, shown for the operator to review.
TEST_F(PruebaFormularios, DestinoCorreoVaALaVentanaDeEnvio) {
    std::vector<EnvioReporte> envios;
    estableceVentanaEnvio([&](const EnvioReporte& e) { envios.push_back(e); });
    motor.DestinoActual(motor.DestinoCorreo());
    motor.ImprimeReporte(QStringLiteral("COMPROBANTE"), {}, factura, {});
    estableceVentanaEnvio({});
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(envios[0].Asunto, QStringLiteral("Comprobante"));
    EXPECT_TRUE(envios[0].MostrarAntes);
    EXPECT_TRUE(envios[0].archAdjunto.startsWith(Rutas::carpetaTemporalPrivada(::entorno().CarpetaTemporal())));
    EXPECT_TRUE(textoPdf(envios[0].archAdjunto).contains(QStringLiteral("Flete Bahía Blanca")));
}

// Every type the callers name writes its format; any other value is refused
// naming it before anything is written (an earlier file stays as it was).
TEST_F(PruebaFormularios, TiposDeArchivo) {
    const std::pair<int, QByteArray> conocidos[] = {
        {31, "%PDF-"}, {22, "<!DOCTYPE html>"}, {15, "{\\rtf1"}, {25, "\xD0\xCF\x11\xE0"}, {7, "\x89RPT"}};
    for (const auto& [tipo, comienzo] : conocidos) {
        SCOPED_TRACE(tipo);
        QFile f(imprime(QStringLiteral("COMPROBANTE"), tipo, factura));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(comienzo));
    }
    for (int tipo : {0, 1, 14, 30, 99}) {
        SCOPED_TRACE(tipo);
        const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(tipo));
        entorno.escribe(QFileInfo(ruta).fileName(), "anterior");
        const size_t consultas = size_t(origen->consultas.size());
        try {
            imprime(QStringLiteral("COMPROBANTE"), tipo, factura);
            FAIL() << "se esperaba un error";
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, 20505);
            EXPECT_TRUE(e.Description.contains(QStringLiteral(": %1 ").arg(tipo))) << e.Description.toStdString();
        }
        EXPECT_EQ(size_t(origen->consultas.size()), consultas);   // refused before reading anything
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    }
}

// Sub-reports print inside their report's band, linked by type and number:
// each document's lines between its heading and the text below them; the
// names a print passes select which sub-reports print.
TEST_F(PruebaFormularios, SubreportesDentroDeLaBanda) {
    const QString todos = textoPdf(imprime(QStringLiteral("RECIBO"), 31, {}));
    EXPECT_EQ(prueba_salidas::faltaEnOrden(todos, {QStringLiteral("FC"), QStringLiteral("Ñandú S.A."), QStringLiteral("Flete Bahía Blanca"),
                                   QStringLiteral("1.500,00"), QStringLiteral("Peaje"), QStringLiteral("Fin del comprobante"),
                                   QStringLiteral("Entregar por la mañana"), QStringLiteral("NC"),
                                   QStringLiteral("O'Higgins SRL"), QStringLiteral("Devolución de carga"),
                                   QStringLiteral("Fin del comprobante"), QStringLiteral("Sin cargo")}),
              QString())
        << todos.toStdString();
    EXPECT_EQ(todos.count(QStringLiteral("Peaje")), 1);
    EXPECT_EQ(todos.count(QStringLiteral("Observaciones:")), 2);

    // Named: only those print.
    const QString items = textoPdf(imprime(QStringLiteral("RECIBO"), 31, {}, {}, {QStringLiteral("recibo_items"), {}, {}}));
    EXPECT_TRUE(items.contains(QStringLiteral("Peaje")));
    EXPECT_FALSE(items.contains(QStringLiteral("Observaciones:")));
    const QString obs = textoPdf(imprime(QStringLiteral("RECIBO"), 31, {}, {}, {{}, {}, QStringLiteral("RECIBO_OBS.rpt")}));
    EXPECT_FALSE(obs.contains(QStringLiteral("Peaje")));
    EXPECT_TRUE(obs.contains(QStringLiteral("Sin cargo")));

    try {
        imprime(QStringLiteral("RECIBO"), 31, {}, {}, {QStringLiteral("RP_CpteObs")});
        FAIL() << "se esperaba un error";
    } catch (const ErrorSistema& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("rp_cpteobs"), Qt::CaseInsensitive)) << e.Description.toStdString();
    }
}

} // namespace
