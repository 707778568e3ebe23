/*
 * Writes a laid-out report to a PDF file, one page at a time: escribePorPaginas hands each page in
 * order to pagina, then calls termina. The first page opens the output: the QSaveFile, a
 * QPdfWriter on it and the painter. Each later page starts a new PDF page. termina ends the
 * painter, drops the writer, then flushes and commits the file, so the target is replaced only
 * once the whole document is written. Write failures throw ErrorSistema, and a painter that cannot
 * start raises a report error.
 */
#include "reportes/MotorErrores.h"
#include "reportes/RenderPagina.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>

namespace reportes {

namespace {

constexpr int ResolucionPdf = 1200;

class SalidaPdf final : public SalidaPorPaginas {
public:
    explicit SalidaPdf(QString ruta) : ruta_(std::move(ruta)) {}

    void pagina(const DocumentoReporte& doc, const Pagina& pagina, int indice) override {
        (void)indice;
        // The writer begins with one page already, so only later pages call newPage.
        if (!pdf_) abre(doc);
        else pdf_->newPage();
        // The scale 1200 / 72.0 ≈ 16.67 device units per unit of the page's coordinates.
        pintaPagina(pintor_, pagina, ResolucionPdf / 72.0);
    }

    void termina(const DocumentoReporte& doc) override {
        // With no pages, the output is still opened, so a PDF is produced.
        if (!pdf_) abre(doc);
        pintor_.end();
        // The painter ends first and the writer goes next, so all PDF output is in the file before
        // it is flushed.
        pdf_.reset();
        // The buffer first: a failed write of it would go unnoticed by the
        // commit, which would put a cut file in place of the target.
        errno = 0;
        // errno is cleared first so a stale number is not reported as the cause.
        if (!archivo_.flush()) fallaEscritura(errno);
        errno = 0;
        if (!archivo_.commit()) fallaEscritura(errno);
    }

private:
    // `causa`: the system's error number, taken as the call failed.
    [[noreturn]] void fallaEscritura(int causa) const {
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo escribir el archivo %1: %2")
                               .arg(ruta_, detalle::causaFalla(archivo_, ruta_, causa)),
                           origenErrores());
    }

    void abre(const DocumentoReporte& doc) {
        aseguraFuentes();
        archivo_.setFileName(ruta_);
        errno = 0;
        if (!archivo_.open(QIODevice::WriteOnly)) fallaEscritura(errno);
        pdf_ = std::make_unique<QPdfWriter>(&archivo_);
        pdf_->setResolution(ResolucionPdf);
        // An empty title falls back to the report's name.
        pdf_->setTitle(doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
        pdf_->setCreator(QStringLiteral("LX_TRANSP"));
        pdf_->setPageLayout(disposicionPagina(doc));
        if (!pintor_.begin(pdf_.get()))
            lanzaErrorReporte(NumeroErrorReporte::Salida, QStringLiteral("No se pudo generar el PDF %1.").arg(ruta_));
    }

    QString ruta_;
    // Declared before pdf_ and pintor_, so it is destroyed after both.
    QSaveFile archivo_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPainter pintor_;   // ends before the writer and the file go
};

} // namespace

std::unique_ptr<SalidaPorPaginas> salidaPdf(const QString& ruta) { return std::make_unique<SalidaPdf>(ruta); }

void escribePorPaginas(const DocumentoReporte& doc, SalidaPorPaginas& salida) {
    for (size_t i = 0; i < doc.paginas.size(); ++i) salida.pagina(doc, doc.paginas[i], int(i));
    salida.termina(doc);
}

void escribePdf(const DocumentoReporte& doc, const QString& ruta) { escribePorPaginas(doc, *salidaPdf(ruta)); }

} // namespace reportes
