#include "BaseSesion.h"

#include "session/CargaConfiguracion.h"
#include "session/ControlAcceso.h"

#include "platform/Rutas.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct CasoAcceso {
    const char* nombre;
    const char* usuario;       // user of the connection
    const char* formulario;    // argument of RegistraAcceso
    std::vector<std::pair<const char*, const char*>> ajustes;   // settings rows
    const char* programa;      // running program's name
    const char* esperado;      // "Maquina|Usuario|Formulario|Tarea|NombreUsuario"; nullptr: no row
};

void PrintTo(const CasoAcceso& c, std::ostream* os) { *os << c.nombre; }

class ControlAcceso : public BaseSesion, public ::testing::WithParamInterface<CasoAcceso> {
protected:
    void SetUp() override {
        BaseSesion::SetUp();
        entorno.reloj.momento = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 59));
        conectaPrincipal();
        gTablaConfiguracion = QStringLiteral("ta_configuracion");
        ejecuta(gBaseDatos(), "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('o''brien', '0405'), ('jefe', '0001')");
    }
    void TearDown() override {
        Rutas::estableceNombrePrograma(QStringLiteral("LX_TRANSP"));
        BaseSesion::TearDown();
    }
    // Every row of the access log, without its id.
    QStringList registros() {
        QStringList r;
        ado::Recordset rs;
        rs.Open("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM Control_Acceso ORDER BY id",
                gBaseDatos().gCnn());
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
            r << campos.join('|');
        }
        return r;
    }
};

TEST_P(ControlAcceso, RegistroDelIngreso) {
    const CasoAcceso& c = GetParam();
    for (const auto& [clave, valor] : c.ajustes)
        ejecuta(gBaseDatos(), QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                                  .arg(clave, valor));
    Rutas::estableceNombrePrograma(QString::fromUtf8(c.programa));
    gBaseDatos().gUsuario = QString::fromUtf8(c.usuario);
    gUsuarioLogeado = QStringLiteral("antes");

    RegistraAcceso(QString::fromUtf8(c.formulario));

    EXPECT_EQ(gUsuarioLogeado, gBaseDatos().gUsuario);
    const QStringList filas = registros();
    if (!c.esperado) {
        EXPECT_TRUE(filas.isEmpty());
        return;
    }
    ASSERT_EQ(filas.size(), 1);
    QStringList partes = QString::fromUtf8(c.esperado).split('|');
    partes.insert(4, QStringLiteral("04/03/26 07:05"));
    EXPECT_EQ(filas.first(), partes.join('|'));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ControlAcceso,
    ::testing::Values(
        CasoAcceso{"TareaDelMenu", "demo", "", {}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP|REPORTE DE CHOFERES|demo"},
        CasoAcceso{"SinTarea", "operario", "", {}, "LX_TRANSP", "PUESTO1|OPERARIO|LX_TRANSP||operario"},
        CasoAcceso{"ProgramaDado", "demo", "zq500mk", {}, "LX_TRANSP", "PUESTO1|DEMO|ZQ500MK|MENU PRINCIPAL|demo"},
        CasoAcceso{"ProgramaPrincipalSinTarea", "operario", "", {}, "ZQ500MK",
                   "PUESTO1|OPERARIO|ZQ500MK|MENU PRINCIPAL|operario"},
        CasoAcceso{"Superusuario", "JEFE", "", {{"ACCESO_SUPERUSUARIO", "jefe"}}, "LX_TRANSP",
                   "PUESTO1|JEFE|LX_TRANSP|LX_TRANSP|JEFE"},
        CasoAcceso{"Alias", "demo", "lx_transp2", {{"ACCESO_ALIAS", "OTRO=X; LX_TRANSP2 = LX_TRANSP"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP|REPORTE DE CHOFERES|demo"},
        CasoAcceso{"AliasSeAplicaUnaVez", "demo", "A", {{"ACCESO_ALIAS", "A=B;B=LX_TRANSP"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|B||demo"},
        CasoAcceso{"ProgramaSinTarea", "demo", "", {{"ACCESO_SIN_TAREA", "ventas, lx_transp"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP||demo"},
        CasoAcceso{"ProgramaDeRespaldo", "demo", "Respaldo", {{"ACCESO_RESPALDO", "RESPALDO"}}, "LX_TRANSP", nullptr},
        CasoAcceso{"UsuarioConApostrofe", "o'brien", "", {}, "LX_TRANSP",
                   "PUESTO1|OBRIEN|LX_TRANSP|REPORTE DE CHOFERES|obrien"}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(ControlAcceso, UsuarioConElNombreDeLaBaseRegistraElPrograma) {
    gBaseDatos().gDBName = QStringLiteral("EMPRESA");   // the connection stays on the demo file
    gBaseDatos().gUsuario = QStringLiteral("empresa");
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 3, 3), "LX_TRANSP");
}

TEST_F(ControlAcceso, UnProgramaRenombradoSeRegistraConSuNombre) {
    // Nobody names the program: the executable's own name counts, whatever
    // the application calls itself.
    Rutas::estableceNombrePrograma({});
    const QString propio = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ASSERT_NE(propio.toUpper(), QStringLiteral("LX_TRANSP"));
    ASSERT_EQ(QCoreApplication::applicationName(), QStringLiteral("LX_TRANSP"));
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 2, 2), propio.toUpper());
    EXPECT_EQ(NombreProgramaActual(), propio);
}

TEST_F(ControlAcceso, ElGuionBajoDelNombreNoEsUnComodin) {
    ejecuta(gBaseDatos(), "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('0999', 'LXXTRANSP.EXE', 'Otro')");
    ejecuta(gBaseDatos(), "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('pepe', '0999')");
    gBaseDatos().gUsuario = QStringLiteral("pepe");
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 3, 3), QString());
}

TEST_F(ControlAcceso, InsercionRechazadaSeInformaYSeRevierte) {
    RegistraAcceso(QString(60, 'X'));   // longer than the column
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(valor(gBaseDatos(), "SELECT COUNT(*) FROM AUX_ERR").toInt(), 1);
    EXPECT_EQ(gUsuarioLogeado, "demo");
}

} // namespace
