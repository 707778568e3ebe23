// The report engine's data source over the session's database.

#include "common/LimiteArchivos.h"
#include "drivers_report/BaseVentana.h"
#include "drivers_report/OrigenDatosBase.h"
#include "db/ado/FuncionesSQLite.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "reportes/OrigenDatos.h"
#include "reportes/Render.h"
#include "reportes/RenderDatos.h"
#include "reportes/PruebaExportaComun.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"
#include "reportes/SinRaiz.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <sys/stat.h>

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

// The session's source, noting every SELECT it is sent; `ordena` false
// makes it a source that orders nothing, so the engine sorts every row
// itself (the way a server's rows are sorted).
class OrigenAnotado : public reportes::OrigenDatosReporte {
public:
    explicit OrigenAnotado(bool ordena) : ordena_(ordena) {}
    std::vector<QString> columnasDe(const QString& tabla) override { return base_.columnasDe(tabla); }
    reportes::TablaDatos consulta(const QString& sql) override {
        consultas << sql;
        return base_.consulta(sql);
    }
    reportes::ConsultaAbierta abreConsulta(const QString& sql) override {
        consultas << sql;
        return base_.abreConsulta(sql);
    }
    bool admiteValores() const override { return base_.admiteValores(); }
    reportes::TablaDatos consultaConValores(const QString& sql, const std::vector<QVariant>& valores) override {
        consultas << sql;
        return base_.consultaConValores(sql, valores);
    }
    bool ordenaComoMotor() const override { return ordena_ && base_.ordenaComoMotor(); }
    QStringList consultas;

private:
    OrigenDatosBase base_;
    bool ordena_;
};

// Bytes of the files this process holds open in the program's temporary
// folder (the report's rows kept there have no name in it).
qint64 bytesDeFilasEnArchivos() {
    const QString carpeta = QDir(Rutas::carpetaTemporalPrograma()).canonicalPath();
    qint64 n = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        struct stat st {};
        if (fd.symLinkTarget().startsWith(carpeta + u'/') && ::stat(fd.filePath().toLocal8Bit().constData(), &st) == 0)
            n += st.st_size;
    }
    return n;
}

// The drivers list (the program's definition) in the given order, written
// to HTML page by page as a print to a file goes. `enArchivo` gets the
// bytes of rows the prepared report kept in a temporary file.
QByteArray htmlChoferes(reportes::OrigenDatosReporte& origen, const QString& ruta, const QStringList& orden = {},
                        qint64* enArchivo = nullptr) {
    reportes::PedidoReporte pedido;
    pedido.reporte = carpetaFuentes() + QStringLiteral("/data/LX_TRANSPES.rpt");
    pedido.camposOrden = orden;
    pedido.formulas = {QStringLiteral("NombreEmpresa = 'Transportes Korvane'")};
    const auto preparado = reportes::preparaReporte(pedido, origen);
    if (enArchivo) *enArchivo = bytesDeFilasEnArchivos();
    preparado->escribe(*reportes::salidaHtml(ruta));
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

    // A query that fails after its first rows, read as the engine walks it:
    // the rows before, then the database's error as the system's.
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "CREATE VIEW v_falla AS SELECT codigo, apellido FROM ma_choferes "
        "WHERE CASE WHEN rowid > 3 THEN abs(-9223372036854775807 - 1) ELSE 1 END"));
    reportes::ConsultaAbierta c =
        origen.abreConsulta(QStringLiteral("SELECT [v_falla].[codigo], [v_falla].[apellido] FROM [v_falla]"));
    EXPECT_EQ(c.columnas, (QStringList{QStringLiteral("codigo"), QStringLiteral("apellido")}));
    datos::Filas filas;
    try {
        while (c.lector->lee(filas)) {}
        FAIL() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_TRUE(e.Description.contains(QLatin1String("overflow"))) << e.Description.toStdString();
    }
    EXPECT_EQ(filas.size(), 3u);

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

// The embedded database is asked for the report's order (its SQLSERVER
// collation orders as the engine sorts) and its rows are printed as they
// come; what is printed is what the engine's own sort gives.
TEST_F(OrigenDatos, ElOrdenLoDaLaBaseYElReporteSaleIgual) {
    struct Caso {
        QStringList orden;
        const char* orderBy;
    };
    const Caso casos[] = {
        {{}, " ORDER BY [ma_choferes].[codigo]"},
        {{QStringLiteral("-{ma_choferes.apellido}"), QStringLiteral("+{MA_CHOFERES.CODIGO}")},
         " ORDER BY [ma_choferes].[apellido] DESC, [ma_choferes].[codigo]"},
    };
    for (const Caso& c : casos) {
        OrigenAnotado ordena(true), sinOrden(false);
        const QByteArray nuevo = htmlChoferes(ordena, entorno.archivo(QStringLiteral("ordena.html")), c.orden);
        const QByteArray viejo = htmlChoferes(sinOrden, entorno.archivo(QStringLiteral("sin_orden.html")), c.orden);
        ASSERT_FALSE(ordena.consultas.isEmpty());
        EXPECT_TRUE(ordena.consultas.back().endsWith(QLatin1String(c.orderBy))) << ordena.consultas.back().toStdString();
        EXPECT_FALSE(sinOrden.consultas.back().contains(QLatin1String("ORDER BY")));
        EXPECT_TRUE(nuevo.contains("Brien"));   // rows were printed
        EXPECT_EQ(nuevo, viejo);
    }
}

