// Laying a report out on pages: bands, page breaks, groups, special
// fields, the detail table, formats and sub-reports.

#include "common/Entorno.h"
#include "common/LimiteArchivos.h"
#include "platform/Fechas.h"
#include "platform/Rutas.h"
#include "reportes/MotorErrores.h"
#include "reportes/Render.h"
#include "reportes/RenderDatos.h"
#include "reportes/RenderFormato.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

// Texts of a page in order, as "band:text" (lines and boxes left out).
QStringList textos(const DocumentoReporte& doc, size_t pagina) {
    QStringList r;
    for (const ElementoPagina& e : doc.paginas.at(pagina).elementos)
        if (e.tipo == ElementoPagina::Tipo::Texto) r << e.banda + QLatin1Char(':') + e.texto;
    return r;
}

const ElementoPagina* busca(const DocumentoReporte& doc, size_t pagina, const QString& texto,
                            const QString& banda = {}) {
    for (const ElementoPagina& e : doc.paginas.at(pagina).elementos)
        if (e.texto == texto && (banda.isEmpty() || e.banda == banda)) return &e;
    return nullptr;
}

class PruebaRender : public PruebaConEntorno {
protected:
    void SetUp() override {
        origen.ejecuta(QStringLiteral(
            "CREATE TABLE ma_choferes (codigo CHAR(4), apellido VARCHAR(30), localidad VARCHAR(20), vehiculo VARCHAR(7),"
            "  sueldo NUMERIC(12,2), alta DATETIME);"
            "INSERT INTO ma_choferes VALUES ('0001', 'Acosta', 'Rosario', 'AAA111', 1234.5, '2024-03-01 00:00:00');"
            "INSERT INTO ma_choferes VALUES ('0002', 'Benitez', 'Cordoba', 'BBB222', 100, NULL);"
            "INSERT INTO ma_choferes VALUES ('0003', 'Castro', 'Rosario', NULL, -5.25, NULL);"
            "INSERT INTO ma_choferes VALUES ('0004', 'Diaz', 'cordoba  ', 'aaa111', 0, NULL);"
            "INSERT INTO ma_choferes VALUES ('0005', 'Escobar', 'Rosario', 'CCC333', 2000000, NULL);"
            "INSERT INTO ma_choferes VALUES ('0006', 'Funes', 'Salta', NULL, 1, NULL);"
            "INSERT INTO ma_choferes VALUES ('0007', 'Gomez', 'Salta', NULL, 2, NULL);"
            "INSERT INTO ma_choferes VALUES ('0008', 'Herrera', 'Salta', NULL, 3, NULL);"
            "CREATE TABLE ma_vehiculos (patente VARCHAR(7), marca VARCHAR(20));"
            "INSERT INTO ma_vehiculos VALUES ('AAA111', 'Ford');"
            "INSERT INTO ma_vehiculos VALUES ('aaa111 ', 'Fiat');"
            "INSERT INTO ma_vehiculos VALUES ('CCC333', 'Renault');"
            "INSERT INTO ma_vehiculos VALUES ('ZZZ999', 'Otra');"));
    }

    DocumentoReporte genera(const QByteArray& definicion, const QString& seleccion = {}, const QStringList& formulas = {}) {
        entorno.escribe(QStringLiteral("prueba.rpt"), definicion);
        PedidoReporte p;
        p.reporte = QStringLiteral("PRUEBA");
        p.seleccion = seleccion;
        p.formulas = formulas;
        return generaReporte(p, origen);
    }

    OrigenSqlite origen;
};

