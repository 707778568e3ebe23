// The text equalities of a selection formula that a data source may apply
// before the rows are read: only those every selected row meets with the
// database's own text equality.

#include "reportes/Seleccion.h"

#include <gtest/gtest.h>

using namespace reportes;

namespace {

QStringList igualdades(const char* formula) {
    QStringList r;
    for (const auto& i : FormulaSeleccion::analiza(QString::fromUtf8(formula)).igualdadesTexto())
        r << i.campo.tabla + u'.' + i.campo.columna + u'=' + i.valor;
    return r;
}

TEST(IgualdadesTexto, SoloLasQueTodaFilaCumple) {
    struct Caso {
        const char* formula;
        QStringList esperadas;
    } casos[] = {
        {"", {}},
        {"{t.a} = 'x'", {"t.a=x"}},
        {" {V_MV_CPTE.TC} = 'FC  ' AND {t.b} = 'puesto1|operador' AND {t.n} = 0", {"V_MV_CPTE.TC=FC  ", "t.b=puesto1|operador"}},
        {"'x' = {t.a}", {"t.a=x"}},
        {"{t.a} = 'O''Brien'", {"t.a=O'Brien"}},
        {"({t.a} = 'x') and ({t.b} = 'y' OR {t.c} = 'z')", {"t.a=x"}},
        {"{t.a} = 'x' OR {t.b} = 'y'", {}},
        {"NOT {t.a} = 'x'", {}},
        {"{t.a} <> 'x' AND {t.b} >= 'y'", {}},
        {"{t.a} = {t.b}", {}},
        {"{t.a} = 5", {}},
        // Texts that compare as numbers or dates with a numeric or date
        // column stay in memory.
        {"{t.a} = '0001' AND {t.b} = ' 1.5 ' AND {t.c} = '01/12/2026' AND {t.d} = '2026-12-01'", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(igualdades(c.formula), c.esperadas) << c.formula;
}

} // namespace
