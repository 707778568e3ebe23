// Object-name helpers, and the schema checks of the database class on a
// real SQLite file, embedded and through the SQLite ODBC driver (catalog
// and SQLTables / SQLColumns), with the administrator test of the
// connection that uses them.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/dobles/BackendFalso.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

// stSTF picks one part of a dotted object name and may rewrite the name it is given. Per the
// table, part 0 of a two-part name is its owner and part 1 the object; a three-part name answers
// its last two parts for either index and is cut down to them in place.
TEST(NombresDeObjetos, Ayudantes) {
    DB_Dll db;
    struct Caso {
        QString nombre;
        qint16 parte;
        QString resultado, despues;
    };
    // Worked case: "base.dbo.CLIENTES" with part 0 returns "dbo.CLIENTES" and also leaves nombre
    // holding "dbo.CLIENTES", which is why each row has a separate "despues" value.
    const Caso partes[] = {
        {"dbo.CLIENTES", 0, "dbo", "dbo.CLIENTES"},
        {"dbo.CLIENTES", 1, "CLIENTES", "dbo.CLIENTES"},
        {"base.dbo.CLIENTES", 0, "dbo.CLIENTES", "dbo.CLIENTES"},
        {"base.dbo.CLIENTES", 1, "dbo.CLIENTES", "dbo.CLIENTES"},
        {"CLIENTES", 1, "CLIENTES", "CLIENTES"},
    };
    for (const auto& c : partes) {
        // A copy is passed because stSTF takes the name by reference and the check on the next
        // lines reads what it was left as.
        QString nombre = c.nombre;
        EXPECT_EQ(db.stSTF(nombre, c.parte), c.resultado) << c.nombre.toStdString() << c.parte;
        EXPECT_EQ(nombre, c.despues);
    }
    // A name with no owner cannot give part 0: stSTF throws ErrorSistema with ArgumentoInvalido,
    // and ADD_FAILURE marks the test failed if nothing is thrown.
    QString sinDueno = QStringLiteral("CLIENTES");
    try {
        db.stSTF(sinDueno, 0);
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ArgumentoInvalido);
    }

    // Pointers to members with one signature let a single loop check four helpers. AddBrackets
    // only brackets a name with a space and does not bracket twice; StripFileName accepts either
    // separator and gives an empty folder for a bare file name.
    const struct {
        QString (DB_Dll::*f)(const QString&);
        QString entrada, salida;
    } casos[] = {
        {&DB_Dll::AddBrackets, "NUMERO ASIENTO", "[NUMERO ASIENTO]"},
        {&DB_Dll::AddBrackets, "[NUMERO ASIENTO]", "[NUMERO ASIENTO]"},
        {&DB_Dll::AddBrackets, "NUMERO", "NUMERO"},
        {&DB_Dll::StripConnect, "CLIENTES ->Gestion", "CLIENTES"},
        {&DB_Dll::StripConnect, "CLIENTES", "CLIENTES"},
        {&DB_Dll::StripBrackets, "[NUMERO ASIENTO]", "NUMERO ASIENTO"},
        {&DB_Dll::StripBrackets, "NUMERO", "NUMERO"},
        {&DB_Dll::StripFileName, "C:\\Datos\\base.mdb", "C:\\Datos"},
        {&DB_Dll::StripFileName, "/datos/suite/base.db", "/datos/suite"},
        {&DB_Dll::StripFileName, "base.mdb", ""},
    };
    for (const auto& c : casos) EXPECT_EQ((db.*c.f)(c.entrada), c.salida) << c.entrada.toStdString();

    // StripOwner changes its argument as well as returning it, and a second call on the stripped
    // name gives the same answer.
    QString conDueno = QStringLiteral("dbo.MA_CUENTAS");
    EXPECT_EQ(db.StripOwner(conDueno), QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(conDueno, QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(db.StripOwner(conDueno), QStringLiteral("MA_CUENTAS"));
}

// ---- Statements and failures, on a fake backend -----------------------------

class EsquemaFalso : public PruebaBaseFalsa {};

// AddField prefixes the table with dbo, writes Null or Not Null from the flag, and adds a
// constraint named DF_<table>_<field> only when a default is passed.
TEST_F(EsquemaFalso, AgregarCampoYProveedorOracle) {
    abre();
    DB_Dll& db = gBaseDatos();
    db.AddField(QStringLiteral("MA_X"), QStringLiteral("OBS"), QStringLiteral("varchar(50)"), true, QVariant("''"));
    EXPECT_EQ(falso->sentencias.back(),
              QStringLiteral("ALTER TABLE dbo.MA_X ADD OBS varchar(50) Null  CONSTRAINT DF_MA_X_OBS DEFAULT ('')"));
    // Spaces around the table and field names stay in the statement text but are trimmed in the
    // constraint name.
    db.AddField(QStringLiteral(" MA_X "), QStringLiteral(" N "), QStringLiteral("int"), false, QVariant(0));
    EXPECT_EQ(falso->sentencias.back(),
              QStringLiteral("ALTER TABLE dbo. MA_X  ADD  N  int Not Null  CONSTRAINT DF_MA_X_N DEFAULT (0)"));
    db.AddField(QStringLiteral("MA_X"), QStringLiteral("F"), QStringLiteral("datetime"), false);
    EXPECT_EQ(falso->sentencias.back(), QStringLiteral("ALTER TABLE dbo.MA_X ADD F datetime Not Null "));

    // On an Oracle provider every column counts as there: nothing is added.
    falso->tablas = {QStringLiteral("MA_X")};
    // The statement count before and after proves that the Oracle provider runs nothing, even
    // through VerCampoDB asked to add.
    const size_t antes = falso->sentencias.size();
    db.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("MA_X"), QStringLiteral("NOHAY")));
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("MA_X"), QStringLiteral("NOHAY"), true, QStringLiteral("int")));
    EXPECT_EQ(falso->sentencias.size(), antes);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// With the connection closed, both checks answer false and each shows one dialog, so two Abort
