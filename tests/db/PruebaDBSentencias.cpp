// Statements and recordsets of the database class: owner markers and
// synonyms, the error-list housekeeping, reported and silent failures, and
// the recovery from a lost connection.
#include "db/dobles/BackendFalso.h"

#include <gtest/gtest.h>

using dobles::errorProveedor;

namespace {

// Every test starts connected to the fake backend (falso) because the constructor calls abre(),
// and falso->sentencias records each statement the class sends.
class DBSentencias : public PruebaBaseFalsa {
protected:
    DBSentencias() { abre(); }

    // Answers every statement with one row, except those the function fails.
    void fallaCuando(std::function<std::optional<ado::ErrorProveedor>(const QString&)> falla) {
        // The responder keeps its own copy of falla. A returned error is thrown as an ErrorBackend
        // carrying that one provider error; any other statement gets one column "C" with the
        // single row "x".
        falso->responde = [falla](const QString& sql) {
            if (auto e = falla(sql)) throw ado::ErrorBackend({*e});
            return dobles::resultadoUnaColumna(QStringLiteral("C"), {QVariant(QStringLiteral("x"))});
        };
    }
};

// For a non-administrator the unmarked MA_CUENTAS becomes SS_MA_CUENTAS and the marked view only
// loses its marker. For an administrator nothing gains the prefix, and the marker is recognised in
// either letter case. The caller's string and what the backend received are checked alike.
TEST_F(DBSentencias, AbrirRecordsetDevuelveLaSentenciaConSinonimos) {
    DB_Dll& db = gBaseDatos();
    fallaCuando([](const QString&) { return std::nullopt; });
    struct Caso {
        bool admin;
        QString sql, esperado;
    };
    const Caso casos[] = {
        {false, "SELECT * FROM MA_CUENTAS WHERE X IN (SELECT Y FROM @Admin_V_TA_CAJAS )",
         "SELECT * FROM SS_MA_CUENTAS WHERE X IN (SELECT Y FROM V_TA_CAJAS )"},
        {true, "SELECT * FROM MA_CUENTAS WHERE X IN (SELECT Y FROM @admin_V_TA_CAJAS )",
         "SELECT * FROM MA_CUENTAS WHERE X IN (SELECT Y FROM V_TA_CAJAS )"},
    };
    for (const auto& c : casos) {
        db.gEsAdmin = c.admin;
        QString sql = c.sql;
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs);
        EXPECT_EQ(sql, c.esperado);
        EXPECT_EQ(falso->sentencias.back(), c.esperado);
        EXPECT_EQ(rs.State(), ado::Estado::Open);
    }
}

// EjecutaConsultaSQL adds SS_ only to a script that drops and creates a view. A plain UPDATE just
// loses its marker, a marked name in the script loses the marker without gaining the prefix, and a
// script that also has DELETE is sent unchanged. Words and markers inside quoted values are not
// counted, so '@Admin_ delete' neither blocks the prefix nor loses its marker.
TEST_F(DBSentencias, EjecutaConsultaSoloDaSinonimosAScriptsDeEsquema) {
    DB_Dll& db = gBaseDatos();
    db.gEsAdmin = false;
    struct Caso {
        QString sql, esperado;
    };
    const Caso casos[] = {
        {"UPDATE MA_CUENTAS SET A = 1 WHERE B IN (SELECT C FROM @Admin_MA_CUENTAS )",
         "UPDATE MA_CUENTAS SET A = 1 WHERE B IN (SELECT C FROM MA_CUENTAS )"},
        {"DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS WHERE 1=1",
         "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM @ADMIN_MA_CUENTAS WHERE 1=1",
         "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS WHERE 1=1"},
        {"DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS WHERE 1=1 DELETE FROM T",
         "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS WHERE 1=1 DELETE FROM T"},
        // The words count only outside the values.
        {"INSERT INTO MA_CUENTAS (A) VALUES ('drop y create')", "INSERT INTO MA_CUENTAS (A) VALUES ('drop y create')"},
        {"DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS WHERE D <> '@Admin_ delete'",
         "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM SS_MA_CUENTAS WHERE D <> '@Admin_ delete'"},
    };
    for (const auto& c : casos) {
        QString sql = c.sql;
        db.EjecutaConsultaSQL(sql);
        EXPECT_EQ(sql, c.esperado);
        EXPECT_EQ(falso->sentencias.back(), c.esperado);
    }
}

