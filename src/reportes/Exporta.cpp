#include "platform/Error.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/Salidas.h"

namespace reportes {

void exporta(const DocumentoReporte& doc, int tipo, const QString& ruta) {
    switch (tipo) {
    case TipoArchivo::Reporte: guardaReporte(doc, ruta); return;
    case TipoArchivo::Pdf: escribePdf(doc, ruta); return;
    case TipoArchivo::Html: escribeHtml(doc, ruta); return;
    case TipoArchivo::Rtf: escribeRtf(doc, ruta); return;
    case TipoArchivo::Xls: escribeXls(doc, ruta); return;
    default:
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("Formato de archivo desconocido: %1").arg(tipo), detalle::kOrigenSalidas);
    }
}

} // namespace reportes
