// Connection strings read, ODBC connection strings written, the choice of
// backend and ODBC diagnostics turned into SQL Server's errors.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/BackendODBC.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// One connection string and the five fields leeCadenaConexion must give for it; an empty expected
// text means that field stays empty.
struct CasoCadena {
    const char* cadena;
    const char* proveedor;
    const char* servidor;
    const char* base;
    const char* usuario;
    const char* password;
};

// The cases show that keys match in any case, with blanks around "=" and around values. Data
// Source fills the server when Initial Catalog names the database, and fills the database
// otherwise. In braces a doubled "}" reads as one "}", double quotes keep a ";" inside the value,
// and a part without "=" is skipped.
TEST(LeeCadenaConexion, LeeLasFormasDelPrograma) {
    const CasoCadena casos[] = {
        {"PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ADMIN;Pwd=secreto;", "SQLOLEDB", "SRV1", "GESTION",
         "ADMIN", "secreto"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u1;Password=p1;", "OraOLEDB.Oracle.1", "", "ORCL", "u1",
         "p1"},
        {"PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =C:\\Datos\\base.mdb;User Id=admin;Password=;",
         "Microsoft.Jet.OLEDB.4.0", "", "C:\\Datos\\base.mdb", "admin", ""},
        {"Provider=SQLOLEDB;Data Source=SRV2\\OMRAVEL;Initial Catalog=G2;User ID=sa;PASSWORD=x", "SQLOLEDB",
         "SRV2\\OMRAVEL", "G2", "sa", "x"},
        {"  server = sqlite ; DATABASE= demo.db ; uid=demo;", "", "sqlite", "demo.db", "demo", ""},
        {"Server=x;Pwd={a;b}}c};Database=\"d;e\";basura sin igual;", "", "x", "d;e", "", "a;b}c"},
    };
    for (const CasoCadena& c : casos) {
        const ParametrosConexion p = leeCadenaConexion(QString::fromUtf8(c.cadena));
        EXPECT_EQ(p.proveedor.toStdString(), c.proveedor) << c.cadena;
        EXPECT_EQ(p.servidor.toStdString(), c.servidor) << c.cadena;
        EXPECT_EQ(p.baseDatos.toStdString(), c.base) << c.cadena;
        EXPECT_EQ(p.usuario.toStdString(), c.usuario) << c.cadena;
        EXPECT_EQ(p.password.toStdString(), c.password) << c.cadena;
    }
    // Connect Timeout becomes a number. Keys outside the five known fields are kept in otros under
    // their upper-cased name.
    const ParametrosConexion p =
        leeCadenaConexion(QStringLiteral("Server=a;Connect Timeout=30;Application Name=LX;Driver=SQLite3"));
    EXPECT_EQ(p.timeoutConexion, 30);
    EXPECT_EQ(p.otros.value(QStringLiteral("APPLICATION NAME")).toStdString(), "LX");
    EXPECT_EQ(p.otros.value(QStringLiteral("DRIVER")).toStdString(), "SQLite3");
}

// The server name is compared without case and without surrounding blanks, so " SQLite " still
// gives the SQLite backend. Any other name, the empty one included, gives the ODBC backend.
TEST(CreaBackend, SQLiteParaElServidorSQLITEYODBCParaLosDemas) {
    ParametrosConexion p;
    for (const char* s : {"SQLITE", "sqlite", " SQLite "}) {
        p.servidor = QString::fromLatin1(s);
        EXPECT_NE(dynamic_cast<BackendSQLite*>(creaBackend(p).get()), nullptr) << s;
    }
    for (const char* s : {"SRV1", "#ORCL", ""}) {
        p.servidor = QString::fromLatin1(s);
        EXPECT_NE(dynamic_cast<BackendODBC*>(creaBackend(p).get()), nullptr) << s;
    }
}

// The program's settings go to a private folder for these tests.
class CadenaODBC : public ::testing::Test {
protected:
    // QSettings is pointed at the temporary folder so the driver values written below never reach
    // the user's settings. The ODBC group is removed before and after each test so no test sees
    // another's values.
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.path());
        QSettings().remove(QStringLiteral("ODBC"));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("ODBC")); }
    QTemporaryDir carpeta;
};

// Every value goes in braces with each "}" doubled. So the password "x;DRIVER=otro}" stays one PWD
// value and cannot add a second DRIVER key. With no settings the SQL Server driver is FreeTDS and
// the dialect is SQLSERVER.
TEST_F(CadenaODBC, LosValoresVanEntreLlavesYElDriverSaleDeLosAjustes) {
    ParametrosConexion p = leeCadenaConexion(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV1;Database =GESTION;UId=ADMIN;Pwd={x;DRIVER=otro}}};"));
    QString dialecto;
    EXPECT_EQ(BackendODBC::cadenaODBC(p, &dialecto).toStdString(),
              "DRIVER={FreeTDS};SERVER={SRV1};DATABASE={GESTION};UID={ADMIN};PWD={x;DRIVER=otro}}};");
    EXPECT_EQ(dialecto.toStdString(), "SQLSERVER");

    // The settings replace the driver name and add their attributes after DATABASE. An empty
    // password leaves PWD out altogether.
    QSettings().setValue(QStringLiteral("ODBC/DriverSQLServer"), QStringLiteral("ODBC Driver 18 for SQL Server"));
    QSettings().setValue(QStringLiteral("ODBC/AtributosSQLServer"), QStringLiteral("TrustServerCertificate=yes"));
    p.password.clear();
    EXPECT_EQ(BackendODBC::cadenaODBC(p).toStdString(),
              "DRIVER={ODBC Driver 18 for SQL Server};SERVER={SRV1};DATABASE={GESTION};"
              "TrustServerCertificate=yes;UID={ADMIN};");

    // An Oracle provider gives the Oracle driver, DBQ for the database and the ORACLE dialect.
    p = leeCadenaConexion(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;"));
    EXPECT_EQ(BackendODBC::cadenaODBC(p, &dialecto).toStdString(), "DRIVER={Oracle};DBQ={ORCL};UID={u};PWD={p};");
    EXPECT_EQ(dialecto.toStdString(), "ORACLE");
}

