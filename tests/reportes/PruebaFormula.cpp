// Formula texts "name = 'value'" and how the formulas of one print are made.

#include "platform/Error.h"
#include "reportes/Formula.h"

#include <gtest/gtest.h>

using namespace reportes;

namespace {

// The name is the trimmed text before the first '=', so "Condicion IVA" keeps its inner blank and
// "A = B" stays whole in the value. The value is what lies between the quotes, with a doubled
// quote read as one. A lone apostrophe, as in D'Angelo, is kept. An unquoted value is trimmed, and
// a value with no closing quote runs to the end.
TEST(PruebaFormula, LeeLosTextosComoLosEscribenLosLlamadores) {
    const struct {
        const char* texto;
        const char* nombre;
        const char* valor;
    } casos[] = {
        {"parametros= 'Chofer:1 - 5Vehiculo:AB123CD'", "parametros", "Chofer:1 - 5Vehiculo:AB123CD"},
        {"parametros= ''", "parametros", ""},
        {"NombreEmpresa = 'O''Brien Hnos.'", "NombreEmpresa", "O'Brien Hnos."},
        {"Direccion = 'Calle 1 2 '", "Direccion", "Calle 1 2 "},
        {"Localidad= ' '", "Localidad", " "},
        {"Telefono= 'Telefono:4444-5555'", "Telefono", "Telefono:4444-5555"},
        {"Condicion IVA= 'IVA:Responsable Inscripto'", "Condicion IVA", "IVA:Responsable Inscripto"},
        {"NombreEmpresa='A = B'", "NombreEmpresa", "A = B"},
        {"  ENQUEMONEDA = '1'  ", "ENQUEMONEDA", "1"},
        {"Prm_Concepto = 'pago de ''a'' y ''b'''", "Prm_Concepto", "pago de 'a' y 'b'"},
        {"empresa = 'D'Angelo SA'", "empresa", "D'Angelo SA"},    // an apostrophe left single stays
        {"x = sin apostrofos ", "x", "sin apostrofos"},
        {"y = 'sin cierre", "y", "sin cierre"},
    };
    for (const auto& c : casos) {
        const auto f = leeTextoFormula(QString::fromUtf8(c.texto));
        ASSERT_TRUE(f.has_value()) << c.texto;
        EXPECT_EQ(f->nombre, QString::fromUtf8(c.nombre)) << c.texto;
        EXPECT_EQ(f->valor, QString::fromUtf8(c.valor)) << c.texto;
    }
    // Empty or blank texts give no formula rather than an error, so the empty slots callers pass
    // are skipped.
    EXPECT_FALSE(leeTextoFormula(QString()).has_value());
    EXPECT_FALSE(leeTextoFormula(QStringLiteral("   ")).has_value());
    // A text with no '=', or with nothing before it, throws ErrorSistema.
    EXPECT_THROW(leeTextoFormula(QStringLiteral("parametros 'x'")), ErrorSistema);
    EXPECT_THROW(leeTextoFormula(QStringLiteral(" = 'x'")), ErrorSistema);
}

// literalFormula quotes the value and doubles each quote inside it ("'" gives "''''").
// interiorLiteralFormula is the same without the outer quotes, and leeTextoFormula reads either
// back to the value.
TEST(PruebaFormula, ElEscritorDeLiteralesDaLoQueElLectorLee) {
    const struct {
        const char* valor;
        const char* literal;
    } casos[] = {
        {"O'Brien Hnos.", "'O''Brien Hnos.'"}, {"", "''"}, {"'", "''''"},
        {"pago de 'a' y 'b'", "'pago de ''a'' y ''b'''"}, {"Calle 1 2 ", "'Calle 1 2 '"},
    };
    for (const auto& c : casos) {
        const QString valor = QString::fromUtf8(c.valor);
        EXPECT_EQ(literalFormula(valor), QString::fromUtf8(c.literal)) << c.valor;
        EXPECT_EQ(QLatin1Char('\'') + interiorLiteralFormula(valor) + QLatin1Char('\''), literalFormula(valor));
        const auto f = leeTextoFormula(QStringLiteral("Prm_Concepto = ") + literalFormula(valor));
        ASSERT_TRUE(f.has_value()) << c.valor;
        EXPECT_EQ(f->valor, valor) << c.valor;
    }
}

// Only the declared formulas get values, and names match ignoring case under their declared
// spelling. A print's text beats the run's ("Pedido SA" over "General SA"), which beats the
// declared default. Telefono, named by neither, keeps its empty default, and NoDeclarada among the
// run's texts is dropped.
TEST(PruebaFormula, ValoresDeUnaImpresion) {
    Definicion def;
    def.formulas = {{QStringLiteral("parametros"), QString()},
                    {QStringLiteral("NombreEmpresa"), QStringLiteral("Sin nombre")},
                    {QStringLiteral("Telefono"), QString()}};
    const QStringList generales{QStringLiteral("PARAMETROS= 'general'"), QStringLiteral("NombreEmpresa = 'General SA'"),
                                QStringLiteral("NoDeclarada = 'x'"), QString()};
    const QStringList delPedido{QStringLiteral("nombreempresa = 'Pedido SA'"), QString()};

    const auto v = valoresFormulas(def, generales, delPedido);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v.value(QStringLiteral("parametros")), QStringLiteral("general"));
    EXPECT_EQ(v.value(QStringLiteral("NombreEmpresa")), QStringLiteral("Pedido SA"));
    EXPECT_EQ(v.value(QStringLiteral("Telefono")), QString());
    EXPECT_FALSE(v.contains(QStringLiteral("NoDeclarada")));

    // A text of the print naming an undeclared formula is an error; of the run, it is left out.
    EXPECT_THROW(valoresFormulas(def, {}, {QStringLiteral("Otra='y'")}), ErrorSistema);

    // With no texts, each formula keeps the value it was declared with.
    const auto porDefecto = valoresFormulas(def, {}, {});
    EXPECT_EQ(porDefecto.value(QStringLiteral("NombreEmpresa")), QStringLiteral("Sin nombre"));
}

} // namespace