// 100,000 drivers (accented and mixed-case surnames and names, codes of
// every stored form) print the same whether the database orders them or
// the engine sorts them: by code, and by name descending then code; and
// the same again when the rows, past a small limit, are kept in a
// temporary file instead of in memory (the file goes with the report).
TEST_F(OrigenDatos, CienMilChoferesSalenIgualOrdenadosPorLaBase) {
    static const char* const apellidos[] = {"Álvarez", "avila", "Ávila", "BENÍTEZ", "Ñañez", "nuñez", "Núñez",
                                            "O'Brien", "zárate", "Zarate"};
    static const char* const nombres[] = {"Juan", "maría", "María", "raúl", "Ana", "ÁNGEL"};
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("DELETE FROM ma_choferes"));
    cnn.BeginTrans();
    QStringList filas;
    for (int i = 0; i < 100000; ++i) {
        // Codes: "   1" to "9999" right-aligned, then a letter and three
        // digits, then two letters and two digits.
        const int j = i - 9999, k = j - 26000;
        const QString codigo =
            i < 9999  ? QStringLiteral("%1").arg(i + 1, 4)
            : j < 26000 ? QChar(u'A' + j / 1000) + QStringLiteral("%1").arg(j % 1000, 3, 10, QChar(u'0'))
                        : QString(QChar(u'A' + k / 2600)) + QChar(u'a' + (k / 100) % 26) +
                              QStringLiteral("%1").arg(k % 100, 2, 10, QChar(u'0'));
        filas << QStringLiteral("('%1', '%2', '%3', 'AB%4')")
                     .arg(codigo, QString::fromUtf8(apellidos[(i * 7) % 10]).replace(u'\'', QStringLiteral("''")),
                          QString::fromUtf8(nombres[(i * 5) % 6]))
                     .arg(i % 1000, 3, 10, QChar(u'0'));
        if (filas.size() == 500) {
            cnn.Execute(QStringLiteral("INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo) VALUES ") + filas.join(u','));
            filas.clear();
        }
    }
    cnn.CommitTrans();
    for (const QStringList& orden : {QStringList(), QStringList{QStringLiteral("-{ma_choferes.nombre}"),
                                                                QStringLiteral("+{ma_choferes.codigo}")}}) {
        OrigenAnotado ordena(true), sinOrden(false);
        qint64 enArchivo = -1;
        const QByteArray nuevo = htmlChoferes(ordena, entorno.archivo(QStringLiteral("ordena.html")), orden, &enArchivo);
        EXPECT_EQ(enArchivo, 0);
        const QByteArray viejo = htmlChoferes(sinOrden, entorno.archivo(QStringLiteral("sin_orden.html")), orden);
        EXPECT_TRUE(ordena.consultas.back().contains(QLatin1String(" ORDER BY ")));
        EXPECT_GT(nuevo.count("<tr>"), 100000);
        EXPECT_TRUE(nuevo == viejo) << "the outputs differ (" << nuevo.size() << " and " << viejo.size() << " bytes)";

        const size_t limite = reportes::limiteFilasEnMemoria();
        reportes::fijaLimiteFilasEnMemoria(64 * 1024);
        OrigenAnotado deArchivo(true);
        const QByteArray desdeArchivo =
            htmlChoferes(deArchivo, entorno.archivo(QStringLiteral("archivo.html")), orden, &enArchivo);
        reportes::fijaLimiteFilasEnMemoria(limite);
        EXPECT_GT(enArchivo, 2000000);   // the rows, in the file
        EXPECT_EQ(bytesDeFilasEnArchivos(), 0);
        EXPECT_TRUE(desdeArchivo == viejo) << "the outputs differ (" << desdeArchivo.size() << " and " << viejo.size() << " bytes)";
    }
}

