// A document printed end to end: the invoice FC A 0001-00000123 with the
// print lines of the builder (and item lines written by hand) printed with
// the shipped sales form, two copies to the printer (PDF) and one to a PDF
// file, read back with pdftotext; the credit note of the same number,
// built with the append flag, stays out. The e-mail destination hands
// each copy as a PDF to the hand-over; a kitchen ticket reaches a
// pseudo-terminal.

#include "BaseImprimirComprobante.h"
#include "PruebaComanderaRegistro.h"
#include "PruebaComanderaTerminal.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"


namespace {

class ImprimirFin : public BaseImprimirComprobante {
protected:
    void SetUp() override {
        BaseImprimirComprobante::SetUp();
        copiaDefinicion(QStringLiteral("CpteVentas.rpt"));
        reportes(QStringLiteral("FC-A"), {QStringLiteral("CpteVentas.rpt"), QStringLiteral("CpteVentas.rpt")});
        configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("PDF Oficina|LPT1"), 2,
                  QStringLiteral("Impresora"));
        // The invoice's print lines, then a credit note of the same number
        // appended to them.
        QString fc = QStringLiteral("FC");
        ASSERT_TRUE(GeneraAuxiliarComprobantes(fc, "0001", "00000123", "A", "0", 3, {}, {}, {}, {}, {}, {}, {}, false));
        renglon(fc, "FIL-ACE-01", "Filtro de aceite", "2", "250,25", "500,50");
        renglon(fc, "ACE-15W40", "Aceite 15W40 x 4 litros", "1", "710,00", "710,00");
        QString nc = QStringLiteral("NC");
        ASSERT_TRUE(GeneraAuxiliarComprobantes(nc, "0001", "00000123", "A", "0", 3, {}, {}, {}, {}, {}, {}, {}, true));
        renglon(nc, "DEV-01", "Devolución de filtro", "1", "100,00", "100,00");
    }

    // An item line of the raw workstation key.
    static void renglon(const QString& tc, const char* codigo, const char* descripcion, const char* cantidad,
                        const char* precio, const char* total) {
        ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, "
                               "COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6) VALUES ('puesto1|operador', '%1', "
                               "'000100000123A', 0, 'IN', '%2', '%3', 'UN', '%4', '%5', '%6')")
                    .arg(tc, QString::fromUtf8(codigo), QString::fromUtf8(descripcion), QString::fromUtf8(cantidad),
                         QString::fromUtf8(precio), QString::fromUtf8(total)));
    }

    // What every printed copy of the invoice shows.
    static void compruebaFactura(const QString& texto, const char* palabra) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(palabra))) << texto.toStdString();
        for (const char* t : {"Repuestos O'Higgins S.A.", "IVA:Responsable Inscripto",
                              "CUIT:30-71234567-8", "Agroservicios Pampeanos S.R.L.", "Filtro de aceite",
                              "Aceite 15W40 x 4 litros", "500,50", "Entrega en depósito",
                              "Su pago: Caja 1000,5 Tarjeta Visa 210"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Devolución"))) << texto.toStdString();
    }
};

TEST_F(ImprimirFin, DosCopiasALaImpresoraYUnaAArchivo) {
    Llamada l;
    EXPECT_TRUE(imprime(l).resultado);
    EXPECT_EQ(l.destino, motor().DestinoImpresora());
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
    ASSERT_EQ(impresos, 2);
    compruebaFactura(textoPdf(entorno.archivo(QStringLiteral("impresora1.pdf"))), "ORIGINAL");
    compruebaFactura(textoPdf(entorno.archivo(QStringLiteral("impresora2.pdf"))), "DUPLICADO");
    EXPECT_EQ(registro.solicitudes[0].impresora.nombre, "PDF Oficina");

    // To a file, as document e-mailing asks: one copy.
    const QString pdf = entorno.archivo(QStringLiteral("factura.pdf"));
    Llamada archivo;
    archivo.destino = destinoPdf(pdf);
    archivo.unaCopia = true;
    EXPECT_TRUE(imprime(archivo).resultado);
    const QString texto = textoPdf(pdf);
    compruebaFactura(texto, "ORIGINAL");
    EXPECT_FALSE(texto.contains(QStringLiteral("DUPLICADO")));
}