// The truncation error with native code 8152 is cleared from the error list on MA_CHOFERES but
// kept on MA_TRANSPORTES, and another native code is kept as well. In every case no box appears
// and the count stays 7.
TEST_F(DBSentencias, AvisoDeTruncadoSeLimpiaSalvoEnTransacciones) {
    struct Caso {
        QString sql;
        long nativo;
        bool limpia;
    };
    const Caso casos[] = {
        {"INSERT INTO MA_CHOFERES (APELLIDO) VALUES ('muy largo')", 8152, true},
        {"INSERT INTO MA_TRANSPORTES (NOMBRE) VALUES ('muy largo')", 8152, false},
        {"INSERT INTO MA_CHOFERES (CODIGO) VALUES ('1')", 2627, false},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        fallaCuando([&](const QString&) {
            return errorProveedor(-2147217900, QStringLiteral("String or binary data would be truncated."), c.nativo);
        });
        QString sql = c.sql;
        long afectados = 7;
        db.EjecutaConsultaSQL(sql, &afectados);
        EXPECT_EQ(afectados, 7);   // a failure leaves the count alone
        EXPECT_EQ(db.gCnn().errors().Count(), c.limpia ? 0 : 1);
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// EjecutaConsultaRSQL shows a box only for -2147217871, and not even for that one when the
// statement names MA_TRANSPORTES. The box's text is the provider's own description.
TEST_F(DBSentencias, EjecutaConsultaRSQLMuestraSoloLosErroresQueImportan) {
    struct Caso {
        long numero;
        QString sql;
        bool caja;
    };
    const Caso casos[] = {
        {-2147467259, "UPDATE T SET A = 1", false}, {-2147217873, "UPDATE T SET A = 1", false},
        {-2147217865, "UPDATE T SET A = 1", false}, {-2147217900, "UPDATE T SET A = 1", false},
        {-2147217871, "UPDATE T SET A = 1", true},  {-2147217871, "UPDATE MA_TRANSPORTES SET A = 1", false},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        // The list of shown boxes is cleared for each case, so the count covers only this
        // statement.
        entorno.dialogos.mostrados.clear();
        fallaCuando([&](const QString&) { return errorProveedor(c.numero, QStringLiteral("Tiempo de espera agotado")); });
        QString sql = c.sql;
        db.EjecutaConsultaRSQL(sql);
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), c.caja ? 1 : 0);
        if (c.caja) {
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("Tiempo de espera agotado"));
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!!"));
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);
        }
    }
}

// The fake answers with a one-row result and four affected rows. Given a count pointer the
// executor fills it; given a recordset it returns the result open, and the field named "N" is
// found as "n".
TEST_F(DBSentencias, EjecutaConsultaConYSinRecordset) {
    DB_Dll& db = gBaseDatos();
    falso->responde = [](const QString&) {
        auto r = dobles::resultadoUnaColumna(QStringLiteral("N"), {QVariant(qlonglong(3))});
        r.registrosAfectados = 4;
        return r;
    };
    QString sql = QStringLiteral("EXEC SP_X");
    long afectados = 0;
    db.EjecutaConsultaSQL(sql, &afectados);
    EXPECT_EQ(afectados, 4);
    ado::Recordset rs;
    db.EjecutaConsultaSQL(sql, nullptr, &rs);
    ASSERT_EQ(rs.State(), ado::Estado::Open);
    EXPECT_EQ(rs.Fields(QStringLiteral("n")).Value().toLongLong(), 3);
}

