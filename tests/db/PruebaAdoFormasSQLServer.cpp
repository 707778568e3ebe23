// The SQL Server forms the program sends, run on SQLite files (embedded and
// through the SQLite ODBC driver), with the results SQL Server gives.

#include "common/Entorno.h"
#include "db/BaseAdo.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

// The expected result is the text textoValor gives for the single value, so a Null is written
// "NULL" in the table and an empty text "".
struct Forma {
    const char* sql;
    const char* resultado;
};

// Each statement gives one value.
const Forma kFormas[] = {
    // LEN counts no trailing blanks.
    {"SELECT LEN('ab  ')", "2"},
    {"SELECT LEN('  ab')", "4"},
    {"SELECT LEN(NULL)", "NULL"},
    {"SELECT LEN(apellido) FROM ma_choferes WHERE codigo = '   2'", "5"},
    // CHARINDEX without regard to case, from a start position.
    {"SELECT CHARINDEX('b', 'abcB')", "2"},
    {"SELECT CHARINDEX('B', 'abcb', 3)", "4"},
    {"SELECT CHARINDEX('z', 'abc')", "0"},
    // SUBSTRING by characters, a start before 1 counts.
    {"SELECT SUBSTRING('abcdef', 2, 3)", "bcd"},
    {"SELECT SUBSTRING('abc', 0, 2)", "a"},
    {"SELECT SUBSTRING('ñandú', 2, 3)", "and"},
    {"SELECT SUBSTRING('abc', 5, 2)", ""},
    // LTRIM / RTRIM / UPPER / LOWER, text concatenated with +.
    {"SELECT LTRIM('  a ') + '|'", "a |"},
    {"SELECT '|' + RTRIM(' a  ') + '|'", "| a|"},
    {"SELECT UPPER('ñandú')", "ÑANDÚ"},
    {"SELECT LOWER('ÁRBOL')", "árbol"},
    {"SELECT apellido + ', ' + nombre FROM ma_choferes WHERE codigo = '   1'", "Fernández, Juan Carlos"},
    {"SELECT LTRIM(codigo) + '-' + apellido FROM ma_choferes WHERE codigo = '   7'", "7-O'Brien"},
    {"SELECT 'x' + NULL", "NULL"},
    {"SELECT 2 + 3", "5"},
    // ISNULL.
    {"SELECT ISNULL(NULL, 'x')", "x"},
    {"SELECT ISNULL(telefono, 'sin') FROM ma_choferes WHERE codigo = '  12'", "sin"},
    // CONVERT.
    {"SELECT CONVERT(VARCHAR(10), CONVERT(DATETIME, '05/01/2024', 103), 103)", "05/01/2024"},
    {"SELECT CONVERT(VARCHAR(8), FechaIngreso, 112) FROM ma_choferes WHERE codigo = '   2'", "20170814"},
    {"SELECT CONVERT(NVARCHAR, FechaIngreso, 103) FROM ma_choferes WHERE codigo = '   2'", "14/08/2017"},
    {"SELECT CONVERT(VARCHAR(5), CONVERT(DATETIME, '2024-01-05 07:08:09'), 108)", "07:08"},
    {"SELECT CONVERT(CHAR(5), 'ab') + '|'", "ab   |"},
    {"SELECT CONVERT(VARCHAR(3), 'abcdef')", "abc"},
    {"SELECT CONVERT(INT, ' 42 ')", "42"},
    {"SELECT CONVERT(INT, 7.9)", "7"},
    {"SELECT CONVERT(NUMERIC(18,2), '3.14159')", "3.14"},
    {"SELECT CONVERT(NVARCHAR, 12)", "12"},
    {"SELECT CONVERT(DATETIME, '20240105')", "2024-01-05 00:00:00"},
    {"SELECT COUNT(*) FROM ma_choferes WHERE FechaIngreso >= CONVERT(DATETIME, '01/01/2020', 103)", "5"},
    // DATEADD / DATEDIFF.
    {"SELECT DATEADD(day, 1, '2024-02-28')", "2024-02-29 00:00:00"},
    {"SELECT DATEADD(mm, 1, '2024-01-31')", "2024-02-29 00:00:00"},
    {"SELECT DATEADD(yy, -1, '2024-02-29 10:00:00')", "2023-02-28 10:00:00"},
    {"SELECT DATEADD(hh, 25, '2024-01-01')", "2024-01-02 01:00:00"},
    {"SELECT DATEDIFF(day, '2024-01-01', '2024-03-01')", "60"},
    {"SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", "1"},
    {"SELECT DATEDIFF(year, '2023-12-31', '2024-01-01')", "1"},
    {"SELECT DATEDIFF(minute, '2024-01-01 10:59:59', '2024-01-01 11:00:00')", "1"},
    // TOP, hints, owners, brackets, DELETE without FROM.
    {"SELECT TOP 1 apellido FROM ma_choferes with(nolock) ORDER BY apellido", "Álvarez"},
    {"SELECT TOP 100 PERCENT codigo FROM dbo.ma_choferes ORDER BY codigo", "   1"},
    {"SELECT COUNT(*) FROM GESTION.dbo.ma_choferes c WITH (NOLOCK) WHERE c.codigo IN "
     "(SELECT TOP 2 codigo FROM [ma_choferes] ORDER BY codigo DESC)",
     "2"},
    {"SELECT [apellido] FROM [dbo].[ma_choferes] WHERE [codigo] = N'AB  '", "Benítez"},
    {"SELECT MAX(codigo) AS MAYOR FROM ma_choferes", "AB  "},
};

