#pragma once
// Test helpers of the report engine: the SQLite data source, a rendered
// drivers list and the text of a PDF file read back with pdftotext.

#include "common/Entorno.h"
#include "reportes/OrigenSqlite.h"
#include "reportes/Render.h"

#include <QFile>
#include <QProcess>
#include <memory>
#include <QXmlStreamReader>
#include <vector>

// The suite's schema and demo data in an in-memory database.
inline std::shared_ptr<OrigenSqlite> origenDemo() {
    auto leeSql = [](const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        // The suite's collation is the database backend's; plain SQLite does without it here.
        return QString::fromUtf8(f.readAll()).remove(QStringLiteral("COLLATE SQLSERVER"));
    };
    auto origen = std::make_shared<OrigenSqlite>();
    origen->ejecuta(leeSql(carpetaFuentes() + QStringLiteral("/db/schema/010_base.sql")));
    origen->ejecuta(leeSql(carpetaFuentes() + QStringLiteral("/db/demo/010_demo.sql")));
    return origen;
}

// Renders the drivers list of `cantidad` drivers as the report "LX_PRUEBA"
// of the program folder of `entorno`.
inline reportes::DocumentoReporte listadoChoferes(const EntornoPrueba& entorno, OrigenSqlite& origen, int cantidad,
                                                  const QStringList& formulas = {}) {
    llenaChoferes(origen, cantidad);
    entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
    reportes::PedidoReporte p;
    p.reporte = QStringLiteral("lx_prueba");
    p.formulas = formulas;
    return reportes::generaReporte(p, origen);
}

// The text of a PDF as pdftotext reads it (layout kept, pages separated by form feeds).
inline QString textoPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falló>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of a PDF as pdftotext -bbox reads it: its page (0-based) and box in points.
struct PalabraPdf {
    QString texto;
    int pagina = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Every word of a PDF with its box, in the order pdftotext reads them.
inline std::vector<PalabraPdf> palabrasPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    std::vector<PalabraPdf> r;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return r;
    QXmlStreamReader xml(p.readAllStandardOutput());
    int pagina = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) ++pagina;
        if (xml.name() != QLatin1String("word")) continue;
        PalabraPdf w;
        w.pagina = pagina;
        const auto a = xml.attributes();
        w.x0 = a.value(QLatin1String("xMin")).toDouble();
        w.y0 = a.value(QLatin1String("yMin")).toDouble();
        w.x1 = a.value(QLatin1String("xMax")).toDouble();
        w.y1 = a.value(QLatin1String("yMax")).toDouble();
        w.texto = xml.readElementText();
        r.push_back(w);
    }
    return r;
}
