#pragma once
// The report preview window: the pages of a rendered report, one at a
// time, with page moves, zoom, print and save-as. Shown modal by the
// engine (MotorReportes) for the preview destination.
//
// The page view has the keyboard when the window opens: Up and Down (Left
// and Right) scroll the page and, at its edge, go on to the next or
// previous page; PageDown and PageUp move a page, Home and End to the
// first and last page.

#include "reportes/Documento.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;

namespace reportes {

class HojaVistaPrevia;
class ReportePreparado;

// The print dialog of the preview window: the printer the operator chose,
// or nullptr when cancelled. The default shows Qt's print dialog; tests
// install one that prints to a PDF file. An empty function restores the
// default.
using DialogoImpresion = std::function<std::unique_ptr<QPrinter>(QWidget* padre)>;
void estableceDialogoImpresion(DialogoImpresion dialogo);
std::unique_ptr<QPrinter> dialogoImpresion(QWidget* padre);

class VistaPrevia : public QDialog {
    Q_OBJECT
public:
    explicit VistaPrevia(DocumentoReporte doc, QWidget* padre = nullptr);
    // Shows a document shared with its owner (the engine), without a copy.
    explicit VistaPrevia(std::shared_ptr<const DocumentoReporte> doc, QWidget* padre = nullptr);
    // Shows a report laid out page by page as the pages are shown: only the
    // page on screen is held. Its first page is shown at once, without the
    // page total, and the pages are counted right after it is drawn; then
    // the page is drawn again with the total. documento() then has empty
    // pages (as many as the report has); moving to another page,
    // "Imprimir..." and "Guardar como..." count them first when not yet
    // counted, and the last two lay the report out again for the output.
    explicit VistaPrevia(std::shared_ptr<const ReportePreparado> reporte, QWidget* padre = nullptr);
    ~VistaPrevia() override;

    const DocumentoReporte& documento() const { return *doc_; }

    int paginaActual() const { return pagina_; }       // 0-based
    int cantidadPaginas() const;                       // counts a report's pages first when not yet counted
    double zoom() const { return zoom_; }               // 1.0 = real size
    QString textoPagina() const;                        // "Página N de M"

    void muestraPagina(int pagina);                     // kept inside the document
    void estableceZoom(double zoom);                    // 0.25 to 4
    void ajustaAlAncho();

    // Asks for a file (operator dialog) and writes the report there: in the
    // format its extension names (.pdf, .htm/.html, .rtf, .xls, .rpt), or,
    // when it names none of them, in the type chosen in the dialog, whose
    // extension is added. The dialog opens in the folder of the last report
    // saved (kept in the program's settings), else in the user's documents
    // or home folder. A file already there is replaced only when the
    // operator says so (asked once, on the name with its extension).
    // Failures are shown to the operator.
    void guardaComo();

    // The "Imprimir..." button: prints every page on the printer the print
    // dialog gives (dialogoImpresion); nothing when the operator cancels.
    // Failures are shown to the operator.
    void imprimir();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // A key of the page view: true when it moved through the report.
    bool teclaDeHoja(int tecla);
    void actualiza();

    void construye();

    std::shared_ptr<const DocumentoReporte> doc_;
    std::shared_ptr<const ReportePreparado> reporte_;   // pages on demand, when given
    int pagina_ = 0;
    double zoom_ = 1.0;
    HojaVistaPrevia* hoja_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* etiqueta_ = nullptr;
    QComboBox* zoomes_ = nullptr;
};

} // namespace reportes
