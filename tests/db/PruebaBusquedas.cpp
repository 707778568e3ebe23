// Row lookups and aggregates of the database class: the statements as they
// reach the database (fake backend), values that are refused before any
// statement is built, the own error box, and the lookups on a real SQLite
// file.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/dobles/BackendFalso.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

// ---- Statements, on a fake backend -------------------------------------

class BusquedasSentencias : public PruebaBaseFalsa {
protected:
    // Opens the base on the fake backend and answers one row by default, so lookups return true
    // until a test calls filas(0).
    BusquedasSentencias() {
        abre();
        filas(1);
    }
    // Every statement is answered with `n` rows.
    void filas(int n) {
        // n is captured by value; calling filas again replaces the whole responder. Each answer is
        // one column Apellido holding n copies of "Perez", whatever the statement.
        falso->responde = [n](const QString&) {
            return dobles::resultadoUnaColumna(QStringLiteral("Apellido"),
                                               std::vector<QVariant>(size_t(n), QVariant(QStringLiteral("Perez"))));
        };
    }
    // Tests compare the whole text, so every double or triple space in an expected statement
    // matters.
    QString ultima() const { return falso->sentencias.empty() ? QString() : falso->sentencias.back(); }
};

TEST_F(BusquedasSentencias, ExisteEnTablaPorTipoYCondicion) {
    struct Caso {
        QString valor;
        int tipo;
        QString condicion;
        QString sql;
    };
    // Worked cases: type 8 trims " O'Brien ", doubles the apostrophe and compares against
    // LTRIM(RTRIM(Codigo)); type 7 turns "14/12/2026" into '20261214 00:00:00' and "2026-12-14
    // 10:30" into '20261214 10:30:00'; type 3 puts 12 bare; type 5 reads "12.50x" as 12.5; type 4
    // gives 0 for "abc"; type 200 puts the value as written, here a column name. A given condition
    // replaces the column comparison, and "WHERE" is added only when the condition lacks it.
    const Caso casos[] = {
        {" O'Brien ", 8, "", "SELECT TOP 1  * FROM MA_CHOFERES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='O''Brien'"},
        {" 14/12/2026 ", 7, "", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = '20261214 00:00:00'"},
        {"2026-12-14 10:30", 7, "", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = '20261214 10:30:00'"},
        // A condition of blanks is none.
        {"12", 3, "   ", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = 12"},
        {"12.50x", 5, "", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = 12.5"},
        {"abc", 4, "", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = 0"},
        {"OTRACOLUMNA", 200, "", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = OTRACOLUMNA"},
        // The drivers report's call: value, column and type play no part.
        {"7", 8, " WHERE lTRIM(rTRIM(CODIGO)) = '7'",
         "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)   WHERE lTRIM(rTRIM(CODIGO)) = '7'"},
        {"x", 3, "Activo = 1", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Activo = 1"},
        {"x", 3, " where Activo = 1", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)   where Activo = 1"},
        // A condition that begins with the word gets no second one.
        {"x", 3, "WHERE Activo = 1", "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Activo = 1"},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        // nullptr asks for no recordset back; only the true or false result is used.
        EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("MA_CHOFERES"), c.valor, QStringLiteral("Codigo"), nullptr, c.tipo,
                                     c.condicion));
        EXPECT_EQ(ultima(), c.sql);
    }
    // With no rows the lookup is false, and the count below shows an empty answer opens no message
    // box.
    filas(0);
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("99")));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(BusquedasSentencias, ExisteEnTablaSTEnLaConexionPrincipalSinReescritura) {
    struct Caso {
        QString valor;
        int tipo;
        QString condicion;
        QString sql;
    };
    // ExisteEnTablaST keeps the value untrimmed (' 7 '), compares Codigo without LTRIM/RTRIM and
    // uses no TOP 1. A blank condition still counts as none, and " WHERE A = 1" is kept as given,
    // giving four spaces before WHERE.
    const Caso casos[] = {
        {" 7 ", 8, "", "SELECT * FROM MA_CUENTAS with(nolock)   WHERE Codigo =' 7 '"},
        {" 14/12/2026 ", 7, "", "SELECT * FROM MA_CUENTAS with(nolock)   WHERE Codigo = '20261214 00:00:00'"},
        {"-3", 3, "  ", "SELECT * FROM MA_CUENTAS with(nolock)   WHERE Codigo = -3"},
        {"-3", 3, "", "SELECT * FROM MA_CUENTAS with(nolock)   WHERE Codigo = -3"},
        {"x", 3, "A = 1", "SELECT * FROM MA_CUENTAS with(nolock)   WHERE A = 1"},
        {"x", 3, " WHERE A = 1", "SELECT * FROM MA_CUENTAS with(nolock)    WHERE A = 1"},
    };
    // Called on another object, for a user who is not an administrator:
    // the main connection, and the real table.
    DB_Dll& otra = gBaseEstadisticas();
    // Both objects are set to non-administrator, so the table rewriting below depends on
    // ExisteEnTabla itself and not on the admin flag.
    otra.gEsAdmin = false;
    gBaseDatos().gEsAdmin = false;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_TRUE(otra.ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), c.valor, QStringLiteral("Codigo"), nullptr, c.tipo,
                                         c.condicion));
        // The statement reaches the same fake that the main object uses, which shows the call on
        // otra ran on the main connection.
        EXPECT_EQ(ultima(), c.sql);
    }
    // The object's own test gives the restricted synonym.
    EXPECT_TRUE(gBaseDatos().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("1")));
    // For a non-administrator, ExisteEnTabla reads MA_CUENTAS through SS_MA_CUENTAS, while
    // ExisteEnTablaST above kept the real name.
    EXPECT_EQ(ultima(), "SELECT TOP 1  * FROM SS_MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'");
}