// 200 x 200 points, margins 10: page header 10-30, headings 30-40, the
// page footer from 170; six detail rows of 20 fit on a page.
const QByteArray kListado =
    "REPORTE \"Listado\"\n"
    "PAGINA 200 200\n"
    "MARGENES 10 10 10 10\n"
    "TABLA ma_choferes\n"
    "FORMULA parametros ''\n"
    "ORDEN +{ma_choferes.codigo}\n"
    "BANDA EncabezadoPagina alto=20\n"
    "  TEXTO 0 0 80 20 \"Choferes\"\n"
    "  FORMULA 80 0 70 20 parametros\n"
    "  CAMPO 150 0 30 20 {ma_choferes.codigo}\n"
    "BANDA Titulos alto=10\n"
    "  TEXTO 0 0 40 10 \"Código\"\n"
    "  LINEA 0 10 180 10\n"
    "BANDA Detalle alto=20\n"
    "  CAMPO 0 0 40 20 {ma_choferes.codigo} titulo=\"Código\"\n"
    "  CAMPO 40 0 80 20 {ma_choferes.apellido} titulo=\"Apellido\"\n"
    "BANDA PiePagina alto=20\n"
    "  ESPECIAL 0 0 150 20 PaginaDeTotal\n"
    "  CAMPO 150 0 30 20 {ma_choferes.codigo}\n"
    "BANDA PieReporte alto=20\n"
    "  ESPECIAL 0 0 30 20 CantidadRegistros\n"
    "  ESPECIAL 30 0 60 20 FechaImpresion\n"
    "  ESPECIAL 90 0 60 20 HoraImpresion\n";

TEST_F(PruebaRender, DosPaginasConSuEncabezadoYSuPie) {
    const DocumentoReporte doc = genera(kListado, {}, {QStringLiteral("parametros= 'Chofer:1 - 8'")});
    ASSERT_EQ(doc.paginas.size(), 2u);
    EXPECT_EQ(doc.nombre, QStringLiteral("prueba"));
    EXPECT_EQ(doc.titulo, QStringLiteral("Listado"));
    EXPECT_EQ(doc.tamanoPagina, QSizeF(200, 200));
    EXPECT_EQ(doc.formulas.value(QStringLiteral("parametros")), QStringLiteral("Chofer:1 - 8"));

    EXPECT_EQ(textos(doc, 0), (QStringList{
        "EncabezadoPagina:Choferes", "EncabezadoPagina:Chofer:1 - 8", "EncabezadoPagina:0001", "Titulos:Código",
        "Detalle:0001", "Detalle:Acosta", "Detalle:0002", "Detalle:Benitez", "Detalle:0003", "Detalle:Castro",
        "Detalle:0004", "Detalle:Diaz", "Detalle:0005", "Detalle:Escobar", "Detalle:0006", "Detalle:Funes",
        "PiePagina:Página 1 de 2", "PiePagina:0006"}));
    EXPECT_EQ(textos(doc, 1), (QStringList{
        "EncabezadoPagina:Choferes", "EncabezadoPagina:Chofer:1 - 8", "EncabezadoPagina:0007", "Titulos:Código",
        "Detalle:0007", "Detalle:Gomez", "Detalle:0008", "Detalle:Herrera",
        "PieReporte:8", "PieReporte:14/12/26", "PieReporte:10:30", "PiePagina:Página 2 de 2",
        "PiePagina:0008"}));

    // Positions: margins, bands one below the other, the page footer at the bottom.
    EXPECT_EQ(busca(doc, 0, QStringLiteral("Choferes"))->rect, QRectF(10, 10, 80, 20));
    EXPECT_EQ(busca(doc, 0, QStringLiteral("0001"), QStringLiteral("Detalle"))->rect, QRectF(10, 40, 40, 20));
    EXPECT_EQ(busca(doc, 0, QStringLiteral("Funes"))->rect, QRectF(50, 140, 80, 20));
    EXPECT_EQ(busca(doc, 1, QStringLiteral("0007"), QStringLiteral("Detalle"))->rect.top(), 40);
    EXPECT_EQ(busca(doc, 1, QStringLiteral("8"))->rect.top(), 80);
    EXPECT_EQ(busca(doc, 1, QStringLiteral("Página 2 de 2"))->rect, QRectF(10, 170, 150, 20));

    // The detail rows as a table, each element pointing at its cell.
    EXPECT_EQ(doc.columnas, (QStringList{"Código", "Apellido"}));
    ASSERT_EQ(doc.filas.size(), 8u);
    EXPECT_EQ(doc.filas[7], (QStringList{"0008", "Herrera"}));
    const ElementoPagina* gomez = busca(doc, 1, QStringLiteral("Gomez"));
    EXPECT_EQ(gomez->fila, 6);
    EXPECT_EQ(gomez->columna, 1);
    EXPECT_EQ(busca(doc, 1, QStringLiteral("Choferes"))->fila, -1);
}

