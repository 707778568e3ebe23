#pragma once
// How the lookup windows tell a failure their query keeps from one of a
// single row.

#include "db/ado/Ado.h"
#include "platform/Salida.h"

// Whether the query of `rs` keeps its failure: every read throws it again
// until the recordset is closed (its rows changed under a Retry, or its
// connection is gone), so only running the query afresh gets past it.
inline bool FallaRetenida(ado::Recordset& rs) {
    if (rs.State() == ado::Estado::Closed) return false;
    try {
        (void)rs.EOF_();
        return false;
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        return true;
    }
}
