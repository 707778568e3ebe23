// Report definition files: reading, errors with their line, checks against
// the database, and how a report name finds its file.

#include "common/Entorno.h"
#include "platform/Rutas.h"
#include "reportes/Definicion.h"
#include "reportes/MotorErrores.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

// Fixture on PruebaConEntorno, whose `entorno` supplies the folder where each test writes its
// definition files and images. Its helpers turn a definition text into its error message and write
// a small PNG.
class PruebaDefinicion : public PruebaConEntorno {
protected:
    // Parses the text as if it came from PRUEBA.rpt and returns the description of the
    // ErrorSistema it throws. If parsing succeeds it returns "<sin error>", which contains none of
    // the expected messages, so the caller's check fails and prints it.
    QString error(const QString& texto) {
        try {
            leeDefinicion(texto, QStringLiteral("PRUEBA.rpt"));
        } catch (const ErrorSistema& e) {
            // A non-fatal check, so the description is still returned even when the error number
            // is wrong.
            EXPECT_EQ(e.Number, NumeroErrorReporte::DefinicionInvalida);
            return e.Description;
        }
        return QStringLiteral("<sin error>");
    }

    // Encodes a 4x4 red PNG in memory and stores it under `nombre` exactly as given, so tests can
    // refer to it with a different case.
    void escribeImagen(const QString& nombre) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        // The buffer writes into `png`; it has to be open for writing before `save` can fill it.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        entorno.escribe(nombre, png);
    }
};