// A column mixing kinds sorts by one order, as a typed column does: Null,
// numbers by value, dates by time, then texts. In a date column a text
// that reads as a date ("31/12/1999 23:59", "05/01/2024") is that date and
// only texts that are no dates go after every date; in a numeric column a
// text that reads as a number is that number. The engine's sort and the
// database's order checked by the engine print the same rows.
TEST_F(OrigenDatos, UnaColumnaDeVariosTiposTieneUnSoloOrden) {
    gBaseDatos().gCnn().Execute(QStringLiteral("CREATE TABLE orden_mixto (id INTEGER, fecha DATETIME, importe NUMERIC(12,2))"));
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "INSERT INTO orden_mixto VALUES (1, '2024-01-05 00:00:00', 10), (2, '31/12/1999 23:59', 'abc'),"
        " (3, '1999-12-31 23:59:00', 2), (4, '05/01/2024', '1x'), (5, NULL, NULL), (6, 'abc', -1.5),"
        " (7, '2000-06-01 00:00:00', 'Zeta'), (8, '10/10/2010', 100), (9, '2024-01-05 00:00:00', '10')"));
    struct Caso {
        const char* orden;
        const char* ids;
    };
    const Caso casos[] = {
        {"+{orden_mixto.fecha} +{orden_mixto.id}", "5 2 3 7 8 1 4 9 6"},
        {"-{orden_mixto.fecha} +{orden_mixto.id}", "6 1 4 9 8 7 2 3 5"},
        {"+{orden_mixto.importe} +{orden_mixto.id}", "5 6 3 1 9 8 4 2 7"},
        {"-{orden_mixto.importe} +{orden_mixto.id}", "7 2 4 8 1 9 3 6 5"},
    };
    // The ids of the rows in the order printed.
    auto ids = [&](reportes::OrigenDatosReporte& o, const char* orden) {
        entorno.escribe(QStringLiteral("mixto.rpt"), QByteArray("TABLA orden_mixto\nORDEN ") + orden +
                                                         "\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {orden_mixto.id}\n");
        reportes::PedidoReporte pedido;
        pedido.reporte = QStringLiteral("mixto");
        QStringList r;
        for (const QStringList& fila : reportes::generaReporte(pedido, o).filas) r << fila.value(0);
        return r.join(u' ').toStdString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden);
        OrigenAnotado ordena(true), sinOrden(false);
        EXPECT_EQ(ids(sinOrden, c.orden), c.ids);
        EXPECT_EQ(ids(ordena, c.orden), c.ids);
        EXPECT_TRUE(ordena.consultas.back().contains(QLatin1String(" ORDER BY ")));
    }
}

// Dates written as text in a date column sort and group as the dates they
// read as, ascending and descending, whether the database or the engine
// sorts (the database orders them as texts: the engine sees it and sorts);
// so does a number written as text in a numeric column. Rows the group
// break takes for one value are one group. "|" marks a group's start.
TEST_F(OrigenDatos, FechasEscritasComoTextoOrdenanYAgrupanComoFechas) {
    gBaseDatos().gCnn().Execute(QStringLiteral("CREATE TABLE fechas_texto (id INTEGER, f DATETIME, importe NUMERIC(12,2))"));
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "INSERT INTO fechas_texto VALUES (1, '2029-09-07 21:40:00', 1000.5), (2, '01/09/2019', '1.000,50'),"
        " (3, 'sin fecha', 3), (4, '31/01/2020', 'x'), (5, '30/12/2025', 2), (6, '2024-01-05 00:00:00', 1000.5),"
        " (7, '05/01/2024', 'Cien'), (8, '2024-03-01 00:00:00', NULL)"));
    struct Caso {
        const char* orden;
        const char* grupo;       // the column of the group, if any
        const char* seleccion;
        const char* impreso;
    };
    const Caso casos[] = {
        {"+{fechas_texto.f} +{fechas_texto.id}", nullptr, "", "2 4 6 7 8 5 1 3"},
        {"-{fechas_texto.f} +{fechas_texto.id}", nullptr, "", "3 1 5 8 6 7 4 2"},
        // Texts taken as texts until the first date comes: sorted again.
        {"-{fechas_texto.f} +{fechas_texto.id}", nullptr, "{fechas_texto.id} <> 1", "3 5 8 6 7 4 2"},
        {"+{fechas_texto.id}", "f", "{fechas_texto.id} >= 6", "| 6 7 | 8"},
        {"+{fechas_texto.id}", "f", "", "| 2 | 4 | 6 7 | 8 | 5 | 1 | 3"},
        {"+{fechas_texto.id}", "importe", "", "| 8 | 5 | 3 | 1 2 6 | 7 | 4"},
        {"-{fechas_texto.importe} +{fechas_texto.id}", nullptr, "", "4 7 1 2 6 3 5 8"},
    };
    auto imprime = [&](reportes::OrigenDatosReporte& o, const Caso& c) {
        QByteArray def = QByteArray("TABLA fechas_texto\nORDEN ") + c.orden + '\n';
        if (c.grupo)
            def += QByteArray("BANDA EncabezadoGrupo {fechas_texto.") + c.grupo + "} alto=12\n  TEXTO 0 0 20 12 \"|\"\n" +
                   "BANDA PieGrupo {fechas_texto." + c.grupo + "} alto=1\n";
        def += "BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {fechas_texto.id}\n";
        entorno.escribe(QStringLiteral("fechas.rpt"), def);
        reportes::PedidoReporte pedido;
        pedido.reporte = QStringLiteral("fechas");
        pedido.seleccion = QString::fromUtf8(c.seleccion);
        QStringList r;
        for (const reportes::Pagina& p : reportes::generaReporte(pedido, o).paginas)
            for (const reportes::ElementoPagina& e : p.elementos)
                if (e.banda == u"EncabezadoGrupo" || e.banda == u"Detalle") r << e.texto;
        return r.join(u' ').toStdString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.orden) + " " + (c.grupo ? c.grupo : "") + " " + c.seleccion);
        OrigenAnotado ordena(true), sinOrden(false);
        EXPECT_EQ(imprime(sinOrden, c), c.impreso);
        EXPECT_EQ(imprime(ordena, c), c.impreso);
        EXPECT_TRUE(ordena.consultas.back().contains(QLatin1String(" ORDER BY ")));
    }
}

