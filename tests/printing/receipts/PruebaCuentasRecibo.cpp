// Account tests of the receipt print lines on the fixture accounts: the
// discount account, cash and retention kinds, cheque, debit and card kinds.

#include "printing/receipts/BaseRecibos.h"
#include "printing/receipts/CuentasRecibo.h"

namespace {

class PruebaCuentasRecibo : public BaseRecibos {};

TEST_F(PruebaCuentasRecibo, CuentaDeDescuento) {
    struct Caso {
        const char* nombre;
        const char* preparacion;   // statements run first (nullptr: none)
        bool cobranza;
        const char* esperada;
    };
    // A collection takes the first row's CB_DESCUENTO, trimmed. A payment reads that row's
    // PG_DESCUENTO, which is NULL, so it falls back to the setting with its blanks kept; row 2's
    // DESPG is never reached. An empty or blank column falls back the same way, and with neither
    // source the result is a single blank.
    const Caso casos[] = {
        {"cobranza: la columna de la primera fila, sin blancos", nullptr, true, "DESCB"},
        {"pago con la columna nula: el ajuste con sus blancos", nullptr, false, " DESSET "},
        {"tabla vacia", "DELETE FROM TA_CUENTASIVA", true, " DESSET "},
        {"tabla vacia, pago", "DELETE FROM TA_CUENTASIVA", false, " DESSET "},
        {"columna vacia", "UPDATE TA_CUENTASIVA SET CB_DESCUENTO = ''", true, " DESSET "},
        {"columna en blanco", "UPDATE TA_CUENTASIVA SET CB_DESCUENTO = '   '", true, " DESSET "},
        {"sin fila ni ajuste: un blanco",
         "DELETE FROM TA_CUENTASIVA; DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTADESCUENTOSOBTENIDOS'", true,
         " "},
        {"columna nula sin ajuste: un blanco",
         "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTADESCUENTOSOBTENIDOS'", false, " "},
        {"codigo con apostrofo", "UPDATE TA_CUENTASIVA SET PG_DESCUENTO = ' O''HARA ' WHERE ID = 1", false,
         "O'HARA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The fixture's table and setting, then the case's changes.
        ejecuta(QStringLiteral("DELETE FROM TA_CUENTASIVA; INSERT INTO TA_CUENTASIVA (ID, CB_DESCUENTO, PG_DESCUENTO) "
                               "VALUES (1, ' DESCB ', NULL), (2, 'OTRA', 'DESPG')"));
        ajuste(QStringLiteral("CUENTADESCUENTOSOBTENIDOS"), QStringLiteral(" DESSET "));
        if (c.preparacion) ejecuta(QLatin1String(c.preparacion));
        // "previa" shows that the account is always overwritten, even when nothing is found.
        QString cuenta = QStringLiteral("previa");
        ObtieneCuentasRetencion(cuenta, c.cobranza);
        EXPECT_EQ(cuenta, QString::fromUtf8(c.esperada));
    }
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaCuentasRecibo, EfectivoYRetenciones) {
    struct Caso {
        const char* codigo;
        bool efectivo;
        const char* descripcion;
        const char* ri;   // CuentaRetencionRI .. RO
        const char* rg;
        const char* rb;
        const char* ro;
    };
    // The code matches regardless of case and surrounding blanks, but a retention function returns
    // the code exactly as passed when the kind matches, and empty otherwise. An unknown code
    // clears the description.
    const Caso casos[] = {
        {"CAJA", true, "Caja", "", "", "", ""},
        {"caja", true, "Caja", "", "", "", ""},
        {" CAJA ", true, "Caja", "", "", "", ""},   // stored without blanks, given with them
        {"EFE2", true, "Caja chica", "", "", "", ""},   // stored with blanks, kind " ef "
        {"RETIVA", true, "Retención IVA", "RETIVA", "", "", ""},
        {"retiva", true, "Retención IVA", "retiva", "", "", ""},   // the code as passed
        {"RETGAN", true, "Retención Ganancias", "", "RETGAN", "", ""},
        {"RETOTR", true, "Retención SUSS", "", "", "", "RETOTR"},
        {"CHEQ", false, "Cheques en cartera", "", "", "", ""},
        {"VISA", false, "Tarjeta Visa", "", "", "", ""},
        {"BANCODB", false, "Banco cuenta corriente", "", "", "", ""},
        {"CLI01", false, "Deudores por ventas", "", "", "", ""},
        {"NOEXISTE", false, "", "", "", "", ""},
        {"", false, "", "", "", "", ""},
        {"O'HARA", true, "Caja O'Hara", "", "", "", ""},
        {"RET'RI", true, "Retención IVA O'Hara", "RET'RI", "", "", ""},
        {"x' OR '1'='1", false, "", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QString::fromUtf8(c.codigo);
        QString descripcion = QStringLiteral("previa");
        EXPECT_EQ(EsCuentaEfectivo(codigo, descripcion), c.efectivo);
        EXPECT_EQ(descripcion, QString::fromUtf8(c.descripcion));
        EXPECT_EQ(CuentaRetencionRI(codigo), QString::fromUtf8(c.ri));
        EXPECT_EQ(CuentaRetencionRG(codigo), QString::fromUtf8(c.rg));
        EXPECT_EQ(CuentaRetencionRB(codigo), QString::fromUtf8(c.rb));
        EXPECT_EQ(CuentaRetencionRO(codigo), QString::fromUtf8(c.ro));
    }
    // Ingresos Brutos stored as " RB ": the database compares it as stored.
    EXPECT_EQ(CuentaRetencionRB(QStringLiteral("RETIB")), QString());
    QString d;
    EXPECT_TRUE(EsCuentaEfectivo(QStringLiteral("RETIB"), d));
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaCuentasRecibo, ChequeDebitoYTarjeta) {
    struct Caso {
        const char* codigo;
        bool medioCheque, cuentaCheque, debito, tarjeta;
        const char* descripcion;   // after each test that finds the account
    };
    // The description is filled whenever the account exists, even if the predicate is false; EFE2
    // fails all four tests yet yields "Caja chica". CHTER passes only the payment-means cheque
    // test.
    const Caso casos[] = {
        {"CHEQ", true, true, false, false, "Cheques en cartera"},
        {" cheq ", true, true, false, false, "Cheques en cartera"},
        {"CHTER", true, false, false, false, "Cheques de terceros"},
        {"CHSINVISTA", true, false, false, false, "Cheques diferidos"},
        {"BANCODB", false, false, true, false, "Banco cuenta corriente"},
        {"VISA", false, false, false, true, "Tarjeta Visa"},
        {"EFE2", false, false, false, false, "Caja chica"},
        {"O'HARA", false, false, false, false, "Caja O'Hara"},
    };
    using Prueba = bool (*)(const QString&, QString&);
    // The four predicates share one signature, so every code runs through each of them in turn.
    const Prueba pruebas[] = {EsMedioPagoCheque, EsCuentaCheque, EsCuentaDebito, EsMedioPagoTarjeta};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const bool esperado[] = {c.medioCheque, c.cuentaCheque, c.debito, c.tarjeta};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            QString descripcion = QStringLiteral("previa");
            EXPECT_EQ(pruebas[i](QString::fromUtf8(c.codigo), descripcion), esperado[i]);
            EXPECT_EQ(descripcion, QString::fromUtf8(c.descripcion));
        }
    }
    // Not found, or blank: False and the description left as it was.
    for (const char* codigo : {"NOEXISTE", "", "   ", "x' OR '1'='1"}) {
        SCOPED_TRACE(codigo);
        for (const Prueba p : pruebas) {
            QString descripcion = QStringLiteral("previa");
            EXPECT_FALSE(p(QLatin1String(codigo), descripcion));
            EXPECT_EQ(descripcion, QStringLiteral("previa"));
        }
    }
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaCuentasRecibo, CodigosEnBlancoSinBusqueda) {
    // Without the accounts table every look-up fails in the database class's
    // box (answered Abort): a test that shows no box made no look-up.
    ejecuta(QStringLiteral("DROP TABLE MA_CUENTAS"));
    struct Caso {
        const char* nombre;
        std::function<bool(QString&)> prueba;
        bool busca;
    };
    // Cheque and debit accounts skip blank codes without querying. The payment-means, card and
    // cash tests skip only empty codes, so blanks still reach the database and raise the box.
    const Caso casos[] = {
        {"cheque en blancos", [](QString& d) { return EsCuentaCheque(QStringLiteral("   "), d); }, false},
        {"debito en blancos", [](QString& d) { return EsCuentaDebito(QStringLiteral("   "), d); }, false},
        {"medio cheque vacio", [](QString& d) { return EsMedioPagoCheque(QString(), d); }, false},
        {"tarjeta vacia", [](QString& d) { return EsMedioPagoTarjeta(QString(), d); }, false},
        {"efectivo vacio", [](QString& d) { return EsCuentaEfectivo(QString(), d); }, false},
        {"retencion vacia", [](QString&) { return !CuentaRetencionRO(QString()).isEmpty(); }, false},
        {"medio cheque en blancos", [](QString& d) { return EsMedioPagoCheque(QStringLiteral("   "), d); }, true},
        {"tarjeta en blancos", [](QString& d) { return EsMedioPagoTarjeta(QStringLiteral("   "), d); }, true},
        {"efectivo en blancos", [](QString& d) { return EsCuentaEfectivo(QStringLiteral("   "), d); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing the shown boxes before each case makes the count belong to that case alone.
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {Respuesta::Abort};
        QString d;
        EXPECT_FALSE(c.prueba(d));
        EXPECT_EQ(mensajes().size(), c.busca ? 1u : 0u);
    }
}

} // namespace