// One definition that uses every keyword and element kind, plus the subreport file it refers to,
// read back field by field.
TEST_F(PruebaDefinicion, LeeTodoLoQueDeclara) {
    // Written as Logo.PNG but named "logo.png" in the IMAGEN line; element 0 of the page header
    // then carries image data (see the check on imagen).
    escribeImagen(QStringLiteral("Logo.PNG"));
    // The file behind `SUBREPORTE 200 autos`; its TABLA is what `sub.subreporte->tabla` reports.
    entorno.escribe(QStringLiteral("autos.rpt"),
                    "TABLA ma_vehiculos\n"
                    "BANDA Detalle alto=10\n"
                    "CAMPO 0 0 60 10 {ma_vehiculos.patente}\n");
    // Doubled quotes inside quoted text stand for one quote. The group header and footer spell the
    // field with different case yet form one group. `nombreempresa` in lowercase refers to the
    // declared NombreEmpresa formula.
    entorno.escribe(QStringLiteral("CHOFERES.rpt"),
                    "# Listado de choferes\n"
                    "REPORTE \"Listado de \"\"Choferes\"\"\"\n"
                    "PAGINA A4 APAISADA\n"
                    "MARGENES 10 20 30 40\n"
                    "FUENTE \"DejaVu Serif\" 8\n"
                    "FORMATO NUMERO \"#,##0.00\"\n"
                    "FORMATO FECHA \"dd/MM/yyyy\"\n"
                    "TABLA ma_choferes\n"
                    "UNION ma_vehiculos {ma_vehiculos.patente} = {ma_choferes.Vehiculo}\n"
                    "COLUMNA {ma_choferes.nombre} {ma_choferes.localidad}\n"
                    "FORMULA parametros ''\n"
                    "FORMULA NombreEmpresa 'Sin nombre'\n"
                    "ORDEN +{ma_choferes.apellido} -{ma_choferes.codigo}\n"
                    "\n"
                    "BANDA EncabezadoPagina alto=40\n"
                    "  IMAGEN 0 0 30 30 \"logo.png\"\n"
                    "  FORMULA 40 0 300 14 nombreempresa negrita tamano=12\n"
                    "  ESPECIAL 600 0 150 12 PaginaDeTotal alinea=derecha\n"
                    "  LINEA 0 38 760 38 grosor=1 color=#336699\n"
                    "BANDA EncabezadoGrupo {ma_choferes.localidad} alto=14\n"
                    "  CAMPO 0 0 200 14 {ma_choferes.localidad} cursiva\n"
                    "BANDA Detalle alto=12\n"
                    "  CAJA 0 0 760 12 grosor=0 relleno=#EEEEEE\n"
                    "  CAMPO 0 0 40 12 {ma_choferes.codigo} titulo=\"Código\"\n"
                    "  CAMPO 50 0 80 12 {ma_choferes.sueldo} formato=\"$ #,##0.00\" alinea=derecha\n"
                    "  SUBREPORTE 200 autos {ma_choferes.Vehiculo} {ma_vehiculos.patente}\n"
                    "BANDA PieGrupo {MA_CHOFERES.LOCALIDAD}\n"
                    "  ESPECIAL 0 0 100 12 CantidadRegistros\n");
    // The lowercase name reaches the file written as CHOFERES.rpt, and `nombre` comes back in that
    // on-disk spelling, without the extension.
    const auto def = cargaDefinicion(Rutas::archivoPrograma(QStringLiteral("choferes.rpt")));
    EXPECT_EQ(def->nombre, QStringLiteral("CHOFERES"));
    EXPECT_EQ(def->titulo, QStringLiteral("Listado de \"Choferes\""));
    // A4 APAISADA in points: the portrait 595 x 842 with its sides swapped, giving 842 x 595.
    EXPECT_EQ(def->tamanoPagina, QSizeF(842, 595));
    EXPECT_TRUE(def->apaisado);
    EXPECT_EQ(def->margenes, QMarginsF(10, 20, 30, 40));
    EXPECT_EQ(def->fuente.familia, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(def->formatoNumero, QStringLiteral("#,##0.00"));
    EXPECT_EQ(def->formatoFecha, QStringLiteral("dd/MM/yyyy"));
    // The main TABLA comes first, then each UNION table.
    EXPECT_EQ(def->tablas(), (QStringList{QStringLiteral("ma_choferes"), QStringLiteral("ma_vehiculos")}));
    ASSERT_EQ(def->uniones.size(), 1u);
    // A UNION line with no further word gives a join that is not inner. The `con` side of the pair
    // is the main-table field, with its column kept as written ("Vehiculo").
    EXPECT_FALSE(def->uniones[0].interna);
    EXPECT_EQ(def->uniones[0].pares.at(0).con.columna, QStringLiteral("Vehiculo"));
    ASSERT_EQ(def->formulas.size(), 2u);
    EXPECT_EQ(def->formulas[1].valor, QStringLiteral("Sin nombre"));
    ASSERT_EQ(def->orden.size(), 2u);
    EXPECT_TRUE(def->orden[1].descendente);
    ASSERT_EQ(def->grupos().size(), 1u);
    // The group column takes the header's lowercase spelling, not the footer's uppercase one.
    EXPECT_EQ(def->grupos()[0].columna, QStringLiteral("localidad"));

    // Bands are kept in declaration order: page header, group header, Detalle, group footer. That
    // is why Detalle is index 2 below.
    ASSERT_EQ(def->bandas.size(), 4u);
    const BandaDef& pagina = def->bandas[0];
    EXPECT_EQ(pagina.tipo, TipoBanda::EncabezadoPagina);
    EXPECT_EQ(pagina.alto, 40);
    ASSERT_EQ(pagina.elementos.size(), 4u);
    EXPECT_FALSE(pagina.elementos[0].imagen.isEmpty());
    EXPECT_EQ(pagina.elementos[1].texto, QStringLiteral("NombreEmpresa"));   // the declared spelling
    EXPECT_TRUE(pagina.elementos[1].fuente.negrita);
    EXPECT_EQ(pagina.elementos[1].fuente.tamano, 12);
    // The element inherits the report's FUENTE family, while `negrita` and `tamano=12` override
    // only their own properties.
    EXPECT_EQ(pagina.elementos[1].fuente.familia, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(pagina.elementos[2].especial, Especial::PaginaDeTotal);
    // `alinea=derecha` gives right alignment together with vertical centering.
    EXPECT_EQ(pagina.elementos[2].alineacion, int(Qt::AlignRight | Qt::AlignVCenter));
    // LINEA's four numbers are two end points, not x, y, width and height. The rect therefore runs
    // from (0,38) to (760,38) and has zero height.
    EXPECT_EQ(pagina.elementos[3].rect, QRectF(QPointF(0, 38), QPointF(760, 38)));
    EXPECT_EQ(pagina.elementos[3].color, 0x336699u);

    const BandaDef& detalle = def->bandas[2];
    ASSERT_EQ(detalle.elementos.size(), 4u);
    EXPECT_TRUE(detalle.elementos[0].relleno);
    // `#RRGGBB` is read as the integer 0xRRGGBB, so #EEEEEE becomes 0xEEEEEE.
    EXPECT_EQ(detalle.elementos[0].colorRelleno, 0xEEEEEEu);
    EXPECT_EQ(detalle.elementos[1].titulo, QStringLiteral("Código"));
    EXPECT_EQ(detalle.elementos[2].formato, QStringLiteral("$ #,##0.00"));
    const ElementoDef& sub = detalle.elementos[3];
    ASSERT_TRUE(sub.subreporte);
    EXPECT_EQ(sub.subreporte->tabla, QStringLiteral("ma_vehiculos"));
    ASSERT_EQ(sub.vinculos.size(), 1u);
    // In `SUBREPORTE 200 autos {ma_choferes.Vehiculo} {ma_vehiculos.patente}`, 200 is the x
    // position. The first field links the parent report and the second links the subreport.
    EXPECT_EQ(sub.vinculos[0].delSubreporte.columna, QStringLiteral("patente"));
    EXPECT_EQ(sub.vinculos[0].delReporte.columna, QStringLiteral("Vehiculo"));
    EXPECT_EQ(sub.rect.x(), 200);
    EXPECT_EQ(def->bandas[3].tipo, TipoBanda::PieGrupo);
}

TEST_F(PruebaDefinicion, DefinicionMalEscritaDiceLaLinea) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"TABLA t\nBANDA Detalle alto=12\nCAMPO 0 0 10\n", "línea 3: se esperaba un número (alto)"},
        {"BANDA Detalle\n", "falta la línea TABLA"},
        {"TABLA t\nTABLAS u\n", "línea 2: palabra clave desconocida \"TABLAS\""},
        {"TABLA t\nREPORTE \"sin cierre\n", "línea 2: falta la comilla que cierra el texto abierto en la columna 9"},
        {"TABLA t\nBANDA Cuerpo\n", "línea 2: banda desconocida \"Cuerpo\""},
        {"TABLA t\nBANDA Detalle\nCAMPO 0 0 1 1 {u.c}\n", "línea 3: el campo {u.c} es de una tabla que el reporte no lee"},
        {"TABLA t\nBANDA Detalle\nCAMPO 0 0 1 1 {t.c\n", "línea 3: falta la llave"},
        {"TABLA t\nBANDA Detalle\nCAMPO 0 0 1 1 {c}\n", "línea 3: el campo {c} debe escribirse {tabla.columna}"},
        {"TABLA t\nBANDA Detalle\nFORMULA 0 0 1 1 x\n", "línea 3: la fórmula x no está declarada"},
        {"TABLA t\nBANDA Detalle\nTEXTO 0 0 1 1 \"a\" grande\n", "línea 3: opción desconocida \"grande\""},
        {"TABLA t\nBANDA Detalle\nTEXTO 0 0 1 1 \"a\" color=rojo\n", "línea 3: color mal escrito \"rojo\""},
        {"TABLA t\nBANDA Detalle\nESPECIAL 0 0 1 1 Hoy\n", "línea 3: campo especial desconocido \"Hoy\""},
        {"TABLA t\nBANDA Detalle alto=-3\n", "línea 2: el alto de la banda no puede ser negativo"},
        {"TABLA t\nBANDA Detalle alto=nan\n", "línea 2: se esperaba un número (alto de la banda)"},
        {"TABLA t\nPAGINA 1e30 100\n", "línea 2: se esperaba un número (ancho de la página)"},
        {"TABLA t\n\n\nBANDA EncabezadoGrupo {t.c}\n", "línea 4: el grupo {t.c} necesita su EncabezadoGrupo y su PieGrupo"},
        {"TABLA t\nTABLA u\n", "línea 2: el reporte ya tiene su TABLA principal"},
        {"TABLA t]; DROP\n", "línea 1: nombre de tabla no válido"},
        {"TABLA t\nUNION u {t.c} = {u.c}\n", "línea 2: el primer campo de UNION debe ser de la tabla u"},
        {"TABLA t\nUNION u {u.c} = {t.c} Y\n", "línea 2: se esperaba otro par"},
        {"TABLA t\nUNION u {u.c} = {t.c} {t.d} = {u.d}\n", "línea 2: el primer campo de UNION debe ser de la tabla u"},
        {"TABLA t\nFORMULA \"a = b\" ''\n", "línea 2: nombre de fórmula no válido"},
        {"TABLA t\nFORMULA \"  \"\n", "línea 2: nombre de fórmula no válido"},
        {"TABLA t\nPAGINA A3\n", "línea 2: tamaño de página desconocido \"A3\""},
        {"TABLA t\nFORMULA a ''\nFORMULA A ''\n", "línea 3: la fórmula A está declarada dos veces"},
        {"TABLA t\nBANDA Detalle\nIMAGEN 0 0 1 1 \"no.png\"\n", "línea 3: no se encontró la imagen no.png"},
        {"TABLA t\nBANDA Detalle\nSUBREPORTE 0 noexiste\n", "línea 3: no se encontró el subreporte noexiste"},
        {"TABLA t\nBANDA EncabezadoPagina\nSUBREPORTE 0 otro\n", "línea 3: un subreporte no puede ir en el encabezado"},
        {"TABLA t\r\nBANDA Detalle\r\nTEXTO 0 0 1 1\r\n", "línea 3: se esperaba el texto"},
    };
    // The streamed second call to `error` runs only when the check fails, to show the message
    // actually produced.
    for (const auto& c : casos)
        EXPECT_TRUE(error(QString::fromUtf8(c.texto)).contains(QString::fromUtf8(c.esperado)))
            << c.texto << "\n -> " << error(QString::fromUtf8(c.texto)).toStdString();
}