TEST_F(CadenaODBC, ElDriverDeSQLiteRechazaUnValorConPuntoYComa) {
    EntornoPrueba entorno;
    QString dialecto;
    ParametrosConexion p = leeCadenaConexion(QStringLiteral("Driver=SQLite3 Pruebas;Database=/tmp/a.db"));
    const QString c = BackendODBC::cadenaODBC(p, &dialecto);
    EXPECT_EQ(dialecto.toStdString(), "SQLITE");
    // For the SQLite driver the database goes without braces and is followed by NoCreat=1.
    EXPECT_TRUE(c.startsWith(QStringLiteral("DRIVER={SQLite3 Pruebas};DATABASE=/tmp/a.db;NoCreat=1;")))
        << c.toStdString();
    // Without braces a ";" in the path would add a key such as LoadExt, so such a value is refused
    // with ErrorBackend.
    p.baseDatos = QStringLiteral("/tmp/a.db;LoadExt=/tmp/malo.so");
    EXPECT_THROW(BackendODBC::cadenaODBC(p), ErrorBackend);
}

// traduceErrorODBC turns SQLSTATE, native code and dialect into an Err number and SQL Server's
// native number. For example, HY000 with SQLite's native 19 becomes ViolacionIntegridad with 2627,
// and Oracle's 22001 becomes the generic ErrorProveedor with 8152.
TEST(ErroresODBC, ElDiagnosticoSeTraduceALosNumerosDeSQLServer) {
    struct Caso {
        const char* estado;
        long nativo;
        const char* mensaje;
        const char* dialecto;
        long numero;
        long nativoEsperado;
    };
    const Caso casos[] = {
        {"08S01", 0, "Communication link failure", "SQLSERVER", Err::SinConexion, 0},
        {"23000", 2627, "Violation of PRIMARY KEY constraint", "SQLSERVER", Err::ViolacionIntegridad, 2627},
        {"23000", 547, "The INSERT statement conflicted with the FOREIGN KEY constraint", "SQLSERVER",
         Err::ViolacionIntegridad, 547},
        {"23000", 0, "duplicate key value", "ORACLE", Err::ViolacionIntegridad, 2627},
        {"42S02", 208, "Invalid object name 'X'.", "SQLSERVER", Err::TablaInexistente, 208},
        {"42S02", 0, "table not found", "ACCESS", Err::TablaInexistente, 208},
        {"22001", 0, "String data, right truncation", "ORACLE", Err::ErrorProveedor, 8152},
        {"HYT00", 0, "Timeout expired", "SQLSERVER", Err::TiempoAgotado, 0},
        {"HY000", 19, "UNIQUE constraint failed: T.a", "SQLITE", Err::ViolacionIntegridad, 2627},
        {"HY000", 1, "no such table: T", "SQLITE", Err::TablaInexistente, 208},
    };
    for (const Caso& c : casos) {
        const ErrorProveedor e = traduceErrorODBC(QLatin1String(c.estado), c.nativo, QString::fromUtf8(c.mensaje),
                                                  QLatin1String(c.dialecto), QStringLiteral("prueba"));
        EXPECT_EQ(e.Number, c.numero) << c.estado << " " << c.mensaje;
        EXPECT_EQ(e.NativeError, c.nativoEsperado) << c.estado << " " << c.mensaje;
    }
}

TEST(ErroresODBC, UnaConexionFallidaNoMuestraLaContrasenia) {
    EntornoPrueba entorno;
    // This call points ODBCSYSINI and ODBCINI at the private folder, so the unknown driver is
    // looked up there and not in the system's files.
    driverSQLiteODBC();  // private ODBC files
    Connection cnn;
    try {
        cnn.Open(QStringLiteral("Provider=MSDASQL;Driver=Driver Que No Existe;Server=x;Database=y;UID=u;"
                                "PWD=clave-secreta-123;"));
        FAIL();
    } catch (const ErrorAdo& e) {
        // A failed open reports FalloGeneral. Neither the exception's description nor any entry in
        // errors() may contain the password from the string.
        EXPECT_EQ(e.Number, Err::FalloGeneral);
        EXPECT_FALSE(e.Description.contains(QStringLiteral("clave-secreta-123")));
        ASSERT_GE(cnn.errors().Count(), 1);
        for (int i = 0; i < cnn.errors().Count(); ++i)
            EXPECT_FALSE(cnn.errors().Item(i).Description.contains(QStringLiteral("clave-secreta-123")));
    }
}

} // namespace
