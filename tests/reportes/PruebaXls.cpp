#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "platform/Error.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/Render.h"
#include "reportes/Salidas.h"

#include <QJsonObject>

using namespace prueba_salidas;

namespace {

constexpr int kVacia = 0, kTexto = 1, kNumero = 2;

QJsonArray celda(const QJsonObject& hoja, int fila, int columna) {
    return hoja[QLatin1String("filas")].toArray()[fila].toArray()[columna].toArray();
}

QJsonArray formato(const QJsonObject& hoja, int fila, int columna) {
    return hoja[QLatin1String("formatos")].toArray()[fila].toArray()[columna].toArray();
}

int filasDe(const QJsonObject& hoja) { return static_cast<int>(hoja[QLatin1String("filas")].toArray().size()); }

class PruebaXls : public PruebaConEntorno {
protected:
    // The report `nombre` of the program folder, written from `definicion`,
    // rendered over `origen`.
    DocumentoReporte renderiza(const QString& nombre, const QByteArray& definicion) {
        entorno.escribe(nombre + QStringLiteral(".rpt"), definicion);
        reportes::PedidoReporte p;
        p.reporte = nombre.toLower();
        return reportes::generaReporte(p, origen);
    }
    OrigenSqlite origen;
};

} // namespace

TEST_F(PruebaXls, LaTablaDelDetalleConTitulosTextosYNumeros) {
    const DocumentoReporte doc = documentoChoferes();
    const QString ruta = entorno.archivo(QStringLiteral("choferes.xls"));
    reportes::escribeXls(doc, ruta);

    const QJsonArray hojas = hojasXls(ruta);
    ASSERT_EQ(hojas.size(), 1);
    const QJsonObject h = hojas[0].toObject();
    EXPECT_EQ(h[QLatin1String("nombre")].toString(), QStringLiteral("LX_TRANSPES"));
    ASSERT_EQ(filasDe(h), 6);
    EXPECT_EQ(h[QLatin1String("ncols")].toInt(), 4);

    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(celda(h, 0, j)[1].toString(), doc.columnas[j]);
        EXPECT_TRUE(formato(h, 0, j)[1].toBool()) << "caption not bold";
    }
    const double importes[] = {1234.5, 12, -3.25, 1000000, 0.75};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Codes with leading zeros stay texts; the amounts are numbers shown as printed.
        for (int j = 0; j < 3; ++j) {
            const QString esperado = doc.filas[i][j];
            EXPECT_EQ(celda(h, i + 1, j)[0].toInt(), esperado.isEmpty() ? kVacia : kTexto);
            EXPECT_EQ(celda(h, i + 1, j)[1].toString(), esperado);
        }
        EXPECT_EQ(celda(h, i + 1, 3)[0].toInt(), kNumero);
        EXPECT_DOUBLE_EQ(celda(h, i + 1, 3)[1].toDouble(), importes[i]);
        EXPECT_EQ(formato(h, i + 1, 3)[0].toString(), QStringLiteral("#,##0.00"));
    }
}