TEST_F(PruebaDefinicion, ArchivoQueNoEsUnaDefinicion) {
    // The length is given explicitly because the bytes contain a NUL, where a plain C string would
    // end.
    entorno.escribe(QStringLiteral("binario.rpt"), QByteArray("RPT\0\x01\x02\xff\xfe", 8));
    try {
        cargaDefinicion(entorno.archivo(QStringLiteral("binario.rpt")));
        // Reached only if loading did not throw.
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("línea 1: no es una definición de reporte")))
            << e.Description.toStdString();
    }
    try {
        cargaDefinicion(entorno.archivo(QStringLiteral("falta.rpt")));
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ArchivoNoEncontrado);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("falta.rpt")));
    }
}

// hoja.rpt names itself as a subreport. When it is loaded as raiz's subreport, its own SUBREPORTE
// line is rejected, and the message is prefixed with that file's name and line.
TEST_F(PruebaDefinicion, UnSubreporteNoTieneSubreportes) {
    entorno.escribe(QStringLiteral("hoja.rpt"), "TABLA t\nBANDA Detalle\nSUBREPORTE 0 hoja\n");
    entorno.escribe(QStringLiteral("raiz.rpt"), "TABLA t\nBANDA Detalle\nSUBREPORTE 0 hoja\n");
    try {
        cargaDefinicion(entorno.archivo(QStringLiteral("raiz.rpt")));
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("hoja.rpt, línea 3: un subreporte no puede tener subreportes")))
            << e.Description.toStdString();
    }
}