namespace {

// 60,000 rows in 300 groups: sorting them by group takes the database
// past its memory, into files of its own.
void llenaGrande() {
    gBaseDatos().gCnn().Execute(QStringLiteral("CREATE TABLE grande (grupo VARCHAR(80), id INTEGER)"));
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO grande SELECT printf('G%03d %s', (i * 7919) % 300, hex(zeroblob(30))), i FROM n"));
}

// Reads the rows of `grande` sorted by group through `origen`; `archivos`
// gets the database's sort files held open after the first rows.
size_t leeGrandeOrdenado(OrigenDatosBase& origen, QStringList& archivos) {
    reportes::ConsultaAbierta c = origen.abreConsulta(
        QStringLiteral("SELECT [grande].[grupo], [grande].[id] FROM [grande] ORDER BY [grande].[grupo]"));
    datos::Filas filas;
    if (!c.lector->lee(filas)) return 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().contains(QLatin1String("etilqs_"))) archivos << fd.symLinkTarget();
    while (c.lector->lee(filas)) {}
    return filas.size();
}

} // namespace

// The database sorts a large report in files of its own: they go to the
// program's temporary folder, and when there is no room for them there
// (here the process may write no file over 64 KB) the print fails saying
// so and naming that folder, never the database; with room it prints.
TEST_F(OrigenDatos, LaBaseOrdenaEnLaCarpetaTemporalDelPrograma) {
    llenaGrande();
    const QString carpeta = QDir(Rutas::carpetaTemporalPrograma()).canonicalPath();
    ASSERT_FALSE(carpeta.isEmpty());
    QStringList archivos;
    EXPECT_EQ(leeGrandeOrdenado(origen, archivos), 60000u);
    ASSERT_FALSE(archivos.isEmpty());
    for (const QString& a : archivos) EXPECT_TRUE(a.startsWith(carpeta + u'/')) << a.toStdString();

    entorno.escribe(QStringLiteral("grupos.rpt"), "TABLA grande\n"
                                                  "BANDA EncabezadoGrupo {grande.grupo} alto=12\n"
                                                  "  CAMPO 0 0 100 12 {grande.grupo}\n"
                                                  "BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {grande.id}\n"
                                                  "BANDA PieGrupo {grande.grupo} alto=12\n"
                                                  "  CAMPO 0 0 100 12 {grande.grupo}\n");
    reportes::PedidoReporte pedido;
    pedido.reporte = QStringLiteral("grupos");
    OrigenAnotado ordena(true);
    QString fallo;
    try {
        const LimiteArchivos limiteArchivos(64 * 1024);
        ASSERT_TRUE(limiteArchivos.activo());
        reportes::generaReporte(pedido, ordena);
    } catch (const ErrorSistema& e) {
        fallo = e.Description;
    }
    ASSERT_FALSE(ordena.consultas.isEmpty()) << fallo.toStdString();
    EXPECT_TRUE(ordena.consultas.back().contains(QLatin1String(" ORDER BY [grande].[grupo]")));
    EXPECT_TRUE(fallo.contains(QStringLiteral("No hay espacio para los archivos temporales en la carpeta temporal %1")
                                   .arg(QDir(Rutas::carpetaTemporalPrograma()).absolutePath())))
        << fallo.toStdString();
    EXPECT_FALSE(fallo.contains(QLatin1String("demo.db"))) << fallo.toStdString();

    const reportes::DocumentoReporte doc = reportes::generaReporte(pedido, ordena);
    EXPECT_EQ(doc.filas.size(), 60000u);
}

// With no temporary folder to be had (TMP names a file) the database
// sorts in memory: it writes its files nowhere else.
TEST_F(OrigenDatos, SinCarpetaTemporalLaBaseOrdenaEnMemoria) {
    llenaGrande();
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), entorno.archivo(QStringLiteral("archivo")));
    ASSERT_TRUE(Rutas::carpetaTemporalPrograma().isEmpty());
    reiniciaBasesDatos();
    ASSERT_TRUE(abreBasePrincipal(entorno.archivo(QStringLiteral("demo.db"))).gOpenFlag);
    QStringList archivos;
    EXPECT_EQ(leeGrandeOrdenado(origen, archivos), 60000u);
    EXPECT_TRUE(archivos.isEmpty()) << archivos.join(u' ').toStdString();
}

