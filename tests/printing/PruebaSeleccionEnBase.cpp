// The report engine over the session's embedded database hands the
// selection's text equalities to the database as bound values: the rows
// printed are those the selection alone takes, and no text of the
// selection becomes SQL.

#include "BaseImprimirComprobante.h"

namespace {

// The data source of the session, recording what it is asked.
class OrigenEspia : public OrigenDatosBase {
public:
    // conValores lets a test turn bound values off. sql and valores record the last request, and
    // the plain query paths clear valores, so an unbound query leaves a count of zero.
    bool conValores = true;
    QString sql;
    std::vector<QVariant> valores;
    // Bound values are reported as supported only when both the flag and the base source allow
    // them.
    bool admiteValores() const override { return conValores && OrigenDatosBase::admiteValores(); }
    reportes::TablaDatos consulta(const QString& s) override {
        sql = s;
        valores.clear();
        return OrigenDatosBase::consulta(s);
    }
    reportes::ConsultaAbierta abreConsulta(const QString& s) override {
        sql = s;
        valores.clear();
        return OrigenDatosBase::abreConsulta(s);
    }
    reportes::TablaDatos consultaConValores(const QString& s, const std::vector<QVariant>& v) override {
        sql = s;
        valores = v;
        return OrigenDatosBase::consultaConValores(s, v);
    }
};

// Inserts four AUX_MV_CPTE rows for one document that differ in user and TC, then installs the spy
// as the engine's data source.
class SeleccionEnBase : public BaseImprimirComprobante {
protected:
    void SetUp() override {
        BaseImprimirComprobante::SetUp();
        copiaDefinicion(QStringLiteral("CpteVentas.rpt"));
        ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) VALUES "
                               "('puesto1|operador', 'FC  ', '000100000123A', 0, 'IN', 'Filtro'), "
                               "('puesto1|operador', 'FC  ', '000100000123A', 0, 'IN', 'Aceite'), "
                               "('puesto2|otro', 'FC  ', '000100000123A', 0, 'IN', 'De otro puesto'), "
                               "('puesto1|operador', 'NC  ', '000100000123A', 0, 'IN', 'Nota de crédito')"));
        motor().EstableceOrigenDatos(espia);
    }
    // The item texts previewed for `seleccion`.
    QStringList renglones(const QString& seleccion) {
        vistos.clear();
        // Previewing to the screen records exactly one preview. Any other count returns a one-item
        // sentinel list, so the comparison fails visibly.
        motor().DestinoActual(motor().DestinoPantalla());
        motor().ImprimeReporte(entorno.archivo(QStringLiteral("CpteVentas.rpt")), {}, seleccion, {});
        QStringList r;
        if (vistos.size() != 1) return {QStringLiteral("<sin vista previa>")};
        const qsizetype c = vistos[0].columnas.indexOf(QStringLiteral("Descripción"));
        // value(c) yields an empty string when the column is absent or the row is short.
        for (const QStringList& f : vistos[0].filas) r << f.value(c);
        return r;
    }
    std::shared_ptr<OrigenEspia> espia = std::make_shared<OrigenEspia>();
};

// In the first case the user value differs in case and trailing spaces yet matches, with three
// bound values. The OR case binds nothing and returns every row. A literal with doubled quotes and
// OR stays one value and matches nothing. 'filtro' matches Filtro with one value.
TEST_F(SeleccionEnBase, LasMismasFilasQueEnMemoria) {
    struct Caso {
        const char* seleccion;
        QStringList filas;
        int valores;
    } casos[] = {
        {" {V_MV_CPTE.TC} = 'FC  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 "
         "AND {Aux_MV_CPte.USUARIO} = 'PUESTO1|Operador   '",
         {"Filtro", "Aceite"}, 3},
        {"{V_MV_CPTE.TC} = 'fc' OR {V_MV_CPTE.TC} = 'NC'", {"Filtro", "Aceite", "De otro puesto", "Nota de crédito"}, 0},
        {"{AUX_MV_CPTE.USUARIO} = 'x'' OR ''1''=''1'", {}, 1},
        {"{AUX_MV_CPTE.COLUMNA2} = 'filtro' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = '0'", {"Filtro"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.seleccion);
        espia->conValores = true;
        EXPECT_EQ(renglones(QString::fromUtf8(c.seleccion)), c.filas);
        EXPECT_EQ(int(espia->valores.size()), c.valores);
        // However many values are bound, the generated SQL never contains a quote.
        EXPECT_FALSE(espia->sql.contains(u'\''));   // no text of the selection in the SQL
        if (c.valores > 0) {
            EXPECT_TRUE(espia->sql.contains(QStringLiteral(" WHERE "))) << espia->sql.toStdString();
        }
        // The second pass has no bound values. It must print the same rows with no WHERE in the
        // SQL, so the filtering happens outside the database.
        espia->conValores = false;
        EXPECT_EQ(renglones(QString::fromUtf8(c.seleccion)), c.filas);
        EXPECT_FALSE(espia->sql.contains(QStringLiteral(" WHERE ")));
    }
    espia->conValores = true;
    // Two text equalities are bound in the order written, and the WHERE keeps that order ahead of
    // the ORDER BY on [AUX_MV_CPTE].[ID].
    renglones(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {AUX_MV_CPTE.USUARIO} = 'puesto1|operador'"));
    // The report's order (the embedded database orders as the engine) follows the conditions.
    EXPECT_TRUE(espia->sql.endsWith(QStringLiteral(" WHERE [V_MV_CPTE].[IDCOMPROBANTE] = ? AND [AUX_MV_CPTE].[USUARIO] = ?"
                                                   " ORDER BY [AUX_MV_CPTE].[ID]")))
        << espia->sql.toStdString();
    EXPECT_EQ(espia->valores, (std::vector<QVariant>{QStringLiteral("000100000123A"), QStringLiteral("puesto1|operador")}));
}

} // namespace
