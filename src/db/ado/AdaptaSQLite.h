#pragma once
// SQL written for SQL Server, adapted to SQLite on its way out. Pure text
// functions over the statement's tokens (quoted texts, [names] and comments
// are never touched inside).
//
// A batch is split into statements (separaLote): a statement begins at a
// line break (CR, LF or CRLF) or ";" followed by INSERT, UPDATE, DELETE,
// SELECT, CREATE, DROP, ALTER, TRUNCATE, BEGIN TRAN[SACTION], COMMIT,
// ROLLBACK or a SET of a session option; a SELECT does not begin one after
// UNION / EXCEPT / INTERSECT / ALL / AS, inside an INSERT before its VALUES,
// or inside a CREATE; nothing splits inside parentheses or inside CREATE
// TRIGGER. BEGIN TRAN[SACTION], COMMIT [TRAN[SACTION]|WORK] and ROLLBACK
// [...] come back as transaction pieces; GO, SET NOCOUNT and the other
// session options are dropped.
//
// Each statement is then adapted (adaptaSentencia):
//  - table hints: "with(nolock)", "WITH (NOLOCK, INDEX(x))", "(NOLOCK)" removed;
//  - owner prefixes: "dbo.T", "base.dbo.T" and "base..T" become "T";
//  - [bracketed] names become "quoted" names; N'text' becomes 'text';
//  - "SELECT [DISTINCT] TOP n ..." and "TOP (n)" become "... LIMIT n" at the
//    end of that SELECT (inside its parentheses for a sub-query; a SELECT
//    joined by UNION is wrapped as "SELECT * FROM (... LIMIT n)");
//    "TOP 100 PERCENT" is removed (other percentages are left as written);
//  - "DELETE T WHERE ..." becomes "DELETE FROM T WHERE ...";
//  - @@IDENTITY becomes last_insert_rowid(); ISNULL( becomes IFNULL(;
//  - the type of CONVERT and the date part of DATEADD / DATEDIFF become
//    texts ("CONVERT('VARCHAR(10)', x, 103)"), read by the functions of
//    FuncionesSQLite.h;
//  - string concatenation: in a chain "a + b + c", every "+" becomes "||"
//    when one operand is a text literal or a function returning text
//    (LTRIM, RTRIM, UPPER, LOWER, SUBSTRING, LEFT, RIGHT, REPLACE, CHAR,
//    SPACE, REPLICATE, CONVERT to a text type; ISNULL / COALESCE of such an
//    operand), or when one operand is a text column (by `esColumnaTexto`) and
//    no operand is a number literal;
//  - comparisons without regard to case for computed texts: a call of one of
//    those text functions gets "COLLATE SQLSERVER" after it (columns carry
//    the collation in their declaration);
//  - CREATE TABLE / ALTER TABLE ADD: text columns without a collation get
//    "COLLATE SQLSERVER"; "DEFAULT (literal)" becomes "DEFAULT literal";
//  - a "--" comment ended by a CR without an LF gets an LF after the CR
//    (SQLite ends such a comment only at an LF).

#include "db/TokensSQL.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace ado {
class Backend;
}

namespace ado::adapta {

struct Pieza {
    enum class Clase { Sentencia, Inicia, Confirma, Revierte };
    Clase clase = Clase::Sentencia;
    QString texto;  // the statement (empty for the transaction pieces)
};

std::vector<Pieza> separaLote(const QString& lote);

// True when the text holds more than one statement: something after a ";"
// at the top level, or a word at the top level that begins another statement
// (as the split above reads them, also on the same line, since SQL Server
// needs no separator between the statements of a batch).
bool masDeUnaSentencia(const QString& texto);
bool masDeUnaSentencia(const std::vector<sql::Token>& tokens);

// True for a column name whose type is text (decides "+" between a column
// and another operand that is not a literal).
using EsColumnaTexto = std::function<bool(const QString&)>;

// Refused by ErrorBackend (nothing is adapted and nothing runs): parentheses
// or CASE nested more than 200 levels; a text that ends inside a quoted
// text or name (SQL Server's 105, "unclosed quotation mark") or inside a /*
// comment (113, "missing end comment mark"). adaptaSola and recorreLote
// refuse such a text whole, before any piece of it.
QString adaptaSentencia(const QString& sql, const EsColumnaTexto& esColumnaTexto = {});
QString adaptaSentencia(std::vector<sql::Token> tokens, const EsColumnaTexto& esColumnaTexto = {});

// The one statement of `tokens` adapted, as the split of a batch gives it
// (blanks and comments at its ends left out); a null text when the tokens
// hold no statement, more than one, or a transaction word.
QString adaptaSola(const std::vector<sql::Token>& tokens, const EsColumnaTexto& esColumnaTexto = {});

// The table a CREATE TABLE / ALTER TABLE / DROP TABLE statement names
// (without quotes); empty for any other statement.
QString tablaDefinida(const QString& sql);

// Runs a batch: the transaction pieces through `b`'s transaction calls (a
// transaction it starts or commits waits up to `timeout`, the batch's
// time-out), each
// statement adapted and handed to `corre`.
void recorreLote(const QString& lote, Backend& b, const EsColumnaTexto& esColumnaTexto, long timeout,
                 const std::function<void(const QString&)>& corre);
// The same over the batch's tokens, when the caller has read them already
// (the text is read once for the checks and the split).
void recorreLote(const std::vector<sql::Token>& tokens, Backend& b, const EsColumnaTexto& esColumnaTexto,
                 long timeout, const std::function<void(const QString&)>& corre);

// Which column names are text in a database (read once from its catalog;
// forgotten after a definition changes it). A name that is text in one
// table and not in another counts as not text.
class ColumnasTexto {
public:
    bool esTexto(Backend& b, const QString& nombre);
    void olvida() { leidas_ = false; }

private:
    QHash<QString, int> clases_;  // lower-case name -> 1 text, 2 other, 3 both
    bool leidas_ = false;
};

} // namespace ado::adapta
