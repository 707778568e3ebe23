// Statements of the lookup class: from the catalog, from a statement of the
// caller's, from the table's own columns; the row limit, the caller's
// condition, the built-in filters, and the names read from the catalog.
// Every statement that should run is run on the demo database.
#include "lookup/apoyo/BaseConsultas.h"

#include "lookup/SentenciasConsulta.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixture for the statement tests. It relies on the base fixture's demo database and on the
// default catalog being in use.
class Sentencias : public PruebaConsultas {
protected:
    // The statement of a request, with the caller's search column and condition.
    QString sentencia(const QString& sql, QString campo = {}, QString where = {}, const QString& opcional = {}) {
        // ArmaSentencia may rewrite `campo` and `where`. This helper passes copies and returns
        // "<configurar>" when the request asks for setup instead of a statement.
        const auto s = gConsulta().ArmaSentencia(sql, campo, where, opcional);
        return s.configurar ? QStringLiteral("<configurar>") : s.texto;
    }
};

// The TopConsArt setting sets the row limit. A missing, empty, zero, non-numeric or negative value
// gives 1000. "12.6 filas" gives 13, so the leading number is read and rounded.
TEST_F(Sentencias, LimiteDeFilas) {
    struct Caso {
        QVariant ajuste;
        QString top;
    } casos[] = {
        {QVariant(), "SELECT TOP 1000 "}, {"", "SELECT TOP 1000 "},   {"0", "SELECT TOP 1000 "},
        {"abc", "SELECT TOP 1000 "},      {"250", "SELECT TOP 250 "}, {"12.6 filas", "SELECT TOP 13 "},
        {"-5", "SELECT TOP 1000 "},
    };
    for (const auto& c : casos) {
        ajuste(QStringLiteral("TopConsArt"), c.ajuste);
        const QString s = sentencia(QStringLiteral("V_MA_ARTICULOS"));
        EXPECT_TRUE(s.startsWith(c.top)) << c.ajuste.toString().toStdString() << " -> " << s.toStdString();
    }
}