TEST_F(PruebaRender, SinFilasHayUnaPaginaConSusBandas) {
    const DocumentoReporte doc = genera(kListado, QStringLiteral("{ma_choferes.codigo} = 'nada'"));
    ASSERT_EQ(doc.paginas.size(), 1u);
    EXPECT_EQ(textos(doc, 0), (QStringList{"EncabezadoPagina:Choferes", "EncabezadoPagina:", "EncabezadoPagina:",
                                           "Titulos:Código", "PieReporte:0", "PieReporte:14/12/26", "PieReporte:10:30",
                                           "PiePagina:Página 1 de 1", "PiePagina:"}));
    EXPECT_TRUE(doc.filas.empty());
    EXPECT_EQ(doc.columnas.size(), 2);
}

TEST_F(PruebaRender, GruposEncabezadoDeReporteYFormatos) {
    const DocumentoReporte doc = genera(
        "PAGINA A4\n"
        "FORMATO NUMERO \"#,##0.00\"\n"
        "TABLA ma_choferes\n"
        "BANDA EncabezadoReporte alto=15\n"
        "  TEXTO 0 0 100 15 \"Inicio\"\n"
        "BANDA EncabezadoPagina alto=15\n"
        "  TEXTO 0 0 100 15 \"Pagina\"\n"
        "BANDA EncabezadoGrupo {ma_choferes.localidad} alto=12\n"
        "  CAMPO 0 0 100 12 {ma_choferes.localidad}\n"
        "BANDA Detalle alto=12\n"
        "  CAMPO 0 0 40 12 {ma_choferes.codigo}\n"
        "  CAMPO 40 0 75 12 {ma_choferes.sueldo}\n"
        "  CAMPO 115 0 65 12 {ma_choferes.alta} formato=\"dd/MM/yyyy\"\n"
        "BANDA PieGrupo {ma_choferes.localidad} alto=12\n"
        "  CAMPO 0 0 100 12 {ma_choferes.localidad}\n"
        "  ESPECIAL 100 0 20 12 Pagina\n",
        QStringLiteral("{ma_choferes.codigo} <= '0006'"));
    ASSERT_EQ(doc.paginas.size(), 1u);
    // Groups by the database's text comparison: "Cordoba" and "cordoba  " are one group.
    EXPECT_EQ(textos(doc, 0), (QStringList{
        "EncabezadoReporte:Inicio", "EncabezadoPagina:Pagina",
        "EncabezadoGrupo:Cordoba", "Detalle:0002", "Detalle:100,00", "Detalle:",
        "Detalle:0004", "Detalle:0,00", "Detalle:", "PieGrupo:cordoba", "PieGrupo:1",
        "EncabezadoGrupo:Rosario", "Detalle:0001", "Detalle:1.234,50", "Detalle:01/03/2024",
        "Detalle:0003", "Detalle:-5,25", "Detalle:", "Detalle:0005", "Detalle:2.000.000,00", "Detalle:",
        "PieGrupo:Rosario", "PieGrupo:1",
        "EncabezadoGrupo:Salta", "Detalle:0006", "Detalle:1,00", "Detalle:", "PieGrupo:Salta", "PieGrupo:1"}));
}

