#pragma once
// A rendered report: what the engine produces from a definition and its
// data, and what every output (preview, printer, PDF, HTML, RTF, XLS and the
// engine's own saved-report file) is written from. Once rendered, a report
// needs no database: the saved-report file holds exactly this.
//
// Units are points (1/72 inch), origin at the top-left corner of the page.

#include <QByteArray>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace reportes {

struct Fuente {
    QString familia = QStringLiteral("DejaVu Sans");
    double tamano = 9.0;   // points
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;
};

struct ElementoPagina {
    enum class Tipo { Texto, Linea, Caja, Imagen };
    Tipo tipo = Tipo::Texto;
    QRectF rect;            // for a line: from topLeft to bottomRight
    QString texto;          // Texto
    Fuente fuente;          // Texto
    int alineacion = 0;     // Qt::Alignment flags; 0 = left, vertically centred
    unsigned colorTexto = 0x000000;  // 0xRRGGBB
    double grosor = 0.5;    // Linea / Caja, points
    bool relleno = false;   // Caja
    unsigned colorRelleno = 0xFFFFFF;
    QByteArray imagen;      // Imagen: encoded picture (PNG/JPEG/BMP)
    QString banda;          // band it came from: "EncabezadoReporte", "EncabezadoPagina",
                            // "Titulos", "EncabezadoGrupo", "Detalle", "PieGrupo",
                            // "PiePagina", "PieReporte"
    int fila = -1;          // detail row index (into DocumentoReporte::filas), -1 otherwise
    int columna = -1;       // column index (into DocumentoReporte::columnas), -1 otherwise
};

struct Pagina {
    std::vector<ElementoPagina> elementos;
};

struct DocumentoReporte {
    QString nombre;                 // report name, e.g. "LX_TRANSPES"
    QString titulo;                 // report title
    QSizeF tamanoPagina{595.0, 842.0};  // A4 portrait
    bool apaisado = false;
    std::vector<Pagina> paginas;

    // The detail rows as a table (for table-like outputs: XLS, HTML):
    // column captions, then one list of formatted texts per printed row.
    QStringList columnas;
    std::vector<QStringList> filas;
    // The row `filas[0]` is: a print that hands its pages over as they are
    // laid out lets go of the rows of the pages already handed over, and
    // the row numbers of the elements (ElementoPagina::fila) keep counting
    // from the first row of the report.
    int primeraFila = 0;
    // The row `indice` of the report; nullptr when the table does not hold it.
    const QStringList* fila(int indice) const {
        const long i = long(indice) - primeraFila;
        return i >= 0 && size_t(i) < filas.size() ? &filas[size_t(i)] : nullptr;
    }
    // The value behind each cell of `filas` (same rows) when the report read a number
    // or a date there (for outputs that keep types: XLS); an invalid
    // QVariant otherwise. Rows past its end, or shorter, have none. With
    // it, the number or date pattern each column was printed with.
    std::vector<std::vector<QVariant>> valores;
    QStringList formatosColumnas;
    // The columns (same indexes as `columnas`) whose field read texts of the
    // database, such as the code "   1": outputs that type their cells keep
    // them texts, whatever they look like. Shorter when the last columns
    // are not such.
    std::vector<bool> columnasTexto;

    // Formula values the report was rendered with (name -> value).
    QMap<QString, QString> formulas;
};

} // namespace reportes
