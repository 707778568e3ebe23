#include "db/Sinonimos.h"

#include <gtest/gtest.h>

using namespace sinonimos;

namespace {

struct Caso {
    const char* entrada;
    const char* salida;
};

QString usuario(const QString& sql, bool confidencialidad = false, const QString& programa = "LX_TRANSP",
                const ExencionesSinonimos& ex = {}) {
    return SS_TSinonimos(sql, false, confidencialidad, programa, ex);
}

}  // namespace

TEST(Sinonimos, AdministradorSoloPierdeLasMarcas) {
    EXPECT_EQ(SS_TSinonimos("SELECT * FROM @Admin_MA_CUENTAS c JOIN MA_CUENTAS d ON x JOIN @ADMIN_V_TA_CAJAS k ON y",
                            true, true, "LX_TRANSP", {}),
              "SELECT * FROM MA_CUENTAS c JOIN MA_CUENTAS d ON x JOIN V_TA_CAJAS k ON y");
}

TEST(Sinonimos, UsuarioRestringido) {
    const Caso casos[] = {
        {"SELECT * FROM MA_CUENTAS WHERE A = 1", "SELECT * FROM SS_MA_CUENTAS WHERE A = 1"},
        {"select * from ma_cuentas where a = 1", "select * from SS_MA_CUENTAS where a = 1"},
        // The five forms, and the report-field form of the accounts.
        {"SELECT MA_CUENTAS.A,MA_CUENTAS.B, (MA_CUENTAS.C) FROM (MA_CUENTAS X) WHERE {MA_CUENTAS.D}",
         "SELECT SS_MA_CUENTAS.A,SS_MA_CUENTAS.B, (SS_MA_CUENTAS.C) FROM (SS_MA_CUENTAS X) WHERE {SS_MA_CUENTAS.D}"},
        // Not replaced: at the very end, after a line break, after a comma without ".".
        {"SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {"SELECT * FROM\nMA_CUENTAS WHERE A = 1", "SELECT * FROM\nMA_CUENTAS WHERE A = 1"},
        {"SELECT * FROM T,MA_CUENTAS WHERE A = 1", "SELECT * FROM T,MA_CUENTAS WHERE A = 1"},
        // The marker pins the real table.
        {"SELECT * FROM @Admin_V_TA_CAJAS WHERE X IN (SELECT C FROM V_TA_CAJAS )",
         "SELECT * FROM V_TA_CAJAS WHERE X IN (SELECT C FROM SS_V_TA_CAJAS )"},
        {"SELECT * FROM @admin_MA_CUENTAS WHERE A = 1", "SELECT * FROM MA_CUENTAS WHERE A = 1"},
        // The cost-centre diary is not caught by the diary's forms; its synonym is spelt apart.
        {"SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE A IN (SELECT B FROM AC_CUENTASDIARIO )",
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE A IN (SELECT B FROM SS_AC_CUENTASDIARIO )"},
        {"SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F", "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F"},
    };
    for (const auto& c : casos) EXPECT_EQ(usuario(c.entrada), QString(c.salida)) << c.entrada;
}

TEST(Sinonimos, AsientosSegunConfidencialidad) {
    const QString s = "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON A.X = C.X JOIN @Admin_V_TA_CAJAS K ON 1=1";
    EXPECT_EQ(usuario(s, false), "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON A.X = C.X JOIN V_TA_CAJAS K ON 1=1");
    EXPECT_EQ(usuario(s, true),
              "SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS C ON A.X = C.X JOIN V_TA_CAJAS K ON 1=1");

    const QString todas = "SELECT * FROM MA_CUENTAS , V_TA_DEPOSITO , MV_ASIENTOS , V_TA_FAMILIAS , V_TA_CAJAS , "
                          "AC_CUENTASDIARIO , AC_CUENTASDIARIO_CCOSTO WHERE 1=1";
    EXPECT_EQ(usuario(todas, true),
              "SELECT * FROM SS_MA_CUENTAS , SS_V_TA_DEPOSITO , SS_MV_ASIENTOS , SS_V_TA_FAMILIAS , SS_V_TA_CAJAS , "
              "SS_AC_CUENTASDIARIO , SS_AC_CUENTAS_DIARIO_CCOSTO WHERE 1=1");
    // Without the accounting entries table the setting does not matter.
    EXPECT_EQ(usuario("SELECT * FROM V_TA_CAJAS WHERE 1=1", false), "SELECT * FROM SS_V_TA_CAJAS WHERE 1=1");
}

TEST(Sinonimos, ProgramasExentos) {
    const auto ex = ExencionesSinonimos::desdeTextos(" stock.exe; OTRO ,, ", "Ventas");
    EXPECT_EQ(ex.deposito, QStringList({"stock.exe", "OTRO"}));
    EXPECT_EQ(ex.familias, QStringList({"Ventas"}));
    EXPECT_TRUE(ExencionesSinonimos::desdeTextos(" ", "").deposito.isEmpty());

    const QString s = "SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F";
    EXPECT_EQ(usuario(s, false, "C:\\Suite\\STOCK.EXE", ex), "SELECT * FROM V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F");
    EXPECT_EQ(usuario(s, false, "/opt/suite/otro", ex), "SELECT * FROM V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F");
    EXPECT_EQ(usuario(s, false, "VENTAS.exe", ex), "SELECT * FROM SS_V_TA_DEPOSITO D, V_TA_FAMILIAS F");
    EXPECT_EQ(usuario(s, false, "LX_TRANSP", ex), "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F");
    EXPECT_EQ(usuario(s, false, "", ex), "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F");
}

TEST(Sinonimos, LosTextosEntreApostrofesQuedanComoSeEscribieron) {
    // The same for an administrator and for a restricted user.
    const Caso casos[] = {
        {"UPDATE @Admin_T SET D = 'Clave @Admin_01 de acceso', O = N'Ver @admin_x' WHERE C = '@ADMIN_'",
         "UPDATE T SET D = 'Clave @Admin_01 de acceso', O = N'Ver @admin_x' WHERE C = '@ADMIN_'"},
        // Apostrophes doubled inside a text do not end it.
        {"SELECT * FROM @Admin_MA_CUENTAS WHERE D = 'O''Brien @Admin_ y MA_CUENTAS ' AND X = 1",
         "SELECT * FROM MA_CUENTAS WHERE D = 'O''Brien @Admin_ y MA_CUENTAS ' AND X = 1"},
        // Names in brackets are names: the marker before or inside them goes.
        {"SELECT [Clave] FROM @Admin_[MA CUENTAS] JOIN [@Admin_V_TA_CAJAS] K ON [Clave] = '[@Admin_x]'",
         "SELECT [Clave] FROM [MA CUENTAS] JOIN [V_TA_CAJAS] K ON [Clave] = '[@Admin_x]'"},
        // A text left open runs to the end and is kept.
        {"SELECT * FROM @Admin_T WHERE D = 'sin fin @Admin_", "SELECT * FROM T WHERE D = 'sin fin @Admin_"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(sinMarcas(c.entrada), QString(c.salida)) << c.entrada;
        EXPECT_EQ(SS_TSinonimos(c.entrada, true, true, "LX_TRANSP", {}), QString(c.salida)) << c.entrada;
        EXPECT_EQ(usuario(c.entrada, true), QString(c.salida)) << c.entrada;
    }
    // The synonyms are not written into texts either.
    EXPECT_EQ(usuario("SELECT * FROM MA_CUENTAS WHERE D = ' MA_CUENTAS.X (V_TA_CAJAS ' OR E = ' {MA_CUENTAS.D}'"),
              "SELECT * FROM SS_MA_CUENTAS WHERE D = ' MA_CUENTAS.X (V_TA_CAJAS ' OR E = ' {MA_CUENTAS.D}'");
    // A table named only inside a text does not make the statement one of
    // the accounting entries.
    EXPECT_EQ(usuario("SELECT * FROM V_TA_CAJAS WHERE D = 'MV_ASIENTOS'", false),
              "SELECT * FROM SS_V_TA_CAJAS WHERE D = 'MV_ASIENTOS'");
}