TEST_F(PruebaXls, UnaColumnaEsNumericaSoloSiTodosSusValoresLoSon) {
    struct Caso {
        QStringList valores;
        bool numerica;
        QString formato;
    };
    // Regional settings of the fixture: "," decimals, "." thousands.
    const std::vector<Caso> casos = {
        {{QStringLiteral("1.234,50"), QStringLiteral("12")}, true, QStringLiteral("#,##0.00")},
        {{QStringLiteral("   7"), QString(), QStringLiteral("  12")}, true, QStringLiteral("0")},
        {{QStringLiteral("-0,5"), QStringLiteral("3,125")}, true, QStringLiteral("0.000")},
        {{QStringLiteral("1.000"), QStringLiteral("25.000")}, true, QStringLiteral("#,##0")},
        {{QStringLiteral("0007"), QStringLiteral("12")}, false, {}},          // a code
        {{QStringLiteral("12"), QStringLiteral("abc")}, false, {}},
        {{QStringLiteral("1.23")}, false, {}},                                // not a thousands group
        {{QStringLiteral("1234567890123456")}, false, {}},                    // more digits than a double keeps
        {{QStringLiteral("12,")}, false, {}},
        {{QStringLiteral("20-12345678-9")}, false, {}},
        {{QStringLiteral("1,5e3")}, false, {}},
    };
    DocumentoReporte doc;
    doc.nombre = QStringLiteral("NUMEROS");
    size_t filas = 0;
    for (const Caso& c : casos) filas = std::max(filas, static_cast<size_t>(c.valores.size()));
    doc.filas.resize(filas);
    for (const Caso& c : casos)
        for (size_t i = 0; i < filas; ++i) doc.filas[i].push_back(i < static_cast<size_t>(c.valores.size()) ? c.valores[i] : QString());
    const QString ruta = entorno.archivo(QStringLiteral("numeros.xls"));
    reportes::escribeXls(doc, ruta);

    const QJsonObject h = hojasXls(ruta)[0].toObject();
    ASSERT_EQ(filasDe(h), static_cast<int>(filas));
    for (size_t j = 0; j < casos.size(); ++j) {
        const Caso& c = casos[j];
        for (qsizetype i = 0; i < c.valores.size(); ++i) {
            SCOPED_TRACE(c.valores[i].toStdString());
            const QJsonArray v = celda(h, static_cast<int>(i), static_cast<int>(j));
            if (c.valores[i].isEmpty()) {
                EXPECT_EQ(v[0].toInt(), kVacia);
            } else if (c.numerica) {
                EXPECT_EQ(v[0].toInt(), kNumero);
                EXPECT_EQ(formato(h, static_cast<int>(i), static_cast<int>(j))[0].toString(), c.formato);
            } else {
                EXPECT_EQ(v[0].toInt(), kTexto);
                EXPECT_EQ(v[1].toString(), c.valores[i]);
            }
        }
    }
    EXPECT_DOUBLE_EQ(celda(h, 0, 1)[1].toDouble(), 7);
    EXPECT_DOUBLE_EQ(celda(h, 0, 2)[1].toDouble(), -0.5);
    EXPECT_DOUBLE_EQ(celda(h, 1, 3)[1].toDouble(), 25000);
}

TEST_F(PruebaXls, TablaGrandeVaEnVariasHojasConTextosLargosYAnchos) {
    // More rows than a sheet holds, enough distinct strings for the shared
    // string table to run over many continuation records, and a workbook
    // big enough for the container to need extra FAT index sectors.
    constexpr int kFilas = 70000;
    DocumentoReporte doc;
    doc.nombre = QStringLiteral("GRANDE");
    doc.columnas = {QStringLiteral("N"), QStringLiteral("Texto"), QStringLiteral("Otro")};
    doc.filas.reserve(kFilas);
    const QString largoLatino = QString(9000, QLatin1Char('a')) + QStringLiteral("ñ");
    const QString largoAncho = QString(5000, QChar(0x6F22)) + QStringLiteral("z");
    for (int i = 0; i < kFilas; ++i)
        doc.filas.push_back({QString::number(i + 1), QStringLiteral("fila número %1 de la prueba").arg(i),
                             i == 3 ? largoLatino : i == 65534 ? largoAncho : QStringLiteral("Ω%1 con un texto más largo todavía").arg(i)});
    const QString ruta = entorno.archivo(QStringLiteral("grande.xls"));
    reportes::escribeXls(doc, ruta);
    EXPECT_GT(QFileInfo(ruta).size(), 109LL * 128 * 512);

    const QJsonArray hojas = hojasXls(ruta);
    ASSERT_EQ(hojas.size(), 2);
    const QJsonObject a = hojas[0].toObject(), b = hojas[1].toObject();
    EXPECT_EQ(a[QLatin1String("nombre")].toString(), QStringLiteral("GRANDE (1)"));
    EXPECT_EQ(b[QLatin1String("nombre")].toString(), QStringLiteral("GRANDE (2)"));
    ASSERT_EQ(filasDe(a), 65536);
    ASSERT_EQ(filasDe(b), kFilas - 65535 + 1);
    EXPECT_EQ(celda(b, 0, 1)[1].toString(), QStringLiteral("Texto"));   // captions again
    EXPECT_DOUBLE_EQ(celda(b, 1, 0)[1].toDouble(), 65536);
    EXPECT_EQ(celda(a, 4, 2)[1].toString(), largoLatino);
    EXPECT_EQ(celda(a, 65535, 2)[1].toString(), largoAncho);
    EXPECT_EQ(celda(b, kFilas - 65535, 1)[1].toString(), QStringLiteral("fila número %1 de la prueba").arg(kFilas - 1));
    EXPECT_EQ(celda(b, kFilas - 65535, 2)[1].toString(), QStringLiteral("Ω%1 con un texto más largo todavía").arg(kFilas - 1));
}