// To a file with two copies: each copy reaches a file of its own, the
// second beside the one named ("_2" before the extension).
TEST_F(ImprimirFin, DosCopiasAArchivo) {
    const QString pdf = entorno.archivo(QStringLiteral("factura.pdf"));
    Llamada l;
    l.destino = destinoPdf(pdf);
    EXPECT_TRUE(imprime(l).resultado);
    EXPECT_TRUE(mensajes().empty()) << mensajes().front().toStdString();
    EXPECT_EQ(impresos, 0);
    const QString original = textoPdf(pdf);
    compruebaFactura(original, "ORIGINAL");
    EXPECT_FALSE(original.contains(QStringLiteral("DUPLICADO")));
    compruebaFactura(textoPdf(entorno.archivo(QStringLiteral("factura_2.pdf"))), "DUPLICADO");
}

// "E-M@ail": each copy goes as a PDF to the hand-over.
TEST_F(ImprimirFin, CorreoEntregaUnPdfPorCopia) {
    configura(QStringLiteral("FC"), QStringLiteral("A"), QString(), 2, QStringLiteral("E-M@ail"));
    QStringList entregados;
    motor().EstableceEnvioCorreo([&](const QString& archivo, const reportes::DocumentoReporte&) { entregados << archivo; });
    Llamada l;
    EXPECT_TRUE(imprime(l).resultado);
    EXPECT_EQ(l.destino, motor().DestinoCorreo());
    ASSERT_EQ(entregados.size(), 2);
    compruebaFactura(textoPdf(entregados[1]), "DUPLICADO");
}

// A print that reaches nothing says so: "Selectivo", and a copy whose
// form is missing.
TEST_F(ImprimirFin, NadaImpreso) {
    configura(QStringLiteral("FC"), QStringLiteral("A"), QString(), 2, QStringLiteral("Selectivo"));
    Llamada selectivo;
    EXPECT_FALSE(imprime(selectivo).resultado);
    configura(QStringLiteral("FC"), QStringLiteral("A"), QString(), 1, QStringLiteral("Pantalla"));
    reportes(QStringLiteral("FC-A"), {QStringLiteral("Falta.rpt")});   // shipped nowhere
    Llamada falta;
    EXPECT_FALSE(imprime(falta).resultado);
    EXPECT_EQ(impresos, 0);
    EXPECT_TRUE(vistos.empty());
}

// "Comandera : COCINA": the order's kitchen ticket goes to the kitchen
// printer (a pseudo-terminal) and no report is printed.
TEST_F(ImprimirFin, Comandera) {
    TerminalPrueba terminal;
    entorno.escribe(QStringLiteral("ZQ500mk.INI"),
                    "[Comanderas]\r\nCOM3=" + Utiles::AWindows1252(terminal.esclavo()) + "\r\n");
    entorno.escribe(QStringLiteral("Comanderas.cfg"), registroComandera(DatosComandera{}));
    ejecuta(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, Pesable, talledefault) VALUES "
                           "('MILA', 'Milanesa', 0, 'C'), ('CERV', 'Cerveza', 0, 'B')"));
    ejecuta(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, transporte, Nombre, Importe) VALUES "
                           "('PE', '000100000015X', '12', 'Mesa 12', 6000)"));
    ejecuta(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, "
                           "Cantidadpreparada, CANTIDADAFACTURAR, IMPORTE) VALUES "
                           "('PE', '000100000015X', 'MILA', 'Milanesa napolitana', 1, 0, 0, 1500), "
                           "('PE', '000100000015X', 'CERV', 'Cerveza rubia', 1, 0, 0, 4500)"));
    configura(QStringLiteral("PECO"), QStringLiteral("X"), QString(), 1, QStringLiteral("Comandera : COCINA"));
    terminal.escucha();
    Llamada l;
    l.tc = QStringLiteral("PECO");
    l.id = QStringLiteral("000100000015X");
    EXPECT_TRUE(imprime(l).resultado);
    const QByteArray ticket = terminal.recibido();
    EXPECT_TRUE(ticket.contains("Milanesa napolitana")) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("Cerveza"));   // the kitchen ticket only
    EXPECT_TRUE(ticket.endsWith(QByteArray::fromHex("1D5600")));
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_EQ(l.destino, 0);
}

