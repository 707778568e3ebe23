#pragma once
// Outputs of a rendered report. Every function throws ErrorSistema on failure
// (the target is then not left half-written: outputs are written to a new
// file that replaces the target only when complete).

#include "reportes/Documento.h"

#include <QString>

class QPainter;
class QPrinter;

namespace reportes {

// Format numbers of the engine's "PrintFileType" option.
namespace TipoArchivo {
constexpr int Reporte = 7;   // the engine's own saved-report file
constexpr int Rtf = 15;
constexpr int Html = 22;
constexpr int Xls = 25;
constexpr int Pdf = 31;
}

// Page drawing, shared by preview, printer and PDF. `escala` = device pixels per point.
void pintaPagina(QPainter& pintor, const DocumentoReporte& doc, int pagina, double escala);

void escribePdf(const DocumentoReporte& doc, const QString& ruta);
// Prints every page on the printer (already set up: name, copies).
void imprime(const DocumentoReporte& doc, QPrinter& impresora);

void escribeHtml(const DocumentoReporte& doc, const QString& ruta);
void escribeRtf(const DocumentoReporte& doc, const QString& ruta);
void escribeXls(const DocumentoReporte& doc, const QString& ruta);   // Excel 97 workbook (BIFF8)

// The saved-report file (type 7): holds the whole DocumentoReporte.
void guardaReporte(const DocumentoReporte& doc, const QString& ruta);
DocumentoReporte leeReporte(const QString& ruta);

// Writes `doc` in the format `tipo` (one of TipoArchivo).
void exporta(const DocumentoReporte& doc, int tipo, const QString& ruta);

} // namespace reportes
