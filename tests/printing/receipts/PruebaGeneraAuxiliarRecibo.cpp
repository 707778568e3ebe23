// Receipt print lines: the pairing of applied documents with entry lines on
// the fixture receipts, the workstation's rows, the type code, apostrophes,
// and what a "leave" answer or a refused row leave in the table.

#include "printing/receipts/BaseRecibos.h"
#include "platform/Utiles.h"

#include <functional>
#include <optional>

namespace {

// The builder with hooks in two steps, and what it held at its last step.
class GeneradorPrueba : public GeneradorAuxiliarRecibo {
public:
    explicit GeneradorPrueba(Llamada& l)
        : GeneradorAuxiliarRecibo(l.tc, l.sucursal, l.numero, l.letra, l.cuenta, l.formulas, l.copias, l.items) {}

    using GeneradorAuxiliarRecibo::Caso;
    std::function<void()> enColumnas;
    bool cobranza = false;
    QString descuento;
    std::optional<Caso> casoVisto;

protected:
    // The entry line's ID on the value side, so that the pairing shows.
    void AgregaLineaValor() override {
        PonColumna(QStringLiteral("COLUMNA4"), utiles().NoNulo(rsAsientos[QStringLiteral("ID")]));
    }
    void AgregaColumnasAplicacion() override {
        if (enColumnas) enColumnas();
        GeneradorAuxiliarRecibo::AgregaColumnasAplicacion();
    }
    void ArmaFormulas() override {
        cobranza = EsCobranza;
        descuento = CuentaDescuento;
        casoVisto = caso;
        formulas << QStringLiteral("armadas");
    }
};

class PruebaAuxiliarRecibo : public BaseRecibos {};

// ---------------------------------------------------------------- the pairing

TEST_F(PruebaAuxiliarRecibo, EmparejaDocumentosAplicadosConLineasDelAsiento) {
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* id;
        QStringList filas;   // COLUMNA2|COLUMNA4, then the fixed columns
        std::optional<bool> casoA;   // nullopt: the run ends before the case
    };
    const Caso casos[] = {
        {"caso A: tres documentos, dos lineas", "CB", "000100000010X",
         {"FC  -000100000123A|11", "FC  -000100000124B|12", "ND  -000100000200A|NULL"}, true},
        {"caso B: un documento, tres lineas", "CB", "000100000011X",
         {"FC  -000100000125A|21", "NULL|22", "NULL|23"}, false},
        {"cantidades iguales: caso A", "CB", "000100000012X", {"FC  -000100000124B|31", "FC  -000300000001E|32"}, true},
        {"orden de pago con la cuenta del proveedor", "OPG", "000200000001Y",
         {"FCC -000500000077A|41", "FCC -000500000078A|NULL"}, true},
        {"recibo vacio", "CB", "000100000013X", {}, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        l.documento(QLatin1String(c.tc), QLatin1String(c.id));
        if (QLatin1String(c.tc) == QLatin1String("OPG")) l.cuenta = QStringLiteral("PROV01");
        const QStringList otras = otrasFilas();
        GeneradorPrueba g(l);
        ASSERT_TRUE(g.Genera());
        QStringList esperadas;
        for (const QString& f : c.filas)
            esperadas << f + QStringLiteral("|PUESTO1|OPERADOR|") + QLatin1String(c.tc) + u'|' +
                             QLatin1String(c.id) + QStringLiteral("|0|1");
        EXPECT_EQ(delPuesto(), esperadas);
        // The earlier receipt of the workstation is gone; every other row stays.
        EXPECT_EQ(otrasFilas(), otras);
        if (c.casoA) {
            ASSERT_TRUE(g.casoVisto.has_value());
            EXPECT_EQ(*g.casoVisto == GeneradorPrueba::Caso::A, *c.casoA);
            EXPECT_EQ(l.formulas, (QStringList{QString(), QStringLiteral("armadas")}));
        } else {
            // Nothing to print: the run ends before its last step.
            EXPECT_FALSE(g.casoVisto.has_value());
            EXPECT_EQ(l.formulas, QStringList{QString()});
        }
    }
    EXPECT_TRUE(mensajes().empty());
}

// ---------------------------------------------------------------- type code, keys, apostrophes

TEST_F(PruebaAuxiliarRecibo, CodigoDeTipoTalComoLoDaElLlamador) {
    struct Caso {
        const char* tc;
        bool cobranza;
        const char* descuento;
    };
    const Caso casos[] = {{"cb", true, "DESCB"}, {" CB ", false, " DESSET "}, {"CB  ", false, " DESSET "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        Llamada l;
        l.tc = QLatin1String(c.tc);
        GeneradorPrueba g(l);
        ASSERT_TRUE(g.Genera());
        EXPECT_EQ(g.cobranza, c.cobranza);
        EXPECT_EQ(g.descuento, QLatin1String(c.descuento));
        // Found all the same; the rows carry the code as passed.
        EXPECT_EQ(filas(QStringLiteral("TC COLUMNA2 COLUMNA4"), QStringLiteral("PUESTO1|OPERADOR")),
                  (QStringList{QLatin1String(c.tc) + QStringLiteral("|FC  -000100000123A|11"),
                               QLatin1String(c.tc) + QStringLiteral("|FC  -000100000124B|12"),
                               QLatin1String(c.tc) + QStringLiteral("|ND  -000100000200A|NULL")}));
    }
}

TEST_F(PruebaAuxiliarRecibo, ApostrofosEnElNumeroYEnLaClaveDelPuesto) {
    gPuesto = QStringLiteral("PUESTO'1|OPERADOR");
    Llamada l;
    l.sucursal = QStringLiteral("0'01");
    l.numero = QStringLiteral("0000'014");
    l.letra = QStringLiteral("'");
    l.cuenta = QStringLiteral("O'HARA");
    l.items = 2;
    l.copias = 2;
    ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(l.tc, l.sucursal, l.numero, l.letra, l.cuenta, l.formulas, l.copias,
                                                  l.items));
    // The party's own cash line is no value line; a blank row completes
    // the copy, and the second copy repeats both.
    EXPECT_EQ(delPuesto(QStringLiteral("PUESTO'1|OPERADOR")),
              (QStringList{"FC  -0'0100000001'|NULL|PUESTO'1|OPERADOR|CB|0'010000'014'|0|1",
                           "NULL|  |PUESTO'1|OPERADOR|CB|0'010000'014'|0|1",
                           "FC  -0'0100000001'|NULL|PUESTO'1|OPERADOR|CB|0'010000'014'|0|2",
                           "NULL|  |PUESTO'1|OPERADOR|CB|0'010000'014'|0|2"}));
    // The session key without apostrophe keeps its earlier receipt.
    EXPECT_EQ(filas(QStringLiteral("COLUMNA2"), QStringLiteral("PUESTO1|OPERADOR")), QStringList{"anterior"});
    EXPECT_TRUE(mensajes().empty());
}

// ---------------------------------------------------------------- failures

TEST_F(PruebaAuxiliarRecibo, AbandonarEnMedioDejaLasFilasComoEstaban) {
    const QStringList antes = todo();
    entorno.dialogos.respuestas = {Respuesta::Abort};
    Llamada l;
    GeneradorPrueba g(l);
    int pasadas = 0;
    g.enColumnas = [&] {
        if (++pasadas == 2) throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("No coinciden los tipos"));
    };
    EXPECT_FALSE(g.Genera());
    EXPECT_EQ(todo(), antes);
    EXPECT_EQ(l.formulas, QStringList{QString()});
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_TRUE(mensajes().front().contains(QLatin1String("GeneraAuxiliarRecibo_PagoCobranza")))
        << mensajes().front().toStdString();
    EXPECT_TRUE(mensajes().front().contains(QLatin1String("No coinciden los tipos")));
}

