#pragma once
// INSERT and UPDATE statements built from a list of columns and their SQL
// literals, so that callers do not assemble column and value lists by hand.
//
// One statement is built at a time on the shared list gCampos:
//   AgregaCampo(col1, v1, "'", true);     // the first column starts the list
//   AgregaCampo(col2, v2, "@", false);    // the others are added behind it
//   ArmaSentenciaSQL(gCampos, sentencias, "TABLA", false, condicion, false);
// The statement list is then run as one transaction (GActualizarDatoScript).

#include <QString>
#include <QStringList>
#include <vector>

// One column of a statement and its value, written as an SQL literal.
struct RegCampoValor {
    QString Campo;
    QString Valor;
};

// The shared field list. Its states: empty (after ArmaInsert with
// clearing), one blank entry (after ArmaSentenciaSQL without keeping), or
// the entries added so far.
extern std::vector<RegCampoValor> gCampos;

// Adds a column to gCampos (a new list of one entry with `NuevaLista`). The
// value loses its apostrophes; "NULL" (any case) becomes the keyword Null,
// anything else the literal of the main database object's SQLValue with
// `Tipo` ("'" quoted text, "@" number, else as written).
void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool NuevaLista);

// Appends to `Sentencias` the UPDATE (`Actualiza`) or INSERT of `Tabla`
// with the columns of `Campos`. An UPDATE takes `Condicion`, which gets
// " WHERE " in front (also in the caller's variable) when it does not hold
// the word. Unless `Conserva`, the field list becomes one blank entry.
// An empty field list is an error (9).
void ArmaSentenciaSQL(std::vector<RegCampoValor>& Campos, QStringList& Sentencias, const QString& Tabla,
                      bool Actualiza, QString& Condicion, bool Conserva);

// Appends "(columns) VALUES (values)" to `Cabeza` (which ends in a blank:
// "INSERT INTO T "); with `Limpia` the field list is emptied. An empty
// field list is an error (9).
void ArmaInsert(QString& Cabeza, std::vector<RegCampoValor>& Campos, bool Limpia);
