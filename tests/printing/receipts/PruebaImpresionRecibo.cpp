// A receipt end to end: collection receipt CB 0001-00000020X built with
// twelve items and two copies on the page, printed through the document
// print driver with the shipped receipt form to a PDF file, read back
// with pdftotext; and a payment order with the payment-order form.

#include "printing/BaseMotorImpresion.h"
#include "printing/receipts/BaseRecibos.h"
#include "db/BusquedasEmpresa.h"
#include "printing/ImprimirComprobante.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"

namespace {

// Fixture for receipts printed end to end. SetUp loads the receipt data script, seeds a CB and an
// OPG document header, copies six shipped .rpt forms into the environment and maps two report
// names to forms. The imprime helper then builds the print lines and prints them to a PDF file.
class PruebaImpresionRecibo : public BaseMotorImpresion {
protected:
    QString guionDatos() const override { return QStringLiteral("/tests/printing/receipts/datos/recibos.sql"); }
    void SetUp() override {
        BaseMotorImpresion::SetUp();
        gPuesto = QStringLiteral("PUESTO1|OPERADOR");
        gCantidadDecimales = QStringLiteral("2");
        // Configuration lookups go through Cfg while each test runs. TearDown clears the hook
        // again, so no later test inherits it.
        fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
        // The apostrophe in the company name is checked later in the printed header, so it must
        // survive both the SQL and the form.
        ajuste(QStringLiteral("NOMBRE"), QStringLiteral("Repuestos O'Higgins S.A."));
        ejecuta(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, Importe) "
                               "VALUES ('CB  ', '000100000020X', 0, '2026-04-20 00:00:00', 'CLI01', "
                               "'Agroservicios Pampeanos S.R.L.', 495.63), "
                               "('OPG ', '000200000009Y', 0, '2026-04-21 00:00:00', 'PROV01', 'Proveedor Uno', 70.25)"));
        // The shipped forms, where the program's installer puts them.
        for (const char* forma : {"Recibo", "LiqOPG", "RETIGAN", "RETIBR", "RETIVA", "RETSUSS"}) {
            // Each form is read from the source tree's data folder. If any one fails to open,
            // SetUp fails the test before anything prints.
            QFile f(carpetaFuentes() + QStringLiteral("/data/") + QLatin1String(forma) + QStringLiteral(".rpt"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            entorno.escribe(QLatin1String(forma) + QStringLiteral(".rpt"), f.readAll());
        }
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('CB-X', 'Recibo.rpt'), "
                               "('OPG-Y', 'LiqOPG.rpt')"));
    }
    void TearDown() override {
        fuenteConfiguracion().Cfg = {};
        BaseMotorImpresion::TearDown();
    }

    // Builds the document's lines and prints it to a PDF file; its text.
    QString imprime(const QString& tc, const QString& id, const QString& cuenta, qint32 copias, qint32 items,
                    const QString& formulario = {}, const QString& elegido = QStringLiteral("Todos")) {
        // The list starts with one empty entry, the way callers pass it, and the builder appends
        // its formulas after it.
        QStringList formulas{QString()};
        // The document id is split by position into branch, number and letter. For example,
        // "000100000020X" becomes "0001", "00000020" and "X".
        EXPECT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), cuenta, formulas,
                                                      copias, items));
        const QString pdf = entorno.archivo(QStringLiteral("recibo.pdf"));
        // Removing an earlier PDF first means the text read back can only come from this print.
        QFile::remove(pdf);
        motor().DestinoActual(motor().DestinoArchivo());
        motor().EstablecePropiedad(QStringLiteral("PrintFileName"), pdf);
        motor().EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
        QStringList orden{QString()};
        QString seleccion;
        int destino = motor().DestinoActual();
        bool contable = false;
        EXPECT_TRUE(ImprimirComprobante(tc, id, QStringLiteral("0"), formulario.isEmpty() ? tc : formulario, orden,
                                        seleccion, formulas, destino, false, QString(), elegido, contable, true));
        return textoPdf(pdf);
    }
};

TEST_F(PruebaImpresionRecibo, ReciboConDosCopiasEnLaHoja) {
    // Twelve items and two copies on the page, with no party account passed.
    const QString texto = imprime(QStringLiteral("CB"), QStringLiteral("000100000020X"), QString(), 2, 12);
    for (const char* t : {"RECIBO", "Repuestos O'Higgins S.A.", "Agroservicios Pampeanos S.R.L.",
                          "000100000301A", "000100000309A", "Caja", "Cheques en cartera(Propio)",
                          "A123 (20123456789)", "007-BANCO UNO", "10/05/2026", "099-", "Tarjeta Visa(Propio)",
                          "Nº Cuotas 3", "Socio: 555", "000100000500A", "15,50", "515.50", "495,62",
                          "Cuatrocientos Noventa Y Cinco Pesos Con 62/100", "Cobranza varios", "ORIGINAL"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Both copies: every applied document and the totals twice.
    EXPECT_EQ(texto.count(QStringLiteral("000100000305A")), 2) << texto.toStdString();
    // Every count of two comes from the two copies on one page: each applied document and each
    // total appears once per copy.
    EXPECT_EQ(texto.count(QStringLiteral("Total valores")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("Cuatrocientos Noventa Y Cinco Pesos")), 2);
    // The streamed message is only evaluated when the check fails, and in that case the list is
    // non-empty, so front() has an element.
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
}

TEST_F(PruebaImpresionRecibo, OrdenDePago) {
    const QString texto = imprime(QStringLiteral("OPG"), QStringLiteral("000200000009Y"), QStringLiteral("PROV01"), 1, -1);
    for (const char* t : {"ORDEN DE PAGO", "Proveedor Uno", "000500000081A", "000500000300A", "30,00",
                          "Treinta Pesos Con 00/100"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // This applied document of the fixture must stay off the payment order while the others print.
    EXPECT_FALSE(texto.contains(QStringLiteral("000500000301A"))) << texto.toStdString();
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
}

// The withholding certificates of a payment order, each with its own form.
TEST_F(PruebaImpresionRecibo, CertificadosDeRetencion) {
    ejecuta(QStringLiteral("UPDATE MV_CPTE SET RetGan_Importe = 12.34 WHERE TC = 'OPG'"));
    const struct {
        const char* forma;
        const char* titulo;
    } casos[] = {{"RETIGAN", "GANANCIAS"}, {"RETIBR", "INGRESOS BRUTOS"}, {"RETIVA", "IVA"}, {"RETSUSS", "SUSS"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        // Each case passes the form name and its own .rpt file as the choice, so only that
        // certificate prints. Every certificate must carry its title, the supplier, the order id
        // and the amount in words.
        const QString texto = imprime(QStringLiteral("OPG"), QStringLiteral("000200000009Y"), QStringLiteral("PROV01"), 1,
                                      -1, QLatin1String(c.forma), QLatin1String(c.forma) + QStringLiteral(".rpt"));
        for (const QString& t : {QStringLiteral("CERTIFICADO DE RETENCIÓN DE ") + QLatin1String(c.titulo),
                                 QStringLiteral("Proveedor Uno"), QStringLiteral("000200000009Y"),
                                 QStringLiteral("Treinta Pesos Con 00/100")})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
}

} // namespace
