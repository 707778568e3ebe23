/*
 * Writes a report document to a PDF file at `ruta`. It first makes the fonts known, then opens a
 * QSaveFile and points a QPdfWriter at it, set to 1200 dpi and the document's page layout. One
 * pintaPagina call draws each page. The file at `ruta` is replaced only when commit succeeds, so a
 * failure while drawing leaves any earlier file as it was.
 */
#include "platform/reportes/MotorErrores.h"
#include "platform/reportes/RenderPagina.h"
#include "platform/reportes/Salidas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace reportes {

namespace {
constexpr int ResolucionPdf = 1200;
}

void escribePdf(const DocumentoReporte& doc, const QString& ruta) {
    aseguraFuentes();
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()),
                           origenErrores());
    {
        // This block ends the painter and destroys the writer before commit, so the whole PDF has
        // reached the save file when it replaces `ruta`.
        QPdfWriter pdf(&archivo);
        pdf.setResolution(ResolucionPdf);
        pdf.setTitle(doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
        pdf.setCreator(QStringLiteral("LX_TRANSP"));
        pdf.setPageLayout(disposicionPagina(doc));
        QPainter pintor;
        if (!pintor.begin(&pdf))
            lanzaErrorReporte(NumeroErrorReporte::Salida, QStringLiteral("No se pudo generar el PDF %1.").arg(ruta));
        const double escala = ResolucionPdf / 72.0;
        for (size_t i = 0; i < doc.paginas.size(); ++i) {
            // The writer starts on its first page, so newPage is called only between pages.
            if (i > 0) pdf.newPage();
            pintaPagina(pintor, doc, int(i), escala);
        }
        pintor.end();
    }
    if (!archivo.commit())
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()),
                           origenErrores());
}

} // namespace reportes