TEST_F(PruebaRender, SinDetalleNoHayTabla) {
    const DocumentoReporte doc = genera("TABLA ma_choferes\nBANDA PieReporte\n  ESPECIAL 0 0 40 12 CantidadRegistros\n");
    EXPECT_EQ(textos(doc, 0), QStringList{"PieReporte:8"});
    EXPECT_TRUE(doc.filas.empty());
    EXPECT_TRUE(doc.columnas.isEmpty());
}

// The print date takes its pattern whole: a time in it prints the time of
// the print (the clock stands at 14/12/2026 10:30).
TEST_F(PruebaRender, FechaDeImpresionConSuHora) {
    const DocumentoReporte doc = genera("TABLA ma_choferes\nFORMATO FECHA \"dd/MM/yyyy\"\nBANDA PieReporte\n"
                                        "  ESPECIAL 0 0 90 12 FechaImpresion formato=\"dd/MM/yyyy hh:mm\"\n"
                                        "  ESPECIAL 0 12 90 12 FechaImpresion\n"
                                        "  ESPECIAL 0 24 90 12 FechaImpresion formato=\"yyyy-MM-dd\"\n");
    EXPECT_EQ(textos(doc, 0), (QStringList{"PieReporte:14/12/2026 10:30", "PieReporte:14/12/2026",
                                           "PieReporte:2026-12-14"}));
}

TEST_F(PruebaRender, UnaBandaMasAltaQueLaPaginaNoSeRepiteSinFin) {
    const DocumentoReporte doc = genera("PAGINA 100 100\nMARGENES 0 0 0 0\nTABLA ma_choferes\n"
                                        "BANDA Detalle alto=150\n  CAMPO 0 0 40 12 {ma_choferes.codigo}\n",
                                        QStringLiteral("{ma_choferes.codigo} < '0004'"));
    ASSERT_EQ(doc.paginas.size(), 3u);
    EXPECT_EQ(textos(doc, 2), QStringList{"Detalle:0003"});
}

TEST_F(PruebaRender, SubreportePorCadaFilaConSusFilasVinculadas) {
    entorno.escribe(QStringLiteral("vehiculos.rpt"),
                    "TABLA ma_vehiculos\n"
                    "ORDEN +{ma_vehiculos.marca}\n"
                    "BANDA Titulos alto=10\n  TEXTO 0 0 50 10 \"Marca\"\n"
                    "BANDA Detalle alto=10\n  CAMPO 0 0 50 10 {ma_vehiculos.marca}\n"
                    "BANDA PieReporte alto=10\n  ESPECIAL 0 0 50 10 CantidadRegistros\n");
    const DocumentoReporte doc = genera("TABLA ma_choferes\n"
                                        "ORDEN +{ma_choferes.codigo}\n"
                                        "BANDA Detalle alto=12\n"
                                        "  CAMPO 0 0 40 12 {ma_choferes.codigo}\n"
                                        "  SUBREPORTE 30 VEHICULOS {ma_choferes.vehiculo} {ma_vehiculos.patente}\n",
                                        QStringLiteral("{ma_choferes.codigo} <= '0004'"));
    EXPECT_EQ(textos(doc, 0), (QStringList{
        "Detalle:0001", "Titulos:Marca", "Detalle:Fiat", "Detalle:Ford", "PieReporte:2",
        "Detalle:0002", "Detalle:0003",
        "Detalle:0004", "Titulos:Marca", "Detalle:Fiat", "Detalle:Ford", "PieReporte:2"}));
    const ElementoPagina* marca = busca(doc, 0, QStringLiteral("Marca"));
    EXPECT_EQ(marca->rect.topLeft(), QPointF(28.35 + 30, 28.35 + 12));
    EXPECT_EQ(marca->fila, -1);
    EXPECT_EQ(doc.filas.size(), 4u);
}

