#pragma once
// Fixtures and independent readers for the tests of the report outputs:
// a hand-built drivers list, and the Debian tools that read each format back
// (pdftotext, unrtf, Python's xlrd).

#include "reportes/Documento.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace prueba_salidas {

using reportes::DocumentoReporte;
using reportes::ElementoPagina;
using reportes::Pagina;

inline ElementoPagina texto(const QString& t, double x, double y, double ancho, const QString& banda,
                            int alineacion = 0, bool negrita = false) {
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Texto;
    e.rect = QRectF(x, y, ancho, 12);
    e.texto = t;
    e.banda = banda;
    e.alineacion = alineacion;
    e.fuente.negrita = negrita;
    return e;
}

inline QByteArray imagenPng() {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

// A two-page drivers list: page heading, column captions, detail rows
// (three on the first page, two on the second) and a page footer. Texts
// carry markup characters, accents and characters outside Windows-1252.
inline DocumentoReporte documentoChoferes() {
    DocumentoReporte doc;
    doc.nombre = QStringLiteral("LX_TRANSPES");
    doc.titulo = QStringLiteral("Reporte de Choferes");
    doc.columnas = {QStringLiteral("Código"), QStringLiteral("Apellido"), QStringLiteral("Vehículo"),
                    QStringLiteral("Importe")};
    doc.filas = {
        {QStringLiteral("0007"), QStringLiteral("O'Brien & <Hijos>"), QStringLiteral("AB123CD"), QStringLiteral("1.234,50")},
        {QStringLiteral("0012"), QStringLiteral("Núñez \"el Ñandú\""), QStringLiteral("AC456EF"), QStringLiteral("12,00")},
        {QStringLiteral("0100"), QStringLiteral("Straße {llave} \\ €"), QStringLiteral("AD789GH"), QStringLiteral("-3,25")},
        {QStringLiteral("0101"), QStringLiteral("Zoë 漢字"), QString(), QStringLiteral("1.000.000,00")},
        {QStringLiteral("0102"), QStringLiteral("Último"), QStringLiteral("AE000AA"), QStringLiteral("0,75")},
    };
    doc.formulas = {{QStringLiteral("parametros"), QStringLiteral("Chofer:1 - 5")},
                    {QStringLiteral("NombreEmpresa"), QStringLiteral("Transportes Ñandú S.A.")}};
    const double xs[] = {36, 100, 300, 450};
    const int filasPorPagina[] = {3, 2};
    int fila = 0;
    for (int p = 0; p < 2; ++p) {
        Pagina pagina;
        pagina.elementos.push_back(texto(QStringLiteral("Reporte de Choferes"), 36, 30, 523, QStringLiteral("EncabezadoPagina"),
                                         Qt::AlignHCenter, true));
        pagina.elementos.push_back(texto(QStringLiteral("Fecha: 14/12/2026"), 36, 50, 150, QStringLiteral("EncabezadoPagina")));
        pagina.elementos.push_back(texto(QStringLiteral("Página %1 de 2").arg(p + 1), 460, 50, 100,
                                         QStringLiteral("EncabezadoPagina"), Qt::AlignRight));
        for (int j = 0; j < 4; ++j)
            pagina.elementos.push_back(texto(doc.columnas[j], xs[j], 80, 80, QStringLiteral("Titulos"),
                                             j == 3 ? int(Qt::AlignRight) : 0, true));
        for (int k = 0; k < filasPorPagina[p]; ++k, ++fila) {
            // Written right to left, so reading order has to come from the positions.
            for (int j = 3; j >= 0; --j) {
                ElementoPagina e = texto(doc.filas[fila][j], xs[j], 100 + 14 * k, 80, QStringLiteral("Detalle"),
                                         j == 3 ? int(Qt::AlignRight) : 0);
                e.fila = fila;
                e.columna = j;
                pagina.elementos.push_back(e);
            }
        }
        ElementoPagina raya;
        raya.tipo = ElementoPagina::Tipo::Linea;
        raya.rect = QRectF(36, 95, 523, 0);
        raya.banda = QStringLiteral("Titulos");
        pagina.elementos.push_back(raya);
        pagina.elementos.push_back(texto(QStringLiteral("Chofer:1 - 5"), 36, 800, 200, QStringLiteral("PiePagina")));
        if (p == 0) {
            ElementoPagina logo;
            logo.tipo = ElementoPagina::Tipo::Imagen;
            logo.rect = QRectF(500, 5, 40, 20);
            logo.imagen = imagenPng();
            logo.banda = QStringLiteral("EncabezadoReporte");
            pagina.elementos.push_back(logo);
        }
        doc.paginas.push_back(std::move(pagina));
    }
    return doc;
}

// A document of one page holding the given texts, one per line.
inline DocumentoReporte documentoDeTextos(const QStringList& textos) {
    DocumentoReporte doc;
    doc.nombre = QStringLiteral("TEXTOS");
    Pagina p;
    for (int i = 0; i < textos.size(); ++i)
        p.elementos.push_back(texto(textos[i], 36, 40 + 20 * i, 300, QStringLiteral("Detalle")));
    doc.paginas.push_back(std::move(p));
    return doc;
}

inline QByteArray leeArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct Ejecucion {
    int codigo = -1;
    QByteArray salida;
    QByteArray errores;
};

inline Ejecucion ejecuta(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {}) {
    QProcess p;
    p.start(programa, argumentos);
    Ejecucion r;
    if (!p.waitForStarted(10000)) return r;
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.salida = p.readAllStandardOutput();
    r.errores = p.readAllStandardError();
    return r;
}

inline QString textoPdf(const QString& ruta) {
    const Ejecucion r = ejecuta(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    return QString::fromUtf8(r.salida);
}

// unrtf's text output keeps the document's Windows-1252 bytes; iconv turns
// them into UTF-8. Characters outside that code page come out as "?" there:
// `formato` "--html" shows them as character references instead.
inline QString textoRtf(const QString& ruta, const QString& formato = QStringLiteral("--text")) {
    const Ejecucion r = ejecuta(QStringLiteral("unrtf"), {formato, ruta});
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const Ejecucion u = ejecuta(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1252"),
                                                          QStringLiteral("-t"), QStringLiteral("UTF-8")}, r.salida);
    EXPECT_EQ(u.codigo, 0) << u.errores.toStdString();
    return QString::fromUtf8(u.salida);
}

// Sheets of a workbook as xlrd reads them: [{nombre, ncols, filas: [[[tipo, valor]...]...],
// formatos: [[[formato, negrita]...]...]}]. Tipo: 0 empty, 1 text, 2 number.
// xlrd must report nothing on stderr.
inline QJsonArray hojasXls(const QString& ruta) {
    static const QString kGuion = QStringLiteral(R"(
import sys, json, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
hojas = []
for s in b.sheets():
    filas, formatos = [], []
    for r in range(s.nrows):
        filas.append([[c.ctype, c.value] for c in s.row(r)])
        f = []
        for c in range(s.row_len(r)):
            xf = b.xf_list[s.cell_xf_index(r, c)]
            f.append([b.format_map[xf.format_key].format_str, bool(b.font_list[xf.font_index].bold)])
        formatos.append(f)
    hojas.append({"nombre": s.name, "ncols": s.ncols, "filas": filas, "formatos": formatos})
with open(sys.argv[2], "w") as salida:
    json.dump(hojas, salida)
)");
    // The result goes through a file: large workbooks make a lot of it.
    const QString json = ruta + QStringLiteral(".json");
    const Ejecucion r = ejecuta(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kGuion, ruta, json});
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.trimmed().isEmpty()) << r.errores.toStdString();
    const QJsonArray hojas = QJsonDocument::fromJson(leeArchivo(json)).array();
    QFile::remove(json);
    return hojas;
}

// The first of `piezas` not found after the previous one, or "" when all are there in order.
inline QString faltaEnOrden(const QString& texto, const QStringList& piezas) {
    qsizetype desde = 0;
    for (const QString& p : piezas) {
        const qsizetype i = texto.indexOf(p, desde);
        if (i < 0) return p;
        desde = i + p.size();
    }
    return {};
}

} // namespace prueba_salidas
