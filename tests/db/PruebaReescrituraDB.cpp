// The rewriting as the database class applies it: restricted synonyms by
// user, setting and program, and the Oracle batch runner and lookups on a
// recording fake backend.
#include "db/dobles/BackendFalso.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using dobles::errorProveedor;

namespace {

class SinonimosDB : public PruebaBaseFalsa {
protected:
    // Resets the synonym source after each test, even one that stops early, because the test
    // installs callbacks that capture its loop variable by reference and would otherwise stay
    // behind for later tests.
    ~SinonimosDB() override { fuenteSinonimos() = {}; }
};

TEST_F(SinonimosDB, PorUsuarioConfidencialidadYPrograma) {
    // The running executable's file name; the exemption cases list it upper-cased or with ".exe"
    // appended and still expect it to match.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Caso {
        const char* nombre;
        bool admin;
        bool confidencialidad;
        QString exentosDeposito, exentosFamilias;
        QString entrada, salida;
    };
    // Names the three tables that confidentiality and exemptions act on, in the forms "name
    // alias,", "name.X" and "(name alias)", so one statement shows each table's outcome
    // separately.
    const QString todas = "SELECT * FROM V_TA_DEPOSITO D,V_TA_FAMILIAS.X,(MV_ASIENTOS A) WHERE 1=1";
    const Caso casos[] = {
        {"administrador", true, true, "", "", "SELECT * FROM @Admin_MA_CUENTAS C, MA_CUENTAS .X",
         "SELECT * FROM MA_CUENTAS C, MA_CUENTAS .X"},
        {"restringido", false, false, "", "", "SELECT * FROM @Admin_MA_CUENTAS C, MA_CUENTAS .X",
         "SELECT * FROM MA_CUENTAS C, SS_MA_CUENTAS .X"},
        {"asientos sin confidencialidad", false, false, "", "", todas, todas},
        {"asientos con confidencialidad", false, true, "", "", todas,
         "SELECT * FROM SS_V_TA_DEPOSITO D,SS_V_TA_FAMILIAS.X,(SS_MV_ASIENTOS A) WHERE 1=1"},
        {"programa exento del deposito", false, true, "otro.exe;" + programa.toUpper(), "", todas,
         "SELECT * FROM V_TA_DEPOSITO D,SS_V_TA_FAMILIAS.X,(SS_MV_ASIENTOS A) WHERE 1=1"},
        {"programa exento de las familias", false, true, "", programa + ".exe", todas,
         "SELECT * FROM SS_V_TA_DEPOSITO D,V_TA_FAMILIAS.X,(SS_MV_ASIENTOS A) WHERE 1=1"},
        {"otro programa exento", false, true, "otro", "otro", todas,
         "SELECT * FROM SS_V_TA_DEPOSITO D,SS_V_TA_FAMILIAS.X,(SS_MV_ASIENTOS A) WHERE 1=1"},
        {"formas que no se tocan", false, true, "", "", "SELECT * FROM MA_CUENTAS\nJOIN T,MA_CUENTAS ON 1=1 FROM MA_CUENTAS",
         "SELECT * FROM MA_CUENTAS\nJOIN T,MA_CUENTAS ON 1=1 FROM MA_CUENTAS"},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case sets the administrator flag and replaces both callbacks; the callbacks read
        // the current case when the rewrite runs, not when they are installed.
        db.gEsAdmin = c.admin;
        fuenteSinonimos().confidencialidad = [&] { return c.confidencialidad; };
        fuenteSinonimos().exenciones = [&] {
            return sinonimos::ExencionesSinonimos::desdeTextos(c.exentosDeposito, c.exentosFamilias);
        };
        const QString entrada = c.entrada;
        EXPECT_EQ(db.SS_TSinonimos(entrada), c.salida);
        EXPECT_EQ(entrada, c.entrada);   // the argument is left as it was
    }
    // Before the session sets them: no confidentiality, no exemptions.
    fuenteSinonimos() = {};
    // With the source reset, MV_ASIENTOS in todas holds back every replacement, as confidentiality
    // is off; without that table the depot still gets its synonym, since there are no exemptions.
    EXPECT_EQ(db.SS_TSinonimos(todas), todas);
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM V_TA_DEPOSITO D"), "SELECT * FROM SS_V_TA_DEPOSITO D");
}

// ---- Oracle ----------------------------------------------------------------

class OracleDB : public PruebaBaseFalsa {
protected:
    // Opens the main object with an Oracle provider string, which the tests below expect to bring
    // Oracle handling (NVL, ROWNUM), then drops what the opening recorded so only the statements
    // under test are compared.
    OracleDB() {
        gBaseDatos().OpenServerADODB(false, 3, kOracle, false, true);
        falso->sentencias.clear();
    }
    static inline const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
};

