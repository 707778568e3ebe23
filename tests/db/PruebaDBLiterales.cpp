// Column type tests and SQL literals of the database class.
#include "common/Entorno.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>

namespace {

// One row of the type table: a code, the flag each of the five group predicates must return for
// it, and the quote ADOComilla must give for it, with the flags written as 0 and 1.
struct CasoTipo {
    int codigo;
    bool fecha, texto, numero, moneda, logico;
    const char* comilla;
};

// Each listed code answers true in exactly one group, and only the date and text groups carry "'"
// as their quote. The codes under the trailing comment answer false everywhere and give an empty
// quote, so a code left out of the table falls outside every group.
TEST(DBTipos, CadaCodigoCaeEnSuGrupoYSuComilla) {
    const CasoTipo casos[] = {
        {2, 0, 0, 1, 0, 0, ""},    {3, 0, 0, 1, 0, 0, ""},    {4, 0, 0, 1, 0, 0, ""},
        {5, 0, 0, 1, 0, 0, ""},    {6, 0, 0, 0, 1, 0, ""},    {7, 1, 0, 0, 0, 0, "'"},
        {8, 0, 1, 0, 0, 0, "'"},   {11, 0, 0, 0, 0, 1, ""},   {14, 0, 0, 1, 0, 0, ""},
        {16, 0, 0, 1, 0, 0, ""},   {17, 0, 0, 1, 0, 0, ""},   {18, 0, 0, 1, 0, 0, ""},
        {19, 0, 0, 1, 0, 0, ""},   {20, 0, 0, 1, 0, 0, ""},   {21, 0, 0, 1, 0, 0, ""},
        {64, 1, 0, 0, 0, 0, "'"},  {129, 0, 1, 0, 0, 0, "'"}, {130, 0, 1, 0, 0, 0, "'"},
        {131, 0, 0, 1, 0, 0, ""},  {133, 1, 0, 0, 0, 0, "'"}, {134, 1, 0, 0, 0, 0, "'"},
        {135, 1, 0, 0, 0, 0, "'"}, {137, 1, 0, 0, 0, 0, "'"}, {200, 0, 1, 0, 0, 0, "'"},
        {201, 0, 1, 0, 0, 0, "'"}, {202, 0, 1, 0, 0, 0, "'"}, {203, 0, 1, 0, 0, 0, "'"},
        // codes outside the table
        {0, 0, 0, 0, 0, 0, ""},    {12, 0, 0, 0, 0, 0, ""},   {72, 0, 0, 0, 0, 0, ""},
        {128, 0, 0, 0, 0, 0, ""},  {204, 0, 0, 0, 0, 0, ""},  {-1, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(DB_Dll::adodate(c.codigo), c.fecha);
        EXPECT_EQ(DB_Dll::ADOText(c.codigo), c.texto);
        EXPECT_EQ(DB_Dll::ADONumeric(c.codigo), c.numero);
        EXPECT_EQ(DB_Dll::ADOCurrency(c.codigo), c.moneda);
        EXPECT_EQ(DB_Dll::ADOBoolean(c.codigo), c.logico);
        EXPECT_EQ(DB_Dll::ADOComilla(c.codigo), QString::fromLatin1(c.comilla));
    }
}

// The predicates take a QVariant and compare its value: the text "8" counts as the text code and
// the double 135.0 as a date code, while text that is not a number and a null QVariant fall in no
// group.
TEST(DBTipos, ElCodigoSeComparaPorValor) {
    EXPECT_TRUE(DB_Dll::ADOText(QStringLiteral("8")));
    EXPECT_TRUE(DB_Dll::adodate(QVariant(135.0)));
    EXPECT_FALSE(DB_Dll::ADOText(QStringLiteral("texto")));
    EXPECT_FALSE(DB_Dll::ADONumeric(QVariant()));
}

struct CasoLiteral {
    QVariant valor;
    QString marca;
    QString esperado;
};

class DBSQLValue : public PruebaConEntorno {};

// With "@" a number is written with a point and no thousands sign: "1.234,56789" rounds to
// 1234.5679, empty, non-numeric and null give "0", and true gives "-1". With "'" every inner quote
// is doubled so the value stays one literal, and null gives NULL. "" and "#" pass the text
// unchanged.
TEST_F(DBSQLValue, LiteralesPorMarca) {
    // The machine writes numbers with a decimal comma (es-AR doubles).
    const QVariant nulo;
    const CasoLiteral casos[] = {
        {1234.5, "@", "1234.5"},
        {-1234.5, "@", "-1234.5"},
        {QStringLiteral("1234,5"), "@", "1234.5"},
        {QStringLiteral("1.234,56789"), "@", "1234.5679"},
        {QStringLiteral("-7"), "@", "-7"},
        {QStringLiteral(""), "@", "0"},
        {QStringLiteral("abc"), "@", "0"},
        {nulo, "@", "0"},
        {qlonglong(42), "@", "42"},
        {true, "@", "-1"},
        {QStringLiteral(""), "'", "''"},
        {QStringLiteral("O'Brien"), "'", "'O''Brien'"},
        {QStringLiteral("a''b"), "'", "'a''''b'"},
        {QStringLiteral("'; DROP TABLE X; --"), "'", "'''; DROP TABLE X; --'"},
        {nulo, "'", "NULL"},
        {QStringLiteral("GETDATE()"), "", "GETDATE()"},
        {nulo, "", "NULL"},
        {QStringLiteral("x"), "#", "x"},
        {nulo, "#", "NULL"},
    };
    DB_Dll db;
    for (const auto& c : casos) {
        SCOPED_TRACE((c.valor.toString() + QStringLiteral(" / ") + c.marca).toStdString());
        EXPECT_EQ(db.SQLValue(c.valor, c.marca), c.esperado);
    }
    EXPECT_EQ(db.SQLValue(QStringLiteral("it's")), QStringLiteral("'it''s'"));  // "'" is the default
}

// The environment is switched to a point for decimals and a comma for thousands before the object
// is built, and the literal still comes out as "1234.5"; the double sum 0.1 + 0.2 is written as
// "0.3".
TEST_F(DBSQLValue, ElPuntoDecimalNoDependeDeLaMaquina) {
    entorno.regional.decimal = '.';
    entorno.regional.miles = ',';
    DB_Dll db;
    EXPECT_EQ(db.SQLValue(QStringLiteral("1,234.5"), QStringLiteral("@")), QStringLiteral("1234.5"));
    EXPECT_EQ(db.SQLValue(0.1 + 0.2, QStringLiteral("@")), QStringLiteral("0.3"));
}

} // namespace
