#pragma once
// The query-definition catalog "consultas.kvx": for a table or view name,
// the columns a lookup list shows (in order) and the condition that filters
// its rows.
//
// A file of fixed 1,202-byte records without header, Windows-1252 text,
// every field left-aligned and padded with blanks to its width (a longer
// text is cut):
//     offset    0, width 100  title (not read by the lookup)
//     offset  100, width 100  table or view name: the key of the record
//     offset  200, width 500  columns, each followed by "|" and the first
//                             preceded by one ("|DESCRIPCION|IDARTICULO|")
//     offset  700, width 500  condition without the word WHERE; blank: none
//     offset 1200, width   2  CR LF
// The program writes the catalog only when it is missing and never changes
// an existing one.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One record, its fields as stored (padding included when read from a file).
struct RegMascaraConsulta {
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Filtro;
};

namespace mascaras {

constexpr int kLargoRegistro = 1202;
constexpr int kAnchoTitulo = 100;
constexpr int kAnchoTabla = 100;
constexpr int kAnchoCampos = 500;
constexpr int kAnchoFiltro = 500;

// The eleven default definitions, in file order.
const std::vector<RegMascaraConsulta>& MascarasPorDefecto();

// The record as stored on disk (exactly kLargoRegistro bytes).
QByteArray ArmaRegistro(const RegMascaraConsulta& r);
// A record read from disk; a short record is completed with NUL bytes.
RegMascaraConsulta LeeRegistro(const QByteArray& bytes);

// A stored field without the characters of code 0 and 255, trimmed.
QString Limpia(const QString& campo);

// The first record of the file at `ruta` whose table, cleaned, equals
// `tabla` trimmed (letter case ignored). nullopt when none matches or the
// file cannot be read.
std::optional<RegMascaraConsulta> BuscaMascara(const QString& ruta, const QString& tabla);

// The error of a catalog file that cannot be created or written (75).
ErrorSistema errorCatalogo(const QString& ruta, const QString& detalle);

} // namespace mascaras

// Writes the default catalog at the path of gConsulta().gRutaMascaraConsultas,
// each record appended after the last whole record of the file. Raises
// ErrorSistema when the file cannot be created or written.
void CreaMascaraConsultas();
