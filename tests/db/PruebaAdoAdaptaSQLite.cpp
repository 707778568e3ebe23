// SQL Server statements adapted to SQLite: a table of input -> output.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/TokensSQL.h"
#include "db/ado/AdaptaSQLite.h"
#include "db/ado/Backend.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/FuncionesSQLite.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::adapta::Pieza;

namespace {

// Runs of blanks outside quoted texts count as one blank.
QString compacta(const QString& s) {
    auto t = sql::tokeniza(s.trimmed());
    for (auto& k : t)
        if (k.tipo == sql::Token::Tipo::Espacio) k.texto = QStringLiteral(" ");
    return sql::une(t);
}

bool columnaTexto(const QString& n) {
    static const QSet<QString> textos = {QStringLiteral("apellido"), QStringLiteral("nombre"),
                                         QStringLiteral("codigo")};
    return textos.contains(n.toLower());
}

struct Caso {
    const char* entrada;
    const char* salida;
};

class Adaptacion : public ::testing::TestWithParam<Caso> {};

TEST_P(Adaptacion, DaElTextoDeSQLite) {
    const Caso& c = GetParam();
    EXPECT_EQ(compacta(ado::adapta::adaptaSentencia(QString::fromUtf8(c.entrada), columnaTexto)).toStdString(),
              compacta(QString::fromUtf8(c.salida)).toStdString())
        << c.entrada;
}

INSTANTIATE_TEST_SUITE_P(
    FormasDeSQLServer, Adaptacion,
    ::testing::Values(
        // Table hints, in any spacing and case; a CTE is not a hint.
        Caso{"SELECT * FROM T with(nolock) WHERE a = 1", "SELECT * FROM T WHERE a = 1"},
        Caso{"SELECT * FROM T WITH ( NOLOCK , INDEX(ix_a)) INNER JOIN U (nolock) ON T.a = U.a",
             "SELECT * FROM T INNER JOIN U ON T.a = U.a"},
        Caso{"WITH x AS (SELECT 1 AS a) SELECT a FROM x", "WITH x AS (SELECT 1 AS a) SELECT a FROM x"},
        // Owner prefixes; alias.column stays.
        Caso{"SELECT c.codigo FROM dbo.MA_CHOFERES c, GESTION.dbo.MA_VEHICULOS v, GESTION..TA_USUARIOS u "
             "WHERE c.Vehiculo = v.codigo",
             "SELECT c.codigo FROM MA_CHOFERES c, MA_VEHICULOS v, TA_USUARIOS u WHERE c.Vehiculo = v.codigo"},
        // Brackets and N'' texts; nothing inside a text is touched.
        Caso{"SELECT [NUMERO ASIENTO], [a]]b] FROM [MA X]", "SELECT \"NUMERO ASIENTO\", \"a]b\" FROM \"MA X\""},
        Caso{"INSERT INTO T (a) VALUES (N'Peña')", "INSERT INTO T (a) VALUES ('Peña')"},
        Caso{"SELECT 'with(nolock) dbo.X [y] TOP 1 a + b  DELETE T' AS t",
             "SELECT 'with(nolock) dbo.X [y] TOP 1 a + b  DELETE T' AS t"},
        // TOP.
        Caso{"SELECT TOP 1  * FROM T  WHERE a = 1 ORDER BY b", "SELECT * FROM T WHERE a = 1 ORDER BY b LIMIT 1"},
        Caso{"SELECT DISTINCT TOP (5) a FROM T", "SELECT DISTINCT a FROM T LIMIT 5"},
        Caso{"SELECT TOP (@n) a FROM T", "SELECT a FROM T LIMIT @n"},
        Caso{"SELECT TOP (2 * 3) a FROM T ORDER BY a", "SELECT a FROM T ORDER BY a LIMIT (2 * 3)"},
        // Nothing leaves TOP's parentheses: a ";" in them stays in them.
        Caso{"SELECT TOP(;)", "SELECT LIMIT (;)"},
        Caso{"SELECT TOP(1;DELETE FROM t) codigo FROM t", "SELECT codigo FROM t LIMIT (1;DELETE FROM t)"},
        Caso{"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a  "
             " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) "
             " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
             "SELECT IdFamilia, Descripcion, (SELECT idfamilia FROM v_ta_familias a Where a.IdFamilia < b.IdFamilia "
             "And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) ORDER BY idfamilia DESC "
             "LIMIT 1) AS \"relative\" FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"},
        Caso{"SELECT TOP 2 a FROM T UNION SELECT b FROM U", "SELECT * FROM (SELECT a FROM T LIMIT 2) UNION SELECT b FROM U"},
        Caso{"SELECT TOP 10 PERCENT a FROM T", "SELECT TOP 10 PERCENT a FROM T"},
        // The program's key check.
        Caso{"SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE lTRIM(rTRIM(CODIGO)) = '7'",
             "SELECT * FROM MA_CHOFERES WHERE lTRIM(rTRIM(CODIGO)) COLLATE SQLSERVER = '7' LIMIT 1"},
        // DELETE without FROM.
        Caso{"DELETE MA_X WHERE a = 1", "DELETE FROM MA_X WHERE a = 1"},
        Caso{"delete dbo.MA_X", "delete FROM MA_X"},
        Caso{"DELETE FROM MA_X WHERE a = 1", "DELETE FROM MA_X WHERE a = 1"},
        Caso{"CREATE TABLE H (p VARCHAR(4) REFERENCES P (c) ON DELETE CASCADE)",
             "CREATE TABLE H (p VARCHAR(4) COLLATE SQLSERVER REFERENCES P (c) ON DELETE CASCADE)"},
        // Identity, ISNULL, CONVERT, DATEADD, DATEDIFF.
        Caso{"SELECT @@IDENTITY AS id", "SELECT last_insert_rowid() AS id"},
        Caso{"SELECT ISNULL(a, 0) FROM T", "SELECT IFNULL(a, 0) FROM T"},
        Caso{"SELECT CONVERT(VARCHAR(10), fecha, 103) AS f FROM T",
             "SELECT CONVERT('VARCHAR(10)', fecha, 103) COLLATE SQLSERVER AS f FROM T"},
        Caso{"SELECT * FROM T WHERE fecha >= CONVERT(DATETIME, '01/02/2024', 103)",
             "SELECT * FROM T WHERE fecha >= CONVERT('DATETIME', '01/02/2024', 103)"},
        Caso{"SELECT CONVERT(NUMERIC(18, 2), x) FROM T", "SELECT CONVERT('NUMERIC(18, 2)', x) FROM T"},
        Caso{"SELECT DATEADD(dd, 1, GETDATE()), DATEDIFF(month, a, b) FROM T",
             "SELECT DATEADD('dd', 1, GETDATE()), DATEDIFF('month', a, b) FROM T"},
        // "+" between texts.
        Caso{"SELECT apellido + ', ' + nombre AS n FROM ma_choferes",
             "SELECT apellido || ', ' || nombre AS n FROM ma_choferes"},
        Caso{"SELECT LTRIM(codigo) + '-' + CONVERT(VARCHAR(10), x) FROM T",
             "SELECT LTRIM(codigo) COLLATE SQLSERVER || '-' || CONVERT('VARCHAR(10)', x) COLLATE SQLSERVER FROM T"},
        Caso{"SELECT a + 1, b + c FROM T", "SELECT a + 1, b + c FROM T"},
        Caso{"SELECT apellido + nombre, codigo + 1 FROM T", "SELECT apellido || nombre, codigo + 1 FROM T"},
        Caso{"SELECT (apellido + ' ') + nombre FROM T", "SELECT (apellido || ' ') || nombre FROM T"},
        Caso{"SELECT ISNULL(apellido, '') + nombre FROM T",
             "SELECT IFNULL(apellido, '') COLLATE SQLSERVER || nombre FROM T"},
        Caso{"SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END + 'z', CASE WHEN nombre = 'x' THEN 1 ELSE 0 END + 1 FROM T",
             "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END || 'z', CASE WHEN nombre = 'x' THEN 1 ELSE 0 END + 1 FROM T"},
        // Definitions: collation for text columns, DEFAULT without parentheses.
        Caso{"ALTER TABLE dbo.MA_X ADD OBS varchar(50) Null  CONSTRAINT DF_MA_X_OBS DEFAULT ('')",
             "ALTER TABLE MA_X ADD OBS varchar(50) COLLATE SQLSERVER Null CONSTRAINT DF_MA_X_OBS DEFAULT ''"},
        Caso{"CREATE TABLE T (a VARCHAR(4) NOT NULL PRIMARY KEY, b INT, c CHAR(2) COLLATE NOCASE, "
             "CONSTRAINT x UNIQUE (b))",
             "CREATE TABLE T (a VARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY, b INT, c CHAR(2) COLLATE NOCASE, "
             "CONSTRAINT x UNIQUE (b))"}));

struct CasoLote {
    const char* lote;
    std::vector<std::pair<Pieza::Clase, const char*>> piezas;
};

class Lotes : public ::testing::TestWithParam<CasoLote> {};

TEST_P(Lotes, SeSeparanEnSentenciasYPalabrasDeTransaccion) {
    const CasoLote& c = GetParam();
    const auto piezas = ado::adapta::separaLote(QString::fromUtf8(c.lote));
    ASSERT_EQ(piezas.size(), c.piezas.size()) << c.lote;
    for (size_t i = 0; i < piezas.size(); ++i) {
        EXPECT_EQ(piezas[i].clase, c.piezas[i].first) << c.lote << " #" << i;
        EXPECT_EQ(compacta(piezas[i].texto).toStdString(), compacta(QString::fromUtf8(c.piezas[i].second)).toStdString())
            << c.lote << " #" << i;
    }
}

constexpr auto S = Pieza::Clase::Sentencia;
constexpr auto I = Pieza::Clase::Inicia;
constexpr auto C = Pieza::Clase::Confirma;
constexpr auto R = Pieza::Clase::Revierte;

INSTANTIATE_TEST_SUITE_P(
    Lotes, Lotes,
    ::testing::Values(
        // The script runner's batch: CR only.
        CasoLote{"BEGIN TRANSACTION \r\r\rINSERT INTO A (x) VALUES ('1')\rINSERT INTO B (y) VALUES ('2')\r",
                 {{I, ""}, {S, "INSERT INTO A (x) VALUES ('1')"}, {S, "INSERT INTO B (y) VALUES ('2')"}}},
        // A statement over several lines (CRLF, LF) stays whole.
        CasoLote{"UPDATE T\r\nSET a = 1\r\nWHERE b = 2\nDELETE T WHERE c = 3",
                 {{S, "UPDATE T SET a = 1 WHERE b = 2"}, {S, "DELETE T WHERE c = 3"}}},
        CasoLote{"INSERT INTO T (a)\nSELECT a FROM U\nUNION\nSELECT b FROM V",
                 {{S, "INSERT INTO T (a) SELECT a FROM U UNION SELECT b FROM V"}}},
        CasoLote{"INSERT INTO T VALUES (1)\nSELECT * FROM T", {{S, "INSERT INTO T VALUES (1)"}, {S, "SELECT * FROM T"}}},
        CasoLote{"SELECT a FROM T WHERE b IN (\nSELECT b FROM U)", {{S, "SELECT a FROM T WHERE b IN ( SELECT b FROM U)"}}},
        // Session options and GO are dropped; transaction words with or without a name.
        CasoLote{"SET NOCOUNT ON\nGO\nCOMMIT TRANSACTION\nROLLBACK TRAN t1", {{C, ""}, {R, ""}}},
        CasoLote{"BEGIN TRANSACTION INSERT INTO T VALUES (1) COMMIT",
                 {{I, ""}, {S, "INSERT INTO T VALUES (1)"}, {C, ""}}},
        // A line break inside a text or a comment splits nothing.
        CasoLote{"INSERT INTO T VALUES ('a\nDELETE b') -- x\n/* \nUPDATE */", {{S, "INSERT INTO T VALUES ('a\nDELETE b') -- x\n/* \nUPDATE */"}}},
        CasoLote{"ROLLBACK TRANSACTION", {{R, ""}}}));

TEST(TablaDefinida, NombraLaTablaDeUnaDefinicion) {
    using ado::adapta::tablaDefinida;
    EXPECT_EQ(tablaDefinida(QStringLiteral("CREATE TABLE IF NOT EXISTS \"Ma X\" (a INT)")).toStdString(), "Ma X");
    EXPECT_EQ(tablaDefinida(QStringLiteral("ALTER TABLE dbo.MA_X ADD b INT")).toStdString(), "MA_X");
    EXPECT_EQ(tablaDefinida(QStringLiteral("CREATE INDEX ix ON T (a)")).toStdString(), "");
    EXPECT_EQ(tablaDefinida(QStringLiteral("SELECT * FROM T")).toStdString(), "");
}

// The first argument of CONVERT becomes one quoted text whatever it holds:
// nothing of it is left outside the quotes.
TEST(AdaptacionHostil, ElPrimerArgumentoDeConvertQuedaEntreComillas) {
    struct {
        QString entrada, argumento;
    } casos[] = {
        {"SELECT CONVERT(VARCHAR(10) + 'x'' ; DROP TABLE t; --', 1)", "VARCHAR(10) + 'x'' ; DROP TABLE t; --'"},
        {QString::fromLatin1(QByteArray::fromHex("434f4e5645525428" "2d2d270a2c")), "--'"},
    };
    for (const auto& c : casos) {
        const QString salida = ado::adapta::adaptaSentencia(c.entrada);
        const auto t = sql::tokeniza(salida);
        int textos = 0;
        for (const auto& k : t) {
            EXPECT_FALSE(k.tipo == sql::Token::Tipo::Simbolo && k.texto == u';') << salida.toStdString();
            if (k.tipo != sql::Token::Tipo::Texto) continue;
            ++textos;
            EXPECT_EQ(k.texto.mid(1, k.texto.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")),
                      c.argumento);
        }
        EXPECT_EQ(textos, 1) << salida.toStdString();
    }
}

// LIKE folds pattern and value alike, code point by code point, also for
// letters outside the basic plane (U+10400 and its small form U+10428).
TEST(LikeSQLite, PatronYValorSePleganIgualPorPuntoDeCodigo) {
    const QString grande = QString::fromUcs4(U"\U00010400"), chica = QString::fromUcs4(U"\U00010428");
    const struct {
        QString valor, patron;
        bool coincide;
    } casos[] = {
        {grande, grande, true},
        {grande, chica, true},
        {chica, grande, true},
        {QStringLiteral("x") + grande + QStringLiteral("y"), QStringLiteral("X_Y"), true},
        {QStringLiteral("x") + grande + QStringLiteral("y"), QStringLiteral("x__y"), false},
        {grande + QStringLiteral("  "), QStringLiteral("%") + chica, true},
        {QStringLiteral("Ñandú"), QStringLiteral("ñAN%"), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ado::coincideLike(c.valor, c.patron), c.coincide) << c.valor.toStdString() << " / " << c.patron.toStdString();
}

// The batch runner runs the adaptation of each piece whole: a ";" that
// TOP's parentheses held never becomes a second statement there either.
TEST(AdaptacionHostil, UnSeparadorDentroDeTopNoEjecutaOtraSentencia) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ado::BackendSQLite b(true);
    ado::ParametrosConexion p;
    p.baseDatos = carpeta.filePath(QStringLiteral("top.db"));
    b.abre(p);
    b.ejecutaScript(QStringLiteral("CREATE TABLE t (codigo TEXT); INSERT INTO t VALUES ('a'), ('b');"));
    EXPECT_THROW(b.ejecutaLote(QStringLiteral("SELECT TOP(1;DELETE FROM t) codigo FROM t"), 0), ado::ErrorBackend);
    EXPECT_EQ(b.ejecuta(QStringLiteral("SELECT count(*) FROM t"), 0).filas[0][0].toInt(), 2);
}

// A "--" comment that a lone CR ends inside TOP's parentheses moves with
// them and still ends where it ended: SQLite reads what followed it.
TEST(AdaptacionHostil, ElComentarioQueSeMueveConTopTerminaDondeTerminaba) {
    const QString salida = ado::adapta::adaptaSentencia(QStringLiteral("SELECT TOP(H--\rR) a FROM T"));
    EXPECT_EQ(salida.toStdString(), "SELECT  a FROM T LIMIT (H--\r\nR)");
}

// Nesting deeper than any real statement is refused at once (the stack and
// the time stay small); 200 levels are still adapted.
TEST(AdaptacionHostil, ElAnidamientoProfundoSeRechaza) {
    const auto anidado = [](int n, const char* abre, const char* cierra) {
        return QStringLiteral("SELECT ") + QString::fromLatin1(abre).repeated(n) + QStringLiteral("'a' + 'b'") +
               QString::fromLatin1(cierra).repeated(n);
    };
    EXPECT_THROW(ado::adapta::adaptaSentencia(anidado(20000, "(", ")")), ado::ErrorBackend);
    EXPECT_THROW(ado::adapta::adaptaSentencia(anidado(100000, "(", ")")), ado::ErrorBackend);
    EXPECT_THROW(ado::adapta::adaptaSentencia(anidado(20000, "CASE WHEN 1 = 1 THEN ", " END")), ado::ErrorBackend);
    EXPECT_EQ(ado::adapta::adaptaSentencia(anidado(200, "(", ")")), anidado(200, "(", ")").replace(u'+', QStringLiteral("||")));
}

} // namespace

// The batch runner reads the text once: each statement it hands on is the
// adaptation of the piece the split gives, character for character, also
// when a piece ends in a comment with blanks.
TEST(RecorreLote, EntregaLaAdaptacionDeCadaPiezaTalCual) {
    const char* const lotes[] = {
        "INSERT INTO T (a, b) VALUES ('x''y', 1.50)  \r\n  UPDATE dbo.T SET a = a + 'z' WHERE [b] = N'q'\n",
        "SELECT TOP 1 * FROM T with(nolock) WHERE a = 1 -- fin   \n  ",
        "SELECT a FROM T /* cerrado */   ",
        "  INSERT INTO T VALUES (1); ; SELECT ISNULL(a, 0) FROM T;  ",
    };
    ado::BackendSQLite sinAbrir(false);   // no transaction pieces: never called
    for (const char* l : lotes) {
        const QString lote = QString::fromUtf8(l);
        QStringList esperadas, entregadas;
        for (const Pieza& p : ado::adapta::separaLote(lote))
            esperadas << ado::adapta::adaptaSentencia(p.texto, columnaTexto);
        ado::adapta::recorreLote(sql::tokeniza(lote), sinAbrir, columnaTexto, 30,
                                 [&](const QString& s) { entregadas << s; });
        EXPECT_EQ(entregadas, esperadas) << l;
    }
    // The pieces keep the text as the statement gave it, blanks at the ends aside.
    const auto piezas = ado::adapta::separaLote(QString::fromUtf8(lotes[1]));
    ASSERT_EQ(piezas.size(), 1u);
    EXPECT_EQ(piezas[0].texto, QStringLiteral("SELECT TOP 1 * FROM T with(nolock) WHERE a = 1 -- fin"));
    EXPECT_EQ(ado::adapta::separaLote(QStringLiteral("DELETE T WHERE a = 'abierta   "))[0].texto,
              QStringLiteral("DELETE T WHERE a = 'abierta"));
}

// A text that ends inside a quoted text or name, or inside a /* comment
// (they nest, as SQL Server's do), is refused as SQL Server refuses it,
// whole, by every road into the adapter: nothing of it is adapted or run,
// the transaction words of a batch included.
namespace {

struct Abierto {
    const char* texto;
    long nativo;
    const char* resto;   // the text after the open quote, as the message names it
    bool lote;           // more than one statement: only a batch takes it
};

const Abierto kAbiertos[] = {
    // TOP's LIMIT would land after the open quote: another, valid statement.
    {"SELECT TOP('--\r')'", ado::Nativo::ComillaNoCerrada, "", false},
    {"SELECT TOP 1 codigo FROM ma_choferes WHERE apellido = 'Pe  ", ado::Nativo::ComillaNoCerrada, "Pe  ", false},
    {"SELECT codigo FROM ma_choferes WHERE apellido = N'Peña", ado::Nativo::ComillaNoCerrada, "Peña", false},
    {"SELECT codigo FROM ma_choferes WHERE apellido = 'O''", ado::Nativo::ComillaNoCerrada, "O''", false},
    {"SELECT [codigo FROM ma_choferes", ado::Nativo::ComillaNoCerrada, "codigo FROM ma_choferes", false},
    {"SELECT codigo FROM [ma_choferes]]", ado::Nativo::ComillaNoCerrada, "ma_choferes]]", false},
    {"SELECT \"codigo FROM ma_choferes", ado::Nativo::ComillaNoCerrada, "codigo FROM ma_choferes", false},
    {"DELETE FROM ma_choferes WHERE codigo = '   1' /* sin cerrar", ado::Nativo::FinDeComentario, nullptr, false},
    {"DELETE FROM ma_choferes /* /* */ WHERE codigo = '   1'", ado::Nativo::FinDeComentario, nullptr, false},
    {"BEGIN TRANSACTION\r\nDELETE FROM ma_choferes\r\nCOMMIT TRANSACTION\r\nSELECT 'x", ado::Nativo::ComillaNoCerrada,
     "x", true},
    {"DELETE FROM ma_choferes\rGO\r/* fin", ado::Nativo::FinDeComentario, nullptr, true},
};

QString mensajeDe(const Abierto& c) {
    return c.resto ? QStringLiteral("Comilla no cerrada después de la cadena de caracteres '%1'.")
                         .arg(QString::fromUtf8(c.resto))
                   : QStringLiteral("Falta la marca de fin de comentario '*/'.");
}

void esElRechazo(const ado::ErrorProveedor& e, const Abierto& c) {
    EXPECT_EQ(e.NativeError, c.nativo) << c.texto;
    EXPECT_EQ(e.SQLState.toStdString(), "42000") << c.texto;
    EXPECT_EQ(e.Description.toStdString(), mensajeDe(c).toStdString()) << c.texto;
}

// The adapter's own roads: a statement, the one statement of a text, a batch.
TEST(TextoAbierto, CadaEntradaDelAdaptadorLoRechaza) {
    ado::BackendSQLite sinAbrir(false);   // a transaction word would throw another error
    for (const Abierto& c : kAbiertos) {
        const QString texto = QString::fromUtf8(c.texto);
        const std::function<void()> entradas[] = {
            [&] { ado::adapta::adaptaSentencia(texto, columnaTexto); },
            [&] { ado::adapta::adaptaSola(sql::tokeniza(texto), columnaTexto); },
            [&] {
                ado::adapta::recorreLote(texto, sinAbrir, columnaTexto, 30,
                                         [&](const QString& s) { ADD_FAILURE() << "corrió " << s.toStdString(); });
            },
        };
        for (const auto& entrada : entradas) {
            try {
                entrada();
                ADD_FAILURE() << "no se rechazó: " << c.texto;
            } catch (const ado::ErrorBackend& e) {
                ASSERT_FALSE(e.errores.empty());
                esElRechazo(e.errores.front(), c);
            }
        }
    }
}

class TextoAbiertoEnBase : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override {
        if (viaAusente(GetParam())) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        cnn.Open(cadenaVia(GetParam(), creaBasePrueba(entorno)));
    }
    QString texto(const char* sql) { return valorDe(cnn, QString::fromUtf8(sql)).toString(); }

