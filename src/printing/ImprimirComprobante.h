#pragma once
// Printing one commercial document by its type through the report engine:
// accounting documents print their entries; the others get the company
// header formulas, the printer configuration of the type and letter, the
// per-type selection, sort field and report files (ReglasComprobante.h),
// the destination from the caller or the configured default word, and the
// configured number of copies, each with its report file and copy word.
// Documents configured for the kitchen printer print their ticket there;
// "Selectivo" and "Controlador Fiscal:" (outside the print queue program
// "LX_ENCOLA") print nothing.
//
// The print lines of AUX_MV_CPTE must have been written before (the
// document print-line builders).

#include <QString>
#include <QStringList>

// `TC` type code (padding blanks allowed), `IdComprobante` point of sale 4,
// number 8, letter 1, `IdComplemento` a whole number (anything else is
// refused with a message; nothing prints), `Formulario` the default report
// name or variant code ("OT2", "STK5CLIENTE", "RETIGAN" ...).
// `CamposOrden` (element 0 may be set), `Seleccion` (extended or replaced),
// `Destino` (-1: the configured default word; on return the destination
// applied) and `EsContable` (set for accounting types) are changed.
// `Formulas` are appended to the header formulas. `SoloPorTipo` selects
// every document of the type. `Fecha` is the date of the accounting
// entries. `ReporteElegido` "Todos" or blank prints the configured files of
// each copy, "Asientos con Centro de Costo" the cost-centre entries, any
// other text that one report file once. `UnaCopia` prints one copy.
//
// Failures go to ProcesaError ("ImprimirComprobante"): Retry repeats the
// failing step, Ignore goes on, Abort leaves at once. Returns true when the
// document reached its destination: at least one print (or the entries, or
// the kitchen ticket) went through and the operator did not abandon the
// print.
bool ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         const QString& Formulario, QStringList& CamposOrden, QString& Seleccion,
                         const QStringList& Formulas, int& Destino, bool SoloPorTipo, const QString& Fecha,
                         const QString& ReporteElegido, bool& EsContable, bool UnaCopia);