TEST_F(BusquedasSentencias, ValoresYCondicionesQuePodrianCambiarLaSentenciaSeRechazan) {
    struct Caso {
        const char* nombre;
        QString valor;
        int tipo;
        QString condicion;
    };
    // The rejected inputs are date values with extra text, blank or impossible dates, type 0
    // values carrying OR, and conditions with a semicolon, a line or block comment, an unclosed
    // quote or an unclosed bracket.
    const Caso casos[] = {
        {"fecha", "1/1/2026 OR 1=1", 7, ""},
        {"fecha vacia", "  ", 7, ""},
        {"fecha que no existe", "31/02/2026", 7, ""},
        {"otro tipo", "1 OR 1=1", 0, ""},
        {"otro tipo con texto", "'a' OR 'b'='b'", 0, ""},
        {"punto y coma", "x", 8, "A = 1; DELETE FROM MA_CHOFERES"},
        {"comentario", "x", 8, "A = 1 --"},
        {"comentario de bloque", "x", 8, "A = 1 /* x */"},
        {"texto sin cerrar", "x", 8, "A = 'O'Brien'"},
        {"nombre sin cerrar", "x", 8, "[A = 1"},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The count taken before the calls lets the check below prove that none of the three calls
        // sent a statement.
        const size_t antes = falso->sentencias.size();
        entorno.dialogos.mostrados.clear();
        // One Abort is queued for each of the three calls that shows a box.
        entorno.dialogos.respuestas = {Respuesta::Abort, Respuesta::Abort, Respuesta::Abort};
        EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("T"), c.valor, QStringLiteral("C"), nullptr, c.tipo, c.condicion));
        EXPECT_FALSE(db.ExisteEnTablaST(QStringLiteral("T"), c.valor, QStringLiteral("C"), nullptr, c.tipo, c.condicion));
        EXPECT_FALSE(db.DatosTabla(QStringLiteral("T"), c.valor, QStringLiteral("X"), QStringLiteral("C"), c.tipo,
                                   c.condicion)
                         .isValid());
        EXPECT_EQ(falso->sentencias.size(), antes);
        // Exactly three boxes means ExisteEnTabla, ExisteEnTablaST and DatosTabla each warned
        // once.
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 3);
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al Operador"));
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 18);
        // BuscaMinimo shows no box for a rejected condition but throws ErrorSistema; it runs only
        // for cases that have a condition.
        if (!c.condicion.isEmpty()) {
            EXPECT_THROW(db.BuscaMinimo(QStringLiteral("T"), QStringLiteral("C"), {}, &c.condicion), ErrorSistema);
        }
    }
    // What is accepted: quoted texts with doubled apostrophes, names in brackets.
    entorno.dialogos.mostrados.clear();
    // The semicolon and the -- sit inside a quoted text whose apostrophe is doubled, and the blank
    // sits inside a bracketed name, so none of them is refused.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T"), {}, QStringLiteral("C"), nullptr, 8,
                                 QStringLiteral("[A B] = 'O''Brien; --x' AND F >= '2026-12-14'")));
    // Type 0 accepts a qualified name and a date-like text, with no box.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("T.OTRA"), QStringLiteral("C"), nullptr, 0));
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("2026-12-14 10:30"), QStringLiteral("C"), nullptr, 0));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(BusquedasSentencias, CajaPropiaReintentarIgnorarAbortar) {
    DB_Dll& db = gBaseDatos();
    int fallos = 0;
    // fallos is captured by reference and drops on every call: with 2, the first two calls throw
    // provider error 208 "Invalid object name" and the third returns one row.
    falso->responde = [&](const QString&) -> ado::Resultado {
        if (fallos-- > 0) throw ado::ErrorBackend({dobles::errorProveedor(-2147217865, QStringLiteral("Invalid object name"), 208)});
        return dobles::resultadoUnaColumna(QStringLiteral("C"), {QVariant(1)});
    };
    struct Caso {
        std::deque<int> respuestas;
        int fallos;
        bool resultado;
        int cajas;
    };
    // With Retry and one failure, the second open succeeds and the lookup is true. With Retry and
    // two failures, the repeat fails again and a second box gets Abort, so false. Ignore skips the
    // open, so false with a single box.
    const Caso casos[] = {
        {{Respuesta::Retry}, 1, true, 1},                      // the open runs again
        {{Respuesta::Retry, Respuesta::Abort}, 2, false, 2},   // shown again on a new failure
        {{Respuesta::Ignore}, 1, false, 1},                    // the open is passed over
    };
    for (const auto& c : casos) {
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = c.respuestas;
        fallos = c.fallos;
        EXPECT_EQ(db.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("1")), c.resultado);
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), c.cajas);
        // The box shows the provider's description unchanged.
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("Invalid object name"));
    }
    // The box writes no log.
    EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("KVERR.LOG"))));
}

