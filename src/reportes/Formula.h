#pragma once
// Formula texts as the callers write them: the name, "=" and the value
// between apostrophes ("parametros= 'Chofer:1 - 5'", "Direccion = 'Calle 1'").

#include "reportes/Definicion.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace reportes {

struct TextoFormula {
    QString nombre;   // trimmed
    QString valor;    // without its apostrophes, doubled apostrophes undone
};

// Reads one formula text. Blanks around the name and the "=" do not count;
// a value between apostrophes loses them and has its doubled apostrophes
// undone (an apostrophe that is not doubled stays as it is); a value
// without apostrophes is taken trimmed. An empty or blank text gives
// nullopt; a text without "=" or without a name raises ErrorSistema.
std::optional<TextoFormula> leeTextoFormula(const QString& texto);

// The writer of what leeTextoFormula reads, the one for every caller: a
// text as a formula literal, between apostrophes with each apostrophe
// inside doubled ("O'Brien" -> 'O''Brien'), and its inside alone, for a
// literal a caller puts together from several pieces.
QString literalFormula(const QString& texto);
QString interiorLiteralFormula(const QString& texto);

// The formula values of one print, by the definition's names: each
// declared formula's default, overlaid by the texts of `generales` (set
// for the run), then by those of `delPedido` (passed with the print).
// Names match without regard to case. A text of `generales` naming a
// formula the definition does not declare is left out (the formulas of a
// run serve every report printed in it); one of `delPedido` raises
// ErrorSistema naming it.
QMap<QString, QString> valoresFormulas(const Definicion& def, const QStringList& generales,
                                       const QStringList& delPedido);

} // namespace reportes
