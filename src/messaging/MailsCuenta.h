#pragma once
// Recipients of an account for a document type.

#include <QString>

// The e-mail addresses a document of type `TipoComprobante` goes to for the
// account `Cuenta`, joined with ";". Only the account's contacts that take
// payments and collections (mailPGCB) and have an address are considered:
// work orders (OT) go to those of them flagged MAILOT, purchase orders (OC)
// to those flagged MAILOC, payments and collections (PG, OPG, PGFP, CB,
// CBFP, CBCT) to all of them, and any other type to all of them as well.
// The type is compared without regard to case and as it is (not trimmed).
// When no contact gives an address, the account's additional address
// (ma_cuentasadic.mail) is the result. A final ";" is dropped from a result
// that is not blank. Errors reach the caller.
QString ObtieneMailsCuenta(const QString& TipoComprobante, const QString& Cuenta);