// The parameter chooses the road: false opens the file with the embedded SQLite connection string,
// true goes through the SQLite ODBC driver; each test gets a fresh base file from creaBasePrueba.
class Formas : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Only the ODBC run is skipped when no driver is found, so the embedded run always
        // executes.
        if (GetParam() && driverSQLiteODBC().isEmpty()) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        const QString archivo = creaBasePrueba(entorno);
        cnn.Open(GetParam() ? cadenaODBCSQLite(archivo) : cadenaSQLite(archivo));
    }
    // Declared before cnn, so entorno is destroyed after the connection, and the base file it
    // holds outlives the open connection.
    EntornoPrueba entorno;
    Connection cnn;
};

// Every form runs in one test: the try sits inside the loop, so a form that throws is recorded
// with its statement and the error's description, and the remaining forms still run.
TEST_P(Formas, DanElResultadoDeSQLServer) {
    for (const Forma& f : kFormas) {
        try {
            EXPECT_EQ(textoValor(valorDe(cnn, QString::fromUtf8(f.sql))), f.resultado) << f.sql;
        } catch (const ErrorAdo& e) {
            ADD_FAILURE() << f.sql << ": " << e.Description.toStdString();
        }
    }
}

TEST_P(Formas, SentenciasDeEscrituraEIdentidad) {
    // n starts at -1 so that an Execute that does not report the affected count fails the check
    // instead of passing by chance.
    long n = -1;
    // The T-SQL DELETE without FROM must remove exactly the one OPERADOR row.
    cnn.Execute(QStringLiteral("DELETE TA_USUARIOS WHERE nombre = 'OPERADOR'"), &n);
    EXPECT_EQ(n, 1);
    cnn.Execute(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('a', 'b')"));
    cnn.Execute(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('c', 'd')"));
    // After two inserts into the fresh AUX_ERR, @@IDENTITY must be the second row's id, 2; the
    // UPDATE below relies on that id.
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT @@IDENTITY"))), "2");
    // The dbo. owner is accepted and + joins texts: 'd' + ' ' + 'c' gives "d c".
    cnn.Execute(QStringLiteral("UPDATE dbo.AUX_ERR SET Descripcion = Descripcion + ' ' + Proceso WHERE id = 2"));
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT Descripcion FROM AUX_ERR WHERE id = 2"))), "d c");
}

// A conversion that cannot succeed must raise ErrorAdo, and the first entry of the connection's
// errors must carry the native number paired with the statement.
TEST_P(Formas, ConversionesImposiblesSonErroresDeSQLServer) {
    const std::pair<const char*, long> casos[] = {
        {"SELECT CONVERT(DATETIME, '31/02/2024', 103)", 241},
        {"SELECT CONVERT(INT, 'abc')", 245},
        {"SELECT CONVERT(NUMERIC(10,2), 'x1')", 8114},
        {"SELECT NO_EXISTE(1)", 195},
    };
    for (const auto& [sql, nativo] : casos) {
        try {
            valorDe(cnn, QString::fromUtf8(sql));
            // Reached only when valorDe returned a value, which marks the case as not having
            // failed.
            ADD_FAILURE() << sql;
        } catch (const ErrorAdo&) {
            // ASSERT stops the test when the errors collection is empty, so Item(0) is never read
            // on nothing.
            ASSERT_GE(cnn.errors().Count(), 1) << sql;
            EXPECT_EQ(cnn.errors().Item(0).NativeError, nativo) << sql;
        }
    }
}

// Each TEST_P runs twice, its name ending in SQLite or ODBC.
INSTANTIATE_TEST_SUITE_P(Backends, Formas, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ODBC" : "SQLite"; });

// GETDATE reads the program's clock (the embedded backend).
TEST(FormasReloj, GetdateLeeElRelojDelPrograma) {
    EntornoPrueba entorno;
    Connection cnn;
    // Only the embedded backend is checked here, with no ODBC run.
    cnn.Open(cadenaSQLite(creaBasePrueba(entorno, false)));
    Recordset rs;
    rs.Open(QStringLiteral("select  getDate() as fecha"), cnn);
    // The column comes back typed as a timestamp, not as text.
    EXPECT_EQ(rs.Fields(QStringLiteral("fecha")).Type(), Tipo::DBTimeStamp);
    // The expected instant is fixed, so this holds only while the program's clock, not the wall
    // clock, reads 2026-12-14 10:30:15.
    EXPECT_EQ(textoValor(rs.Fields(QStringLiteral("fecha")).Value()), "2026-12-14 10:30:15");
    // Style 112 writes yyyymmdd: 2026-12-14 becomes "20261214".
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT CONVERT(VARCHAR(8), GETDATE(), 112)"))), "20261214");
    // One day added rolls the 14th to the 15th, and style 103 writes dd/mm/yyyy: "15/12/2026".
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT CONVERT(VARCHAR(10), DATEADD(dd, 1, GETDATE()), 103)"))),
              "15/12/2026");
}

} // namespace
