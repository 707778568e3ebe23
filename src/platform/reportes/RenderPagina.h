#pragma once
// Page drawing helpers shared by the preview, the printer and PDF output.

#include "platform/reportes/Documento.h"

#include <QPageLayout>

namespace reportes {

// Makes the DejaVu fonts (fonts-dejavu-core) known to Qt when the system's
// font list lacks them, so every output draws and embeds real text.
void aseguraFuentes();

// The page layout of a document: its page size, landscape when wider than
// tall, no margins (elements are placed from the page corner).
QPageLayout disposicionPagina(const DocumentoReporte& doc);

} // namespace reportes
