/*
 * Maps a file type code to its writer: exporta writes a whole rendered document in one call, while
 * salidaArchivo builds an output that takes pages one at a time.
 */
#include "platform/Error.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

namespace reportes {

void exporta(const DocumentoReporte& doc, int tipo, const QString& ruta) {
    switch (tipo) {
    case TipoArchivo::Reporte: guardaReporte(doc, ruta); return;
    case TipoArchivo::Pdf: escribePdf(doc, ruta); return;
    case TipoArchivo::Html: escribeHtml(doc, ruta); return;
    case TipoArchivo::Rtf: escribeRtf(doc, ruta); return;
    case TipoArchivo::Xls: escribeXls(doc, ruta); return;
    // An unknown code raises ErrorSistema with the code in the message.
    default:
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("Formato de archivo desconocido: %1").arg(tipo), detalle::kOrigenSalidas);
    }
}

std::unique_ptr<SalidaPorPaginas> salidaArchivo(int tipo, const QString& ruta) {
    switch (tipo) {
    case TipoArchivo::Pdf: return salidaPdf(ruta);
    case TipoArchivo::Html: return salidaHtml(ruta);
    case TipoArchivo::Rtf: return salidaRtf(ruta);
    case TipoArchivo::Xls: return salidaXls(ruta);
    // The saved-report type has no page-by-page output here, so it yields nullptr, the same as an
    // unknown code.
    default: return nullptr;
    }
}

} // namespace reportes
