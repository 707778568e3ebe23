#include "common/Entorno.h"
#include "db/ReescrituraOracle.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace oracle;

namespace {

const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
const QString kSqlServer = QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ADMIN;Pwd=x;");

struct Caso {
    const char* entrada;
    const char* salida;
};

// Dates are read day/month/year, as the fixture's regional settings say.
class ReescrituraOracle : public PruebaConEntorno {};

}  // namespace

TEST_F(ReescrituraOracle, DiccionarioTablaDeCasos) {
    const Caso casos[] = {
        // One word.
        {"len", "LENGTH"},
        {"Len ", "Len "},
        {"", ""},
        // TOP to ROWNUM: the pieces keep the blanks of the assembly.
        {"SELECT TOP 10 * FROM T WHERE A = 1 ORDER BY B", "SELECT  * FROM T WHERE A = 1    AND ROWNUM <= 10  ORDER BY B"},
        {"SELECT TOP 5 A FROM T", "SELECT  A FROM T  WHERE ROWNUM <= 5  "},
        {"SELECT TOP 5 A, COUNT(*) FROM T GROUP BY A ORDER BY A",
         "SELECT  A, COUNT(*) FROM T    WHERE ROWNUM <= 5  GROUP BY A ORDER BY A "},
        // The first "top" is taken wherever it stands.
        {"SELECT STOP FROM T", "SELECT S T  WHERE ROWNUM <= FROM  "},
        // ... but never inside a quoted text.
        {"SELECT * FROM T WHERE A = 'top secret'", "SELECT * FROM T WHERE A = 'top secret'"},
        // LEN with up to four blanks before the parenthesis; not after a comma.
        {"SELECT LEN (A), LEN(B),LEN(C), LEN    (D) FROM T", "SELECT LENGTH(A), LENGTH(B),LEN(C), LENGTH(D) FROM T"},
        // Brackets go, except inside quoted texts.
        {"SELECT [Nro Cpte] FROM [T] WHERE X = '[a]'", "SELECT Nro Cpte FROM T WHERE X = '[a]'"},
        // Functions.
        {"SELECT CONVERT(NVARCHAR, F, 103), CHARINDEX('a', B), CONVERT(int, C) FROM T",
         "SELECT TO_CHAR( F, 'DD/MM/YYYY'), InStr('a', B), TO_NUMBER( C) FROM T"},
        {"SELECT SUBSTRING(A,1,2), isnull(B,0) FROM T WHERE C = 'ISNULL(x)'",
         "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T WHERE C = 'ISNULL(x)'"},
        // 103 only as a style right after TO_CHAR( ... ; no parenthesis before it is no failure.
        {"SELECT A FROM T WHERE CODIGO = 103", "SELECT A FROM T WHERE CODIGO = 103"},
        {"SELECT A FROM T WHERE CODIGO = '103'", "SELECT A FROM T WHERE CODIGO = '103'"},
        // Empty texts after the first WHERE; >= loses its equals sign.
        {"SELECT A = '' FROM T WHERE B = '' AND C='' AND D >= ''",
         "SELECT A = '' FROM T WHERE B  IS NULL  AND C IS NULL  AND D > IS NULL "},
        {"SELECT A FROM T WHERE X = 'a = '''' b'", "SELECT A FROM T WHERE X = 'a = '''' b'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ORACLE_Dicc(QString::fromUtf8(c.entrada), kOracle), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST_F(ReescrituraOracle, FechasEntreApostrofos) {
    const Caso casos[] = {
        {"SELECT * FROM T WHERE F >= '01/02/2020' AND G < '5-3-21 10:30' AND H = '2020-12-31'",
         "SELECT * FROM T WHERE F >= TO_DATE('01/02/2020','DD/MM/YYYY') AND G < TO_DATE('05/03/2021','DD/MM/YYYY') AND "
         "H = TO_DATE('31/12/2020','DD/MM/YYYY')"},
        // Two-digit years in the one window, 1950-2049.
        {"SELECT * FROM T WHERE F = '1/1/45' OR F = '1/1/50'",
         "SELECT * FROM T WHERE F = TO_DATE('01/01/2045','DD/MM/YYYY') OR F = TO_DATE('01/01/1950','DD/MM/YYYY')"},
        // Already inside TO_DATE: left as it was.
        {"SELECT * FROM T WHERE F = TO_DATE('01/02/2020','DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('01/02/2020','DD/MM/YYYY')"},
        // Not dates: impossible day, no year, a time alone, a code, a national text.
        {"SELECT * FROM T WHERE A IN ('31/02/2020', '1/2', '10:30', '0001', 'ABC', N'01/02/2020')",
         "SELECT * FROM T WHERE A IN ('31/02/2020', '1/2', '10:30', '0001', 'ABC', N'01/02/2020')"},
        // A date written inside a longer quoted text stays text.
        {"UPDATE T SET OBS = 'dijo ''01/02/2020'' ayer' WHERE F = '3/4/2021'",
         "UPDATE T SET OBS = 'dijo ''01/02/2020'' ayer' WHERE F = TO_DATE('03/04/2021','DD/MM/YYYY')"},
        // Apostrophes in comments open no text.
        {"SELECT A -- it's\nFROM T", "SELECT A -- it's\nFROM T"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ORACLE_Dicc(QString::fromUtf8(c.entrada), kOracle), QString::fromUtf8(c.salida)) << c.entrada;

    entorno.regional.orden = OrdenFecha::MesDiaAnio;
    EXPECT_EQ(ORACLE_Dicc("SELECT * FROM T WHERE F = '12/25/2020'", kOracle),
              "SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY')");
}

TEST_F(ReescrituraOracle, TextoSinCerrarNoSeEjecuta) {
    for (const char* s : {"SELECT * FROM T WHERE A = 'abc", "SELECT * FROM T WHERE A = 'it''"}) {
        try {
            ORACLE_Dicc(s, kOracle);
            ADD_FAILURE() << s;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroError::ArgumentoInvalido);
        }
    }
}

// An apostrophe inside a bracketed name, a comment or a bracket left open
// never becomes the start of a quoted text, and a count of TOP that is a
// text is not cut: those statements are left as written (and nothing is
// refused for an apostrophe that opens no text).
TEST_F(ReescrituraOracle, LosNombresYComentariosNoAbrenTextos) {
    QString r;
    EXPECT_NO_THROW(r = ORACLE_Dicc("TOP [*'", kOracle));
    EXPECT_TRUE(r.contains(QStringLiteral("[*'"))) << r.toStdString();
    const char* intactas[] = {
        "SELECT [a'b], [c'd] FROM t",
        "SELECT TOP 'a b' x FROM t",
    };
    for (const char* s : intactas) EXPECT_EQ(ORACLE_Dicc(s, kOracle), s) << s;
    EXPECT_EQ(AdaptaSQLOracle("SELECT TOP 5 [a*'b] FROM t", kOracle), "SELECT TOP 5 [a*'b] FROM t");
    // A text left open: moving a piece after it would put that piece inside it.
    EXPECT_EQ(AdaptaSQLOracle("SELECT TOP 5 'x', * FROM t WHERE y = 'abc", kOracle),
              "SELECT TOP 5 'x', * FROM t WHERE y = 'abc");
    EXPECT_EQ(AdaptaSQLOracle("SELECT TOP 5 /* '* */ * FROM t", kOracle),
              "SELECT  *  FROM t WHERE ROWNUM <=  5 /* '* */ ");
}

TEST_F(ReescrituraOracle, SoloConConexionOracle) {
    EXPECT_TRUE(nombraOracle("provider=oraoledb.ORACLE.1"));
    EXPECT_FALSE(nombraOracle(kSqlServer));
    // The providers the ODBC backend opens as Oracle are Oracle to the class too.
    EXPECT_TRUE(nombraOracle("Provider=MSDAORA;Data Source=VENTAS;User Id=ana"));
    EXPECT_TRUE(nombraOracle("OraOLEDB"));
    EXPECT_EQ(ORACLE_Dicc("len", "Provider=MSDAORA;Data Source=VENTAS"), ORACLE_Dicc("len", kOracle));
    const QString s = "SELECT TOP 1 [A] FROM T WHERE F = '01/02/2020' AND B = 'x";  // not even checked
    EXPECT_EQ(ORACLE_Dicc(s, kSqlServer), s);
    EXPECT_EQ(ORACLE_Dicc("len", kSqlServer), "len");
    EXPECT_EQ(AdaptaSQLOracle("len", kSqlServer), "len");
    EXPECT_EQ(AdaptaSQLOracle("SELECT TOP 10 * FROM T", kSqlServer), "SELECT TOP 10 * FROM T");
}

TEST_F(ReescrituraOracle, AdaptaSQLOracle) {
    const Caso casos[] = {
        {"LeN", "LENGTH"},
        {"SELECT TOP 10 * FROM T", "SELECT  *  FROM T WHERE ROWNUM <=  10 "},
        // The condition is added even after an existing WHERE.
        {"SELECT TOP 3 * FROM T WHERE A=1", "SELECT  *  FROM T WHERE A=1 WHERE ROWNUM <=  3 "},
        // Only TOP n followed by "*" is handled.
        {"SELECT TOP 3 A FROM T", "SELECT TOP 3 A FROM T"},
        {"SELECT LEN(A) FROM T", "SELECT LEN(A) FROM T"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AdaptaSQLOracle(QString::fromUtf8(c.entrada), kOracle), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST_F(ReescrituraOracle, FiltroDePiezas) {
    const struct {
        const char* pieza;
        bool queda;
    } casos[] = {
        {"SET NOCOUNT ON", false},
        {"IF NOT EXISTS (SELECT 1 FROM T)", false},
        {"insert into t values (1) set nocount off", false},
        {"IF EXISTS (SELECT 1 FROM T)", true},
        {"INSERT INTO T VALUES ('if not exists')", true},
    };
    for (const auto& c : casos) {
        QString s = c.pieza;
        const QString r = FiltraSentenciaOracle(s);
        EXPECT_EQ(r, c.queda ? QString(c.pieza) : QString()) << c.pieza;
        EXPECT_EQ(s, r);
    }
}

namespace {

using P = PasoLote::Tipo;

void comparaLote(const QString& texto, const std::vector<PasoLote>& esperado, const QString& resto = {}) {
    const LoteOracle l = PartirLoteOracle(texto);
    ASSERT_EQ(l.pasos.size(), esperado.size()) << texto.toStdString();
    for (size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(l.pasos[i].tipo, esperado[i].tipo) << texto.toStdString() << " #" << i;
        EXPECT_EQ(l.pasos[i].sentencia, esperado[i].sentencia) << texto.toStdString() << " #" << i;
    }
    EXPECT_EQ(l.resto, resto);
}

}  // namespace

TEST(LoteOracle, Pasos) {
    comparaLote("BEGIN TRANSACTION INSERT INTO T VALUES (1)\rCOMMIT TRANSACTION",
                {{P::Comienza, {}}, {P::Ejecuta, "INSERT INTO T VALUES (1)"}, {P::Confirma, {}}});
    comparaLote("begin trans\r\nDELETE FROM T\r\nrollback trans",
                {{P::Comienza, {}}, {P::Ejecuta, "DELETE FROM T"}, {P::Deshace, {}}});
    comparaLote("SET NOCOUNT ON\r\nGO\r\nDELETE FROM T\r\nGO\r\nUPDATE T SET A = 1 GO ",
                {{P::Ejecuta, "DELETE FROM T"}, {P::Ejecuta, "UPDATE T SET A = 1"}});
    // Text before the first keyword is never run.
    comparaLote("PRINT 'x' DELETE FROM T", {{P::Ejecuta, "DELETE FROM T"}});
    // IF NOT EXIST runs up to the next keyword (the filter then drops it).
    comparaLote("IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1)",
                {{P::Ejecuta, "IF NOT EXISTS (SELECT 1 FROM T)"}, {P::Ejecuta, "INSERT INTO T VALUES (1)"}});
    // A keyword at the end of a longer name splits...
    comparaLote("UPDATE T SET LAST_UPDATE = 1", {{P::Ejecuta, "UPDATE T SET LAST_"}, {P::Ejecuta, "UPDATE = 1"}});
    // ... but quoted texts are never cut nor changed (line breaks included).
    comparaLote("INSERT INTO T VALUES ('DROP X GO COMMIT', 'a\r\nb')\r\nGRANT SELECT ON T TO U",
                {{P::Ejecuta, "INSERT INTO T VALUES ('DROP X GO COMMIT', 'a\r\nb')"}, {P::Ejecuta, "GRANT SELECT ON T TO U"}});
}

TEST(LoteOracle, SinPalabrasClaveNoEjecutaNada) {
    comparaLote("SELECT 1\r\nFROM T", {}, "SELECT 1 \nFROM T");
    comparaLote("", {}, "");
}

// A "--" comment ends at the first carriage return or line feed for the
// tokenizer, the batch splitter and the translation alike: no step of the
// batch moves where a comment or a quoted text ends, so what runs is what
// the script says.
TEST_F(ReescrituraOracle, LosComentariosTerminanDondeTerminaLaLinea) {
    const struct {
        const char* nombre;
        QString lote;
        std::vector<PasoLote> pasos;  // each executed piece as ORACLE_Dicc leaves it
        QString resto = {};
    } casos[] = {
        {"comentario que termina en CR antes de un apostrofo", "--\r'\nCOMMIT'", {}, "-- \n'\nCOMMIT'"},
        {"fin de linea Mac: el texto sigue siendo texto",
         "-- fin de linea Mac\rUPDATE T SET A = 'x\nDELETE FROM T WHERE 1=1 --'",
         {{P::Ejecuta, "UPDATE T SET A = 'x\nDELETE FROM T WHERE 1=1 --'"}}},
        {"comentario al final de la linea antes de GO",
         "INSERT INTO T (A) VALUES (1) -- uno\r\nGO\r\nINSERT INTO T (A) VALUES (2)",
         {{P::Ejecuta, "INSERT INTO T (A) VALUES (1) -- uno"}, {P::Ejecuta, "INSERT INTO T (A) VALUES (2)"}}},
        {"comentario antes de GO y texto en la misma linea",
         "DELETE FROM T -- fin\r\nGO INSERT INTO T (A) VALUES ('b')",
         {{P::Ejecuta, "DELETE FROM T -- fin"}, {P::Ejecuta, "INSERT INTO T (A) VALUES ('b')"}}},
        {"lote de solo CR como lo arma el guion",
         "BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES (1) -- uno\rINSERT INTO T (A) VALUES (2)\r",
         {{P::Comienza, {}}, {P::Ejecuta, "INSERT INTO T (A) VALUES (1) -- uno"},
          {P::Ejecuta, "INSERT INTO T (A) VALUES (2)"}}},
        {"una palabra clave dentro del comentario no corta",
         "DELETE FROM T -- no DROP\rUPDATE T SET A = 1",
         {{P::Ejecuta, "DELETE FROM T -- no DROP"}, {P::Ejecuta, "UPDATE T SET A = 1"}}},
        // Well-formed neighbours keep what the splitter always made of them.
        {"CR LF", "BEGIN TRANSACTION\r\nINSERT INTO T (A) VALUES (1)\r\nUPDATE T SET A = 2\r\nCOMMIT TRANSACTION",
         {{P::Comienza, {}}, {P::Ejecuta, "INSERT INTO T (A) VALUES (1)"}, {P::Ejecuta, "UPDATE T SET A = 2"},
          {P::Confirma, {}}}},
        {"GO en su propia linea", "DELETE FROM T\r\nGO\r\nINSERT INTO T (A) VALUES (1)\r\nGO\r\n",
         {{P::Ejecuta, "DELETE FROM T"}, {P::Ejecuta, "INSERT INTO T (A) VALUES (1)"}}},
        {"comentario dentro de una sentencia en CR LF", "UPDATE T -- cambio\r\nSET A = 1",
         {{P::Ejecuta, "UPDATE T -- cambio \nSET A = 1"}}},
        // Dropping SET NOCOUNT never joins two texts into one: the piece keeps it and is dropped.
        {"SET NOCOUNT entre dos textos", "INSERT INTO T (A) VALUES ('a'SET NOCOUNT ON'b')",
         {{P::Ejecuta, "INSERT INTO T (A) VALUES ('a'SET NOCOUNT ON'b')"}}},
        {"SET NOCOUNT en su linea", "SET NOCOUNT ON\r\nDELETE FROM T", {{P::Ejecuta, "DELETE FROM T"}}},
        {"solo queda la que juntaria dos textos", "SET NOCOUNT ON'a'SET NOCOUNT ON'b'", {}, "'a'SET NOCOUNT ON'b'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LoteOracle l = PartirLoteOracle(c.lote);
        ASSERT_EQ(l.pasos.size(), c.pasos.size());
        for (size_t i = 0; i < c.pasos.size(); ++i) {
            EXPECT_EQ(l.pasos[i].tipo, c.pasos[i].tipo) << i;
            if (l.pasos[i].tipo == P::Ejecuta) {
                EXPECT_EQ(ORACLE_Dicc(l.pasos[i].sentencia, kOracle).toStdString(), c.pasos[i].sentencia.toStdString()) << i;
            }
        }
        EXPECT_EQ(l.resto.toStdString(), c.resto.toStdString());
    }
}

// The date style is the number 103 itself; the rewriting of a statement never
// puts a line's comment over the text that follows it, nor joins a name to a
// text.
TEST_F(ReescrituraOracle, EstiloFechaYPiezasQueNoSeJuntan) {
    const Caso casos[] = {
        {"SELECT CONVERT(NVARCHAR, F, 103) FROM T", "SELECT TO_CHAR( F, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(NVARCHAR, C103, 103) FROM T", "SELECT TO_CHAR( C103, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(NVARCHAR, '103', 103) FROM T", "SELECT TO_CHAR( '103', 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(NVARCHAR, N103, 103103) FROM T", "SELECT TO_CHAR( N103, 103103) FROM T"},
        {"SELECT CONVERT(NVARCHAR, F, 103.5) FROM T", "SELECT TO_CHAR( F, 103.5) FROM T"},
        {"SELECT TOP 1 * FROM T WHERE A = 1 -- fin", "SELECT  * FROM T WHERE A = 1 -- fin \n AND ROWNUM <= 1  "},
        {"SELECT [N]'x', [A]'y' FROM T", "SELECT [N]'x', A'y' FROM T"},
        {"SELECT 1 -[-1] FROM T", "SELECT 1 -[-1] FROM T"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ORACLE_Dicc(QString::fromUtf8(c.entrada), kOracle).toStdString(), c.salida) << c.entrada;
    EXPECT_EQ(AdaptaSQLOracle("SELECT TOP 1 * FROM T -- fin", kOracle).toStdString(),
              "SELECT  *  FROM T -- fin\n WHERE ROWNUM <=  1 ");
}