TEST_F(BusquedasSentencias, AgregadosSentencias) {
    DB_Dll& db = gBaseDatos();
    // The aggregate is answered as the text "  12", so each check shows how the call converts it.
    falso->responde = [](const QString&) {
        return dobles::resultadoUnaColumna(QStringLiteral("MAYOR"), {QVariant(QStringLiteral("  12"))});
    };
    QString cond = QStringLiteral(" A = 1 ");
    // With no type the text becomes the number 12.0, and the condition " A = 1 " is trimmed after
    // WHERE.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C"), {}, &cond), QVariant(12.0));
    EXPECT_EQ(ultima(), "SELECT MAX(C) AS MAYOR FROM T WHERE A = 1");
    // Type 7 returns the text untouched, and with no condition no WHERE is written.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C"), 7), QVariant(QStringLiteral("  12")));
    EXPECT_EQ(ultima(), "SELECT MAX(C) AS MAYOR FROM T");
    // BuscaUltimoCodigo converts to 12.0 but inserts the condition untrimmed, giving "WHERE  A = 1
    // ".
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("T"), QStringLiteral("C"), 8, cond), QVariant(12.0));
    EXPECT_EQ(ultima(), "SELECT MAX(C) AS MAYOR FROM T WHERE  A = 1 ");
    // A blank condition is dropped entirely.
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("T"), QStringLiteral("C"), 8, QStringLiteral("  ")), QVariant(12.0));
    EXPECT_EQ(ultima(), "SELECT MAX(C) AS MAYOR FROM T");
    falso->responde = [](const QString&) {
        return dobles::resultadoUnaColumna(QStringLiteral("MENOR"), {QVariant(QStringLiteral("3.5"))});
    };
    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("T"), QStringLiteral("C"), {}, &cond), QVariant(3.5));
    // Only BuscaMinimo adds the with(nolock) hint; "3.5" becomes 3.5.
    EXPECT_EQ(ultima(), "SELECT MIN(C) AS MENOR FROM T  with(nolock)  WHERE A = 1");
    // No row at all: an empty value.
    falso->responde = [](const QString&) { return dobles::resultadoUnaColumna(QStringLiteral("MENOR"), {}); };
    // With no row at all the result is an invalid QVariant, not zero.
    EXPECT_FALSE(db.BuscaMinimo(QStringLiteral("T"), QStringLiteral("C")).isValid());
}