// The catalog's record chooses the table and its fields. V_MA_ARTICULOS becomes VT_MA_ARTICULOS,
// and the first field orders the rows. A caller's column such as CODIGO replaces that order. A
// caller's condition replaces the record's own filter. Spaces around the name are ignored.
TEST_F(Sentencias, DesdeElCatalogoPorOmision) {
    struct Caso {
        QString sql, campo, where, esperado;
        int filas;
    } casos[] = {
        {"V_MA_ARTICULOS", "", "",
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION", 11},
        {"v_ta_tareas", "", "", "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion", 3},
        {"VT_CLIENTES", "", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL", 4},
        {"VT_CLIENTES", "", "LOCALIDAD = 'Bahía Blanca'",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (LOCALIDAD = 'Bahía Blanca')  "
         "ORDER BY RAZON_SOCIAL", 2},
        {"vt_proveedores", "CODIGO", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CODIGO", 2},
        {" V_TA_DEPOSITO ", "", "", "SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion", 3},
        {"MA_CONTACTOS", "", "",
         "SELECT TOP 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  with(nolock)  ORDER BY Nombre_y_Apellido", 4},
    };
    for (const auto& c : casos) {
        const QString s = sentencia(c.sql, c.campo, c.where);
        EXPECT_EQ(s, c.esperado);
        EXPECT_EQ(filas(s), c.filas) << s.toStdString();
    }
}

// In this own catalog the T_UNA record lists a single field and MA_VEHICULOS none. Without a
// caller's column both ask for setup; with one, T_UNA uses it and MA_VEHICULOS selects every
// column. Padded field names are copied as written, but the ORDER BY uses the trimmed first one,
// "A". Any table or field that fails the name check, or an empty field between bars, asks for
// setup. A schema prefix and brackets are accepted.
TEST_F(Sentencias, RegistrosDelCatalogoPropio) {
    escribeCatalogo({
        {"UNA", "T_UNA", "|CODIGO|", ""},
        {"VACIA", "MA_VEHICULOS", "", ""},
        {"FILTRO", "MA_CHOFERES", "|apellido|codigo|", "Activo = 1"},
        {"RELLENO", "T_RELLENO", "|  A | B|", ""},
        {"MAL", "MA_CHOFERES; DELETE FROM MA_CHOFERES", "|codigo|apellido|", ""},
        {"MAL", "T_COLUMNA", "|codigo|apellido FROM MA_CHOFERES --|", ""},
        {"MAL", "T_COLUMNA2", "|codigo||apellido|", ""},
        {"CORCHETES", "dbo.[MA_VEHICULOS]", "|[patente]|codigo|", ""},
    });
    struct Caso {
        QString sql, campo, where, esperado;
    } casos[] = {
        {"T_UNA", "", "", "<configurar>"},
        {"T_UNA", "CODIGO", "", "SELECT TOP 1000 CODIGO FROM T_UNA  with(nolock)  ORDER BY CODIGO"},
        {"MA_VEHICULOS", "patente", "", "SELECT TOP 1000 * FROM MA_VEHICULOS  with(nolock)  ORDER BY patente"},
        {"MA_VEHICULOS", "", "", "<configurar>"},
        // The record's own filter wins over the caller's condition.
        {"ma_choferes", "", "codigo = '   1'", "SELECT TOP 1000 apellido,codigo FROM MA_CHOFERES  with(nolock)  WHERE Activo = 1 ORDER BY apellido"},
        {"T_RELLENO", "", "", "SELECT TOP 1000   A , B FROM T_RELLENO  with(nolock)  ORDER BY A"},
        {"MA_CHOFERES; DELETE FROM MA_CHOFERES", "", "", "<configurar>"},
        {"T_COLUMNA", "", "", "<configurar>"},
        {"T_COLUMNA2", "", "", "<configurar>"},
        {"dbo.[MA_VEHICULOS]", "", "", "SELECT TOP 1000 [patente],codigo FROM dbo.[MA_VEHICULOS]  with(nolock)  ORDER BY [patente]"},
    };
    for (const auto& c : casos) EXPECT_EQ(sentencia(c.sql, c.campo, c.where), c.esperado) << c.sql.toStdString();
    EXPECT_EQ(filas(sentencia("MA_VEHICULOS", "patente")), 5);
    EXPECT_EQ(filas(sentencia("ma_choferes")), 8);
    EXPECT_EQ(filas(sentencia("dbo.[MA_VEHICULOS]")), 5);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MA_CHOFERES").toInt(), 9);
}

// The caller's condition is kept as is when it is a single word or already in parentheses.
// Otherwise it is wrapped as " WHERE  (...) ", and a leading "where" is dropped first. The
// rewritten condition is handed back through `where`, and an empty one leaves the statement alone.
TEST_F(Sentencias, CondicionDelLlamador) {
    struct Caso {
        QString where, whereDespues, esperado;
    } casos[] = {
        {"A", " WHERE A", "select codigo from ma_choferes WHERE A"},
        {"(Activo = 1)", " WHERE (Activo = 1)", "select codigo from ma_choferes WHERE (Activo = 1)"},
        {"Activo = 1", " WHERE  (Activo = 1) ", "select codigo from ma_choferes WHERE  (Activo = 1) "},
        {"where Activo = 1", " WHERE  (Activo = 1) ", "select codigo from ma_choferes WHERE  (Activo = 1) "},
        {"", "", "select codigo from ma_choferes"},
    };
    for (const auto& c : casos) {
        QString campo, where = c.where;
        const auto s = gConsulta().ArmaSentencia(QStringLiteral("select codigo from ma_choferes"), campo, where, {});
        EXPECT_EQ(s.texto, c.esperado);
        EXPECT_EQ(where, c.whereDespues);
    }
    EXPECT_EQ(filas(sentencia("select codigo from ma_choferes", {}, "Activo = 1")), 8);
    // Inside a caller's statement, every occurrence of the view name is replaced, in any case, by
    // the catalog's table.
    EXPECT_EQ(sentencia("SELECT * FROM V_MA_ARTICULOS a WHERE a.IDARTICULO IN (SELECT IDARTICULO FROM v_ma_articulos)"),
              "SELECT * FROM VT_MA_ARTICULOS a WHERE a.IDARTICULO IN (SELECT IDARTICULO FROM VT_MA_ARTICULOS)");
}

// With no catalog, the statement lists the table's own columns. ID and FECHAHORA_GRABACION are
// left out. A name-like column orders the rows and replaces the caller's column; for example, OTRO
// becomes NOMBRE. A table with nothing to list selects *, and an optional statement is used
// verbatim, ignoring the column and the condition.
TEST_F(Sentencias, ColumnasDeLaTabla) {
    ejecuta("CREATE TABLE T_NOMBRES (ID INTEGER, CODIGO VARCHAR(4), NOMBRE VARCHAR(20), FECHAHORA_GRABACION DATETIME)");
    ejecuta("CREATE TABLE T_SOLO_ID (ID INTEGER, FECHAHORA_GRABACION DATETIME)");
    ejecuta("CREATE TABLE T_DETALLE (CODIGO VARCHAR(4), DETALLE VARCHAR(20), NOMBRE VARCHAR(20), OTRO INT)");
    ejecuta("CREATE TABLE v_mv_mutuales (CODIGO VARCHAR(4), ID INTEGER, IMPORTE MONEY)");
    ejecuta("INSERT INTO T_NOMBRES VALUES (1, 'A', 'Uno', NULL), (2, 'B', 'Dos', NULL)");
    struct Caso {
        QString sql, campo, where, opcional, esperado, campoDespues;
        int filas;
    } casos[] = {
        {"T_NOMBRES", "", "", "", "SELECT TOP 1000 CODIGO,NOMBRE FROM T_NOMBRES  ORDER BY NOMBRE", "NOMBRE", 2},
        {"T_NOMBRES", "", "CODIGO = 'A'", "", "SELECT TOP 1000 CODIGO,NOMBRE FROM T_NOMBRES WHERE   (CODIGO = 'A')  ORDER BY NOMBRE",
         "NOMBRE", 1},
        {"T_DETALLE", "OTRO", "", "", "SELECT TOP 1000 CODIGO,DETALLE,NOMBRE,OTRO FROM T_DETALLE  ORDER BY NOMBRE", "NOMBRE", 0},
        {"v_mv_mutuales", "", "", "", "SELECT TOP 1000 CODIGO,ID,IMPORTE FROM v_mv_mutuales  ORDER BY ID", "ID", 0},
        // Nothing to list: every column, and no ORDER BY without a column.
        {"T_SOLO_ID", "", "", "", "SELECT TOP 1000  *  FROM T_SOLO_ID ", "", 0},
        {"V_TA_DEPOSITO", "", "", "", "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO",
         "IDDEPOSITO", 3},
        {"T_NOMBRES", "X", "CODIGO = 'A'", "select codigo from ma_choferes", "select codigo from ma_choferes", "X", 9},
    };
    // Removes the catalog and turns it off, so every case below is built from the table's columns.
    QFile::remove(rutaCatalogo());
    gConsulta().gUsarMascarasConsultas = false;
    // The drivers report's lookup: no hint, sorted by the name-like field.
    QString campoChoferes, whereChoferes;
    // The drivers table has no catalog record here, so its columns are listed and ordered by
    // "nombre". The rest of the column list is not checked, only its start and its end.
    const QString choferes =
        gConsulta().ArmaSentencia(QStringLiteral("MA_choferes"), campoChoferes, whereChoferes, {}).texto;
    EXPECT_TRUE(choferes.startsWith(QStringLiteral("SELECT TOP 1000 codigo,apellido,nombre,"))) << choferes.toStdString();
    EXPECT_TRUE(choferes.endsWith(QStringLiteral(" FROM MA_choferes  ORDER BY nombre"))) << choferes.toStdString();
    EXPECT_EQ(filas(choferes), 9);
    for (const auto& c : casos) {
        QString campo = c.campo, where = c.where;
        const auto s = gConsulta().ArmaSentencia(c.sql, campo, where, c.opcional);
        EXPECT_EQ(s.texto, c.esperado);
        EXPECT_EQ(campo, c.campoDespues) << c.sql.toStdString();
        EXPECT_EQ(filas(s.texto), c.filas) << s.texto.toStdString();
    }
}

TEST_F(Sentencias, SinCatalogoOSinUsarlo) {
    // Catalog in use but missing: the bare name reaches the window unchanged.
    QFile::remove(rutaCatalogo());
    EXPECT_EQ(sentencia("VT_CLIENTES"), "VT_CLIENTES");
    // Catalog not in use: the table's columns, even when the catalog exists.
    CreaMascaraConsultas();
    gConsulta().gUsarMascarasConsultas = false;
    // With the catalog off, the order falls on CODIGO, the first column listed.
    EXPECT_EQ(sentencia("VT_CLIENTES"),
              "SELECT TOP 1000 CODIGO,RAZON_SOCIAL,CONTACTO,DOMICILIO,LOCALIDAD,TELEFONO,FAX,EMAIL,CUIT,Dada_De_Baja "
              "FROM VT_CLIENTES  ORDER BY CODIGO");
}

// EsIdentificador accepts plain, schema-qualified, bracketed, @ or # prefixed and accented names.
// It rejects empty names, a leading digit, spaces, separators, comment marks, quotes, a trailing
// dot, unbalanced or empty brackets, commas and subqueries.
TEST(NombresDeCatalogo, SoloNombresDeTablaOColumna) {
    struct Caso {
        const char* nombre;
        bool valido;
    } casos[] = {
        {"MA_CLIENTES", true},     {"V_TA_Tareas", true},       {"dbo.MA_CUENTAS", true},   {"[Mi Tabla]", true},
        {"base.dbo.[T]", true},    {"@Admin_MA_CUENTAS", true}, {"#temporal", true},        {"Año", true},
        {"", false},               {"1TABLA", false},           {"A B", false},             {"T;DROP TABLE X", false},
        {"T--", false},            {"T/*x*/", false},           {"'T'", false},             {"T.", false},
        {"[T", false},             {"[]", false},               {"A,B", false},             {"(SELECT 1)", false},
    };
    for (const auto& c : casos) EXPECT_EQ(consultas::EsIdentificador(QString::fromUtf8(c.nombre)), c.valido) << c.nombre;
}

} // namespace
