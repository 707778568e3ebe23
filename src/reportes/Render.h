#pragma once
// Producing a rendered report (DocumentoReporte) from a definition and its
// data.
//
// Layout: every page starts with the page header bands and the column
// headings (Titulos); the first page has the report header before them.
// Detail rows follow, with group headers and footers around each group;
// a band that does not fit above the page footer goes to a new page (a
// band taller than a whole page is placed anyway). The report footer
// follows the last row; every page ends with its page footer bands at the
// bottom margin. A text wider than its element wraps inside it and the band
// grows; the detail bands of one row stay on one page. A sub-report prints
// inside the band that holds it, at its x and y (below the band's elements
// when it has no y), with its own report header, headings, groups, detail
// and report footer, once for each row of the main report (only its rows
// whose link fields equal the main row's); its page bands are not used.
//
// Fields outside the detail band show the row the band is printed for: a
// group header its group's first row, a group footer its last, the report
// header the first row, the report footer the last, the page header the
// row being printed, the page footer the last row of its page.

#include "reportes/Definicion.h"
#include "reportes/Documento.h"
#include "reportes/OrigenDatos.h"

#include <QDateTime>
#include <QMap>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace reportes {

// What one print asks for.
struct PedidoReporte {
    QString reporte;                 // name or path of the report
    QString carpeta;                 // folder where names without folder are looked for first
    QStringList camposOrden;         // "+{t.c}" / "-{t.c}"; empty entries ignored
    QString seleccion;               // selection formula
    QStringList formulasGenerales;   // formula texts set for the run
    QStringList formulas;            // formula texts of this print (they win)
    QStringList subreportes;         // sub-reports to print (none named: all the definition declares)
};

// Finds, loads and checks the definition, reads and selects the rows and
// lays them out. Print date and time come from reloj(). Raises ErrorSistema.
DocumentoReporte generaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen);

// The same, from a loaded definition.
DocumentoReporte generaReporte(const Definicion& def, const PedidoReporte& pedido, OrigenDatosReporte& origen);

// Receives each page as soon as it is laid out, in order, with the document
// being made (its detail table already holds every row the page shows).
using EntregaPagina = std::function<void(const DocumentoReporte& doc, const Pagina& pagina, int indice)>;

// The same, handing the pages over one at a time instead of keeping them:
// the document returned has as many pages as were handed over, all empty,
// and everything else (columns, formulas) but the detail table's rows:
// those of a page go once it is handed over (the table keeps its last row,
// `primeraFila` says which). A report that prints the page total is laid
// out twice: first only to count its pages.
DocumentoReporte generaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen, const EntregaPagina& entrega);
DocumentoReporte generaReporte(const Definicion& def, const PedidoReporte& pedido, OrigenDatosReporte& origen,
                               const EntregaPagina& entrega);

class SalidaPorPaginas;

// A report ready to be laid out: its definition, rows and formulas read, no
// page drawn. Pages are laid out when asked for (the preview shows one at a
// time), so what is held is the data, never the pages: the pages before
// the one asked for are passed over without making their elements or
// measuring their texts again. Where the pages break (and so how many there
// are) is found by a first pass, run when first needed: the first page can
// be laid out before it.
class ReportePreparado {
public:
    ~ReportePreparado();

    // Name, title, page size, columns and formulas; once the pages are
    // counted, `paginas` holds as many empty pages as the report has (none
    // before); no detail table.
    const DocumentoReporte& documento() const { return cabecera_; }
    // The number of pages (counted first when not yet counted).
    int cantidadPaginas() const;
    // Counts the pages, when not yet counted.
    void cuentaPaginas() const;
    bool paginasContadas() const { return contadas_; }

    // The page `indice` (0-based) as the whole document has it, for drawing
    // (its elements' `fila` are the report's row numbers; no detail table
    // comes with it). Out of range: an empty page. The first page asked
    // for before the pages are counted comes without the page total
    // (TotalPaginas, PaginaDeTotal empty); any other page counts them first.
    Pagina pagina(int indice) const;

    // The whole document, as generaReporte makes it.
    DocumentoReporte completo() const;
    // Every page through `salida`, one at a time, then completes it. Raises
    // ErrorSistema (the output's failures too).
    void escribe(SalidaPorPaginas& salida) const;

    struct Datos;   // what the layout works from (Render.cpp)

private:
    friend std::shared_ptr<ReportePreparado> preparaReporte(const PedidoReporte&, OrigenDatosReporte&);
    ReportePreparado();
    std::unique_ptr<Datos> datos_;
    mutable DocumentoReporte cabecera_;
    mutable bool contadas_ = false;
};

// Finds, loads and checks the definition, reads and selects the rows.
// Raises ErrorSistema as generaReporte does.
std::shared_ptr<ReportePreparado> preparaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen);

} // namespace reportes