TEST(PruebaFormato, NumerosYFechas) {
    RegionalFijo regional;   // "," decimal, "." thousands
    estableceRegional(&regional);
    const struct {
        QVariant valor;
        const char* formato;
        const char* esperado;
    } casos[] = {
        {QVariant(1234.5), "#,##0.00", "1.234,50"},
        {QVariant(-1234.5), "#,##0.00", "-1.234,50"},
        {QVariant(-0.001), "0.00", "0,00"},
        {QVariant(qint64(7)), "0000", "0007"},
        {QVariant(0.5), "#.00", ",50"},
        {QVariant(1234567.891), "$ #,##0.0 ARS", "$ 1.234.567,9 ARS"},
        {QVariant(2.0), "", "2"},
        {QVariant(2.25), "", "2,25"},
        {QVariant(qint64(-3)), "", "-3"},
        // A text read as the operator writes numbers; one written otherwise stays as it is.
        {QVariant(QStringLiteral("12,5")), "0.00", "12,50"},
        {QVariant(QStringLiteral(" 1.234,5")), "#,##0.00", "1.234,50"},
        {QVariant(QStringLiteral("12.5")), "0.00", "12.5"},
        {QVariant(QStringLiteral("abc   ")), "0.00", "abc"},
        {QVariant(QStringLiteral("2024-03-01 10:20:00")), "dd/MM/yyyy hh:mm", "01/03/2024 10:20"},
        {QVariant(QDate(2024, 3, 1)), "", "01/03/24"},
        {QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 5))), "hh:mm", "09:05"},
        {QVariant(), "0.00", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formateaValor(c.valor, QString::fromUtf8(c.formato), QString(), QStringLiteral("dd/MM/yy")),
                  QString::fromUtf8(c.esperado))
            << c.valor.toString().toStdString() << " " << c.formato;
    estableceRegional(nullptr);
}

} // namespace

// The rows of a large report go to a temporary file; when the file cannot
// be written (here the process may write no file over 16 KB) the print
// stops with the engine's output error naming that file and why.
TEST(FilasEnArchivoTemporal, SiNoSePuedeEscribirElReporteSeDetieneConSuError) {
    EntornoPrueba entorno;
    OrigenSqlite origen;
    llenaChoferes(origen, 3000);
    entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
    reportes::PedidoReporte pedido;
    pedido.reporte = QStringLiteral("lx_prueba");
    const size_t limite = reportes::limiteFilasEnMemoria();
    reportes::fijaLimiteFilasEnMemoria(1);
    try {
        const LimiteArchivos limiteArchivos(16 * 1024);
        ASSERT_TRUE(limiteArchivos.activo());
        reportes::generaReporte(pedido, origen);
        ADD_FAILURE() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, reportes::NumeroErrorReporte::Salida);
        EXPECT_TRUE(e.Description.startsWith(QLatin1String("No se pudo escribir el archivo temporal con las filas del reporte"))) << e.Description.toStdString();
        // The cause as the operator reads it: no room in the temporary folder.
        EXPECT_TRUE(e.Description.endsWith(
            QStringLiteral("No hay espacio para los archivos temporales en la carpeta temporal %1: libere espacio en "
                           "su disco o indique otra carpeta temporal (TMPDIR).")
                .arg(QDir(Rutas::carpetaTemporalPrograma()).absolutePath())))
            << e.Description.toStdString();
    }
    // Within the limit the same report prints from the file.
    const reportes::DocumentoReporte doc = reportes::generaReporte(pedido, origen);
    reportes::fijaLimiteFilasEnMemoria(limite);
    EXPECT_EQ(doc.filas.size(), 3000u);
}