// ---- On a real SQLite file -----------------------------------------------

class BusquedasSQLite : public PruebaConEntorno {
protected:
    BusquedasSQLite() {
        // Resetting before opening means a connection left by an earlier test does not carry over;
        // the destructor resets again for the next one.
        reiniciaBasesDatos();
        archivo = creaBasePrueba(entorno);
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("SQLITE");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("operador");
        // Opens the real file as user "operador", which the test below expects not to be an
        // administrator.
        db.OpenServerADODB(false, 3, {}, true, true);
    }
    ~BusquedasSQLite() override { reiniciaBasesDatos(); }

    // Runs a batch on the main object's connection, the same one the lookups use.
    void ejecuta(QString sql) { gBaseDatos().gCnn().ExecuteLote(sql); }
    QString archivo;
    dobles::DialogoAccesoGuion acceso;
};

TEST_F(BusquedasSQLite, ClavesDeChoferes) {
    DB_Dll& db = gBaseDatos();
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_FALSE(db.gEsAdmin);
    const QString t = QStringLiteral("MA_CHOFERES");
    // Codes are stored right-aligned ("   7"): trimmed on both sides they
    // match; the main object's test compares the text as written.
    EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral(" 7 ")));
    EXPECT_FALSE(db.ExisteEnTabla(t, QStringLiteral("8")));
    // ExisteEnTablaST compares the stored text as written, so only "   7" with its three leading
    // blanks matches.
    EXPECT_FALSE(db.ExisteEnTablaST(t, QStringLiteral(" 7 ")));
    EXPECT_FALSE(db.ExisteEnTablaST(t, QStringLiteral("7")));
    EXPECT_TRUE(db.ExisteEnTablaST(t, QStringLiteral("   7")));
    // The apostrophe is doubled on both roads, so O'Brien is found by apellido.
    EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral("O'Brien"), QStringLiteral("apellido")));
    EXPECT_TRUE(db.ExisteEnTablaST(t, QStringLiteral("O'Brien"), QStringLiteral("apellido")));

    // The drivers report's call leaves its recordset open on the row.
    ado::Recordset rs;
    // The condition replaces the key comparison, and the recordset is left open on the found row.
    EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral("7"), QStringLiteral("Apellido"), &rs, 8,
                                 QStringLiteral(" WHERE lTRIM(rTRIM(CODIGO)) = '7'"), true));
    ASSERT_EQ(rs.State(), ado::Estado::Open);
    EXPECT_EQ(rs[QStringLiteral("Apellido")].toString(), QStringLiteral("O'Brien"));
    // Opened again for a key that is not there: closed first, empty.
    EXPECT_FALSE(db.ExisteEnTabla(t, QStringLiteral("99"), QStringLiteral("Codigo"), &rs));
    EXPECT_TRUE(rs.BOF() && rs.EOF_());

    // Not read-only: the caller changes the row through the recordset.
    EXPECT_TRUE(db.ExisteEnTablaST(t, QStringLiteral("   7"), QStringLiteral("codigo"), &rs));
    rs.Fields(QStringLiteral("telefono")).setValue(QStringLiteral("291 4000000"));
    rs.Update();
    rs.Close();
    // DatosTabla trims the key, so "7" finds the stored "   7".
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("7"), QStringLiteral("telefono")).toString(), QStringLiteral("291 4000000"));

    // Numbers and the other types.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("TA_USUARIOS"), QStringLiteral("1 (administrador)"),
                                 QStringLiteral("Administrador"), nullptr, 3));
    // Type 200 places "codigo" as a column, so codigo = codigo holds on any row with a non-Null
    // code.
    EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral("codigo"), QStringLiteral("codigo"), nullptr, 200));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(BusquedasSQLite, FechasBuscadasEnFilasReales) {
    DB_Dll& db = gBaseDatos();
    ejecuta(QStringLiteral("CREATE TABLE PRUEBA_FECHAS (id int NOT NULL PRIMARY KEY, fecha datetime NULL)"));
    {
        ado::Recordset rs;
        // Rows are added through a dynamic, optimistic recordset; the block ends rs's lifetime
        // before the lookups run.
        rs.Open(QStringLiteral("SELECT * FROM PRUEBA_FECHAS"), db.gCnn(), ado::Cursor::Dynamic, ado::Bloqueo::Optimistic);
        // Row 1 is at midnight and row 2 at 10:30, so a date with no time can only match row 1.
        const QDateTime filas[] = {QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
                                   QDateTime(QDate(2026, 12, 15), QTime(10, 30))};
        for (int i = 0; i < 2; ++i) {
            rs.AddNew();
            rs.Fields(QStringLiteral("id")).setValue(i + 1);
            rs.Fields(QStringLiteral("fecha")).setValue(filas[i]);
            rs.Update();
        }
    }
    const QString t = QStringLiteral("PRUEBA_FECHAS");
    const QString c = QStringLiteral("fecha");
    const struct {
        const char* valor;
        QString id;   // the row found, empty for none
    } casos[] = {
        {"14/12/2026", "1"}, {" 14/12/26 ", "1"}, {"14-12-2026", "1"}, {"2026-12-14", "1"},
        {"15/12/2026 10:30", "2"}, {"2026-12-15 10:30:00", "2"},
        {"15/12/2026", ""}, {"13/12/2026", ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.valor);
        const QString v = QString::fromUtf8(k.valor);
        EXPECT_EQ(db.ExisteEnTabla(t, v, c, nullptr, 7), !k.id.isEmpty());
        EXPECT_EQ(db.ExisteEnTablaST(t, v, c, nullptr, 7), !k.id.isEmpty());
        // A condition of blanks behaves as no condition on all three lookups.
        EXPECT_EQ(db.ExisteEnTabla(t, v, c, nullptr, 7, QStringLiteral("   ")), !k.id.isEmpty());
        // When no row is found, DatosTabla yields an empty text, matching the empty id.
        EXPECT_EQ(db.DatosTabla(t, v, QStringLiteral("id"), c, 7).toString(), k.id);
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(BusquedasSQLite, CondicionDeBlancosTabuladoresOSaltosNoEsCondicion) {
    DB_Dll& db = gBaseDatos();
    const QString t = QStringLiteral("MA_CHOFERES");
    const QString v = QStringLiteral("MA_VEHICULOS");
    const QString c = QStringLiteral("codigo");
    // Tabs, carriage returns, line feeds, vertical tabs and form feeds all count as blanks, so
    // every one of these conditions is treated as none.
    for (const char* condicion : {"", "   ", "\t", "\r", "\n", " \r\n\t ", "\v\f"}) {
        // Percent-encoding makes the control characters readable in the failure trace.
        SCOPED_TRACE(QString::fromLatin1(condicion).toUtf8().toPercentEncoding().toStdString());
        const QString k = QString::fromLatin1(condicion);
        EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral(" 7 "), c, nullptr, 8, k));
        EXPECT_TRUE(db.ExisteEnTablaST(t, QStringLiteral("   7"), c, nullptr, 8, k));
        EXPECT_EQ(db.DatosTabla(t, QStringLiteral("7"), QStringLiteral("apellido"), c, 8, k).toString(),
                  QStringLiteral("O'Brien"));
        // Codes of the vehicles: "   1" to "   4" and "  10".
        QString cond = k;
        // The aggregates are returned as numbers, 10.0 and 1.0, not as the stored texts.
        EXPECT_EQ(db.BuscaMaximo(v, c, {}, &cond), QVariant(10.0));
        EXPECT_EQ(db.BuscaMinimo(v, c, {}, &k), QVariant(1.0));
        EXPECT_EQ(db.BuscaUltimoCodigo(v, c, 8, k), QVariant(10.0));
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    }
}