// answers are queued; the title suffix is checked as the code shows it.
TEST_F(EsquemaFalso, FallosAlDialogoDelObjetoPrincipal) {
    abre();
    gBaseDatos().gCnn().Close();
    entorno.dialogos.respuestas = {Respuesta::Abort, Respuesta::Abort};
    EXPECT_FALSE(gBaseDatos().ExisteTablaDB(QStringLiteral("MA_X")));
    EXPECT_FALSE(gBaseDatos().ExisteCampoDB(QStringLiteral("MA_X"), QStringLiteral("A")));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.endsWith(QStringLiteral(" - VerificaCampos Aviso al operador!!! - 5 ")));
}

// ---- On a real SQLite file, by both roads -----------------------------------

class EsquemaDB : public PruebaConEntorno, public ::testing::WithParamInterface<Via> {
protected:
    // The database file is created again for each test, and the test is skipped when its road has
    // no driver.
    void SetUp() override {
        if (viaAusente(GetParam())) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        archivo = creaBasePrueba(entorno);
    }
    // Resetting the databases after each test keeps the next one from reusing this connection.
    void TearDown() override { reiniciaBasesDatos(); }

    DB_Dll& conecta(const QString& usuario) { return abreBaseVia(GetParam(), archivo, usuario); }

    QString archivo;
};

// "DEMO " counts as "demo", so the administrator match ignores case and trailing spaces; a user
// who is not an administrator still gets an open connection.
TEST_P(EsquemaDB, PruebaDeAdministrador) {
    const struct {
        const char* usuario;
        bool admin;
    } casos[] = {{"demo", true}, {"DEMO ", true}, {"operador", false}, {"nadie", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        DB_Dll& db = conecta(c.usuario);
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gEsAdmin, c.admin);
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_P(EsquemaDB, TablasYCampos) {
    DB_Dll& db = conecta(QStringLiteral("demo"));
    ASSERT_TRUE(db.gOpenFlag);
    // Table names are trimmed and compared without case, views count, and the match is whole:
    // TA_USUARIO is not found even though TA_USUARIOS exists.
    EXPECT_TRUE(db.ExisteTablaDB(QStringLiteral(" ta_usuarios ")));
    EXPECT_TRUE(db.ExisteTablaDB(QStringLiteral("V_TA_UNIDADNEGOCIO")));   // views count
    EXPECT_TRUE(db.ExisteTablaDB(QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO")));
    EXPECT_FALSE(db.ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    EXPECT_FALSE(db.ExisteTablaDB(QStringLiteral("TA_USUARIO")));

    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("MA_CHOFERES"), QStringLiteral(" APELLIDO ")));
    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("ma_choferes"), QStringLiteral("fechaingreso")));
    EXPECT_FALSE(db.ExisteCampoDB(QStringLiteral("MA_CHOFERES"), QStringLiteral("APELLIDOS")));
    // A missing table makes a column unknown, not a failure: false with no dialog.
    EXPECT_FALSE(db.ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("A")));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_P(EsquemaDB, VerCampoAgregaLoQueFalta) {
    DB_Dll& db = conecta(QStringLiteral("demo"));
    const QString t = QStringLiteral("MA_CHOFERES");
    // Missing table, or not asked to add: nothing happens, always True.
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("OBS"), true, QStringLiteral("varchar(50)")));
    // VerCampoDB answers true in every case here, so the effect is always checked through
    // ExisteCampoDB.
    EXPECT_TRUE(db.VerCampoDB(t, QStringLiteral("OBS"), false, QStringLiteral("varchar(50)")));
    EXPECT_FALSE(db.ExisteCampoDB(t, QStringLiteral("OBS")));

    // A column with a default fills the rows already there.
    EXPECT_TRUE(db.VerCampoDB(t, QStringLiteral("OBS"), true, QStringLiteral("varchar(50)"), true, QVariant("'sin obs'")));
    EXPECT_TRUE(db.ExisteCampoDB(t, QStringLiteral("obs")));
    // The row keyed "7" existed before the column was added, so reading the default proves it
    // reached earlier rows.
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("7"), QStringLiteral("OBS")).toString(), QStringLiteral("sin obs"));
    // Texts of the new column compare like the others (case ignored).
    EXPECT_TRUE(db.ExisteEnTabla(t, QStringLiteral("SIN OBS"), QStringLiteral("OBS")));
    // Already there: nothing is run again.
    EXPECT_TRUE(db.VerCampoDB(t, QStringLiteral("OBS"), true, QStringLiteral("int")));

    // A column the database refuses (no nulls, no default, rows present)
    // is not added, and nobody is told.
    EXPECT_TRUE(db.VerCampoDB(t, QStringLiteral("KM"), true, QStringLiteral("int"), false));
    // The refused column is not added even though VerCampoDB returned true, and no dialog is
    // shown.
    EXPECT_FALSE(db.ExisteCampoDB(t, QStringLiteral("KM")));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Every EsquemaDB test runs once embedded and once through ODBC, with the road's name as the
// instance suffix.
INSTANTIATE_TEST_SUITE_P(Vias, EsquemaDB, ::testing::Values(Via::Embebida, Via::ODBC),
                         [](const auto& i) { return i.param == Via::Embebida ? "Embebida" : "ODBC"; });

} // namespace
