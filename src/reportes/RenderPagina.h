#pragma once
// Page drawing helpers shared by the preview, the printer and PDF output.

#include "reportes/Documento.h"

#include <QPageLayout>

class QPainter;

namespace reportes {

// Makes the DejaVu fonts (fonts-dejavu-core) known to Qt when the system's
// font list lacks them, so every output draws and embeds real text.
void aseguraFuentes();

// The page layout of a document: its page size, landscape when wider than
// tall, no margins (elements are placed from the page corner).
QPageLayout disposicionPagina(const DocumentoReporte& doc);

// A text made to fit a column `ancho` points wide in the font `fuente`, as
// every output draws it: broken into lines at blanks, a word wider than the
// column broken at the column's edge; the lines are joined with "\n" (line
// ends already in the text are kept). `lineas` gets the number of lines.
QString ajustaTexto(const QString& texto, const Fuente& fuente, double ancho, int& lineas);
// The width of a text in the font, as ajustaTexto measures it, and the
// bound it tries first (never below the width; infinite for texts beyond
// the Latin letters): a text under the bound fits without being shaped.
double anchoTexto(const QString& texto, const Fuente& fuente);
double cotaAnchoTexto(const QString& texto, const Fuente& fuente);
// True when a text, given as its UTF-8 bytes, fits a column `ancho` points
// wide in the font for certain, as ajustaTexto would leave it (trailing
// blanks aside), without making or shaping it; false when it may not.
bool cabeSinMedir(const char* utf8, qsizetype largo, const Fuente& fuente, double ancho);
// Draws one page at any scale (`escala` = device pixels per point).
void pintaPagina(QPainter& pintor, const Pagina& pagina, double escala);

// Height in points of `lineas` lines of the font.
double altoLineas(const Fuente& fuente, int lineas);

} // namespace reportes
