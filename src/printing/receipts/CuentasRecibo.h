#pragma once
// Account tests of the receipt print lines: the discount account of
// collections and payments, and whether an account of ma_cuentas is a cash,
// retention, cheque, debit or card account (its MedioDePago and TipoVista,
// trimmed, compared without regard to case). Every test that finds the
// account hands back its description, whatever the comparison gave.
//
// All of them use the main database (gBaseDatos). Only
// ObtieneCuentasRetencion traps its own errors (TratamientoErrores); the
// others leave a failing look-up to their caller, the receipt builder. A
// query the database class could not read (its box already shown) reaches
// the builder from every one of them, marked as shown.

#include <QString>

// The discount account: CB_DESCUENTO (collections) or PG_DESCUENTO
// (payments) of the first row of TA_CUENTASIVA (lowest ID), trimmed; when
// the table has no row or the column is blank, the setting
// "CuentaDesCuentosObtenidos" as Cfg gives it (a single blank when missing).
void ObtieneCuentasRetencion(QString& CuentaDescuento, bool EsCobranza);

// True for an account of kind EF, RI, RG, RB or RO. An empty code is False
// without a look-up; the code is looked up trimmed. `Descripcion` is
// emptied first and gets the description of any account found.
bool EsCuentaEfectivo(const QString& Codigo, QString& Descripcion);

// `Codigo` as passed when ma_cuentas holds it with that kind, else "". An
// empty code gives "" without a look-up; the code is compared by the
// database's rules for text, apostrophes doubled.
QString CuentaRetencionRI(const QString& Codigo);
QString CuentaRetencionRG(const QString& Codigo);
QString CuentaRetencionRB(const QString& Codigo);
QString CuentaRetencionRO(const QString& Codigo);

// Cheque (MedioDePago CH), cheque on a bank account (TipoVista BC and CH),
// debit (DB) and card (TJ). EsCuentaCheque and EsCuentaDebito give False
// without a look-up for a code that is blank after trimming;
// EsMedioPagoCheque and EsMedioPagoTarjeta only for the empty text. An
// account not found gives False and leaves `Descripcion` as it was.
bool EsMedioPagoCheque(const QString& Codigo, QString& Descripcion);
bool EsCuentaCheque(const QString& Codigo, QString& Descripcion);
bool EsCuentaDebito(const QString& Codigo, QString& Descripcion);
bool EsMedioPagoTarjeta(const QString& Codigo, QString& Descripcion);
