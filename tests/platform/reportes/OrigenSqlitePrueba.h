#pragma once
// Test helpers of the report engine: the SQLite data source, a rendered
// drivers list and the text of a PDF file read back with pdftotext.

#include "common/Entorno.h"
#include "platform/reportes/OrigenSqlite.h"
#include "platform/reportes/Render.h"

#include <QProcess>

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
