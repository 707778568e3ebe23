#pragma once
// What the customer paid in cash and by card on the receipt that settled
// an invoice, for the footer line of printed invoices.

#include <QString>
#include <QtGlobal>

// Amounts are exact currency values in ten-thousandths (1000.00 is
// 10000000), as Utiles::ValorMoneda gives them.
struct FormaDePago {
    qint64 efectivo = 0;
    qint64 tarjeta = 0;
    QString descripcionEfectivo;
    QString descripcionTarjeta;
};

// The first receipt applied to the invoice (type CBFP for an invoice FP,
// CBCT for any other), then its entry lines on accounts with a payment
// means: "EF" lines add to the cash total (debit) or take from it (credit),
// "TJ" lines to the card total. Each description is the account's
// description when every line of its kind has the first line's one, else
// "EFECTIVO" / "TARJETA". No receipt: zero totals, empty descriptions.
// Database errors reach the caller.
void ObtieneFormaDePago(const QString& TC, const QString& IdComprobante, qint64& Efectivo, qint64& Tarjeta,
                        QString& DescripcionEfectivo, QString& DescripcionTarjeta);

FormaDePago ObtieneFormaDePago(const QString& TC, const QString& IdComprobante);
