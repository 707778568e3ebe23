// What the program creates in its folder is the user's alone: the folder
// itself (and the levels above it that it makes), the database files, the
// query catalog, the column-width file, the registered connections and the
// database class's error log.
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsultas.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "session/RegistroConexiones.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ArchivosPrivados : public PruebaConEntorno {
protected:
    ArchivosPrivados() {
        reiniciaBasesDatos();
        reiniciaConsulta();
    }
    ~ArchivosPrivados() override {
        reiniciaConsulta();
        reiniciaBasesDatos();
    }

private:
    MascaraUsual mascara_;
};

TEST_F(ArchivosPrivados, LoQueElProgramaCreaEnSuCarpetaEsSoloDelUsuario) {
    const QString arriba = entorno.dir.path() + QStringLiteral("/datos");
    const QString carpeta = arriba + QStringLiteral("/LX_TRANSP/");
    Rutas::estableceCarpetaPrograma(carpeta);
    ASSERT_EQ(Rutas::carpetaPrograma(), carpeta);

    ado::creaBaseDatos(carpeta + QStringLiteral("demo.db"), true);
    ado::creaBaseEstadisticas(carpeta + QLatin1String(ado::kArchivoEstadisticas));
    gConsulta().gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.kvx");
    CreaMascaraConsultas();
    // A copy left by an earlier run, readable by everyone, is not reused.
    {
        QFile vieja(carpeta + QStringLiteral("CONSULTASLEN.AUX"));
        ASSERT_TRUE(vieja.open(QIODevice::WriteOnly));
        vieja.write("viejo");
    }
    anchos::GrabaAnchos(QStringLiteral("MA_CHOFERES"), QStringLiteral("1000|2000|"));
    RegistraConexion(QStringLiteral("Demo"), QStringLiteral("demo.db"), QStringLiteral("demo"),
                     QStringLiteral("clave"), QStringLiteral("SQLITE"));
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    gBaseDatos().TratamientoErrores(ErrorSistema(5, QStringLiteral("Prueba")), 18, QStringLiteral("Prueba"));

    const struct {
        QString ruta;
        int modo;
    } esperados[] = {
        {arriba, 0700},
        {carpeta, 0700},
        {carpeta + QStringLiteral("demo.db"), 0600},
        {carpeta + QStringLiteral("KV_ESTADISTICAS.db"), 0600},
        {carpeta + QStringLiteral("consultas.kvx"), 0600},
        {carpeta + QStringLiteral("CONSULTASLEN.KVX"), 0600},
        {carpeta + QStringLiteral("BASES.TXT"), 0600},
        {carpeta + QStringLiteral("KVERR.LOG"), 0600},
    };
    for (const auto& e : esperados) EXPECT_EQ(modoArchivo(e.ruta), e.modo) << e.ruta.toStdString();
}

} // namespace