TEST_F(PruebaAuxiliarRecibo, RespuestasDelDialogoDeError) {
    struct Caso {
        const char* nombre;
        long numero;
        std::deque<int> respuestas;
        QStringList columnas;   // COLUMNA2 of the rows
        size_t mensajes;
    };
    // The second pass fails once (retry) or every time.
    const Caso casos[] = {
        {"401 pasa en silencio", 401, {}, {"FC  -000100000123A", "NULL", "ND  -000100000200A"}, 0},
        {"80040E14 va al dialogo: ignorar", -2147217900, {Respuesta::Ignore},
         {"FC  -000100000123A", "NULL", "ND  -000100000200A"}, 1},
        {"reintentar", NumeroError::TipoNoCoincide, {Respuesta::Retry},
         {"FC  -000100000123A", "FC  -000100000124B", "ND  -000100000200A"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = c.respuestas;
        Llamada l;
        GeneradorPrueba g(l);
        int pasadas = 0;
        g.enColumnas = [&] {
            if (++pasadas == 2) throw ErrorSistema(c.numero, QStringLiteral("Falla"));
        };
        EXPECT_TRUE(g.Genera());
        QStringList columnas;
        for (const QString& f : filas(QStringLiteral("COLUMNA2"), QStringLiteral("PUESTO1|OPERADOR"))) columnas << f;
        EXPECT_EQ(columnas, c.columnas);
        EXPECT_EQ(mensajes().size(), c.mensajes);
        EXPECT_EQ(l.formulas, (QStringList{QString(), QStringLiteral("armadas")}));
    }
}

TEST_F(PruebaAuxiliarRecibo, FilaRechazadaDejaLasFilasComoEstaban) {
    // A print-line table whose value column is too narrow for the second
    // entry line's ID.
    ejecuta(QStringLiteral("DROP TABLE AUX_MV_CPTE"));
    ejecuta(QStringLiteral("CREATE TABLE AUX_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO VARCHAR(250), "
                           "TC VARCHAR(4), IDCOMPROBANTE VARCHAR(13), IDCOMPLEMENTO INT DEFAULT 0, TIPO VARCHAR(4), "
                           "COLUMNA1 TEXT, COLUMNA2 VARCHAR(20), COLUMNA3 TEXT, COLUMNA4 VARCHAR(3), COLUMNA9 TEXT, "
                           "COLUMNA11 TEXT)"));
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA2) VALUES "
                           "('PUESTO1|OPERADOR', 'CB  ', '000100000099X', '1', 'anterior'), "
                           "('CAJA2|LUIS', 'CB  ', '000100000010X', '1', 'otro puesto')"));
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET ID = 1200 WHERE ID = 12"));
    const QStringList antes = todo();
    Llamada l;
    GeneradorPrueba g(l);
    EXPECT_FALSE(g.Genera());
    EXPECT_EQ(todo(), antes);
    EXPECT_EQ(l.formulas, QStringList{QString()});
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_TRUE(mensajes().front().contains(QStringLiteral("rechazó una línea de impresión")))
        << mensajes().front().toStdString();
}

} // namespace
