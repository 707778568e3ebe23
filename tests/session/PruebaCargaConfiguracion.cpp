/*
 * Checks that LeeConfiguracion turns TA_CONFIGURACION rows into session globals. Each parameter
 * case empties the table and inserts its own rows. It then reads the configuration and compares
 * the table name, decimals, confidentiality, colours and the two flags, expecting no dialog. The
 * cases pin down how keys match regardless of case and how blanks, non-numeric colours and the
 * per-program decimals setting are treated. A last test reads with the connection closed.
 */
#include "BaseSesion.h"

#include "session/CargaConfiguracion.h"

namespace {

// One row set and the globals it should give. Keys are stored in the case shown, to prove the
// lookup ignores case.
struct CasoCarga {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> filas;   // key as stored, value
    const char* decimales;
    bool confidencialidad;
    std::int32_t fondo;
    std::int32_t letra;
    bool maderera;
    bool fechaDia;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nombre; }

// The background every case expects when CFONDO is absent, 0, not a number, or beyond 32 bits.
constexpr std::int32_t kCian = 0xFFFF00;

class CargaConfiguracion : public BaseSesion, public ::testing::WithParamInterface<CasoCarga> {
protected:
    void SetUp() override {
        BaseSesion::SetUp();
        conectaPrincipal();
        // Clears the table so only the case's own rows are read.
        ejecuta(gBaseDatos(), QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    }
    void fila(const QString& clave, const QString& valor) {
        QString v = valor;
        // Doubles apostrophes so any value forms a valid SQL literal.
        v.replace("'", "''");
        ejecuta(gBaseDatos(), QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                                  .arg(clave, v));
    }
};

TEST_P(CargaConfiguracion, ValoresDeSesion) {
    const CasoCarga& c = GetParam();
    for (const auto& [clave, valor] : c.filas) fila(QString::fromUtf8(clave), QString::fromUtf8(valor));
    LeeConfiguracion(entorno.carpeta());
    // The read sets the table name in lower case, whatever name it had before.
    EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
    // Decimals stay as stored text, blanks included. An empty table gives one blank.
    EXPECT_EQ(gCantidadDecimales, QString::fromUtf8(c.decimales));
    EXPECT_EQ(gConfidencialidad, c.confidencialidad);
    EXPECT_EQ(gColorFondo, c.fondo);
    EXPECT_EQ(gColorLetra, c.letra);
    EXPECT_EQ(gMaderera, c.maderera);
    EXPECT_EQ(gUtilizarFechaDia, c.fechaDia);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// " SI" and "SI " both give false, so flags need an exact word. MADERERA is false only for "no" in
// any case or for blanks: "NO " and "X" give true. A CLETRA of "12.5" becomes 12, and a CFONDO of
// "rojo" or "0" becomes kCian. PROGRAMAS_VENTAS is matched against LX_TRANSP ignoring case. Its
// Merkal decimals replace CANTIDADDECIMALES only when they are above 0, so 2 wins over 4, but 0
// keeps 4. "ventas,pos" doesn't name the program.
INSTANTIATE_TEST_SUITE_P(
    Casos, CargaConfiguracion,
    ::testing::Values(
        CasoCarga{"TablaVacia", {}, " ", false, kCian, 0, false, false},
        CasoCarga{"ClavesEnOtrasMayusculas",
                  {{"CantidadDecimales", "3"}, {"ss_confidencialidad", "si"}, {"cfondo", "255"},
                   {"CLetra", "16777215"}, {"Maderera", "SI"}, {"utilizarFechaDia", "Si"}},
                  "3", true, 255, 16777215, true, true},
        CasoCarga{"BlancosAlrededor",
                  {{"SS_CONFIDENCIALIDAD", " SI"}, {"UTILIZARFECHADIA", "SI "}, {"MADERERA", "NO "},
                   {"CFONDO", "0"}, {"CANTIDADDECIMALES", " 2 "}},
                  " 2 ", false, kCian, 0, true, false},
        CasoCarga{"MadereraNo", {{"MADERERA", "no"}}, " ", false, kCian, 0, false, false},
        CasoCarga{"MadereraEnBlanco", {{"MADERERA", "   "}}, " ", false, kCian, 0, false, false},
        CasoCarga{"MadereraOtraLetra", {{"MADERERA", "X"}}, " ", false, kCian, 0, true, false},
        CasoCarga{"ColorQueNoEsNumero", {{"CFONDO", "rojo"}, {"CLETRA", "12.5"}}, " ", false, kCian, 12, false,
                  false},
        // Beyond 32 bits the colour step is passed over: the start value stays.
        CasoCarga{"ColorFueraDeRango", {{"CFONDO", "99999999999"}}, " ", false, kCian, 0, false, false},
        // The sales-type programs take the other decimals when above 0 (the
        // tests run under the program's name, LX_TRANSP).
        CasoCarga{"ProgramaDeVentas",
                  {{"PROGRAMAS_VENTAS", "ventas; lx_transp"}, {"CANTIDADDECIMALES", "4"},
                   {"CantidadDecimalesMerkal", "2"}},
                  "2", false, kCian, 0, false, false},
        CasoCarga{"ProgramaDeVentasConCero",
                  {{"PROGRAMAS_VENTAS", "LX_TRANSP"}, {"CANTIDADDECIMALES", "4"},
                   {"CANTIDADDECIMALESMERKAL", "0"}},
                  "4", false, kCian, 0, false, false},
        CasoCarga{"OtroPrograma",
                  {{"PROGRAMAS_VENTAS", "ventas,pos"}, {"CANTIDADDECIMALES", "4"}, {"CANTIDADDECIMALESMERKAL", "2"}},
                  "4", false, kCian, 0, false, false}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(CargaConfiguracion, SinConexionQuedanLosValoresDeArranque) {
    // With the flag cleared, the start value 0xFFFFFF must still be replaced by kCian.
    gBaseDatos().gOpenFlag = false;
    gColorFondo = 0xFFFFFF;
    LeeConfiguracion(entorno.carpeta());
    // Every read gives "": flags False, colours 0 and then cyan.
    EXPECT_EQ(gCantidadDecimales, "");
    EXPECT_EQ(gColorFondo, kCian);
    EXPECT_FALSE(gMaderera);
}

} // namespace