// Cases: a batch is cut at its keywords and each piece is sent alone; BEGIN, COMMIT and ROLLBACK
// in their TRANS or TRANSACTION spellings become transaction calls rather than statements; an IF
// NOT EXISTS piece is dropped whole, while IF EXISTS is sent as its own piece; SET NOCOUNT
// anywhere means nothing is sent; text before the first keyword is dropped.
TEST_F(OracleDB, LoteEnPiezas) {
    struct Caso {
        const char* nombre;
        QString lote;
        std::vector<QString> ejecutadas;
        std::vector<QString> transacciones;
        long afectados;   // starting from 10, one row per executed piece
        QString resto;
    };
    const Caso casos[] = {
        {"transaccion", "BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES (1)\rINSERT INTO T (A) VALUES (2)\rCOMMIT TRANSACTION",
         {"INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)"}, {"BEGIN", "COMMIT"}, 12, ""},
        {"rollback", "BEGIN TRANS DELETE FROM T ROLLBACK TRANS", {"DELETE FROM T"}, {"BEGIN", "ROLLBACK"}, 11, ""},
        {"if not exists se descarta entero", "IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T (A) VALUES (1)",
         {"INSERT INTO T (A) VALUES (1)"}, {}, 11, ""},
        {"if exists se envia", "IF EXISTS (SELECT 1 FROM T) DELETE FROM T",
         {"IF EXISTS (SELECT 1 FROM T)", "DELETE FROM T"}, {}, 12, ""},
        {"set nocount en cualquier lugar", "UPDATE T SET A = 1 SET NOCOUNT", {}, {}, 10, ""},
        {"cada pieza se traduce", "UPDATE T SET A = ISNULL(B,0) WHERE C = '' GO DELETE FROM [U]",
         {"UPDATE T SET A = NVL(B,0) WHERE C  IS NULL ", "DELETE FROM U"}, {}, 12, ""},
        {"texto antes de la primera palabra", "PRINT 'x' DELETE FROM T", {"DELETE FROM T"}, {}, 11, ""},
        {"sin palabras clave", "SELECT 1\r\nFROM T", {}, {}, 10, "SELECT 1 \nFROM T"},
    };
    DB_Dll& db = gBaseDatos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared per case so each compares only its own pieces; the counter starts at 10 to show
        // the pieces' counts are added to it rather than replacing it.
        falso->sentencias.clear();
        falso->transacciones.clear();
        QString sql = c.lote;
        long afectados = 10;
        db.EjecutaConsultaSQL(sql, &afectados);
        // Joined with "|" into one string so that a mismatch prints both whole sequences.
        EXPECT_EQ(QStringList(falso->sentencias.begin(), falso->sentencias.end()).join(u'|').toStdString(),
                  QStringList(c.ejecutadas.begin(), c.ejecutadas.end()).join(u'|').toStdString());
        EXPECT_EQ(falso->transacciones, c.transacciones);
        EXPECT_EQ(afectados, c.afectados);
        // The batch comes back empty once its keywords are consumed; in the last case nothing is
        // run and it comes back with "\r\n" turned into " \n".
        EXPECT_EQ(sql, c.resto);
    }
    // None of the cases, including the dropped and untranslated pieces, shows a message.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(OracleDB, UnaPiezaRechazadaTerminaElLote) {
    // Only the second INSERT fails, with native error 1; every other piece reports one affected
    // row.
    falso->responde = [](const QString& sql) -> ado::Resultado {
        if (sql.contains(QStringLiteral("VALUES (2)")))
            throw ado::ErrorBackend({errorProveedor(-2147217900, QStringLiteral("ORA-00001: unique constraint"), 1)});
        ado::Resultado r;
        r.registrosAfectados = 1;
        return r;
    };
    QString sql = QStringLiteral("BEGIN TRANSACTION INSERT INTO T (A) VALUES (1) INSERT INTO T (A) VALUES (2) "
                                 "INSERT INTO T (A) VALUES (3) COMMIT TRANSACTION");
    long afectados = 0;
    gBaseDatos().EjecutaConsultaSQL(sql, &afectados);
    // The pieces before stay run, the transaction stays open, the rest is not run.
    EXPECT_EQ(falso->sentencias, (std::vector<QString>{"INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)"}));
    EXPECT_EQ(falso->transacciones, std::vector<QString>{"BEGIN"});
    // Only the first piece's row is counted, the error lands in the connection's errors
    // collection, and no dialog is shown.
    EXPECT_EQ(afectados, 1);
    ASSERT_EQ(gBaseDatos().gCnn().errors().Count(), 1);
    EXPECT_EQ(gBaseDatos().gCnn().errors().Item(0).NativeError, 1);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(OracleDB, BusquedasYAdaptaSQLOracle) {
    DB_Dll& db = gBaseDatos();
    db.gEsAdmin = true;
    // Every statement gets one row back, so both lookups find the code.
    falso->responde = [](const QString&) { return dobles::resultadoUnaColumna(QStringLiteral("C"), {QVariant(1)}); };
    // The object's own test is translated; with the caller's recordset it is not.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("1")));
    EXPECT_EQ(falso->sentencias.back().toStdString(),
              "SELECT   * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'  AND ROWNUM <= 1  ");
    ado::Recordset rs;
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("Codigo"), &rs));
    EXPECT_EQ(falso->sentencias.back(), "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'");

    // TOP n moves into a trailing ROWNUM condition and len becomes LENGTH; after the connection
    // string is switched to a SQL Server provider the same query comes back unchanged, so the
    // translation follows the current connection string.
    EXPECT_EQ(AdaptaSQLOracle(QStringLiteral("SELECT TOP 10 * FROM T")), "SELECT  *  FROM T WHERE ROWNUM <=  10 ");
    EXPECT_EQ(AdaptaSQLOracle(QStringLiteral("len")), "LENGTH");
    db.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ana;Pwd=x;");
    EXPECT_EQ(AdaptaSQLOracle(QStringLiteral("SELECT TOP 10 * FROM T")), "SELECT TOP 10 * FROM T");
}

} // namespace