// The program's temporary folder is there but this user may not write it:
// the database sorts in memory and writes no file in the system's shared
// temporary folder either.
TEST_F(OrigenDatos, ConLaCarpetaTemporalSinEscrituraLaBaseOrdenaEnMemoria) {
    if (!correSinRaiz()) return;
    llenaGrande();
    const QString propia = carpetaTemporalSinEscritura(entorno);
    ASSERT_EQ(Rutas::carpetaTemporalPrograma(), propia + u'/');
    reiniciaBasesDatos();
    ASSERT_TRUE(abreBasePrincipal(entorno.archivo(QStringLiteral("demo.db"))).gOpenFlag);
    QStringList archivos;
    EXPECT_EQ(leeGrandeOrdenado(origen, archivos), 60000u);
    EXPECT_TRUE(archivos.isEmpty()) << archivos.join(u' ').toStdString();
    QFile::setPermissions(propia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace {

// The texts a report prints, in order: detail rows and group headings
// ("|"), a sub-report's rows among them.
QString impreso(reportes::OrigenDatosReporte& origen, const QString& nombre, const QString& seleccion = {}) {
    reportes::PedidoReporte pedido;
    pedido.reporte = nombre;
    pedido.seleccion = seleccion;
    QStringList r;
    for (const reportes::Pagina& p : reportes::generaReporte(pedido, origen).paginas)
        for (const reportes::ElementoPagina& e : p.elementos) r << e.texto;
    return r.join(u' ');
}

// The ids of `padre`'s rows, each followed by ">" and the ids of its rows of
// `hijo` linked on their columns k.
std::string vinculados(EntornoPrueba& entorno, reportes::OrigenDatosReporte& origen, const char* padre,
                       const char* hijo) {
    entorno.escribe(QStringLiteral("pr_padre.rpt"),
                    QByteArray("TABLA ") + padre + "\nORDEN +{" + padre + ".id}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {" +
                        padre + ".id}\n  SUBREPORTE 0 12 pr_hijo {" + padre + ".k} {" + hijo + ".k}\n");
    entorno.escribe(QStringLiteral("pr_hijo.rpt"), QByteArray("TABLA ") + hijo + "\nORDEN +{" + hijo +
                                                       ".id}\nBANDA Detalle alto=12\n  TEXTO 0 0 10 12 \">\"\n"
                                                       "  CAMPO 10 0 40 12 {" + hijo + ".id}\n");
    return impreso(origen, QStringLiteral("pr_padre")).toStdString();
}

} // namespace

// A number the database holds is that number whatever its column holds
// beside it: a view's column that prints Null as blank (the coalesce(x, '')
// idiom, texts among the numbers) prints, selects, links a sub-report and
// goes to a spreadsheet exactly as the number column itself, with "," or
// "." as the operator's decimal separator.
TEST_F(OrigenDatos, UnNumeroDeLaBaseEsEseNumeroEntreTextos) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("CREATE TABLE pr_m (id INTEGER, importe MONEY)"));
    cnn.Execute(QStringLiteral("INSERT INTO pr_m VALUES (1, 12.345), (2, 1.5), (3, 1234.567), (4, 1000), (5, 0.125), "
                               "(6, NULL), (7, 250.75), (8, 1e-05), (9, 1e20)"));
    cnn.Execute(QStringLiteral("CREATE VIEW pr_w AS SELECT id, importe, coalesce(importe, '') AS monto FROM pr_m"));
    // The same report over `campo`: its value formatted, then its row's
    // sub-report of the view's rows linked on it.
    auto escribe = [&](const char* campo) {
        entorno.escribe(QStringLiteral("pr_lista.rpt"),
                        QByteArray("TABLA pr_w\nORDEN +{pr_w.id}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {pr_w.id}\n"
                                   "  CAMPO 40 0 80 12 {pr_w.") + campo + "} formato=\"#,##0.00\" titulo=\"Importe\"\n"
                                   "  CAMPO 120 0 80 12 {pr_w." + campo + "} titulo=\"Valor\"\n");
        entorno.escribe(QStringLiteral("pr_enlace.rpt"),
                        QByteArray("TABLA pr_m\nORDEN +{pr_m.id}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {pr_m.id}\n"
                                   "  SUBREPORTE 0 12 pr_hijo {pr_m.importe} {pr_w.") + campo + "}\n");
        entorno.escribe(QStringLiteral("pr_hijo.rpt"),
                        "TABLA pr_w\nBANDA Detalle alto=12\n  TEXTO 0 0 10 12 \">\"\n  CAMPO 10 0 40 12 {pr_w.id}\n");
    };
    struct Regional {
        QChar decimal, miles;
        const char* lista;   // the list's first rows, as the number column prints them
    };
    const Regional regionales[] = {{u',', u'.', "1 12,35 12,345 2 1,50 1,5 3 1.234,57 1234,567"},
                                   {u'.', u',', "1 12.35 12.345 2 1.50 1.5 3 1,234.57 1234.567"}};
    for (const Regional& r : regionales) {
        SCOPED_TRACE(QString(r.decimal).toStdString());
        entorno.regional.decimal = r.decimal;
        entorno.regional.miles = r.miles;
        std::string lista[2], mayores[2], enlace[2];
        QJsonArray hoja[2];
        for (int i = 0; i < 2; ++i) {
            escribe(i == 0 ? "importe" : "monto");
            lista[i] = impreso(origen, QStringLiteral("pr_lista")).toStdString();
            mayores[i] = impreso(origen, QStringLiteral("pr_lista"),
                                 i == 0 ? QStringLiteral("{pr_w.importe} > 100") : QStringLiteral("{pr_w.monto} > 100"))
                             .toStdString();
            enlace[i] = impreso(origen, QStringLiteral("pr_enlace")).toStdString();
            reportes::PedidoReporte pedido;
            pedido.reporte = QStringLiteral("pr_lista");
            const QString xls = entorno.archivo(QStringLiteral("pr_lista.xls"));
            reportes::escribeXls(reportes::generaReporte(pedido, origen), xls);
            hoja[i] = prueba_salidas::hojasXls(xls);
        }
        EXPECT_EQ(lista[0].rfind(r.lista, 0), 0u) << lista[0];
        EXPECT_EQ(lista[1], lista[0]);
        EXPECT_EQ(mayores[0].substr(0, 2), "3 ");
        EXPECT_EQ(mayores[1], mayores[0]);
        EXPECT_EQ(enlace[0], "1 > 1 2 > 2 3 > 3 4 > 4 5 > 5 6 7 > 7 8 > 8 9 > 9");
        EXPECT_EQ(enlace[1], enlace[0]);
        ASSERT_EQ(hoja[0].size(), 1);
        const QJsonArray filas = hoja[0][0].toObject()[QLatin1String("filas")].toArray();
        EXPECT_EQ(filas[1].toArray()[1].toArray()[0].toInt(), 2) << "not a number cell";
        EXPECT_EQ(hoja[1], hoja[0]);
    }
}