// Checks a parsed definition against the tables of an SQLite source. Table and column names match
// regardless of case, as the first case shows (MA_CHOFERES, CODIGO, Vehiculo against vehiculo). A
// missing column is reported with its line, and a missing table is reported with no line.
// Subreports are checked too.
TEST_F(PruebaDefinicion, ColumnaQueLaBaseNoTieneFallaAlCargar) {
    OrigenSqlite origen;
    origen.ejecuta(QStringLiteral("CREATE TABLE ma_choferes (codigo TEXT, apellido TEXT, vehiculo TEXT);"
                                  "CREATE TABLE ma_vehiculos (patente TEXT, marca TEXT);"));
    entorno.escribe(QStringLiteral("sub.rpt"), "TABLA ma_vehiculos\nBANDA Detalle\nCAMPO 0 0 1 1 {ma_vehiculos.modelo}\n");
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"TABLA MA_CHOFERES\nBANDA Detalle\nCAMPO 0 0 1 1 {ma_choferes.CODIGO}\nCAMPO 0 0 1 1 {Ma_Choferes.Vehiculo}\n", ""},
        {"TABLA ma_choferes\nBANDA Detalle\nCAMPO 0 0 1 1 {ma_choferes.codigo}\nCAMPO 0 0 1 1 {ma_choferes.legajo}\n",
         "línea 4: la columna {ma_choferes.legajo} no existe"},
        {"TABLA ma_choferes\nORDEN -{ma_choferes.fecha}\n", "línea 2: la columna {ma_choferes.fecha} no existe"},
        {"TABLA ma_choferes\nUNION ma_vehiculos {ma_vehiculos.chapa} = {ma_choferes.vehiculo}\n",
         "línea 2: la columna {ma_vehiculos.chapa} no existe"},
        {"TABLA choferes\n", "la tabla choferes no existe"},
        {"TABLA ma_choferes\nBANDA Detalle\nSUBREPORTE 0 sub\n", "sub.rpt, línea 3: la columna {ma_vehiculos.modelo} no existe"},
    };
    for (const auto& c : casos) {
        // Reading must succeed for every case; only the validation below is expected to fail. The
        // path puts r.rpt in the folder, so `SUBREPORTE 0 sub` resolves to sub.rpt beside it.
        const auto def = leeDefinicion(QString::fromUtf8(c.texto), entorno.archivo(QStringLiteral("r.rpt")));
        const QString esperado = QString::fromUtf8(c.esperado);
        try {
            validaDefinicion(*def, origen);
            // An empty expectation means the definition has to pass validation.
            EXPECT_TRUE(esperado.isEmpty()) << c.texto;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroErrorReporte::CampoDesconocido);
            EXPECT_FALSE(esperado.isEmpty()) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(esperado)) << e.Description.toStdString();
        }
    }
}

