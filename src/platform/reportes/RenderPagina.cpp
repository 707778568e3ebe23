/*
 * Draws report pages with QPainter for the PDF, the printer and the preview. aseguraFuentes
 * registers the DejaVu fonts once per process. disposicionPagina turns the document's page size in
 * points into an upright QPageLayout with an orientation. pintaPagina draws one page's elements in
 * list order in point units scaled to the device, so later elements paint over earlier ones.
 * imprime drives a QPrinter through every page with the same drawing code, turning each refusal of
 * the printer into a report error.
 */
#include "platform/reportes/RenderPagina.h"

#include "platform/reportes/MotorErrores.h"
#include "platform/reportes/Salidas.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPrinter>

namespace reportes {

void aseguraFuentes() {
    // The function-local static runs the lambda once, on the first call, and later calls only read
    // `hecho`. The search happens only when the family is missing. A missing folder yields an
    // empty list and registers nothing.
    static const bool hecho = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
            const QDir dir(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
            for (const QString& f : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(f));
        }
        return true;
    }();
    (void)hecho;
}

QPageLayout disposicionPagina(const DocumentoReporte& doc) {
    const QSizeF t = doc.tamanoPagina;
    // A page of 842 × 595 points is wider than tall: it is passed upright as 595 × 842 with
    // Landscape, since QPageSize describes the sheet in portrait.
    const bool apaisada = t.width() > t.height();
    const QSizeF vertical = apaisada ? t.transposed() : t;
    // A size within a point or two of a standard paper is that paper (A4, Letter...), which
    // printers take more readily than a custom size.
    return QPageLayout(QPageSize(vertical, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       apaisada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

namespace {

// Forces the alpha byte to 255, so 0x00FF00 becomes opaque green 0xFF00FF00 whatever the high byte
// of `rgb` held.
QColor color(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// Compares every attribute pintaPagina applies to a QFont, so a new font is built only when one of
// them differs from the previous text element.
bool mismaFuente(const Fuente& a, const Fuente& b) {
    return a.tamano == b.tamano && a.negrita == b.negrita && a.cursiva == b.cursiva && a.subrayada == b.subrayada &&
           a.familia == b.familia;
}

// Decoded pictures, by their bytes (a header logo repeats on every page).
const QImage& imagenDe(const QByteArray& datos) {
    // Shared by all calls and keyed by the encoded bytes. Once it holds more than 32 pictures it
    // is emptied before the next insertion, so it never exceeds 33. Bytes that fail to decode are
    // cached as a null image, which pintaPagina skips.
    static QHash<QByteArray, QImage> cache;
    auto it = cache.find(datos);
    if (it == cache.end()) {
        if (cache.size() > 32) cache.clear();
        it = cache.insert(datos, QImage::fromData(datos));
    }
    return *it;
}

} // namespace

void pintaPagina(QPainter& pintor, const DocumentoReporte& doc, int pagina, double escala) {
    // An index outside the document's pages draws nothing and raises nothing.
    if (pagina < 0 || size_t(pagina) >= doc.paginas.size()) return;
    aseguraFuentes();
    // The save/restore pair returns the caller's painter state after the page. After `scale`, one
    // unit is one point, so element rectangles in points land where they belong.
    pintor.save();
    pintor.scale(escala, escala);
    pintor.setRenderHint(QPainter::Antialiasing, true);
    const QPaintDevice* dispositivo = pintor.device();
    // Falls back to 72 when the painter has no device or the device reports no vertical dpi.
    const double dpi = dispositivo && dispositivo->logicalDpiY() > 0 ? dispositivo->logicalDpiY() : 72.0;

    // Caches of the last font and pen colour set. 0xFFFFFFFF means no pen has been set yet.
    const Fuente* ultima = nullptr;
    unsigned ultimoColor = 0xFFFFFFFF;
    for (const ElementoPagina& e : doc.paginas[size_t(pagina)].elementos) {
        switch (e.tipo) {
        case ElementoPagina::Tipo::Texto: {
            if (e.texto.isEmpty()) break;
            if (!ultima || !mismaFuente(*ultima, e.fuente)) {
                QFont f(e.fuente.familia);
                // Under the scale above one unit is one point: size the font in those units.
                f.setPointSizeF(e.fuente.tamano * 72.0 / dpi);
                f.setBold(e.fuente.negrita);
                f.setItalic(e.fuente.cursiva);
                f.setUnderline(e.fuente.subrayada);
                pintor.setFont(f);
                ultima = &e.fuente;
            }
            if (e.colorTexto != ultimoColor) {
                pintor.setPen(color(e.colorTexto));
                ultimoColor = e.colorTexto;
            }
            // An alignment of 0 means left and vertically centred.
            const int alineacion = e.alineacion ? e.alineacion : int(Qt::AlignLeft | Qt::AlignVCenter);
            pintor.drawText(e.rect, alineacion, e.texto);
            break;
        }
        case ElementoPagina::Tipo::Linea:
        case ElementoPagina::Tipo::Caja: {
            // The pen and brush of a line or box stay local to it. The font was set outside this
            // save, so `ultima` remains valid after restore.
            pintor.save();
            // A width of 0 or less draws no outline: the box shows only its fill.
            pintor.setPen(e.grosor > 0 ? QPen(color(e.colorTexto), e.grosor) : QPen(Qt::NoPen));
            if (e.tipo == ElementoPagina::Tipo::Linea) {
                // A line runs along the rectangle's diagonal, so a rectangle of height 0 gives a
                // horizontal line.
                pintor.drawLine(e.rect.topLeft(), e.rect.bottomRight());
            } else {
                pintor.setBrush(e.relleno ? QBrush(color(e.colorRelleno)) : QBrush(Qt::NoBrush));
                pintor.drawRect(e.rect);
            }
            pintor.restore();
            // restore brought back the text pen, but the cache is cleared anyway, so the next text
            // element sets its own pen again.
            ultimoColor = 0xFFFFFFFF;
            break;
        }
        case ElementoPagina::Tipo::Imagen: {
            const QImage& img = imagenDe(e.imagen);
            if (!img.isNull()) pintor.drawImage(e.rect, img);
            break;
        }
        }
    }
    pintor.restore();
}

void imprime(const DocumentoReporte& doc, QPrinter& impresora) {
    // A full page puts the origin at the paper corner, matching the zero-margin layout that
    // elements are placed against.
    impresora.setFullPage(true);
    impresora.setPageLayout(disposicionPagina(doc));
    // A document name the caller already set is kept.
    if (impresora.docName().isEmpty()) impresora.setDocName(doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
    QPainter pintor;
    if (!pintor.begin(&impresora))
        lanzaErrorReporte(NumeroErrorReporte::Salida,
                          QStringLiteral("No se pudo imprimir en la impresora %1.").arg(impresora.printerName()));
    // On a 600 dpi printer the scale is 600 / 72 ≈ 8.33 device units per point.
    const double escala = impresora.resolution() / 72.0;
    for (size_t i = 0; i < doc.paginas.size(); ++i) {
        // The error counts pages from 1, so a refusal before the second page reports page 2.
        if (i > 0 && !impresora.newPage())
            lanzaErrorReporte(NumeroErrorReporte::Salida,
                              QStringLiteral("La impresora %1 no aceptó la página %2.").arg(impresora.printerName()).arg(i + 1));
        pintaPagina(pintor, doc, int(i), escala);
    }
    if (!pintor.end())
        lanzaErrorReporte(NumeroErrorReporte::Salida,
                          QStringLiteral("No se pudo terminar la impresión en la impresora %1.").arg(impresora.printerName()));
}

} // namespace reportes
