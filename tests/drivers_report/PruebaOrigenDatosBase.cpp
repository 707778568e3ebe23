// The report engine's data source over the session's database.

#include "drivers_report/BaseVentana.h"
#include "drivers_report/OrigenDatosBase.h"
#include "db/ado/FuncionesSQLite.h"
#include "platform/Error.h"
#include "reportes/OrigenDatos.h"

#include <QDateTime>
#include <algorithm>

namespace {

class OrigenDatos : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        const QString archivo = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivo, true);
        DB_Dll& b = abreBasePrincipal(archivo);
        ASSERT_TRUE(b.gOpenFlag);
    }
    void TearDown() override { reiniciaBasesDatos(); }
    OrigenDatosBase origen;
};

TEST_F(OrigenDatos, ColumnasYFilasDeLaBase) {
    const std::vector<QString> columnas = origen.columnasDe(QStringLiteral("MA_CHOFERES"));
    for (const char* c : {"codigo", "apellido", "nombre", "Vehiculo", "FechaIngreso"})
        EXPECT_NE(std::find(columnas.begin(), columnas.end(), QLatin1String(c)), columnas.end()) << c;
    EXPECT_TRUE(origen.columnasDe(QStringLiteral("NO_EXISTE")).empty());

    // The engine's own form of a query: names in brackets.
    const reportes::TablaDatos t = origen.consulta(QStringLiteral(
        "SELECT [ma_choferes].[codigo], [ma_choferes].[apellido], [ma_choferes].[FechaIngreso], [ma_choferes].[telefono] "
        "FROM [ma_choferes] WHERE [ma_choferes].[codigo] IN ('   7', '  12') ORDER BY [ma_choferes].[codigo]"));
    EXPECT_EQ(t.columnas, (QStringList{QStringLiteral("codigo"), QStringLiteral("apellido"),
                                       QStringLiteral("FechaIngreso"), QStringLiteral("telefono")}));
    ASSERT_EQ(t.filas.size(), 2u);
    EXPECT_EQ(t.filas[0][0].toString(), QStringLiteral("   7"));
    EXPECT_EQ(t.filas[0][1].toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(t.filas[0][2].metaType().id(), QMetaType::QDateTime);   // dates as date values
    EXPECT_EQ(t.filas[0][2].toDateTime().date(), QDate(2021, 2, 1));
    EXPECT_TRUE(t.filas[1][3].isNull());                               // Null as a null value
}

TEST_F(OrigenDatos, FallasComoErroresDelSistema) {
    try {
        origen.consulta(QStringLiteral("SELECT [x].[y] FROM [NO_EXISTE]"));
        FAIL();
    } catch (const ErrorSistema& e) {
        EXPECT_NE(e.Number, 0);
        EXPECT_FALSE(e.Description.isEmpty());
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    gBaseDatos().gCnn().Close();
    gBaseDatos().gOpenFlag = false;
    EXPECT_TRUE(origen.columnasDe(QStringLiteral("MA_CHOFERES")).empty());
    EXPECT_THROW(origen.consulta(QStringLiteral("SELECT [codigo] FROM [ma_choferes]")), ErrorSistema);
}

// The report sorts, groups and selects texts as the database's collation
// orders them: one folding for both.
TEST(ColacionComun, ElReporteComparaLosTextosComoLaBase) {
    const char* const textos[] = {"", "a", "A", "á", "Á", "ab", "Ab  ", "b", "n", "ñ", "Ñandú", "nandu", "o", "ó",
                                  "O'Brien", "obrien", "ß", "ss", "z", "Ω", "ω", "1", "10", "9", " a", "a b"};
    const auto signo = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const char* a : textos)
        for (const char* b : textos) {
            const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
            const int base = signo(ado::comparaTextos(x, y));
            EXPECT_EQ(signo(reportes::comparaTextos(x, y)), base) << a << " / " << b;
            EXPECT_EQ(signo(reportes::comparaTextosUtf8(a, qsizetype(qstrlen(a)), b, qsizetype(qstrlen(b)))), base)
                << a << " / " << b;
        }
}

} // namespace
