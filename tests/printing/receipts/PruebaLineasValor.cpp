// Receipt print lines: the value side of each row (cash, cheque, debit and
// card lines; retentions and the discount adding to their totals; lines of
// no kind passed over) on collection receipt CB 0001-00000020X.

#include "printing/receipts/BaseRecibos.h"

namespace {

class PruebaLineasValor : public BaseRecibos {
protected:
    static Llamada recibo20() {
        Llamada l;
        l.documento(QStringLiteral("CB"), QStringLiteral("000100000020X"));
        return l;
    }
    // The workstation's rows: applied document and value columns.
    static QStringList valores() {
        return filas(QStringLiteral("COLUMNA2 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8 COLUMNA10"),
                     QStringLiteral("PUESTO1|OPERADOR"));
    }
    // A fresh database with the fixture, for one case of a table.
    void reinicia() {
        BaseRecibos::TearDown();
        QFile::remove(entorno.archivo(QStringLiteral("documentos.db")));
        BaseRecibos::SetUp();
    }
    static QStringList columna4() {
        return filas(QStringLiteral("COLUMNA4"), QStringLiteral("PUESTO1|OPERADOR"));
    }
};

// The rows of CB 20 as the fixture gives them (the credit note applied
// under the receipt comes last).
const QStringList kFilasRecibo20{
    "FC  -000100000301A|Caja|NULL|NULL|NULL|100,00|   1",
    "FC  -000100000302A|NULL|NULL|NULL|NULL|NULL|NULL",   // other retention (SUSS)
    "FC  -000100000303A|Cheques en cartera(Propio)|A123 (20123456789)|007-BANCO UNO|10/05/2026|300,00|   1",
    "FC  -000100000304A|Banco cuenta corriente|D1|099-|11/05/2026|50,00|   1",
    "FC  -000100000305A|Tarjeta Visa(Propio)|C77|NULL| Nº Cuotas 3|10,12|   1",
    "FC  -000100000306A|NULL|NULL|NULL|NULL|NULL|NULL",   // discount
    "FC  -000100000307A|Tarjeta Visa(Propio)|C78|Socio: 555| Nº Cuotas |20,00|   1",   // 207 passed over
    "FC  -000100000308A|NULL|NULL|NULL|NULL|NULL|NULL",   // 209 passed over, the list ends
    "FC  -000100000309A|NULL|NULL|NULL|NULL|NULL|NULL",
    "NULL|NC  |NULL|NC   000100000500A|NULL|15,50|   1",
};

TEST_F(PruebaLineasValor, CadaClaseDeLineaEnSuFila) {
    Llamada l = recibo20();
    ASSERT_TRUE(genera(l));
    EXPECT_EQ(valores(), kFilasRecibo20);
    ASSERT_EQ(l.formulas.size(), 12);
    // 100 + 300 + 50 + 10.125 + 20 + 15.50 (the credit note), unrounded.
    EXPECT_EQ(l.formulas[5], QStringLiteral("Prm_ImporteMP = '495,62'"));
    EXPECT_EQ(l.formulas[7], QStringLiteral("Prm_RetIVA = '0,00'"));
    EXPECT_EQ(l.formulas[9], QStringLiteral("Prm_RetSUSS = '5,00'"));
    EXPECT_EQ(l.formulas[10], QStringLiteral("Prm_DescuentosOtorgados = '2,00'"));
    EXPECT_EQ(l.formulas[11], QStringLiteral("Prm_Concepto = 'Cobranza varios'"));
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaLineasValor, ImporteSinRedondearEnElTotal) {
    // Only the card line of 10.125: the total keeps its last decimals.
    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE ID <> 205"));
    ejecuta(QStringLiteral("DELETE FROM MV_APLICACION WHERE TC = 'NC'"));
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = 10.125 * 3 WHERE ID = 205"));
    Llamada l = recibo20();
    ASSERT_TRUE(genera(l));
    EXPECT_EQ(filas(QStringLiteral("COLUMNA8"), QStringLiteral("PUESTO1|OPERADOR")).first(), QStringLiteral("30,38"));
    // 30.375 as an exact amount, in words with its cents.
    EXPECT_EQ(l.formulas[5], QStringLiteral("Prm_ImporteMP = '30,38'"));
    EXPECT_TRUE(l.formulas[4].contains(QLatin1String("Treinta Pesos Con 38/100"))) << l.formulas[4].toStdString();
}

TEST_F(PruebaLineasValor, CuitDelLibradorSegunElAjuste) {
    struct Caso {
        const char* nombre;
        const char* ajuste;   // nullptr: no such setting
        const char* observaciones;
        const char* columna5;
    };
    const Caso casos[] = {
        {"si en minusculas", "si", " 20-12345678-9 ", "A123 (20123456789)"},
        {"barras y guiones", "SI", "20/1234-5678/9", "A123 (20123456789)"},
        {"la letra del CUIT se conserva", "SI", "cuit 20-1", "A123 (cuit 201)"},
        {"observacion en blanco", "SI", "   ", "A123"},
        {"NO", "NO", " 20-12345678-9 ", "A123"},
        {"sin ajuste", nullptr, " 20-12345678-9 ", "A123"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'INCLUIRCUITLIBRADOR'"));
        if (c.ajuste) ajuste(QStringLiteral("INCLUIRCUITLIBRADOR"), QLatin1String(c.ajuste));
        ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET tj_observaciones = '%1' WHERE ID = 203")
                    .arg(QLatin1String(c.observaciones)));
        Llamada l = recibo20();
        ASSERT_TRUE(genera(l));
        EXPECT_EQ(filas(QStringLiteral("COLUMNA5"), QStringLiteral("PUESTO1|OPERADOR")).at(2),
                  QLatin1String(c.columna5));
    }
}

TEST_F(PruebaLineasValor, ChequePropioBancoYTarjeta) {
    struct Caso {
        const char* nombre;
        const char* cambio;   // on the fixture
        int fila;
        const char* columnas;   // COLUMNA4..COLUMNA8 of that row
    };
    const Caso casos[] = {
        {"cheque no propio", "UPDATE MV_ASIENTOS SET ChPropio = 0 WHERE ID = 203", 2,
         "Cheques en cartera|A123 (20123456789)|007-BANCO UNO|10/05/2026|300,00"},
        {"sin banco ni vencimiento", "UPDATE MV_ASIENTOS SET IdBanco = NULL, Vencimiento = NULL WHERE ID = 203", 2,
         "Cheques en cartera(Propio)|A123 (20123456789)|-||300,00"},
        {"vencimiento con hora", "UPDATE MV_ASIENTOS SET Vencimiento = '2026-05-10 14:30:00' WHERE ID = 203", 2,
         "Cheques en cartera(Propio)|A123 (20123456789)|007-BANCO UNO|10/05/2026 14:30:00|300,00"},
        {"medio de pago de tarjeta en otra forma", "UPDATE MA_CUENTAS SET MedioDePago = ' Tj ' WHERE CODIGO = 'VISA'",
         4, "Tarjeta Visa(Propio)|C77|NULL| Nº Cuotas 3|10,12"},
        {"cuenta de cheques de terceros", "UPDATE MV_ASIENTOS SET CUENTA = 'CHTER' WHERE ID = 203", 2,
         "Cheques de terceros(Propio)|A123 (20123456789)|007-BANCO UNO|10/05/2026|300,00"},
        {"importe nulo: sin cifra", "UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE ID = 203", 2,
         "Cheques en cartera(Propio)|A123 (20123456789)|007-BANCO UNO|10/05/2026|NULL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        reinicia();
        ejecuta(QLatin1String(c.cambio));
        Llamada l = recibo20();
        ASSERT_TRUE(genera(l));
        EXPECT_EQ(filas(QStringLiteral("COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8"), QStringLiteral("PUESTO1|OPERADOR"))
                      .at(c.fila),
                  QString::fromUtf8(c.columnas));
        EXPECT_TRUE(mensajes().empty());
    }
}

// Retentions, discount and the party's own line decide the value side.
TEST_F(PruebaLineasValor, RetencionesDescuentoYLineaDeTercero) {
    struct Caso {
        const char* nombre;
        QStringList cambios;
        const char* cuenta;
        QStringList columna4;   // rows 6 to 8 (0-based)
        QStringList formulas;   // Prm_RetIVA, Prm_RetSUSS, Prm_DescuentosOtorgados
    };
    const QStringList igual{"Tarjeta Visa(Propio)", "NULL", "NULL"};
    const Caso casos[] = {
        {"retencion otra sin SU", {"UPDATE TA_CONFIGURACION SET VALOR = ' SU' WHERE CLAVE = 'CTA_RET_OTRA_RETOTR'"}, "",
         igual, {"5,00", "0,00", "2,00"}},
        {"cuenta nula: otra retencion", {"UPDATE MV_ASIENTOS SET CUENTA = NULL WHERE ID = 209"}, "", igual,
         {"9,00", "5,00", "2,00"}},
        {"cuenta de retencion de IVA que tambien es de descuento",
         {"UPDATE TA_CUENTASIVA SET CB_DESCUENTO = 'RETIVA' WHERE ID = 1",
          "UPDATE MV_ASIENTOS SET CUENTA = 'RETIVA' WHERE ID = 206"},
         "", igual, {"2,00", "5,00", "0,00"}},
        {"debito de terceros no se imprime", {"UPDATE MA_CUENTAS SET MedioDePago = 'DB' WHERE CODIGO = 'CLI01'"}, "CLI01",
         igual, {"0,00", "5,00", "2,00"}},
        {"debito sin cuenta de tercero", {"UPDATE MA_CUENTAS SET MedioDePago = 'DB' WHERE CODIGO = 'CLI01'"}, "",
         {"Deudores por ventas", "Tarjeta Visa(Propio)", "Deudores por ventas"}, {"0,00", "5,00", "2,00"}},
        {"cheque de tercero se imprime", {"UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CODIGO = 'CLI01'"}, "CLI01",
         {"Deudores por ventas", "Tarjeta Visa(Propio)", "Deudores por ventas"}, {"0,00", "5,00", "2,00"}},
        {"tarjeta de tercero no se imprime",
         {"UPDATE MA_CUENTAS SET MedioDePago = 'TJ' WHERE CODIGO = 'CLI01'"}, "CLI01", igual, {"0,00", "5,00", "2,00"}},
        {"la cuenta es la de descuento: deja de serlo", {}, "DESCB",
         {"NULL", "NULL", "NULL"}, {"0,00", "5,00", "0,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        reinicia();
        for (const QString& s : c.cambios) ejecuta(s);
        Llamada l = recibo20();
        l.cuenta = QLatin1String(c.cuenta);
        ASSERT_TRUE(genera(l));
        EXPECT_EQ(columna4().mid(6, 3), c.columna4);
        EXPECT_EQ(l.formulas[7], QStringLiteral("Prm_RetIVA = '") + c.formulas[0] + u'\'');
        EXPECT_EQ(l.formulas[9], QStringLiteral("Prm_RetSUSS = '") + c.formulas[1] + u'\'');
        EXPECT_EQ(l.formulas[10], QStringLiteral("Prm_DescuentosOtorgados = '") + c.formulas[2] + u'\'');
        EXPECT_TRUE(mensajes().empty());
    }
}

// Case B: the applied-document list ends before the entry lines; its
// account then reads as the empty text, so no later line is the party's.
TEST_F(PruebaLineasValor, ListaDeAplicacionesTerminada) {
    Llamada l;
    l.documento(QStringLiteral("CB"), QStringLiteral("000100000011X"));
    l.cuenta = QStringLiteral("CAJA");
    ASSERT_TRUE(genera(l));
    // The party's cash line 21 is passed over for the cheque 22; the card
    // line 23 fills the second row.
    EXPECT_EQ(filas(QStringLiteral("COLUMNA2 COLUMNA4 COLUMNA8"), QStringLiteral("PUESTO1|OPERADOR")),
              (QStringList{"FC  -000100000125A|Cheques en cartera|300,00", "NULL|Tarjeta Visa(Propio)|200,01"}));
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaLineasValor, ConceptoDeLaPrimeraLineaConDetalle) {
    // The discount line comes first with its text: it gives the concept
    // though it prints nothing.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET ID = 200, Detalle = ' Descuento ' WHERE ID = 206"));
    Llamada l = recibo20();
    ASSERT_TRUE(genera(l));
    EXPECT_EQ(l.formulas[11], QStringLiteral("Prm_Concepto = 'Descuento'"));
}

// A long run of lines of no kind is passed over in one go, however long.
TEST_F(PruebaLineasValor, MuchasLineasSinClase) {
    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE ID BETWEEN 201 AND 209"));
    ejecuta(QStringLiteral("CREATE TABLE DIGITOS (D INT)"));
    ejecuta(QStringLiteral("INSERT INTO DIGITOS (D) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, \"DEBE-HABER\") "
                           "SELECT 1000 + A.D * 1000 + B.D * 100 + C.D * 10 + E.D, 'CB', '0001', '00000020', 'X', "
                           "'CLI01', 1, 'D' FROM DIGITOS A, DIGITOS B, DIGITOS C, DIGITOS E"));
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, \"DEBE-HABER\") "
                           "VALUES (99999, 'CB', '0001', '00000020', 'X', 'CAJA', 4, 'D')"));
    Llamada l = recibo20();
    ASSERT_TRUE(genera(l));
    // Case B: the first row takes the cash line after 10,000 others.
    const QStringList f = columna4();
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.first(), QStringLiteral("Caja"));
    EXPECT_EQ(l.formulas[5], QStringLiteral("Prm_ImporteMP = '19,50'"));
    EXPECT_TRUE(mensajes().empty());
}

} // namespace
