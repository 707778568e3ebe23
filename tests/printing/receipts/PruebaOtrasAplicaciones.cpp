// Receipt print lines: the other documents applied under a receipt, the
// blank rows up to the items of one copy, the further copies, and a whole
// receipt with its formulas.

#include "printing/receipts/BaseRecibos.h"

namespace {

// Fixture over BaseRecibos; its helper picks the other applied documents out of the workstation's
// printed rows.
class PruebaOtrasAplicaciones : public BaseRecibos {
protected:
    // The value rows of other applied documents of the workstation.
    static QStringList otrasAplicaciones() {
        // Rows come back as their values joined by "|", with COLUMNA2 first. A row is kept only if
        // its COLUMNA2 is NULL and its COLUMNA4 is not the two-space blank, and it is kept minus
        // its 5-character "NULL|". So "NULL|NC  |NC   000100000500A|15,50|   1|1" gives the case's
        // expected row, while item rows, which fill COLUMNA2, and blank filler rows drop out.
        QStringList r;
        for (const QString& f : filas(QStringLiteral("COLUMNA2 COLUMNA4 COLUMNA6 COLUMNA8 COLUMNA10 TIPO"),
                                      QStringLiteral("PUESTO1|OPERADOR")))
            if (f.startsWith(QLatin1String("NULL|")) && !f.startsWith(QLatin1String("NULL|  |"))) r << f.mid(5);
        return r;
    }
};

TEST_F(PruebaOtrasAplicaciones, DocumentosAplicadosBajoElRecibo) {
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* id;
        const char* cuenta;
        QStringList filas;   // COLUMNA4 COLUMNA6 COLUMNA8 COLUMNA10 TIPO
        const char* importeMP;
    };
    // The account is padded with spaces and still picks its one note out of the two the unfiltered
    // order shows. Each Prm_ImporteMP matches the COLUMNA8 amounts, e.g. 30,00 + 40,25 = 70,25.
    const Caso casos[] = {
        {"cobranza: la nota de credito; no sus propias lineas", "CB", "000100000020X", "",
         {"NC  |NC   000100000500A|15,50|   1|1"}, "495,62"},
        {"orden de pago sin cuenta: todas", "OPG", "000200000009Y", "",
         {"NCC |NCC  000500000300A|30,00|   1|1", "ND  |ND   000500000301A|40,25|   1|1"}, "70,25"},
        {"orden de pago de una cuenta", "OPG", "000200000009Y", " PROV01 ", {"NCC |NCC  000500000300A|30,00|   1|1"},
         "30,00"},
        {"certificado de retencion: ninguno", "IVA", "000300000001Z", "", {}, "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        l.documento(QLatin1String(c.tc), QLatin1String(c.id));
        l.tc = QLatin1String(c.tc);
        l.cuenta = QLatin1String(c.cuenta);
        // An ASSERT failure here ends the whole test, not just this case.
        ASSERT_TRUE(genera(l));
        EXPECT_EQ(otrasAplicaciones(), c.filas);
        // Index 5 of the formula list is Prm_ImporteMP. value() yields an empty string past the
        // end, so a short list fails the comparison instead of reading out of range.
        EXPECT_EQ(l.formulas.value(5), QStringLiteral("Prm_ImporteMP = '") + c.importeMP + u'\'');
    }
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaOtrasAplicaciones, RenglonesHastaLosItemsDeUnaCopia) {
    // Another workstation's row of the receipt, and one of the raw key
    // that differs only in case: neither counts nor is copied.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) VALUES "
                           "('puesto1|operador', 'CB', '000100000010X', 0, '1', 'minusculas')"));
    struct Caso {
        qint32 items, copias;
        int filas;   // of the workstation: 3 written by the pairing
    };
    // Fewer than 3 items, even 0 or -1, still leave the 3 pairing rows. Copies of 0 or -2 count as
    // one, and {-1, 2, 6} is two copies of those 3 rows.
    const Caso casos[] = {{10, 1, 10}, {4, 1, 4}, {3, 1, 3}, {2, 1, 3}, {-1, 1, 3}, {0, 1, 3},
                          {10, 3, 30}, {-1, 2, 6}, {4, 0, 4}, {4, -2, 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("items %1, copias %2").arg(c.items).arg(c.copias).toStdString());
        Llamada l;
        l.items = c.items;
        l.copias = c.copias;
        ASSERT_TRUE(genera(l));
        const QStringList todas = filas(QStringLiteral("TIPO COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 "
                                                       "COLUMNA7 COLUMNA8 COLUMNA9 COLUMNA10 COLUMNA11 IDCOMPLEMENTO "
                                                       "TC IDCOMPROBANTE SECCION Encabezado PieDePagina"),
                                        QStringLiteral("PUESTO1|OPERADOR"));
        ASSERT_EQ(todas.size(), c.filas);
        // Each copy repeats the first one row by row, in its order.
        const int porCopia = c.filas / std::max(1, c.copias);
        for (int i = 0; i < todas.size(); ++i) {
            // With 10 rows per copy, row 25 is copy 3 and must equal row 5 with its leading TIPO
            // "1" replaced by "3". mid(1) assumes a one-digit TIPO, which holds for these cases.
            const int copia = i / porCopia + 1;
            EXPECT_EQ(todas[i], QString::number(copia) + todas[i % porCopia].mid(1)) << i;
        }
        // Blank rows: "  " in COLUMNA4 alone.
        const QStringList primera = todas.mid(0, porCopia);
        // From index 3, after the pairing's three rows, come the blank fillers: one for 4 items,
        // seven for 10.
        for (int i = 3; i < primera.size(); ++i)
            EXPECT_EQ(primera[i], QStringLiteral("1|NULL|NULL|NULL|  |NULL|NULL|NULL|NULL|NULL|NULL|NULL|0|CB|"
                                                 "000100000010X|NULL|NULL|NULL"));
        // The other workstation keeps its one row and the lower-case key exactly its two, so
        // neither gained nor lost rows.
        EXPECT_EQ(filas(QStringLiteral("COLUMNA2"), QStringLiteral("CAJA2|LUIS")), QStringList{"otro puesto"});
        EXPECT_EQ(filas(QStringLiteral("COLUMNA2"), QStringLiteral("puesto1|operador")),
                  (QStringList{"documento", "minusculas"}));
    }
    EXPECT_TRUE(mensajes().empty());
}

