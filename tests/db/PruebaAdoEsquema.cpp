// Database files built from the schema folders, and how a connection finds them.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/Esquema.h"
#include "platform/Error.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ado;

namespace {

class Esquema : public PruebaConEntorno {};

// The second argument decides the content: with true both tables get rows, with false they exist
// but stay empty, as the counts below check for each file.
TEST_F(Esquema, CreaLaBaseConOSinDatosDeDemostracionYNuncaSobrescribe) {
    const QString demo = entorno.archivo(QStringLiteral("demo.db"));
    const QString vacia = entorno.archivo(QStringLiteral("vacia.db"));
    creaBaseDatos(demo, true);
    creaBaseDatos(vacia, false);
    Connection cnn;
    cnn.Open(cadenaSQLite(demo));
    EXPECT_GT(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM ma_choferes")).toInt(), 0);
    EXPECT_GT(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")).toInt(), 0);
    // Codes in their stored form: 4 wide, digits right-aligned (never first).
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM ma_choferes WHERE length(codigo) <> 4 "
                                          "OR codigo GLOB '[0-9]*'"))
                  .toInt(),
              0);
    cnn.Close();
    cnn.Open(cadenaSQLite(vacia));
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM ma_choferes")).toInt(), 0);
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")).toInt(), 0);
    cnn.Close();

    // The demo file's bytes are kept before the second creation so the test can prove that the
    // refused call left the file untouched.
    QFile f(demo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    try {
        // Creating over an existing file must throw ErrorSistema with Number 58 instead of
        // writing; reaching the next line means it did not throw.
        creaBaseDatos(demo, true);
        FAIL();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 58);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

TEST_F(Esquema, UnArchivoDeEsquemaQueFallaNoDejaBaseANombraElArchivo) {
    // The schema folder of an installation, with a broken file after a good one.
    entorno.escribe(QStringLiteral("instalada/db/schema/010_a.sql"), "CREATE TABLE A (x VARCHAR(4) COLLATE SQLSERVER);");
    // This statement is not valid SQL, so creation fails after 010_a.sql has already run; the
    // error must name this file, and no database file may be left behind.
    entorno.escribe(QStringLiteral("instalada/db/schema/020_b.sql"), "CREATE TABLA B (;");
    // With the installed folder set, carpetaEsquema returns its db/ subfolder, which the next line
    // checks.
    Rutas::estableceCarpetaInstalada(entorno.archivo(QStringLiteral("instalada/")));
    EXPECT_EQ(carpetaEsquema().toStdString(), entorno.archivo(QStringLiteral("instalada/db/")).toStdString());
    const QString archivo = entorno.archivo(QStringLiteral("rota.db"));
    try {
        creaBaseDatos(archivo, false);
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("020_b.sql"))) << e.Description.toStdString();
    }
    // The installed folder is cleared before the last check, so the schema folder no longer points
    // at the broken files.
    Rutas::estableceCarpetaInstalada({});
    EXPECT_FALSE(QFile::exists(archivo));
}

TEST_F(Esquema, LaBaseDeEstadisticasSeEncuentraJuntoALaPrincipal) {
    // The main database in a folder of its own, given with its path; the
    // statistics database beside it is found by its bare name.
    const QString carpeta = entorno.dir.path() + QStringLiteral("/datos/");
    QDir().mkpath(carpeta);
    creaBaseDatos(carpeta + QStringLiteral("Gestion.db"), false);
    creaBaseEstadisticas(carpeta + QLatin1String(kArchivoEstadisticas));
    Connection principal, estadisticas;
    principal.Open(cadenaSQLite(carpeta + QStringLiteral("GESTION.DB")));  // the name in any case
    // This open comes after the main one, and the bare name is found in the main database's
    // folder, not the test's working folder.
    estadisticas.Open(cadenaSQLite(QStringLiteral("KV_ESTADISTICAS")));
    estadisticas.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES "
                                        "('TIMEOUT', '0', 'BaseDeDatos')"));
    // The row was inserted with CLAVE 'TIMEOUT' and is found with 'TimeOut', so the key compares
    // without regard to case.
    EXPECT_EQ(valorDe(estadisticas, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"))
                  .toString()
                  .toStdString(),
              "0");
    // A name found nowhere is not created.
    Connection falta;
    EXPECT_THROW(falta.Open(cadenaSQLite(QStringLiteral("NO_ESTA"))), ErrorAdo);
    EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("NO_ESTA"))));
}

TEST_F(Esquema, LosAnchosSeControlanTambienEnTablasNuevas) {
    Connection cnn;
    cnn.Open(cadenaSQLite(creaBasePrueba(entorno, false)));
    // The column is added with SQL Server syntax, including the dbo. prefix and the named default,
    // and is limited to 5 characters.
    cnn.Execute(QStringLiteral("ALTER TABLE dbo.ma_choferes ADD OBS varchar(5) Null  CONSTRAINT DF_MA_CHOFERES_OBS "
                               "DEFAULT ('')"));
    cnn.Execute(QStringLiteral("INSERT INTO ma_choferes (codigo, OBS) VALUES ('   1', 'abc')"));
    // Six characters into varchar(5) are refused, and the connection's first error then carries
    // native code 8152.
    EXPECT_THROW(cnn.Execute(QStringLiteral("UPDATE ma_choferes SET OBS = 'abcdef'")), ErrorAdo);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 8152);
    // The new column compares as the others.
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT COUNT(*) FROM ma_choferes WHERE OBS = 'ABC  '")).toInt(), 1);
    // A CHAR(2) column in a table created after the schema was built is width-checked as well, so
    // three characters throw.
    cnn.Execute(QStringLiteral("CREATE TABLE NUEVA (c CHAR(2))"));
    EXPECT_THROW(cnn.Execute(QStringLiteral("INSERT INTO NUEVA VALUES ('abc')")), ErrorAdo);
}

} // namespace