TEST_F(BusquedasSQLite, DatosTablaVacioNoEsTextoVacio) {
    DB_Dll& db = gBaseDatos();
    const QString t = QStringLiteral("MA_CHOFERES");
    // A Null column and a missing row read as an empty text...
    const QVariant nulo = db.DatosTabla(t, QStringLiteral("12"), QStringLiteral("telefono"));
    EXPECT_TRUE(nulo.isValid());
    EXPECT_EQ(nulo.toString(), QString());
    EXPECT_TRUE(db.DatosTabla(t, QStringLiteral("99"), QStringLiteral("telefono")).isValid());
    // ... a connection given up as an empty value.
    db.gOpenFlag = false;
    EXPECT_FALSE(db.DatosTabla(t, QStringLiteral("12"), QStringLiteral("telefono")).isValid());
}

TEST_F(BusquedasSQLite, MaximosYMinimos) {
    DB_Dll& db = gBaseDatos();
    ejecuta(QStringLiteral("DELETE FROM MA_ARTICULOS"));
    // Empty table: the aggregate row holds Null.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1")), QVariant(0.0));
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1"), 7), QVariant(QString()));
    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1"), 7), QVariant(0.0));
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1")), QVariant(0.0));

    ejecuta(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1) VALUES "
                           "('0123', 'Arandela', 12.5), ('   99', '0-ring', 1500), ('  100', 'Buje', 30)"));
    // Decimals are read whole whatever the regional separator (","here).
    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1")), QVariant(12.5));
    const QString mayorQue20 = QStringLiteral("PRECIO1 > 20");
    // Only the rows priced 1500 and 30 pass, so the minimum is 30.0.
    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO1"), {}, &mayorQue20), QVariant(30.0));
    // Among those two rows the codes '   99' and '  100' read as numbers, so the last code is
    // 100.0.
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("IDARTICULO"), 8,
                                   QStringLiteral("PRECIO1 > 20")),
              QVariant(100.0));

    // The articles view skips the codes that begin with "0" (the greatest
    // text, "0123"); the caller's condition is extended.
    QString cond;
    // The view name is matched in either case. The rule drops '0123', leaving 100.0, and is
    // written into an empty condition with a leading space.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"), {}, &cond), QVariant(100.0));
    EXPECT_EQ(cond, QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'"));
    cond = QStringLiteral("PRECIO1 <> 30");
    // PRECIO1 <> 30 also removes '  100', so the greatest remaining text is '   99'; the rule is
    // joined with " and ".
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("idarticulo"), 7, &cond),
              QVariant(QStringLiteral("   99")));
    EXPECT_EQ(cond, QStringLiteral("PRECIO1 <> 30 and substring(ltrim(idarticulo),1,1)<>'0'"));
    // On another column the rule cannot remove the "0": it runs only once.
    cond = QStringLiteral("DESCRIPCION LIKE '0%'");
    // Only the row with code '   99' has a description starting with "0", and the rule keeps it,
    // so the maximum is "0-ring".
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("DESCRIPCION"), 7, &cond),
              QVariant(QStringLiteral("0-ring")));
    EXPECT_EQ(cond.count(QStringLiteral("substring")), 1);
    // Not the articles view: no rule.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("idarticulo"), 7),
              QVariant(QStringLiteral("0123")));

    // Errors reach the caller.
    EXPECT_THROW(db.BuscaMaximo(QStringLiteral("NO_EXISTE"), QStringLiteral("A")), ado::ErrorAdo);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// ---- Dates written by plain SQL, by both roads -----------------------------

