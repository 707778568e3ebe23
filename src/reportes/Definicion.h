#pragma once
// A report definition: what one report file declares (its data, formulas,
// sort, page, bands and their elements, sub-reports). The file format is
// described in docs/REPORTS.md.

#include "reportes/Documento.h"
#include "reportes/Seleccion.h"

#include <QByteArray>
#include <QHash>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace reportes {

class OrigenDatosReporte;

enum class TipoBanda {
    EncabezadoReporte, EncabezadoPagina, Titulos, EncabezadoGrupo, Detalle, PieGrupo, PiePagina, PieReporte
};
// The band's name as written in definitions and in ElementoPagina::banda.
QString nombreBanda(TipoBanda t);

enum class Especial { Pagina, TotalPaginas, PaginaDeTotal, FechaImpresion, HoraImpresion, CantidadRegistros };

struct Definicion;

// A pair of fields linking a sub-report's rows to the row of its report.
struct VinculoSubreporte {
    RefCampo delReporte;      // field of the report that holds the sub-report
    RefCampo delSubreporte;   // field of the sub-report that must equal it
};

struct ElementoDef {
    enum class Tipo { Texto, Campo, Formula, Especial, Linea, Caja, Imagen, Subreporte };
    Tipo tipo = Tipo::Texto;
    QRectF rect;              // inside the band, points; a line goes from topLeft to bottomRight;
                              // Subreporte: x and y where its rows start
    QString texto;            // Texto: the text; Formula: the formula name; Subreporte: its name
    RefCampo campo;           // Campo
    std::vector<VinculoSubreporte> vinculos;   // Subreporte: every pair must match; none: all its rows
    Especial especial = Especial::Pagina;
    QString formato;          // number or date format; empty: the report's default
    QString titulo;           // caption of the column in the rendered table (detail band)
    Fuente fuente;
    int alineacion = 0;       // Qt::Alignment
    unsigned color = 0x000000;
    double grosor = 0.5;
    bool relleno = false;
    unsigned colorRelleno = 0xFFFFFF;
    QByteArray imagen;        // Imagen: the picture file's bytes
    std::shared_ptr<const Definicion> subreporte;   // Subreporte, once loaded
    int linea = 0;            // line of the definition file
};

struct BandaDef {
    TipoBanda tipo = TipoBanda::Detalle;
    double alto = 0;
    RefCampo grupo;           // EncabezadoGrupo / PieGrupo: the field that makes the group
    std::vector<ElementoDef> elementos;
    int linea = 0;
};

// One pair of columns a join matches.
struct ParUnion {
    RefCampo campo;           // field of the joined table
    RefCampo con;             // field of a table already in the report
};

struct UnionDef {
    QString tabla;
    std::vector<ParUnion> pares;   // every pair must match (one or more)
    bool interna = false;     // INTERNA: rows without a match are dropped; else they stay
    int linea = 0;
};

struct FormulaDef {
    QString nombre;
    QString valor;            // default value
};

struct Definicion {
    QString nombre;           // file name without folder and extension
    QString archivo;          // full path it was read from
    QString titulo;
    QSizeF tamanoPagina{595.0, 842.0};   // as laid out (width, height), points
    bool apaisado = false;
    QMarginsF margenes{28.35, 28.35, 28.35, 28.35};   // left, top, right, bottom
    Fuente fuente;            // default font of the elements
    QString formatoNumero;    // default number format; empty: as the value comes
    QString formatoFecha = QStringLiteral("dd/MM/yy");

    QString tabla;            // main table
    std::vector<UnionDef> uniones;
    std::vector<RefCampo> columnas;      // COLUMNA lines (read even when no element shows them)
    std::vector<FormulaDef> formulas;
    std::vector<CampoOrden> orden;       // default sort
    std::vector<BandaDef> bandas;        // in file order

    // The group fields, outermost first (from the group bands, in order of appearance).
    std::vector<RefCampo> grupos() const;
    // Bands of one type (group bands: of that group field).
    std::vector<const BandaDef*> bandasDe(TipoBanda t) const;
    // Every table the report reads: the main table, then the joined ones.
    QStringList tablas() const;
    // Every field the report reads (columns, elements, sort, groups, link fields).
    std::vector<RefCampo> camposUsados() const;
};

// Reads a definition from text; `archivo` names it in error messages and
// gives the folder where pictures and sub-reports are looked for first.
// A malformed definition raises ErrorSistema with the line number.
std::shared_ptr<Definicion> leeDefinicion(const QString& texto, const QString& archivo);

// Finds a report by name or path: "\" read as "/", a name without folder is
// looked for in `carpeta` (when not empty), then in the program folder and
// the installed folder, always without regard to case; a name that does not
// end in ".rpt" gets it. Empty when not found.
QString buscaArchivoReporte(const QString& nombre, const QString& carpeta = {});

// Reads a report file and its sub-reports (a missing or unreadable file
// raises ErrorSistema 53 naming it).
std::shared_ptr<Definicion> cargaDefinicion(const QString& ruta);

// The columns of every table the definition reads (table in lower case ->
// its columns in the database's spelling). A table the database does not
// have raises ErrorSistema naming it.
QHash<QString, std::vector<QString>> columnasDeTablas(const Definicion& def, OrigenDatosReporte& origen);
// True when `columnas` (as columnasDeTablas gives them) has the field's column.
bool tieneColumna(const QHash<QString, std::vector<QString>>& columnas, const RefCampo& campo);

// Checks the definition (and its sub-reports) against the database: every
// table and every column it names must exist. Raises ErrorSistema with the
// missing name.
void validaDefinicion(const Definicion& def, OrigenDatosReporte& origen);

} // namespace reportes
