// The demo invoice of the first run printed on a fresh program folder:
// nothing has been copied there, so its forms come from the files
// installed with the program, found by the form check, the print driver
// and the report engine alike.

#include "BaseMotorImpresion.h"
#include "db/BusquedasEmpresa.h"
#include "printing/ImprimirComprobante.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"

#include <QDir>

namespace {

class ComprobanteDemo : public BaseMotorImpresion {
protected:
    QString guionDatos() const override { return {}; }
    bool conDemo() const override { return true; }
    void SetUp() override {
        BaseMotorImpresion::SetUp();
        // A workstation of its own, as on a new installation: the demo's
        // plain rows of forms and printers apply.
        entorno.ambiente.equipo = QStringLiteral("caja1");
        gPuesto = QStringLiteral("CAJA1|OPERADOR");
        fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
    }
    void TearDown() override {
        fuenteConfiguracion().Cfg = {};
        BaseMotorImpresion::TearDown();
    }
};

// Invoices A print two copies: each reaches its own file.
TEST_F(ComprobanteDemo, FacturaAPdfSinFormulariosEnLaCarpetaDelPrograma) {
    ASSERT_TRUE(QDir(entorno.carpeta()).entryList({QStringLiteral("*.rpt")}, QDir::Files).isEmpty());
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, "0001", "00001234", "A", "0", 3, {}, {}, {}, {}, {}, {}, {}, false));

    QStringList orden{QString()}, formulas{QString()};
    QString seleccion;
    int destino = destinoPdf(entorno.archivo(QStringLiteral("factura.pdf")));
    bool contable = false;
    EXPECT_TRUE(ImprimirComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QStringLiteral("0"),
                                    QStringLiteral("FC"), orden, seleccion, formulas, destino, false, {},
                                    QStringLiteral("Todos"), contable, false));
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
    const struct {
        const char* archivo;
        const char* palabra;
    } copias[] = {{"factura.pdf", "ORIGINAL"}, {"factura_2.pdf", "DUPLICADO"}};
    for (const auto& c : copias) {
        const QString texto = textoPdf(entorno.archivo(QString::fromUtf8(c.archivo)));
        for (const char* t : {"Agroservicios Pampeanos S.R.L.", "Filtro de aceite", "Aceite 15W40 x 4 litros", c.palabra})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << c.archivo << ": " << t << "\n" << texto.toStdString();
    }
}

} // namespace