TEST_F(PruebaXls, SinTablaVanLasLineasDeLasPaginas) {
    DocumentoReporte doc = documentoChoferes();
    doc.columnas.clear();
    doc.filas.clear();
    const QString ruta = entorno.archivo(QStringLiteral("lineas.xls"));
    reportes::escribeXls(doc, ruta);

    const QJsonObject h = hojasXls(ruta)[0].toObject();
    // page 1: heading, date + page, captions, 3 rows, footer; a blank row; page 2
    ASSERT_EQ(filasDe(h), 7 + 1 + 6);
    EXPECT_EQ(celda(h, 0, 0)[1].toString(), QStringLiteral("Reporte de Choferes"));
    EXPECT_EQ(celda(h, 1, 1)[1].toString(), QStringLiteral("Página 1 de 2"));
    EXPECT_EQ(celda(h, 3, 1)[1].toString(), QStringLiteral("O'Brien & <Hijos>"));
    EXPECT_EQ(celda(h, 8, 0)[1].toString(), QStringLiteral("Reporte de Choferes"));
    EXPECT_EQ(celda(h, 11, 1)[1].toString(), QStringLiteral("Zoë 漢字"));
}

TEST_F(PruebaXls, LoQueUnaHojaNoAdmiteEsErrorClaroSinArchivo) {
    DocumentoReporte largo;
    largo.filas = {{QStringLiteral("a"), QString(32768, QLatin1Char('x'))}};
    DocumentoReporte ancho;
    for (int j = 0; j < 257; ++j) ancho.columnas << QStringLiteral("c%1").arg(j);
    struct Caso {
        const DocumentoReporte* doc;
        QString mensaje;
    };
    for (const Caso& c : {Caso{&largo, QStringLiteral("fila 1, columna 2")}, Caso{&ancho, QStringLiteral("257 columnas")}}) {
        const QString ruta = entorno.archivo(QStringLiteral("no.xls"));
        try {
            reportes::escribeXls(*c.doc, ruta);
            ADD_FAILURE() << "no error";
        } catch (const ErrorSistema& e) {
            EXPECT_TRUE(e.Description.contains(c.mensaje)) << e.Description.toStdString();
        }
        EXPECT_FALSE(QFile::exists(ruta));
    }
}

// Amounts, percentages and dates printed with a pattern are numbers in the
// sheet: the value the database holds, in the matching number format, so
// the sheet sums and sorts them; texts beside them stay texts.
TEST_F(PruebaXls, ImportesPorcentajesYFechasSonCeldasDeNumero) {
    origen.ejecuta(QStringLiteral(
        "CREATE TABLE mv_pagos (numero VARCHAR(8), importe NUMERIC(12,2), tasa NUMERIC(5,2), fecha DATETIME);"
        "INSERT INTO mv_pagos VALUES ('00000001', 1234.5, 12.5, '2026-12-14 00:00:00');"
        "INSERT INTO mv_pagos VALUES ('00000002', -3.25, 100, '2024-02-29 00:00:00');"
        "INSERT INTO mv_pagos VALUES ('00000003', NULL, 0, NULL);"));
    const DocumentoReporte doc =
        renderiza(QStringLiteral("PAGOS"), "TABLA mv_pagos\nORDEN +{mv_pagos.numero}\nBANDA Detalle alto=12\n"
                                           "  CAMPO 0 0 60 12 {mv_pagos.numero} titulo=\"Número\"\n"
                                           "  CAMPO 60 0 80 12 {mv_pagos.importe} formato=\"$ #,##0.00\" titulo=\"Importe\"\n"
                                           "  CAMPO 140 0 60 12 {mv_pagos.tasa} formato=\"0.0 %\" titulo=\"Tasa\"\n"
                                           "  CAMPO 200 0 80 12 {mv_pagos.fecha} formato=\"dd/MM/yyyy\" titulo=\"Fecha\"\n");
    ASSERT_EQ(doc.filas.size(), 3u);
    EXPECT_EQ(doc.filas[0][1], QStringLiteral("$ 1.234,50"));   // as printed (es-AR)
    const QString ruta = entorno.archivo(QStringLiteral("pagos.xls"));
    reportes::escribeXls(doc, ruta);

    const QJsonObject h = hojasXls(ruta)[0].toObject();
    ASSERT_EQ(filasDe(h), 4);
    constexpr int kFecha = 3;
    // Codes with leading zeros stay texts.
    EXPECT_EQ(celda(h, 1, 0)[0].toInt(), kTexto);
    EXPECT_EQ(celda(h, 1, 0)[1].toString(), QStringLiteral("00000001"));
    struct Caso {
        int fila, columna, tipo;
        double valor;
        const char* formato;
    } casos[] = {
        {1, 1, kNumero, 1234.5, "$ #,##0.00"}, {2, 1, kNumero, -3.25, "$ #,##0.00"},
        {1, 2, kNumero, 0.125, "0.0 %"},       {2, 2, kNumero, 1.0, "0.0 %"},   {3, 2, kNumero, 0.0, "0.0 %"},
        {1, 3, kFecha, 46370.0, "dd/mm/yyyy"}, {2, 3, kFecha, 45351.0, "dd/mm/yyyy"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << "fila " << k.fila << " columna " << k.columna);
        EXPECT_EQ(celda(h, k.fila, k.columna)[0].toInt(), k.tipo);
        EXPECT_DOUBLE_EQ(celda(h, k.fila, k.columna)[1].toDouble(), k.valor);
        EXPECT_EQ(formato(h, k.fila, k.columna)[0].toString(), QString::fromUtf8(k.formato));
    }
    // A Null prints nothing and leaves the cell empty.
    EXPECT_EQ(celda(h, 3, 1)[0].toInt(), kVacia);
}