// The numbers and texts of a column whose type the database declares none
// for (or one it does not know: NUMBER) sort and group the same whichever
// rows the query returns: a text equality of the selection goes into the
// query, and the rows it leaves out never make the other rows' values
// texts. Whole numbers above 2^53 in a DECIMAL column are two values,
// never one.
TEST_F(OrigenDatos, ElOrdenYLosGruposNoDependenDeLaSeleccion) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("CREATE TABLE pr_s (id INTEGER, cat VARCHAR(1), n NUMBER(10,2), f TIMESTAMP, x, "
                               "d DECIMAL(20,0))"));
    cnn.Execute(QStringLiteral(
        "INSERT INTO pr_s VALUES (1, 'A', 10, '2024-01-05', 10, 9007199254740993),"
        " (2, 'A', 9, '2024-01-05 00:00:00', 9, 9007199254740992), (3, 'A', 100, '2024-01-06', 100, 9007199254740993),"
        " (4, 'B', 'n/d', 'n/d', 'n/d', 1)"));
    auto escribe = [&](const char* orden, const char* grupo) {
        QByteArray def = QByteArray("TABLA pr_s\nORDEN ") + orden + '\n';
        if (grupo)
            def += QByteArray("BANDA EncabezadoGrupo {pr_s.") + grupo + "} alto=12\n  TEXTO 0 0 20 12 \"|\"\n" +
                   "BANDA PieGrupo {pr_s." + grupo + "} alto=1\n";
        def += "BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {pr_s.id}\n";
        entorno.escribe(QStringLiteral("pr_s.rpt"), def);
    };
    struct Caso {
        const char* orden;
        const char* grupo;
        const char* impreso;
    };
    const Caso casos[] = {
        {"+{pr_s.x} +{pr_s.id}", nullptr, "2 1 3"},
        {"-{pr_s.x} +{pr_s.id}", nullptr, "3 1 2"},
        {"+{pr_s.n} +{pr_s.id}", nullptr, "2 1 3"},
        {"+{pr_s.id}", "d", "| 2 | 1 3"},
        {"+{pr_s.d} +{pr_s.id}", nullptr, "2 1 3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.orden) + " " + (c.grupo ? c.grupo : ""));
        escribe(c.orden, c.grupo);
        for (bool ordena : {true, false}) {
            OrigenAnotado igual(ordena), distinto(ordena);
            EXPECT_EQ(impreso(igual, QStringLiteral("pr_s"), QStringLiteral("{pr_s.cat} = 'A'")).toStdString(),
                      c.impreso);
            EXPECT_TRUE(igual.consultas.back().contains(QLatin1String(" = ?")));   // the equality went into the query
            EXPECT_EQ(impreso(distinto, QStringLiteral("pr_s"), QStringLiteral("{pr_s.cat} <> 'B'")).toStdString(),
                      c.impreso);
        }
    }
}