TEST_F(DBSentencias, LoteOracleEnPiezasYTransaccion) {
    DB_Dll& db = gBaseDatos();
    // Reopening with an OraOLEDB connection string switches the class to its Oracle handling of
    // statements.
    db.gCnn().Close();
    db.OpenServerADODB(false, 3, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"),
                       false, true);
    ASSERT_TRUE(db.gOpenFlag);
    falso->sentencias.clear();
    // The batch is taken apart: SET NOCOUNT ON is not sent, the transaction lines become BEGIN and
    // COMMIT calls on the fake, and only the INSERT goes out as a statement. Afterwards the
    // caller's count, seeded with 10, reads 11 and sql is empty.
    QString sql = QStringLiteral("SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO T (A) VALUES (1)\r\nCOMMIT TRANSACTION");
    long afectados = 10;
    db.EjecutaConsultaSQL(sql, &afectados);
    EXPECT_EQ(falso->transacciones, (std::vector<QString>{"BEGIN", "COMMIT"}));
    ASSERT_EQ(falso->sentencias.size(), 1u);
    EXPECT_EQ(falso->sentencias[0], QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    EXPECT_EQ(afectados, 11);
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(DBSentencias, AbrirRecordsetTraduceParaOracleSinTocarLaSentenciaDelLlamador) {
    DB_Dll& db = gBaseDatos();
    db.gCnn().Close();
    db.OpenServerADODB(false, 3, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"),
                       false, true);
    falso->sentencias.clear();
    for (bool convierte : {true, false}) {
        QString sql = QStringLiteral("SELECT ISNULL(A,0) FROM [T]");
        ado::Recordset rs;
        // The trailing flag turns the dialect translation on or off. Translated, ISNULL becomes
        // NVL and the brackets go; either way the caller's string is left as it was.
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, convierte);
        EXPECT_EQ(sql, QStringLiteral("SELECT ISNULL(A,0) FROM [T]"));
        EXPECT_EQ(falso->sentencias.back(),
                  convierte ? QStringLiteral("SELECT NVL(A,0) FROM T") : QStringLiteral("SELECT ISNULL(A,0) FROM [T]"));
    }
}

TEST_F(DBSentencias, CadenaQueEmpiezaConOracle) {
    // One test of Oracle for every statement: a string that names Oracle
    // anywhere, also at its start.
    DB_Dll& db = gBaseDatos();
    db.gCnn().Close();
    // Here "ORACLE" opens the string, and the translation and the transaction calls still happen,
    // also for a batch written on one line.
    db.OpenServerADODB(false, 3, QStringLiteral("ORACLE;Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"),
                       false, true);
    ASSERT_TRUE(db.gOpenFlag);
    fallaCuando([](const QString&) { return std::nullopt; });
    QString sql = QStringLiteral("SELECT ISNULL(A,0) FROM [T]");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(falso->sentencias.back(), QStringLiteral("SELECT NVL(A,0) FROM T"));
    sql = QStringLiteral("BEGIN TRANSACTION INSERT INTO T (A) VALUES (1) COMMIT TRANSACTION");
    db.EjecutaConsultaSQL(sql);
    EXPECT_EQ(falso->transacciones, (std::vector<QString>{"BEGIN", "COMMIT"}));
}

// ---- Lost connection -------------------------------------------------------

class DBConexionPerdida : public DBSentencias {
protected:
    // The next `n` statements find the connection gone.
    void pierdeConexion(int n) {
        // The counter is shared by every copy of the responder, so exactly n statements fail, each
        // with state 08S01 and a communication-link message, and the later ones succeed.
        auto quedan = std::make_shared<int>(n);
        fallaCuando([quedan](const QString&) -> std::optional<ado::ErrorProveedor> {
            if (*quedan <= 0) return std::nullopt;
            --*quedan;
            return errorProveedor(-2147467259, QStringLiteral("Communication link failure"), 0, QStringLiteral("08S01"));
        });
    }
    // The next `n` reconnections fail.
    void fallanReconexiones(int n) {
        // Each queued entry makes one later opening of the connection fail.
        for (int i = 0; i < n; ++i)
            falso->fallosApertura.push_back({errorProveedor(-2147467259, QStringLiteral("Server not found"))});
    }
    // The exact text of the question asked after a lost connection, framed by three CRLF pairs on
    // each side.
    QString pregunta() const {
        const QString crlf = QStringLiteral("\r\n");
        return crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos GESTION") + crlf +
               QStringLiteral(" Servidor SRV1") + crlf + crlf + QStringLiteral("Elija SI para reintentar conectarse") +
               crlf + QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
    }
    // Opens a fixed query through the class and reports whether the recordset ended up open.
    bool abreConsulta(ado::Recordset& rs) {
        QString sql = QStringLiteral("SELECT * FROM MA_CHOFERES");
        gBaseDatos().AbrirRecordset(sql, rs);
        return rs.State() == ado::Estado::Open;
    }
};

// One lost connection is healed without a box: the class reopens the connection, which makes two
// openings, runs the query again and stays marked as open.
TEST_F(DBConexionPerdida, ReconectaYReintentaUnaVez) {
    pierdeConexion(1);
    ado::Recordset rs;
    EXPECT_TRUE(abreConsulta(rs));
    EXPECT_EQ(falso->aperturas.size(), 2u);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
}

// When the retry loses the connection as well, the class goes to its error dialog, and Abort
// leaves the recordset closed. With two fresh losses, Retry from that dialog runs the open again
// until it succeeds.
TEST_F(DBConexionPerdida, SegundaPerdidaVaAlDialogoDeErrores) {
    pierdeConexion(2);
    entorno.dialogos.respuestas = {Respuesta::Abort};
    ado::Recordset rs;
    EXPECT_FALSE(abreConsulta(rs));
    EXPECT_EQ(falso->aperturas.size(), 3u);   // the first open and two reconnections
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.endsWith(QStringLiteral("AbrirRecordset Aviso al operador!!! - 5 ")));
    // Retry from the dialog runs the open again.
    pierdeConexion(2);
    entorno.dialogos.respuestas = {Respuesta::Retry};
    EXPECT_TRUE(abreConsulta(rs));
}