    EntornoPrueba entorno;
    ado::Connection cnn;
};

// Through the program's connection on a SQLite file: each road refuses with
// SQL Server's error and the drivers' table is as it was.
TEST_P(TextoAbiertoEnBase, SeRechazaSinEjecutarNada) {
    for (const Abierto& c : kAbiertos) {
        const QString sql = QString::fromUtf8(c.texto);
        std::vector<std::function<void()>> caminos = {[&] { cnn.ExecuteLote(sql); }};
        if (!c.lote) {
            caminos.push_back([&] { cnn.Execute(sql); });
            caminos.push_back([&] {
                ado::Recordset rs;
                rs.Open(sql, cnn);
            });
        }
        for (const auto& camino : caminos) {
            try {
                camino();
                ADD_FAILURE() << "corrió: " << c.texto;
            } catch (const ado::ErrorAdo&) {
                ASSERT_GE(cnn.errors().Count(), 1) << c.texto;
                esElRechazo(cnn.errors().Item(0), c);
            }
            EXPECT_EQ(texto("SELECT COUNT(*) FROM ma_choferes").toStdString(), "9") << c.texto;
        }
    }
}

// What only looks open runs as before: a quote inside a comment, "--" and
// "/*" inside a text, doubled quotes, N'' and empty texts, a "--" comment
// ended by a lone CR (also one that TOP's parentheses carry to the end),
// and batches with GO lines in CRLF or CR alone.
TEST_P(TextoAbiertoEnBase, LoQueSoloPareceAbiertoCorreComoAntes) {
    const struct {
        const char* sql;
        const char* valor;
    } lecturas[] = {
        {"SELECT codigo FROM ma_choferes WHERE apellido = 'O''Brien' -- it's", "   7"},
        {"SELECT COUNT(*) FROM ma_choferes /* it's [x \" */ WHERE codigo <> '--' AND codigo <> '/*'", "9"},
        {"SELECT TOP 1 N'Peña' + '' + 'O''Brien' FROM ma_choferes", "PeñaO'Brien"},
        {"SELECT TOP 1 '' FROM ma_choferes", ""},
        {"SELECT TOP 1 [codigo] FROM ma_choferes ORDER BY codigo -- it's\r", "   1"},
        {"SELECT TOP 1 -- it's\r codigo FROM ma_choferes ORDER BY codigo DESC", "AB  "},
        {"SELECT TOP (1 -- it's\r) codigo FROM ma_choferes ORDER BY codigo", "   1"},
    };
    for (const auto& l : lecturas) EXPECT_EQ(texto(l.sql).toStdString(), l.valor) << l.sql;

    cnn.ExecuteLote(QStringLiteral("UPDATE ma_choferes SET telefono = 'a''b' WHERE codigo = '   1'\r\nGO\r\n"
                                   "UPDATE ma_choferes SET nombre = N'--' WHERE codigo = '   1' -- it's\r\nGO\r\n"));
    cnn.ExecuteLote(QStringLiteral("UPDATE ma_choferes SET telefono = '' WHERE codigo = '   2' -- it's\rGO\r"
                                   "UPDATE ma_choferes SET documento = '/*' WHERE codigo = '   2'\r"));
    EXPECT_EQ(texto("SELECT telefono + '|' + nombre FROM ma_choferes WHERE codigo = '   1'").toStdString(), "a'b|--");
    EXPECT_EQ(texto("SELECT '[' + telefono + '|' + documento FROM ma_choferes WHERE codigo = '   2'").toStdString(),
              "[|/*");
}

INSTANTIATE_TEST_SUITE_P(Vias, TextoAbiertoEnBase, ::testing::Values(Via::Embebida, Via::ODBC),
                         [](const auto& i) { return i.param == Via::Embebida ? "Embebida" : "ODBC"; });

} // namespace