// Texts in the database's date form are dates only in a column of such
// texts alone, among the rows the query returns: where a selection that
// goes into the query (a text equality) leaves only them, the column is
// one of dates, and its order, groups and printing follow the dates, as
// do the selection's comparison and a sub-report's link; where the query
// returns another text beside them (a selection the engine applies to the
// rows read), they are the texts they are.
TEST_F(OrigenDatos, UnaColumnaSinTipoDeTextosDeFechaSigueALasFilasDeLaConsulta) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("CREATE TABLE pq (id INTEGER, cat VARCHAR(1), f TIMESTAMP)"));
    cnn.Execute(QStringLiteral("INSERT INTO pq VALUES (1, 'A', '2024-01-05 00:00:00'), (2, 'A', '2024-01-05'), "
                               "(3, 'A', '2024-01-04 23:00:00'), (4, 'B', 'n/d')"));
    cnn.Execute(QStringLiteral("CREATE TABLE pk (id INTEGER, k VARCHAR(20))"));
    cnn.Execute(QStringLiteral("INSERT INTO pk VALUES (7, '2024-01-05')"));
    entorno.escribe(QStringLiteral("pq.rpt"),
                    "TABLA pq\nORDEN +{pq.f} +{pq.id}\n"
                    "BANDA EncabezadoGrupo {pq.f} alto=12\n  TEXTO 0 0 20 12 \"|\"\nBANDA PieGrupo {pq.f} alto=1\n"
                    "BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {pq.id}\n  CAMPO 40 0 120 12 {pq.f}\n"
                    "  SUBREPORTE 0 12 pq_k {pq.f} {pk.k}\n");
    entorno.escribe(QStringLiteral("pq_k.rpt"),
                    "TABLA pk\nBANDA Detalle alto=12\n  TEXTO 0 0 10 12 \">\"\n  CAMPO 10 0 40 12 {pk.id}\n");
    struct Caso {
        const char* seleccion;
        bool enLaConsulta;  // cat's equality goes into the query
        const char* impreso;
    };
    const Caso casos[] = {
        {"{pq.cat} = 'A'", true, "| 3 04/01/24 | 1 05/01/24 > 7 2 05/01/24 > 7"},
        {"{pq.cat} <> 'B'", false, "| 3 2024-01-04 23:00:00 | 2 2024-01-05 > 7 | 1 2024-01-05 00:00:00"},
        {"{pq.cat} = 'A' AND {pq.f} = '2024-01-05'", true, "| 1 05/01/24 > 7 2 05/01/24 > 7"},
        {"{pq.cat} <> 'B' AND {pq.f} = '2024-01-05'", false, "| 2 2024-01-05 > 7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.seleccion);
        for (bool ordena : {true, false}) {
            SCOPED_TRACE(ordena);
            OrigenAnotado origen(ordena);
            EXPECT_EQ(impreso(origen, QStringLiteral("pq"), QString::fromUtf8(c.seleccion)).toStdString(), c.impreso);
            EXPECT_EQ(origen.consultas.front().contains(QLatin1String(" = ?")), c.enLaConsulta)
                << origen.consultas.front().toStdString();
        }
    }
}

