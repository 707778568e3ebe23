// Queries the SQLite backend keeps prepared: run again by their text, they
// read the data and the schema as they are now, and fail as a fresh one.

#include "db/BaseAdo.h"
#include "db/ado/Ado.h"
#include "db/ado/BackendSQLite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

ErrorProveedor fallo(BackendSQLite& b, const QString& sql) { return rechazoDe(b, sql); }

QStringList columnasDe(const Resultado& r) {
    QStringList n;
    for (const auto& c : r.columnas) n << c.Name;
    return n;
}

} // namespace

TEST(PreparadasSQLite, LaMismaConsultaLeeLosDatosYElEsquemaDeAhora) {
    QTemporaryDir carpeta;
    ParametrosConexion p;
    p.baseDatos = carpeta.filePath(QStringLiteral("p.db"));
    BackendSQLite b(true);
    b.abre(p);
    b.ejecuta(QStringLiteral("CREATE TABLE TA_CONFIGURACION (CLAVE VARCHAR(40), VALOR VARCHAR(40))"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION VALUES ('ROBAIVAPROFORMA', 'NO')"), 30);
    const QString consulta =
        QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'RobaIvaProforma'");

    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(1).toString(), QStringLiteral("NO"));
    // A change made meanwhile, inside a transaction and after it.
    b.iniciaTransaccion(30);
    b.ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI'"), 30);
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(1).toString(), QStringLiteral("SI"));
    b.revierteTransaccion();
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(1).toString(), QStringLiteral("NO"));
    // A change by another connection to the file.
    {
        BackendSQLite otra;
        otra.abre(p);
        otra.ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'si'"), 30);
    }
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(1).toString(), QStringLiteral("si"));

    // A column added: "*" brings it.
    b.ejecuta(QStringLiteral("ALTER TABLE TA_CONFIGURACION ADD VALORAUX VARCHAR(10)"), 30);
    const Resultado r = b.ejecuta(consulta, 30);
    EXPECT_EQ(columnasDe(r), (QStringList{"CLAVE", "VALOR", "VALORAUX"}));
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_TRUE(r.filas[0][2].isNull());

    // The table gone: the same refusal a freshly prepared query gets; back
    // again, the query runs.
    b.ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"), 30);
    const ErrorProveedor guardada = fallo(b, consulta);
    BackendSQLite nueva;
    nueva.abre(p);
    const ErrorProveedor fresca = fallo(nueva, consulta);
    EXPECT_EQ(guardada.Number, fresca.Number);
    EXPECT_EQ(guardada.NativeError, fresca.NativeError);
    EXPECT_EQ(guardada.Description, fresca.Description);
    EXPECT_NE(fresca.Number, 0);
    b.ejecuta(QStringLiteral("CREATE TABLE TA_CONFIGURACION (CLAVE VARCHAR(40), VALOR VARCHAR(40))"), 30);
    EXPECT_TRUE(b.ejecuta(consulta, 30).filas.empty());
    b.cierra();
}

// The adaptation of a query run again is the one the columns give now: "+"
// between two columns adds numbers and joins texts.
TEST(PreparadasSQLite, LaAdaptacionGuardadaSigueALasColumnas) {
    QTemporaryDir carpeta;
    ParametrosConexion p;
    p.baseDatos = carpeta.filePath(QStringLiteral("a.db"));
    BackendSQLite b(true);
    b.abre(p);
    const QString consulta = QStringLiteral("SELECT a + b AS s FROM dbo.T");
    b.ejecuta(QStringLiteral("CREATE TABLE T (a INT, b INT)"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO T VALUES (1, 2)"), 30);
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(0).toString(), QStringLiteral("3"));
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(0).toString(), QStringLiteral("3"));
    b.ejecuta(QStringLiteral("DROP TABLE T"), 30);
    b.ejecuta(QStringLiteral("CREATE TABLE T (a VARCHAR(5), b VARCHAR(5))"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO T VALUES ('1', '2')"), 30);
    EXPECT_EQ(b.ejecuta(consulta, 30).filas.at(0).at(0).toString(), QStringLiteral("12"));
    // A second statement is refused each time, never served from before.
    EXPECT_THROW(b.ejecuta(consulta + QStringLiteral("; DELETE FROM T"), 30), ErrorBackend);
    EXPECT_THROW(b.ejecuta(consulta + QStringLiteral("; DELETE FROM T"), 30), ErrorBackend);
    EXPECT_EQ(b.ejecuta(QStringLiteral("SELECT COUNT(*) FROM T"), 30).filas.at(0).at(0).toLongLong(), 1);
    b.cierra();
}