// With no temporary folder to be had (TMP names a file), the rows of a
// large report stay in memory and every one of them prints.
TEST(FilasEnArchivoTemporal, SinCarpetaTemporalLasFilasQuedanEnMemoria) {
    EntornoPrueba entorno;
    OrigenSqlite origen;
    llenaChoferes(origen, 3000);
    entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), entorno.archivo(QStringLiteral("archivo")));
    ASSERT_TRUE(Rutas::carpetaTemporalPrograma().isEmpty());
    reportes::PedidoReporte pedido;
    pedido.reporte = QStringLiteral("lx_prueba");
    const size_t limite = reportes::limiteFilasEnMemoria();
    reportes::fijaLimiteFilasEnMemoria(1);
    const reportes::DocumentoReporte doc = reportes::generaReporte(pedido, origen);
    reportes::fijaLimiteFilasEnMemoria(limite);
    ASSERT_EQ(doc.filas.size(), 3000u);
    EXPECT_EQ(doc.filas.front().value(0), QStringLiteral("0001"));
    EXPECT_EQ(doc.filas.back().value(0), QStringLiteral("3000"));
}

// Rows holding a value the file cannot (a date without its time, kept
// apart by the compact rows) stay in memory, whether it comes before the
// rows would go to the file, after, or with all of them at once: every row
// prints, in order.
TEST(FilasEnArchivoTemporal, UnValorQueElArchivoNoGuardaDejaLasFilasEnMemoria) {
    // The drivers of the SQLite source, handed over one at a time (or all
    // at once), with a date (kept apart) in place of the plate of row
    // `conFecha`.
    class OrigenConFecha : public OrigenSqlite {
    public:
        size_t conFecha = 0;
        bool deUnaVez = false;
        reportes::ConsultaAbierta abreConsulta(const QString& sql) override {
            struct UnaAUna : reportes::LectorFilas {
                datos::Filas filas;
                size_t siguiente = 0, conFecha = 0;
                bool deUnaVez = false;
                bool lee(datos::Filas& destino) override {
                    if (siguiente >= filas.size()) return false;
                    do {
                        std::vector<QVariant> fila = filas.fila(siguiente);
                        if (siguiente++ == conFecha) fila.back() = QVariant(QDate(2026, 12, 15));
                        destino.push_back(fila);
                    } while (deUnaVez && siguiente < filas.size());
                    return true;
                }
            };
            reportes::TablaDatos t = consulta(sql);
            auto lector = std::make_unique<UnaAUna>();
            lector->filas = std::move(t.filas);
            lector->conFecha = conFecha;
            lector->deUnaVez = deUnaVez;
            return {t.columnas, std::move(lector), t.clases};
        }
    };
    EntornoPrueba entorno;
    OrigenConFecha origen;
    llenaChoferes(origen, 3000);
    entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
    reportes::PedidoReporte pedido;
    pedido.reporte = QStringLiteral("lx_prueba");
    const size_t limite = reportes::limiteFilasEnMemoria();
    const struct {
        size_t conFecha;
        bool deUnaVez;
        size_t limite;
    } casos[] = {{0, false, 1}, {2000, false, 1024}, {1500, true, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conFecha);
        origen.conFecha = c.conFecha;
        origen.deUnaVez = c.deUnaVez;
        reportes::fijaLimiteFilasEnMemoria(c.limite);
        const reportes::DocumentoReporte doc = reportes::generaReporte(pedido, origen);
        ASSERT_EQ(doc.filas.size(), 3000u);
        EXPECT_EQ(doc.filas.front().value(0), QStringLiteral("0001"));
        EXPECT_EQ(doc.filas[2000].value(0), QStringLiteral("2001"));
        EXPECT_EQ(doc.filas.back().value(0), QStringLiteral("3000"));
    }
    reportes::fijaLimiteFilasEnMemoria(limite);
}

namespace {

// A SQLite source whose column "f" is a date column: its ISO texts come as
// dates, any other text as it is (as the database backend reads a date
// column); rows handed over one at a time.
class OrigenFechasComoTexto : public OrigenSqlite {
public:
    reportes::ConsultaAbierta abreConsulta(const QString& sql) override {
        struct UnaAUna : reportes::LectorFilas {
            datos::Filas filas;
            size_t siguiente = 0;
            bool lee(datos::Filas& destino) override {
                if (siguiente >= filas.size()) return false;
                std::vector<QVariant> fila = filas.fila(siguiente++);
                for (QVariant& v : fila)
                    if (v.typeId() == QMetaType::QString)
                        if (const auto f = fechas::leeISO(v.toString()); f && v.toString().size() > 10) v = *f;
                destino.push_back(fila);
                return true;
            }
        };
        reportes::TablaDatos t = consulta(sql);
        auto lector = std::make_unique<UnaAUna>();
        lector->filas = std::move(t.filas);
        return {t.columnas, std::move(lector), t.clases};
    }
};

} // namespace