// When reconnecting keeps failing, the class asks the operator. Three failed reconnections took
// two questions answered Yes before the open went through, and the program was never ended.
TEST_F(DBConexionPerdida, PreguntaSiHastaQueVuelve) {
    pierdeConexion(1);
    fallanReconexiones(3);
    entorno.dialogos.respuestas = {Respuesta::Yes, Respuesta::Yes};
    ado::Recordset rs;
    EXPECT_TRUE(abreConsulta(rs));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_EQ(m->texto, pregunta());
    EXPECT_EQ(m->titulo, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_EQ(m->estilo, 20);
    EXPECT_EQ(entorno.salida.llamadas, 0);
}

// Answering No ends the program: the exit hook is called once and FinPrograma is thrown out of the
// open.
TEST_F(DBConexionPerdida, PreguntaNoTerminaElPrograma) {
    pierdeConexion(1);
    fallanReconexiones(2);
    entorno.dialogos.respuestas = {Respuesta::No};
    ado::Recordset rs;
    EXPECT_THROW(abreConsulta(rs), FinPrograma);
    EXPECT_EQ(entorno.salida.llamadas, 1);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
}

// Shows the WHERE built for each type. Text is quoted with its quotes doubled, and trimmed on both
// sides when trim is on. With types 5 and 3, "12.50x" gives 12.5 and "abc" gives 0. Type 7 turns
// day/month/year into the dialect's date literal, and type 0 puts the value in unquoted. A
// condition is joined with AND, and the spacing must match exactly.
TEST_F(DBSentencias, DatosTablaPorTipo) {
    DB_Dll& db = gBaseDatos();
    falso->responde = [](const QString&) {
        return dobles::resultadoUnaColumna(QStringLiteral("Apellido"), {QVariant(QStringLiteral("Perez"))});
    };
    struct Caso {
        QString valor;
        int tipo;
        QString condicion;
        bool trim;
        QString sql;
    };
    const Caso casos[] = {
        {" O'Brien ", 8, "", true,
         "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='O''Brien' "},
        {" 12 ", 8, "ACTIVO = 1", false,
         "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo =' 12 '  AND ACTIVO = 1"},
        {"12.50x", 5, "", true, "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = 12.5"},
        {"abc", 3, " ", true, "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = 0 "},
        // A date as the dialect's date literal (this connection: SQL Server).
        {" 14/12/2026 ", 7, "", true, "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = '20261214 00:00:00' "},
        {"CODIGO", 0, "", true, "SELECT TOP 1 * FROM MA_CHOFERES with(nolock)  WHERE Codigo = CODIGO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        const QVariant r = db.DatosTabla(QStringLiteral("MA_CHOFERES"), c.valor, QStringLiteral("Apellido"),
                                         QStringLiteral("Codigo"), c.tipo, c.condicion, c.trim);
        EXPECT_EQ(r.toString(), QStringLiteral("Perez"));
        EXPECT_EQ(falso->sentencias.back(), c.sql);
    }
}

TEST_F(DBSentencias, DatosTablaSinFilaSinConexionYConError) {
    DB_Dll& db = gBaseDatos();
    falso->responde = [](const QString&) { return dobles::resultadoUnaColumna(QStringLiteral("Apellido"), {}); };
    // An empty result still gives a valid QVariant holding an empty string.
    QVariant r = db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("1"), QStringLiteral("Apellido"));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.toString(), QString());

    // A date that is not one never reaches the statement.
    entorno.dialogos.respuestas = {Respuesta::Abort};
    const size_t antes = falso->sentencias.size();
    r = db.DatosTabla(QStringLiteral("T"), QStringLiteral("1/1/2026# OR 1=1 --"), QStringLiteral("X"),
                      QStringLiteral("F"), 7);
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(falso->sentencias.size(), antes);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 18);

    // A missing column: the own box; IgnoraError gives "" without it.
    falso->responde = [](const QString&) {
        return dobles::resultadoUnaColumna(QStringLiteral("Apellido"), {QVariant(QStringLiteral("Perez"))});
    };
    const int cajas = entorno.dialogos.cantidadMensajes();
    // The last true lets a column missing from the result give an empty string with no box.
    r = db.DatosTabla(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("NOHAY"), QStringLiteral("C"), 8, {},
                      true, true);
    EXPECT_EQ(r.toString(), QString());
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), cajas);

    // With the connection given up, nothing is read.
    db.gOpenFlag = false;
    // Clearing gOpenFlag alone, with the fake still answering, is enough for DatosTabla to return
    // an invalid QVariant.
    r = db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("1"), QStringLiteral("Apellido"));
    EXPECT_FALSE(r.isValid());
}

} // namespace
