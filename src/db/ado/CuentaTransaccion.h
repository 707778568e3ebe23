#pragma once
// What a backend keeps of the program's transaction beside what the
// database itself says (whether one is open): how many BeginTrans it
// nests, and whether its COMMIT gave up. A transaction whose commit gave
// up stays open, the caller's to commit again or roll back, and no other
// begins inside it: nested there, the new one's commit would only lower
// the count and answer for rows that a rollback, or the close, then drops.
// Both backends count by these rules; each reads the level open now
// (`abierta`, 0 for none) its own way.

#include "db/ado/ErroresSQL.h"

namespace ado {

struct CuentaTransaccion {
    int nivel = 0;
    bool commitRendido = false;

    // Before a BeginTrans over the level open now: refused inside a
    // transaction whose commit gave up. The level becomes `abierta` + 1
    // once the transaction is begun.
    void exigeIniciable(int abierta, const QString& origen) const {
        if (abierta > 0 && commitRendido) throw errorConfirmacionPendiente(origen);
    }
    // Before a CommitTrans: true for the outermost one, whose COMMIT is to
    // run (counted as given up until it goes through); an inner one only
    // lowers the count.
    bool confirma(int abierta, const QString& origen) {
        if (abierta == 0) throw errorSinTransaccion(true, origen);
        if (abierta > 1) {
            nivel = abierta - 1;
            return false;
        }
        commitRendido = true;
        return true;
    }
    // The transaction is over: committed, rolled back, or ended by the
    // database itself.
    void ninguna() { *this = CuentaTransaccion(); }
};

} // namespace ado
