// Receipt print lines: the applied-document columns of each row and their
// totals, the retentions taken from the document, and the eleven report
// formulas.

#include "printing/receipts/BaseRecibos.h"

#include <functional>

namespace {

// Totals a value line would add, set on the builder's state at its first
// value line (in place of the value lines).
struct Sumas {
    // Amounts are in ten-thousandths, as kPeso marks: retIVA = 100 * kPeso stands for 100.00 and
    // descuentos = 5000 for 0.50. An empty concepto leaves the builder's own Concepto as it was.
    qint64 mp = 0, retGanancias = 0, retIVA = 0, retOtras = 0, retIBrtos = 0, retSUSS = 0, descuentos = 0;
    qint64 cpte = 0, aplicado = 0;
    QString concepto;
};

// Overrides AgregaLineaValor so that, at the first value line, these Sumas are added to the
// builder's totals in place of what the lines would add. This lets a case pick the totals behind
// the formulas whatever value lines the document holds.
class GeneradorSumas : public GeneradorAuxiliarRecibo {
public:
    GeneradorSumas(Llamada& l, Sumas s)
        : GeneradorAuxiliarRecibo(l.tc, l.sucursal, l.numero, l.letra, l.cuenta, l.formulas, l.copias, l.items),
          sumas_(std::move(s)) {}

protected:
    void AgregaLineaValor() override {
        // hecho_ makes the sums count once; without it, a document with several value lines would
        // add them again at each line.
        if (hecho_) return;
        hecho_ = true;
        TotalImporteMP += sumas_.mp;
        TotalRetGanancias += sumas_.retGanancias;
        TotalRetIVA += sumas_.retIVA;
        TotalRetOtras += sumas_.retOtras;
        TotalRetIBrtos += sumas_.retIBrtos;
        TotalRetSUSS += sumas_.retSUSS;
        TotalDescuentosOtorgados += sumas_.descuentos;
        TotalImporteCpte += sumas_.cpte;
        TotalImporteAplicado += sumas_.aplicado;
        // The concept is only replaced when the case sets one, so an empty Sumas keeps whatever
        // concept the builder reached on its own.
        if (!sumas_.concepto.isEmpty()) Concepto = sumas_.concepto;
    }

private:
    Sumas sumas_;
    bool hecho_ = false;
};

class PruebaColumnasRecibo : public BaseRecibos {
protected:
    // The applied-document side of the workstation's rows.
    static QStringList columnas() {
        // Reads the workstation's rows with the applied document's fields in a fixed order, so
        // each expected row is "document|date|amount|balance|applied".
        return filas(QStringLiteral("COLUMNA2 COLUMNA1 COLUMNA9 COLUMNA11 COLUMNA3"),
                     QStringLiteral("PUESTO1|OPERADOR"));
    }
};

constexpr qint64 kPeso = 10000;   // ten-thousandths

// Starts from a zeroed Sumas and lets the lambda set just the fields a case needs, so the case can
// sit in a const array initializer.
Sumas con(const std::function<void(Sumas&)>& ajusta) {
    Sumas s;
    ajusta(s);
    return s;
}

// ---------------------------------------------------------------- applied-document columns

TEST_F(PruebaColumnasRecibo, ColumnasDelDocumentoAplicadoYSusTotales) {
    // With account PROV01 the second document is found dated 15/02 for 150,00, but without an
    // account it is found dated 14/02 for 999,00. So the document total is 1000 + 150 = 1150,00
    // against 1000 + 999 = 1999,00. The applied total is 400 + 150 + 1234,57 = 1784,57 either way.
    const QStringList opgProv01{"FCC -000500000080A|10/02/2026|1000,00|500,00|400,00",
                                "ND  -000500000090A|15/02/2026 09:45:00|150,00|0|150,00",
                                "ND  -000500000091A|NULL|NULL|0|1234,57"};
    const QStringList opgSinCuenta{"FCC -000500000080A|10/02/2026|1000,00|500,00|400,00",
                                   "ND  -000500000090A|14/02/2026|999,00|0|150,00",
                                   "ND  -000500000091A|NULL|NULL|0|1234,57"};
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* id;
        QString cuenta;
        QStringList filas;          // COLUMNA2|COLUMNA1|COLUMNA9|COLUMNA11|COLUMNA3
        QStringList totales;        // Prm_ImporteCpte, Prm_ImporteAplicado, Prm_ImporteSaldo
    };
    // For the collection case A, the document total is 1210,50 + 300,00 = 1510,50, the applied
    // total 500 + 100 + 25 = 625,00 and the balance 710,50 + 130,00 = 840,50. Rows whose document
    // is NULL add nothing, as case B shows.
    const Caso casos[] = {
        {"caso A: compra, solo en asientos, en ningun lado", "OPG", "000200000002Y", QStringLiteral("PROV01"),
         opgProv01,
         {"1150,00", "1784.57", "500,00"}},
        {"cuenta con blancos alrededor", "OPG", "000200000002Y", QStringLiteral(" PROV01 "), opgProv01,
         {"1150,00", "1784.57", "500,00"}},
        {"cuenta vacia: sin condicion", "OPG", "000200000002Y", QString(), opgSinCuenta,
         {"1999,00", "1784.57", "500,00"}},
        {"cuenta en blancos: sin condicion", "OPG", "000200000002Y", QStringLiteral("   "), opgSinCuenta,
         {"1999,00", "1784.57", "500,00"}},
        {"cuenta de otro", "OPG", "000200000002Y", QStringLiteral("PROV02"),
         {"FCC -000500000080A|NULL|NULL|0|400,00", "ND  -000500000090A|NULL|NULL|0|150,00",
          "ND  -000500000091A|NULL|NULL|0|1234,57"},
         {"0,00", "1784.57", "0,00"}},
        {"caso A de cobranza", "CB", "000100000010X", QString(),
         {"FC  -000100000123A|05/03/2026|1210,50|710,50|500,00",
          "FC  -000100000124B|06/03/2026 14:30:00|300,00|130,00|100,00", "ND  -000100000200A|NULL|NULL|0|25,00"},
         {"1510,50", "625.00", "840,50"}},
        {"caso B: las filas sin documento suman 0", "CB", "000100000011X", QString(),
         {"FC  -000100000125A|07/03/2026|1234,57|234,56|1000,01", "NULL|NULL|NULL|NULL|NULL",
          "NULL|NULL|NULL|NULL|NULL"},
         {"1234,57", "1000.01", "234,56"}},
        {"caso B: compra buscada en la vista de ventas, luego en los asientos", "OPG", "000200000003Y",
         QStringLiteral("PROV01"), {"FCC -000500000080A|11/02/2026|1100,00|500,00|100,00", "NULL|NULL|NULL|NULL|NULL"},
         {"1100,00", "100.00", "500,00"}},
        {"caso B: fecha del subdiario", "OPG", "000200000004Y", QStringLiteral("PROV01"),
         {"ND  -000500000090A|20/02/2026|175,00|0|50,00", "NULL|NULL|NULL|NULL|NULL"}, {"175,00", "50.00", "0,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        l.documento(QLatin1String(c.tc), QLatin1String(c.id));
        l.cuenta = c.cuenta;
        ASSERT_TRUE(genera(l));
        EXPECT_EQ(columnas(), c.filas);
        // Twelve elements: element 0 stays the caller's and 1 to 11 are the formulas.
        ASSERT_EQ(l.formulas.size(), 12);
        EXPECT_EQ(l.formulas[1], QStringLiteral("Prm_ImporteCpte = '") + c.totales[0] + u'\'');
        // The applied total is expected with a decimal point, while every other amount formula
        // uses a comma.
        EXPECT_EQ(l.formulas[2], QStringLiteral("Prm_ImporteAplicado = '") + c.totales[1] + u'\'');
        EXPECT_EQ(l.formulas[3], QStringLiteral("Prm_ImporteSaldo = '") + c.totales[2] + u'\'');
    }
    // No case may raise a message box; an error dialog in any look-up would fail here.
    EXPECT_TRUE(mensajes().empty());
}

// Single quotes in the branch, number, letter and account must reach the query as data. The
// applied document keeps them in COLUMNA2 and no error box appears.
TEST_F(PruebaColumnasRecibo, ApostrofosEnElDocumentoYEnLaCuenta) {
    Llamada l;
    l.sucursal = QStringLiteral("0'01");
    l.numero = QStringLiteral("0000'014");
    l.letra = QStringLiteral("'");
    l.cuenta = QStringLiteral("O'HARA");
    ASSERT_TRUE(genera(l));
    EXPECT_EQ(columnas(), QStringList{"FC  -0'0100000001'|02/01/2026|10,00|0,00|10,00"});
    EXPECT_TRUE(mensajes().empty());
}

// ---------------------------------------------------------------- retentions from the document

TEST_F(PruebaColumnasRecibo, RetencionesDelComprobante) {
    struct Caso {
        const char* nombre;
        const char* id;
        Sumas sumas;
        const char* ganancias;
        const char* iva;
        const char* ibrutos;
        const char* suss;
        const char* descuentos;
    };
    // Both retentions land in Prm_RetIVA: 100 + 30 = 130,00.
    const Sumas ivaYOtra = con([](Sumas& s) {
        s.retIVA = 100 * kPeso;
        s.retOtras = 30 * kPeso;
    });
    // Document 15X has no entry lines, so ganancias 50, SUSS 7 and discounts 10 come from the
    // document. Document 10X has lines, so only its SUSS of 3 is taken, and line SUSS of 4
    // replaces that 3 rather than adding to it. Document 16X has no document retentions, so SUSS
    // stays 0.
    const Caso casos[] = {
        {"sin lineas de asiento: todo del comprobante", "000100000015X", {}, "50,00", "0,00", "0,00", "7,00", "10,00"},
        {"con lineas: solo SUSS del comprobante", "000100000010X", {}, "0,00", "0,00", "0,00", "3,00", "0,00"},
        {"IVA 100 y otra 30", "000100000010X", ivaYOtra, "0,00", "130,00",
         "0,00", "3,00", "0,00"},
        {"IVA 100 y otra 30 sin comprobante", "000100000016X", ivaYOtra, "0,00",
         "130,00", "0,00", "0,00", "0,00"},
        {"SUSS de las lineas", "000100000010X", con([](Sumas& s) { s.retSUSS = 4 * kPeso; }), "0,00", "0,00", "0,00",
         "4,00", "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        l.documento(QStringLiteral("CB"), QLatin1String(c.id));
        GeneradorSumas g(l, c.sumas);
        // Genera is called on the derived builder, because the free genera helper would build a
        // plain one without the summed totals.
        ASSERT_TRUE(g.Genera());
        ASSERT_EQ(l.formulas.size(), 12);
        EXPECT_EQ(l.formulas[6], QStringLiteral("Prm_RetGanancias = '%1'").arg(QLatin1String(c.ganancias)));
        EXPECT_EQ(l.formulas[7], QStringLiteral("Prm_RetIVA = '%1'").arg(QLatin1String(c.iva)));
        EXPECT_EQ(l.formulas[8], QStringLiteral("Prm_RetIBrtos = '%1'").arg(QLatin1String(c.ibrutos)));
        EXPECT_EQ(l.formulas[9], QStringLiteral("Prm_RetSUSS = '%1'").arg(QLatin1String(c.suss)));
        EXPECT_EQ(l.formulas[10], QStringLiteral("Prm_DescuentosOtorgados = '%1'").arg(QLatin1String(c.descuentos)));
    }
}

// ---------------------------------------------------------------- formulas

TEST_F(PruebaColumnasRecibo, LasOnceFormulas) {
    struct Caso {
        const char* nombre;
        Sumas sumas;
        QStringList formulas;   // 1 to 11
    };
    const Caso casos[] = {
        {"todo en cero",
         {},
         {"Prm_ImporteCpte = '0,00'", "Prm_ImporteAplicado = '0.00'", "Prm_ImporteSaldo = '0,00'",
          "Prm_ImporteEnLetras = 'Cero Pesos Con 00/100'", "Prm_ImporteMP = '0,00'", "Prm_RetGanancias = '0,00'",
          "Prm_RetIVA = '0,00'", "Prm_RetIBrtos = '0,00'", "Prm_RetSUSS = '0,00'",
          "Prm_DescuentosOtorgados = '0,00'", "Prm_Concepto = ''"}},
        {"importes con decimales y concepto con apostrofo",
         con([](Sumas& s) {
             // 1234.5678 is shown rounded to two places, 1234,57, and the amount in words uses the
             // same 57/100.
             s.mp = 12345678;   // 1234.5678
             s.retGanancias = 15 * kPeso;
             s.retIBrtos = 2 * kPeso;
             s.descuentos = 5000;
             // Equal document and applied totals of 1234.5 leave a balance of 0,00.
             s.cpte = s.aplicado = 12345000;   // 1234.5
             s.concepto = QStringLiteral("Pago O'Brien");
         }),
         {"Prm_ImporteCpte = '1234,50'", "Prm_ImporteAplicado = '1234.50'", "Prm_ImporteSaldo = '0,00'",
          "Prm_ImporteEnLetras = 'Un Mil Doscientos Treinta Y Cuatro Pesos Con 57/100'",
          "Prm_ImporteMP = '1234,57'", "Prm_RetGanancias = '15,00'", "Prm_RetIVA = '0,00'",
          "Prm_RetIBrtos = '2,00'", "Prm_RetSUSS = '0,00'", "Prm_DescuentosOtorgados = '0,50'",
          "Prm_Concepto = 'Pago O''Brien'"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        l.documento(QStringLiteral("CB"), QStringLiteral("000100000016X"));
        GeneradorSumas g(l, c.sumas);
        ASSERT_TRUE(g.Genera());
        // Element 0 is the empty string a default Llamada passes; the eleven formulas follow it.
        // The apostrophe in the concept is doubled inside the quoted value.
        EXPECT_EQ(l.formulas, QStringList{QString()} + c.formulas);
    }
}

TEST_F(PruebaColumnasRecibo, ElArregloDelLlamador) {
    // Element 0 is the caller's; 1 to 11 the formulas; nothing above 11.
    Llamada l;
    l.documento(QStringLiteral("CB"), QStringLiteral("000100000016X"));
    // Fifteen elements go in: the builder keeps element 0 and cuts the list back to twelve.
    l.formulas = QStringList{QStringLiteral("propia")};
    for (int i = 1; i <= 14; ++i) l.formulas << QStringLiteral("vieja %1").arg(i);
    ASSERT_TRUE(genera(l));
    ASSERT_EQ(l.formulas.size(), 12);
    EXPECT_EQ(l.formulas[0], QStringLiteral("propia"));
    EXPECT_EQ(l.formulas[11], QStringLiteral("Prm_Concepto = ''"));

    // A run that ends early leaves the array as passed: nothing to print, or
    // a "leave" answer.
    Llamada vacio;
    // Document 13X has nothing to print: the build still reports success but leaves the array
    // untouched.
    vacio.documento(QStringLiteral("CB"), QStringLiteral("000100000013X"));
    vacio.formulas = QStringList{QStringLiteral("x")};
    ASSERT_TRUE(genera(vacio));
    EXPECT_EQ(vacio.formulas, QStringList{QStringLiteral("x")});

    // Without the view the build's query fails. Answering Abort makes genera return false after
    // exactly one box, and the array is left as passed.
    ejecuta(QStringLiteral("DROP VIEW VE_SALDOAPLICACION"));
    entorno.dialogos.respuestas = {Respuesta::Abort};
    Llamada abandono;
    abandono.formulas = QStringList{QStringLiteral("x")};
    EXPECT_FALSE(genera(abandono));
    EXPECT_EQ(abandono.formulas, QStringList{QStringLiteral("x")});
    EXPECT_EQ(mensajes().size(), 1u);
}

} // namespace
