// Printer configuration per document type and the payment summary of an
// invoice, on real fixture databases.

#include "BaseImpresion.h"
#include "printing/FormaDePago.h"
#include "printing/ImpresoraComprobante.h"

namespace {

// Checks how ObtieneImpresoraComprobante picks a TA_CONFIG_IMP_CPTE row for a document type and
// letter. It also checks how ObtieneFormaDePago sums the cash and card lines of the receipt
// applied to an invoice. Impresora writes rows through configuracion and reads them through lee,
// which seeds every output with a marker so a test sees which outputs a call left alone. Pago
// builds receipts applied to invoice 0001-00001234 A from MV_APLICACION and MV_ASIENTOS rows. Both
// rely on BaseImpresion for the fixture database, the current workstation in entorno, the queued
// dialog answers and the messages shown.
class Impresora : public BaseImpresion {
protected:
    void configuracion(const QString& tc, const QString& letra, const QString& usuario, const QString& impresora,
                       const QString& copias, const QString& lineas, const QString& destino) {
        // A null usuario is stored as SQL NULL, the row for every workstation; any other is quoted
        // with its apostrophes doubled, as "puesto1|o'neil" needs. copias and lineas go in as bare
        // SQL, so "NULL" or "2.5" reach the columns as written.
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, "
                               "DestinoDefault) VALUES ('%1', '%2', %3, '%4', %5, %6, '%7')")
                    .arg(tc, letra,
                         usuario.isNull() ? QStringLiteral("NULL") : u'\'' + QString(usuario).replace(u'\'', QStringLiteral("''")) + u'\'',
                         impresora, copias, lineas, destino));
    }
    struct Leido {
        QString impresora;
        int copias, lineas;
        QString destino, puesto;
    };
    Leido lee(const QString& tc, const QString& letra, QString puesto = {}) {
        // The markers show what the call overwrote. With no matching row, impresora and copias are
        // reset, while lineas keeps 7 and destino keeps "sin cambio".
        Leido r{QStringLiteral("antes"), 9, 7, QStringLiteral("sin cambio"), {}};
        std::int16_t copias = 9, lineas = 7;
        // puesto is both input and output: passed empty, it comes back holding the current
        // workstation.
        ObtieneImpresoraComprobante(tc, letra, r.impresora, copias, lineas, r.destino, puesto);
        r.copias = copias;
        r.lineas = lineas;
        r.puesto = puesto;
        return r;
    }
};

TEST_F(Impresora, FilaDelPuestoYFilaComun) {
    // The blanks around this row's printer and destination are stored, yet the reads below expect
    // them trimmed.
    configuracion("FC", "A", QString(), " Oficina|LPT1 ", "2", "40", " Impresora ");
    configuracion("FC", "A", "puesto1|operador", "Mostrador|USB1", "1", "30", "Pantalla");
    configuracion("FC", "A", "puesto1|OPERADOR2", "Otra|LPT2", "5", "50", "Selectivo");

    // The current workstation's own row wins over the common row, and the OPERADOR2 row for the
    // same computer is not taken.
    Leido r = lee("FC", "A");
    EXPECT_EQ(r.impresora, "Mostrador|USB1");
    EXPECT_EQ(r.copias, 1);
    EXPECT_EQ(r.lineas, 30);
    EXPECT_EQ(r.destino, "Pantalla");
    EXPECT_EQ(r.puesto, "puesto1|operador");   // the blank workstation is filled in

    // Another workstation, and the same computer under another user whose
    // row is stored for a different one: the row for every workstation.
    entorno.ambiente.equipo = QStringLiteral("puesto2");
    r = lee("FC", "A");
    EXPECT_EQ(r.impresora, "Oficina|LPT1");
    EXPECT_EQ(r.copias, 2);
    EXPECT_EQ(r.lineas, 40);
    EXPECT_EQ(r.destino, "Impresora");
    entorno.ambiente.equipo = QStringLiteral("puesto1");
    entorno.ambiente.nombreUsuario = QStringLiteral("operador3");
    // operador3 on puesto1 matches neither user row, so the common row applies again.
    EXPECT_EQ(lee("FC", "A").impresora, "Oficina|LPT1");
    // A workstation given by the caller.
    EXPECT_EQ(lee("FC", "A", QStringLiteral("puesto1|OPERADOR2")).destino, "Selectivo");
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(Impresora, SinFila) {
    const Leido r = lee("NC", "B");
    EXPECT_EQ(r.impresora, "");
    EXPECT_EQ(r.copias, 0);
    EXPECT_EQ(r.lineas, 7);
    EXPECT_EQ(r.destino, "sin cambio");
}

TEST_F(Impresora, CopiasComoNumero) {
    struct Caso {
        const char* copias;
        int esperado;
    } casos[] = {{"2", 2}, {"NULL", 0}, {"2.5", 2}, {"3.5", 4}, {"0", 0}, {"-1", -1}, {"32767", 32767}};
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        configuracion("FC", "A", QString(), "X|Y", c.copias, c.copias, "Pantalla");
        const Leido r = lee("FC", "A");
        EXPECT_EQ(r.copias, c.esperado) << c.copias;
        EXPECT_EQ(r.lineas, c.esperado) << c.copias;
    }
    EXPECT_TRUE(mensajes().empty());
}

