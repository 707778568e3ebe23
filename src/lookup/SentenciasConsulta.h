#pragma once
// Text pieces of the lookup statements: the row limit of a lookup, the
// check of table and column names taken from the query catalog and their
// captions, the table
// a statement reads from, and the statement of a search on the server.

#include <QString>
#include <QtGlobal>

namespace consultas {

// Rows a statement built from a bare table name returns: the whole number
// the text of the setting "TopConsArt" begins with, rounded; 1000 when that
// number is below 1 (missing, blank, "0", not a number).
qint64 LimiteFilas(const QString& textoTopConsArt);

// True for a name that can stand as a table or column name in a statement:
// one or more parts joined by ".", each a plain name (letters, digits, "_",
// "@", "#", "$", not beginning with a digit or "$") or a name between
// brackets without "]" inside. Anything else (blanks, operators, quotes,
// comment marks) is refused.
bool EsIdentificador(const QString& nombre);

// An entry of the catalog's column list: the column's name and, when the
// entry gives one, the caption its list header shows. "NAME AS Caption",
// "NAME AS [Caption]" and "NAME AS "Caption"" (AS in any case) give a
// caption; any other entry is the name alone. The caption never reaches the
// statement.
struct ColumnaCatalogo {
    QString nombre;
    QString titulo;
};
ColumnaCatalogo LeeColumnaCatalogo(const QString& entrada);

// The field a column name gives in a recordset, as the key of its caption:
// its last part after ".", without brackets, in upper case.
QString NombreDeCampo(const QString& columna);

// The word that follows the first "from" of a statement (any case): the
// text from the character after "from" up to the first blank that comes at
// least one character later (or the end), trimmed. Empty when there is no
// "from".
QString NombreTablaDe(const QString& sql);

// The operator's text as a LIKE pattern. The characters that LIKE treats as
// wildcards ("%", "_", "[") match themselves; the operator's own wildcards
// are the blank (with `cualquierParte`: the text may be found anywhere and
// each blank stands for any run of characters) or "*" (otherwise: the text
// is the beginning of the value). Apostrophes are doubled, so the pattern
// goes between apostrophes as it is.
QString PatronBusqueda(const QString& texto, bool cualquierParte);

// A search on the server in the column `campo` for the operator's `texto`:
// the condition is added to the statement already searched, before its
// ORDER BY / GROUP BY tail. The tail is found on the statement's tokens, at
// its top level (never inside quoted texts, brackets, comments or
// parentheses), so text typed in an earlier search can never be taken for
// a clause; each condition is one quoted literal of its own.
struct BusquedaServidor {
    QString sql;        // the new statement (the old one when `valida` is false)
    QString sqlActual;  // the same (the statement of the current search)
    QString colaSQL;    // the ORDER BY / GROUP BY tail kept apart
    bool valida = true; // false: the statement cannot take a condition (an open quote or comment)
};
BusquedaServidor ArmaBusquedaServidor(const QString& sql, const QString& campo, const QString& texto,
                                      bool cualquierParte);

// The same with the LIKE pattern already written (apostrophes doubled, as
// `PatronBusqueda` gives it).
BusquedaServidor AgregaCondicionLike(const QString& sql, const QString& campo, const QString& patron);

// Position of the top-level ORDER BY or GROUP BY that begins the statement's
// tail (the first of them, or a ";" ending the statement before them), or -1.
qsizetype InicioCola(const QString& sql);

} // namespace consultas