// Name lookup ignores case and surrounding spaces, accepts backslashes, and adds .rpt when the
// extension is missing. It returns the path in its on-disk spelling. A blank name, a bare
// extension, or a file it cannot find gives an empty string.
TEST_F(PruebaDefinicion, ElNombreEncuentraSuArchivo) {
    entorno.escribe(QStringLiteral("LX_TRANSPES.RPT"), "TABLA t\n");
    entorno.escribe(QStringLiteral("Formularios/FC-A.rpt"), "TABLA t\n");
    entorno.escribe(QStringLiteral("otra/RP_X.rpt"), "TABLA t\n");
    // Results are built by appending to this, so the folder path ends with a separator.
    const QString carpeta = entorno.carpeta();
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("LX_TRANSPES")), carpeta + QStringLiteral("LX_TRANSPES.RPT"));
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral(" lx_transpes.Rpt ")), carpeta + QStringLiteral("LX_TRANSPES.RPT"));
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("formularios\\fc-a.RPT")), carpeta + QStringLiteral("Formularios/FC-A.rpt"));
    EXPECT_EQ(buscaArchivoReporte(carpeta + QStringLiteral("FORMULARIOS/FC-A.RPT")), carpeta + QStringLiteral("Formularios/FC-A.rpt"));
    // The application folder first, then the program folder.
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("rp_x"), carpeta + QStringLiteral("OTRA\\")), carpeta + QStringLiteral("otra/RP_X.rpt"));
    // A report missing from the given application folder is still found in the program folder.
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("LX_TRANSPES"), carpeta + QStringLiteral("otra")), carpeta + QStringLiteral("LX_TRANSPES.RPT"));
    // Without an application folder, a file in the subfolder `otra` is not found by its bare name.
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("rp_x")), QString());
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral("  ")), QString());
    EXPECT_EQ(buscaArchivoReporte(QStringLiteral(".rpt")), QString());
}

} // namespace