// Beyond 16 bits: the error dialog; Abort leaves with what was set.
TEST_F(Impresora, CopiasFueraDeRango) {
    // 70000 does not fit the 16-bit copias, so reading it raises the error dialog with error
    // number 6.
    configuracion("FC", "A", QString(), "X|Y", "70000", "3", "Pantalla");
    // Abort ends the call at that step: impresora is already set, but copias keeps 9 and destino
    // keeps its marker.
    entorno.dialogos.respuestas = {Respuesta::Abort};
    const Leido r = lee("FC", "A");
    EXPECT_EQ(r.impresora, "X|Y");
    EXPECT_EQ(r.copias, 9);
    EXPECT_EQ(r.destino, "sin cambio");
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("ObtieneImpresoraComprobante")));
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("Ha ocurrido el Siguiente Error (6)")));
    // Ignore goes on with the lines and the destination.
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    const Leido s = lee("FC", "A");
    EXPECT_EQ(s.lineas, 3);
    EXPECT_EQ(s.destino, "Pantalla");
}

TEST_F(Impresora, ApostrofeEnElPuesto) {
    entorno.ambiente.nombreUsuario = QStringLiteral("o'neil");
    configuracion("FC", "A", "puesto1|o'neil", "Propia|LPT1", "3", "1", "Pantalla");
    EXPECT_EQ(lee("FC", "A").impresora, "Propia|LPT1");
    // An apostrophe in the type only makes the look-up find no row; no message appears for either
    // read.
    EXPECT_EQ(lee("F'C", "A").impresora, "");
    EXPECT_TRUE(mensajes().empty());
}

class Pago : public BaseImpresion {
protected:
    // Receipt `tc` 0001-00000077 X applied to invoice 0001-00001234 A, with
    // its entry lines (account, amount, D/H).
    void recibo(const QString& tc, const std::vector<std::tuple<QString, QString, QString>>& lineas,
                const QString& numero = QStringLiteral("00000077")) {
        // The applied amount is fixed at 100, yet the expected sums follow the entry lines
        // instead.
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', '0001', '%2', 'X', 'FC', '0001', "
                               "'00001234', 'A', 100)")
                    .arg(tc, numero));
        // Each tuple is one entry line (account, amount, debit/credit mark), stored under the
        // receipt's own type, branch, number and letter X.
        for (const auto& [cuenta, importe, dh] : lineas)
            ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, \"DEBE-HABER\") "
                                   "VALUES ('%1', '0001', '%2', 'X', '%3', %4, '%5')")
                        .arg(tc, numero, cuenta, importe, dh));
    }
};