// Twelve items per page: two blank rows after the ten of the receipt.
TEST_F(PruebaOtrasAplicaciones, ReciboCompletoConDosCopias) {
    Llamada l;
    l.documento(QStringLiteral("CB"), QStringLiteral("000100000020X"));
    l.items = 12;
    l.copias = 2;
    ASSERT_TRUE(genera(l));
    // Twelve rows per copy: nine invoices, the applied credit note (NULL COLUMNA2) and two blank
    // fillers. Fields follow the filas column list below, so COLUMNA2 comes before COLUMNA1.
    const QStringList primera{
        "FC  -000100000301A|NULL|50,00|Caja|NULL|NULL|NULL|100,00|NULL|   1|0",
        "FC  -000100000302A|NULL|50,00|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0",
        "FC  -000100000303A|NULL|50,00|Cheques en cartera(Propio)|A123 (20123456789)|007-BANCO UNO|10/05/2026|"
        "300,00|NULL|   1|0",
        "FC  -000100000304A|NULL|50,00|Banco cuenta corriente|D1|099-|11/05/2026|50,00|NULL|   1|0",
        "FC  -000100000305A|NULL|50,00|Tarjeta Visa(Propio)|C77|NULL| Nº Cuotas 3|10,12|NULL|   1|0",
        "FC  -000100000306A|NULL|50,00|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0",
        "FC  -000100000307A|NULL|50,00|Tarjeta Visa(Propio)|C78|Socio: 555| Nº Cuotas |20,00|NULL|   1|0",
        "FC  -000100000308A|NULL|50,00|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0",
        "FC  -000100000309A|NULL|65,50|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0",
        "NULL|NULL|NULL|NC  |NULL|NC   000100000500A|NULL|15,50|NULL|   1|NULL",
        "NULL|NULL|NULL|  |NULL|NULL|NULL|NULL|NULL|NULL|NULL",
        "NULL|NULL|NULL|  |NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    };
    QStringList esperadas;
    for (const char* tipo : {"1", "2"})
        for (const QString& f : primera) esperadas << QLatin1String(tipo) + u'|' + f;
    // The first row's applied amount is 100.
    esperadas[0].replace(QStringLiteral("|NULL|50,00|Caja"), QStringLiteral("|NULL|100,00|Caja"));
    // Index 12 is the second copy's first row.
    esperadas[12].replace(QStringLiteral("|NULL|50,00|Caja"), QStringLiteral("|NULL|100,00|Caja"));
    EXPECT_EQ(filas(QStringLiteral("TIPO COLUMNA2 COLUMNA1 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8 "
                                   "COLUMNA9 COLUMNA10 COLUMNA11"),
                    QStringLiteral("PUESTO1|OPERADOR")),
              esperadas);
    // The totals follow the rows. COLUMNA3 gives 100,00 + 7 × 50,00 + 65,50 = 515.50 applied,
    // written with a point unlike the other amounts. COLUMNA8 gives 100,00 + 300,00 + 50,00 +
    // 10,12 + 20,00 + 15,50 = 495,62, which is also spelled out in words.
    EXPECT_EQ(l.formulas,
              (QStringList{QString(), "Prm_ImporteCpte = '0,00'", "Prm_ImporteAplicado = '515.50'",
                           "Prm_ImporteSaldo = '0,00'",
                           "Prm_ImporteEnLetras = 'Cuatrocientos Noventa Y Cinco Pesos Con 62/100'",
                           "Prm_ImporteMP = '495,62'", "Prm_RetGanancias = '0,00'", "Prm_RetIVA = '0,00'",
                           "Prm_RetIBrtos = '0,00'", "Prm_RetSUSS = '5,00'", "Prm_DescuentosOtorgados = '2,00'",
                           "Prm_Concepto = 'Cobranza varios'"}));
    EXPECT_TRUE(mensajes().empty());
}

} // namespace