// The other shipped forms print with what the driver hands them: the
// purchase form with its two sub-reports, the work-order authorisation
// in the order of its print lines, and the restaurant order.
TEST_F(ImprimirFin, FormulariosEntregados) {
    for (const char* f : {"CpteCompras.rpt", "RP_CPTESER.rpt", "RP_CpteObs.rpt", "AutOT.rpt", "COMANDA.rpt"})
        copiaDefinicion(QString::fromLatin1(f));
    reportes(QStringLiteral("FCC-A"), {QStringLiteral("CpteCompras.rpt")});
    reportes(QStringLiteral("AutOT"), {QStringLiteral("AutOT.rpt")});
    reportes(QStringLiteral("COMANDA"), {QStringLiteral("COMANDA.rpt")});
    ejecuta(QStringLiteral(
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Nombre, Importe) VALUES "
        "('FCC ', '000200000045A', 0, '   9', 'Lubricantes del Plata S.A.', 5000), "
        "('OT  ', '000100000009X', 0, '  15', 'Agroservicios Pampeanos S.R.L.', 0), "
        "('PE  ', '000100000015X', 0, NULL, 'Mesa 12', 6000);"
        "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, Cantidad, Importe, Total) VALUES "
        "('FCC ', '000200000045A', 0, 'LUB-20', 'Bidón de lubricante', 2, 2500, 5000), "
        "('PE  ', '000100000015X', 0, 'MILA', 'Milanesa napolitana', 1, 1500, 1500);"
        "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion) VALUES "
        "('FCC ', '000200000045A', 0, 'EN', 'Entregado en planta');"
        "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2) VALUES "
        "('puesto1|operador', 'OT  ', '000100000009X', 0, 'TA', '2', 'Cambio de aceite'), "
        "('puesto1|operador', 'OT  ', '000100000009X', 0, 'TA', '1', 'Revisión de frenos')"));
    struct Caso {
        const char* tc;
        const char* id;
        QStringList textos;
    } casos[] = {
        {"FCC", "000200000045A", {"Lubricantes del Plata S.A.", "Bidón de lubricante", "Entregado en planta"}},
        {"AutOt", "000100000009X", {"Cambio de aceite", "Revisión de frenos", "ORIGINAL"}},
        {"PEC", "000100000015X", {"Milanesa napolitana", "Mesa", "ORIGINAL"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        vistos.clear();
        Llamada l;
        l.tc = QString::fromLatin1(c.tc);
        l.id = QString::fromLatin1(c.id);
        l.destino = 0;
        EXPECT_TRUE(imprime(l).resultado);
        EXPECT_TRUE(mensajes().empty()) << (mensajes().empty() ? std::string() : mensajes().back().toStdString());
        ASSERT_EQ(vistos.size(), 1u);
        QString texto;
        for (const auto& pagina : vistos[0].paginas)
            for (const auto& e : pagina.elementos) texto += e.texto + u'\n';
        for (const QString& t : c.textos) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        // The work order's lines in the order they were written.
        if (l.tc == u"AutOt") {
            EXPECT_LT(texto.indexOf(u"Cambio de aceite"), texto.indexOf(u"Revisión de frenos"));
        }
    }
}

} // namespace
