// The drivers list shipped with the program, against the suite's schema
// and demo data, printed as the drivers window asks for it.

#include "common/Entorno.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaLxTranspes : public PruebaConEntorno {};

// Prints LX_TRANSPES to a PDF the way the drivers window calls it: one empty sort field, a
// selection on code and surname ranges, connection text, and four company formulas for this print
// on top of the run's parametros.
TEST_F(PruebaLxTranspes, ListadoDeChoferesDelPrograma) {
    auto origen = origenDemo();
    Rutas::estableceCarpetaInstalada(carpetaFuentes() + QStringLiteral("/data"));

    MotorReportes motor;
    motor.EstableceOrigenDatos(origen);
    const QString ruta = entorno.archivo(QStringLiteral("choferes.pdf"));
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
    // A run formula, kept for every print of the run; the company texts passed to ImprimeReporte
    // apply to this print only.
    motor.EstableceFormulas({QStringLiteral("parametros= 'Chofer:1 - 7'"), {}, {}, {}, {}}, 5);
    motor.ImprimeReporte(QStringLiteral("LX_TRANSPES"), {QString()},
                         QStringLiteral(" {ma_choferes.codigo} >= '   1' AND  {ma_choferes.codigo} <= '   7' AND "
                                        " {ma_choferes.apellido} >='A' and  {ma_choferes.apellido} <= 'Z'"),
                         QStringLiteral("DSN=x; UID=y; PWD=z"), QStringLiteral("NombreEmpresa = 'Transportes del Sur'"),
                         QStringLiteral("Telefono = '291 455 0000'"), QStringLiteral("Direccion = 'Alem 123  '"),
                         QStringLiteral("Localidad = 'Bahía Blanca'"));
    Rutas::estableceCarpetaInstalada({});

    const DocumentoReporte* doc = motor.UltimoDocumento();
    ASSERT_NE(doc, nullptr);
    // Six rows printed; the file took them page by page, the table keeps the last.
    ASSERT_EQ(doc->primeraFila + int(doc->filas.size()), 6);
    // fila takes the absolute row number, so fila(5) is the sixth driver even after earlier rows
    // left the table.
    ASSERT_NE(doc->fila(5), nullptr);
    EXPECT_EQ(doc->fila(5)->value(1), QStringLiteral("O'Brien"));
    EXPECT_EQ(doc->fila(5)->value(3), QStringLiteral("NOP678"));
    // Texts from both kinds of formula, from the data and from the date and page fields must all
    // be in the file.
    const QString texto = textoPdf(ruta);
    for (const char* t : {"Transportes del Sur", "Bahía Blanca", "Listado de Choferes", "Chofer:1 - 7", "Fernández",
                          "NOP678", "Cantidad de choferes:", "Página 1 de 1", "14/12/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

} // namespace
