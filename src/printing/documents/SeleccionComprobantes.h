#pragma once
// Which documents of V_MV_CPTE a print-line build writes: the filter
// " WHERE TC = ..." built from the builder's selection arguments.
//
// Nothing the caller gives is pasted into the statement: the list of
// numbers must be 13-character numbers between apostrophes separated by
// commas, the list of ids whole numbers separated by commas, and the
// complements of a range whole numbers (an empty last complement is 0).
// Each one is written back as a literal.

#include <QString>

struct SeleccionComprobantes {
    QString tc;   // already in its stored four-character form
    QString sucursalDesde, numeroDesde, letraDesde, complementoDesde;
    QString sucursalHasta, numeroHasta, letraHasta, complementoHasta;
    QString listaIds;
    QString listaComprobantes;
};

// The filter. The number list when it is not the empty text (a blank is a
// list, and not a valid one); else the id list when it is not blank; else
// the range: from the first number and complement on, up to the last
// number and its complement, or up to the first ones when the last number
// is empty, or with no upper bound when both numbers are empty. Throws
// ErrorSistema 5, with a message for the operator, when a list or a
// complement that the filter uses is not valid.
QString FiltroComprobantes(const SeleccionComprobantes& s);
