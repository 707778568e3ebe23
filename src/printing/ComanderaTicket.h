#pragma once
// Tickets of a commercial document on the workstation's serial ticket
// printer (ESC/POS): the kitchen ticket (items still to be prepared whose
// article goes to the kitchen), the bar ticket (items whose article goes to
// the bar, less what is to be invoiced) and the normal ticket (every item
// with its price and amount, and the document's total).

#include <QString>
#include <QtGlobal>

// Prints document `tc` / `idComprobante` on the printer that `impresora`
// names: "Comandera :" and the printer's name, or "Comandera" alone for the
// workstation's first printer (Comanderas.cfg). `cocina` and `barra` choose
// the kitchen or the bar ticket (both: an item must pass both filters).
//
// The data are read and the whole ticket is built before the port opens,
// so a print that fails or is abandoned sends nothing; once written, the
// port is drained before it closes. A workstation without a printer and a
// port that cannot be opened have their own messages; every other failure
// goes to the error dialog: Retry repeats the step, Ignore goes on with
// that value empty, Abort ends the print with nothing sent. True when the
// ticket was written to the port.
bool ImprimeEnComandera(const QString& tc, const QString& idComprobante, const QString& impresora,
                        bool cocina, bool barra);

// An amount line of `ancho` characters: the first ancho - 9 characters of
// `texto` (filled with blanks), "$ " and the amount (ten-thousandths) with
// two decimals right-aligned in 7 characters; a longer amount is kept whole.
QString RenglonImporte(const QString& texto, qint64 importe, int ancho);