// Rows gone to the temporary file in the order they came: a declared date
// column sorts its texts as dates, and one a source declares nothing for
// as texts (after its dates: the rows come back from the file to be
// sorted); and rows read back from the file break groups as they sorted,
// in a date column a date and the same date written as text being one
// group.
TEST(FilasEnArchivoTemporal, FechasEscritasComoTextoOrdenanYAgrupanDesdeElArchivo) {
    EntornoPrueba entorno;
    OrigenFechasComoTexto origen;
    origen.ejecuta(QStringLiteral(
        "CREATE TABLE t (id INTEGER, f DATETIME);"
        "INSERT INTO t VALUES (1, 'sin fecha'), (2, '31/01/2020'), (3, '30/12/2025'), (4, '2024-03-01 00:00:00'),"
        " (5, '2024-01-05 00:00:00'), (6, '05/01/2024'), (7, '01/09/2019');"
        "CREATE TABLE g (id INTEGER, f DATETIME);"
        "INSERT INTO g VALUES (1, '2024-01-05 00:00:00'), (2, '05/01/2024'), (3, '2024-03-01 00:00:00');"));
    auto imprime = [&](const QByteArray& definicion, const char* seleccion = "") {
        entorno.escribe(QStringLiteral("prueba.rpt"), definicion);
        PedidoReporte p;
        p.reporte = QStringLiteral("prueba");
        p.seleccion = QString::fromUtf8(seleccion);
        QStringList r;
        for (const Pagina& pagina : generaReporte(p, origen).paginas)
            for (const ElementoPagina& e : pagina.elementos)
                if (e.banda == u"EncabezadoGrupo" || e.banda == u"Detalle") r << e.texto;
        return r.join(u' ').toStdString();
    };
    const size_t limite = limiteFilasEnMemoria();
    fijaLimiteFilasEnMemoria(1);
    struct Caso {
        bool declara;
        const char* todas;
        const char* sinFechas;   // rows 4 and 5 left out
        const char* primeras;    // rows 1 to 3
        const char* grupos;
    };
    const Caso casos[] = {{true, "1 3 4 5 6 2 7", "1 3 6 2 7", "1 3 2", "| 1 2 | 3"},
                          {false, "1 2 3 6 7 4 5", "1 2 3 6 7", "1 2 3", "| 1 | 3 | 2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.declara ? "declared" : "undeclared");
        origen.declaraClases = c.declara;
        // The source orders them as texts (descending: "sin fecha", "31/01/2020", "30/12/2025", then the ISO dates).
        origen.ordena = true;
        const QByteArray porFecha = "TABLA t\nORDEN -{t.f}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {t.id}\n";
        EXPECT_EQ(imprime(porFecha), c.todas);
        EXPECT_EQ(imprime(porFecha, "{t.id} <> 4 AND {t.id} <> 5"), c.sinFechas);
        EXPECT_EQ(imprime(porFecha, "{t.id} <= 3"), c.primeras);
        origen.ordena = false;
        EXPECT_EQ(imprime("TABLA g\nORDEN +{g.id}\n"
                          "BANDA EncabezadoGrupo {g.f} alto=12\n  TEXTO 0 0 20 12 \"|\"\n"
                          "BANDA PieGrupo {g.f} alto=1\n"
                          "BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {g.id}\n"),
                  c.grupos);
    }
    fijaLimiteFilasEnMemoria(limite);
}
