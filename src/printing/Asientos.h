#pragma once
// Printing the accounting entries of a document through the report engine:
// "Asientos" (the entry's lines), "Asientos_80mm" (the same on a narrow
// ticket) and "AsientoCCosto" with its sub-report "AsientoSueldosCC" (the
// lines by cost centre). Both read MV_ASIENTOS; errors of the database and
// of the report engine reach the caller.

#include <QString>
#include <QVariant>

// Prints every entry of document `TC` `IdComprobante` (point of sale 4,
// number 8, letter 1) dated `Fecha` (any time of that day), one preview
// after the other. `Fecha` is read with LeeFecha; an empty or unreadable
// date prints nothing and gives false. A document without entries on that
// date prints nothing.
bool ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha,
                                bool CentroCosto);

// Prints one entry. A period of 0 selects every entry row of the document;
// any other period selects the entry by period, month and entry number.
// The month and the entry number must be whole numbers and the period a
// number: anything else raises ErrorSistema 5 and prints nothing. With
// `Pantalla` the entry goes to the preview, else to the printer.
void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo,
                    bool CentroCosto, bool Pantalla, bool Angosto);