class FechasEscritas : public PruebaConEntorno, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override {
        // The ODBC road is skipped when viaAusente says it is missing; the embedded road always
        // runs.
        if (viaAusente(GetParam())) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        reiniciaBasesDatos();
        abreBaseVia(GetParam(), creaBasePrueba(entorno), QStringLiteral("operador"));
    }
    void TearDown() override { reiniciaBasesDatos(); }
};

TEST_P(FechasEscritas, LaFechaBuscadaHallaElMismoMomentoEnCualquierFormaDeTexto) {
    DB_Dll& db = gBaseDatos();
    ASSERT_TRUE(db.gOpenFlag);
    // SQLite keeps each date as the text the statement wrote.
    db.gCnn().ExecuteLote(QStringLiteral(
        "CREATE TABLE PRUEBA_FECHAS (id int NOT NULL PRIMARY KEY, fecha datetime NULL);\n"
        "INSERT INTO PRUEBA_FECHAS (id, fecha) VALUES (1, '2025-03-01'), (2, '2025-03-02 00:00:00'), "
        "(3, '2025-03-03 00:00:00.000'), (4, '2025-03-04T00:00:00'), (5, '2025-03-05 10:30'), "
        "(6, '2025-03-06 10:30:00.000'), (7, '2025-03-07 10:30:00.250'), (8, NULL)"));
    const struct {
        const char* valor;
        const char* id;  // the row found, empty for none
    } casos[] = {
        {"01/03/2025", "1"}, {"2025-03-01", "1"}, {" 1/3/25 ", "1"}, {"02/03/2025", "2"}, {"03/03/2025", "3"},
        {"04/03/2025", "4"}, {"05/03/2025 10:30", "5"}, {"06/03/2025 10:30:00", "6"},
        // Another moment of the day is another date, as on the server.
        {"05/03/2025", ""}, {"07/03/2025 10:30", ""}, {"08/03/2025", ""},
    };
    const QString t = QStringLiteral("PRUEBA_FECHAS");
    const QString c = QStringLiteral("fecha");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.valor);
        const QString v = QString::fromUtf8(k.valor);
        // An empty id text marks a case that must find no row.
        const bool hay = *k.id != 0;
        EXPECT_EQ(db.ExisteEnTabla(t, v, c, nullptr, 7), hay);
        EXPECT_EQ(db.ExisteEnTablaST(t, v, c, nullptr, 7), hay);
        ado::Recordset rs;
        // The same lookup with a recordset must also leave the found row readable through rs.
        EXPECT_EQ(db.ExisteEnTabla(t, v, c, &rs, 7), hay);
        if (hay) {
            EXPECT_EQ(rs[QStringLiteral("id")].toString(), QString::fromUtf8(k.id));
        }
        EXPECT_EQ(db.DatosTabla(t, v, QStringLiteral("id"), c, 7).toString(), QString::fromUtf8(k.id));
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Runs the date cases once for each road, named Embebida and ODBC.
INSTANTIATE_TEST_SUITE_P(Vias, FechasEscritas, ::testing::Values(Via::Embebida, Via::ODBC),
                         [](const auto& i) { return i.param == Via::Embebida ? "Embebida" : "ODBC"; });

} // namespace