// A field whose database type is text stays a text cell however numeric
// it looks (the code "   1"); a numeric field without a pattern and a
// formula of numeric value are number cells. The same holds for the
// report saved and read back.
TEST_F(PruebaXls, CodigosDeTextoDeLaBaseSiguenSiendoTexto) {
    origen.ejecuta(QStringLiteral("CREATE TABLE ma_choferes (codigo VARCHAR(6), viajes INTEGER);"
                                  "INSERT INTO ma_choferes VALUES ('   1', 12);"
                                  "INSERT INTO ma_choferes VALUES ('   2', 3);"
                                  "INSERT INTO ma_choferes VALUES ('  10', 40);"));
    const DocumentoReporte doc = renderiza(QStringLiteral("CODIGOS"),
                                           "TABLA ma_choferes\nFORMULA tarifa '1.500'\nORDEN +{ma_choferes.codigo}\n"
                                           "BANDA Detalle alto=12\n"
                                           "  CAMPO 0 0 60 12 {ma_choferes.codigo} titulo=\"Código\"\n"
                                           "  CAMPO 60 0 60 12 {ma_choferes.viajes} titulo=\"Viajes\"\n"
                                           "  FORMULA 120 0 60 12 tarifa titulo=\"Tarifa\"\n");
    ASSERT_EQ(doc.filas.size(), 3u);
    const QString guardado = entorno.archivo(QStringLiteral("codigos.rpt.guardado"));
    reportes::guardaReporte(doc, guardado);

    for (const DocumentoReporte& d : {doc, reportes::leeReporte(guardado)}) {
        const QString ruta = entorno.archivo(QStringLiteral("codigos.xls"));
        reportes::escribeXls(d, ruta);
        const QJsonObject h = hojasXls(ruta)[0].toObject();
        ASSERT_EQ(filasDe(h), 4);
        const char* codigos[] = {"   1", "   2", "  10"};
        const double viajes[] = {12, 3, 40};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(celda(h, i + 1, 0)[0].toInt(), kTexto);
            EXPECT_EQ(celda(h, i + 1, 0)[1].toString(), QString::fromUtf8(codigos[i]));
            EXPECT_EQ(celda(h, i + 1, 1)[0].toInt(), kNumero);
            EXPECT_DOUBLE_EQ(celda(h, i + 1, 1)[1].toDouble(), viajes[i]);
            EXPECT_EQ(celda(h, i + 1, 2)[0].toInt(), kNumero);
            EXPECT_DOUBLE_EQ(celda(h, i + 1, 2)[1].toDouble(), 1500);
        }
    }
}
