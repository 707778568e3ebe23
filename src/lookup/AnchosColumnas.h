#pragma once
// The column-width file CONSULTASLEN.KVX of the list lookup window: one
// line per table in the program folder, two fields in double quotes
// separated by a comma, ended by CR LF:
//     "VT_CLIENTES","3000|1440|1200|"
// the table name and the widths of its list columns in twips, in column
// order, each followed by "|". Windows-1252 text. Several lines may name the
// same table (letter case ignored); the last one read wins.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace anchos {

// Path of the width file in the program folder (an existing file is found
// without regard to case) and of the copy written before replacing it.
QString RutaArchivo();
QString RutaCopia();

// The two fields of one line, as the suite's field reader reads them: a
// field in double quotes runs to the next double quote; a field without
// quotes runs to the next comma, trimmed. A missing field is "".
std::pair<QString, QString> LeeLinea(const QString& linea);
// One line (without its line end) as the suite's field writer writes it.
QString ArmaLinea(const QString& tabla, const QString& anchos);

// The widths of `tabla` in the file's text, as (column 1-based, width)
// assignments in the order they apply, for a list of `columnas` columns.
// Reading stops at the first line whose width list is shorter than the
// column count or holds a width that is no number: the widths applied
// before it stay.
std::vector<std::pair<int, double>> AnchosDeTabla(const QString& contenido, const QString& tabla, int columnas);

// The width text of a list: each width in twips as decimal text in the
// workstation's number format, followed by "|".
QString TextoAnchos(const std::vector<double>& anchos);

// Replaces the line of `tabla` in the width file with the given width text
// (the other tables' lines are kept, in order): writes the whole new file
// as the copy, then puts it in the width file's place in one step. Raises
// ErrorSistema when it cannot; the width file is then left as it was.
void GrabaAnchos(const QString& tabla, const QString& textoAnchos);

} // namespace anchos