TEST_F(Pago, Casos) {
    using L = std::vector<std::tuple<QString, QString, QString>>;
    struct Caso {
        const char* nombre;
        const char* tipoRecibo;
        L lineas;
        const char* factura;
        qint64 efectivo, tarjeta;
        const char* dEfectivo;
        const char* dTarjeta;
    } casos[] = {
        {"sin recibo", nullptr, {}, "FC", 0, 0, "", ""},
        {"un pago en efectivo", "CBCT", {{"1.1.01", "1000.00", "D"}}, "FC", 10000000, 0, "Caja", ""},
        {"dos cajas", "CBCT", {{"1.1.01", "500", "D"}, {"1.1.03", "300", "D"}}, "FC", 8000000, 0, "EFECTIVO", ""},
        {"vuelto", "CBCT", {{"1.1.01", "1000", "D"}, {"1.1.01", "50", "H"}}, "FC", 9500000, 0, "Caja", ""},
        {"A, B y A", "CBCT", {{"1.1.01", "1", "D"}, {"1.1.03", "2", "d"}, {"1.1.01", "3", "D"}}, "FC", 60000, 0, "Caja", ""},
        {"tarjetas", "CBCT", {{"1.1.05", "200.10", "D"}, {"1.1.06", "0.05", "D"}}, "FC", 0, 2001500, "", "TARJETA"},
        {"efectivo y tarjeta", "CBCT", {{"1.1.01", "700.33", "D"}, {"1.1.05", "299.67", "D"}, {"1.3.01", "1000", "H"}},
         "FC", 7003300, 2996700, "Caja", "Tarjeta Visa"},
        {"cheque y transferencia no cuentan", "CBCT", {{"1.1.02", "400", "D"}, {"1.1.07", "100", "D"}}, "FC", 0, 0, "", ""},
        {"factura FP busca CBFP", "CBFP", {{"1.1.01", "10", "D"}}, "FP", 100000, 0, "Caja", ""},
        {"factura FP con clave de cuatro", "CBFP", {{"1.1.01", "10", "D"}}, "FP  ", 100000, 0, "Caja", ""},
        {"factura FP no ve CBCT", "CBCT", {{"1.1.01", "10", "D"}}, "fp", 0, 0, "", ""},
        {"factura FC no ve CBFP", "CBFP", {{"1.1.01", "10", "D"}}, "FC", 0, 0, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case first clears the applications and the letter-X entries, so cases do not add to
        // each other; entries with other letters stay.
        ejecuta(QStringLiteral("DELETE FROM MV_APLICACION; DELETE FROM MV_ASIENTOS WHERE LETRA = 'X'"));
        if (c.tipoRecibo) recibo(QString::fromLatin1(c.tipoRecibo), c.lineas);
        // Outputs start at -1 and "?", so each case proves all four are written, even when the
        // result is zero or empty.
        qint64 efectivo = -1, tarjeta = -1;
        QString dEfectivo = QStringLiteral("?"), dTarjeta = QStringLiteral("?");
        ObtieneFormaDePago(QString::fromLatin1(c.factura), QStringLiteral("000100001234A"), efectivo, tarjeta, dEfectivo,
                           dTarjeta);
        // Amounts are in ten-thousandths: 1000.00 gives 10000000. A credit on a cash account
        // subtracts, so 1000 less 50 in change gives 9500000, and "d" counts as a debit (1+2+3
        // gives 60000). Accounts 1.1.01 and 1.1.03 count as cash, 1.1.05 and 1.1.06 as card.
        // 1.1.02, 1.1.07 and the 1.3.01 credit add nothing. FC finds CBCT receipts and FP, also
        // padded to four, finds CBFP.
        EXPECT_EQ(efectivo, c.efectivo);
        EXPECT_EQ(tarjeta, c.tarjeta);
        EXPECT_EQ(dEfectivo, QString::fromUtf8(c.dEfectivo));
        EXPECT_EQ(dTarjeta, QString::fromUtf8(c.dTarjeta));
    }
}

// Only the first receipt applied counts.
TEST_F(Pago, SoloElPrimerRecibo) {
    recibo(QStringLiteral("CBCT"), {{"1.1.01", "100", "D"}});
    recibo(QStringLiteral("CBCT"), {{"1.1.05", "900", "D"}}, QStringLiteral("00000078"));
    const FormaDePago f = ObtieneFormaDePago(QStringLiteral("FC"), QStringLiteral("000100001234A"));
    // Receipt 78 holds only a 900 card line, yet tarjeta stays 0; efectivo is the 100 of receipt
    // 77, that is 1000000.
    EXPECT_EQ(f.efectivo, 1000000);
    EXPECT_EQ(f.tarjeta, 0);
}

} // namespace