// In a column without a declared type each value is what the database
// holds: a text is read as a VARCHAR column's texts are, by the field's own
// format, never by what other rows hold, and is never made a date. So the
// texts of such a column sort the same whichever rows the selection leaves
// in the query, link to the same texts of a VARCHAR column (either way)
// as the selection finds them, and a view's coalesce(s, '') over a
// VARCHAR column prints and sorts as the column itself; with "," or "." as
// the operator's decimal separator and his order of day and month.
TEST_F(OrigenDatos, UnaColumnaSinTipoSeLeeComoSusValores) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("CREATE TABLE ps (id INTEGER, cat VARCHAR(1), x)"));
    cnn.Execute(QStringLiteral("INSERT INTO ps VALUES (1, 'A', '10'), (2, 'A', '9'), (3, 'A', '100'), (4, 'B', 5)"));
    entorno.escribe(QStringLiteral("ps.rpt"), "TABLA ps\nORDEN +{ps.x}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {ps.id}\n");

    cnn.Execute(QStringLiteral("CREATE TABLE pa (id INTEGER, k VARCHAR(20))"));
    cnn.Execute(QStringLiteral("CREATE TABLE hi (id INTEGER, k)"));
    for (const char* t : {"pa", "hi"})
        cnn.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, '2024-01-05'), (2, 'abc'), (3, '2024-01-06 10:00:00')")
                        .arg(QLatin1String(t)));
    auto enlace = [&](const char* padre, const char* hijo) { return vinculados(entorno, origen, padre, hijo); };
    entorno.escribe(QStringLiteral("hi.rpt"), "TABLA hi\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {hi.id}\n");

    cnn.Execute(QStringLiteral("CREATE TABLE pt (id INTEGER, s VARCHAR(30))"));
    cnn.Execute(QStringLiteral("INSERT INTO pt VALUES (1, '2024-01-05 13:45:00'), (2, '10/11/12'), (3, 'abc'),"
                               " (4, '2024-01-05T08:00:00'), (5, '1.234,5')"));
    cnn.Execute(QStringLiteral("CREATE VIEW pv AS SELECT id, coalesce(s, '') AS s FROM pt"));
    // The list of `tabla` sorted by s: the id, then s as it is, with a
    // number format and with a date format.
    auto lista = [&](const char* tabla) {
        const QByteArray c = QByteArray("{") + tabla + ".s}";
        entorno.escribe(QStringLiteral("pr_lista.rpt"),
                        QByteArray("TABLA ") + tabla + "\nORDEN +" + c + "\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {" +
                            tabla + ".id}\n  CAMPO 40 0 160 12 " + c + "\n  CAMPO 200 0 160 12 " + c +
                            " formato=\"#,##0.00\"\n  CAMPO 360 0 120 12 " + c + " formato=\"dd/MM/yyyy\"\n");
        return impreso(origen, QStringLiteral("pr_lista")).toStdString();
    };

    struct Regional {
        QChar decimal, miles;
        OrdenFecha orden;
        const char* numero;   // '1.234,5' with the number format
        const char* fecha;    // '10/11/12' with the date format
    };
    const Regional regionales[] = {{u',', u'.', OrdenFecha::DiaMesAnio, "1.234,50", "10/11/2012"},
                                   {u'.', u',', OrdenFecha::MesDiaAnio, "1.234,5", "11/10/2012"}};
    for (const Regional& r : regionales) {
        SCOPED_TRACE(QString(r.decimal).toStdString());
        entorno.regional.decimal = r.decimal;
        entorno.regional.miles = r.miles;
        entorno.regional.orden = r.orden;
        for (bool ordena : {true, false}) {
            SCOPED_TRACE(ordena);
            OrigenAnotado igual(ordena), distinto(ordena);
            EXPECT_EQ(impreso(igual, QStringLiteral("ps"), QStringLiteral("{ps.cat} = 'A'")).toStdString(), "1 3 2");
            EXPECT_TRUE(igual.consultas.back().contains(QLatin1String(" = ?")));   // the equality went into the query
            EXPECT_EQ(impreso(distinto, QStringLiteral("ps"), QStringLiteral("{ps.cat} <> 'B'")).toStdString(), "1 3 2");
        }
        EXPECT_EQ(enlace("pa", "hi"), "1 > 1 2 > 2 3 > 3");
        EXPECT_EQ(enlace("hi", "pa"), "1 > 1 2 > 2 3 > 3");
        EXPECT_EQ(impreso(origen, QStringLiteral("hi"), QStringLiteral("{hi.k} = '2024-01-05'")).toStdString(), "1");

        const std::string deLaTabla = lista("pt");
        EXPECT_EQ(lista("pv"), deLaTabla);
        EXPECT_EQ(deLaTabla, std::string("5 1.234,5 ") + r.numero + " 1.234,5 2 10/11/12 10/11/12 " + r.fecha +
                                 " 1 2024-01-05 13:45:00 2024-01-05 13:45:00 05/01/2024 4 2024-01-05T08:00:00"
                                 " 2024-01-05T08:00:00 05/01/2024 3 abc abc abc");
    }
}

// A sub-report's link finds the rows the same equality in a selection
// finds: a text of the main report's rows and a date of the sub-report's
// (a DATETIME column), either way, as the text reads as a date in the
// operator's order of day and month.
TEST_F(OrigenDatos, UnVinculoComparaComoLaSeleccion) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Execute(QStringLiteral("CREATE TABLE pb (id INTEGER, k VARCHAR(20))"));
    cnn.Execute(QStringLiteral("INSERT INTO pb VALUES (1, '2024-01-05'), (2, '05/01/2024'), (3, 'x')"));
    cnn.Execute(QStringLiteral("CREATE TABLE hd (id INTEGER, k DATETIME)"));
    cnn.Execute(QStringLiteral("INSERT INTO hd VALUES (1, '2024-01-05 00:00:00'), (2, '2024-05-01 00:00:00')"));
    auto enlace = [&](const char* padre, const char* hijo) { return vinculados(entorno, origen, padre, hijo); };
    entorno.escribe(QStringLiteral("hd.rpt"), "TABLA hd\nORDEN +{hd.id}\nBANDA Detalle alto=12\n  CAMPO 0 0 40 12 {hd.id}\n");
    struct Caso {
        OrdenFecha orden;
        const char* deTextos;   // pb's rows with their hd rows
        const char* deFechas;   // hd's rows with their pb rows
        const char* elegida;    // hd's rows the selection {hd.k} = '05/01/2024' finds
    };
    const Caso casos[] = {{OrdenFecha::DiaMesAnio, "1 > 1 2 > 1 3", "1 > 1 > 2 2", "1"},
                          {OrdenFecha::MesDiaAnio, "1 > 1 2 > 2 3", "1 > 1 2 > 2", "2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.orden));
        entorno.regional.orden = c.orden;
        EXPECT_EQ(enlace("pb", "hd"), c.deTextos);
        EXPECT_EQ(enlace("hd", "pb"), c.deFechas);
        EXPECT_EQ(impreso(origen, QStringLiteral("hd"), QStringLiteral("{hd.k} = '2024-01-05'")).toStdString(), "1");
        EXPECT_EQ(impreso(origen, QStringLiteral("hd"), QStringLiteral("{hd.k} = '05/01/2024'")).toStdString(),
                  c.elegida);
    }
}
