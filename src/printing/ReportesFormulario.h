#pragma once
// The report definition files a form prints with on this workstation.
//
// A form is named after a document type and letter ("FC-A") or by a fixed
// report name ("COMANDA", "RP_CIERRECAJA"). Its files come from the report
// definitions TA_REPORTES (a workstation row "computer|user|form" before
// the plain row), with two overrides: the delivery note "RM-R.rpt" of a
// business unit with its own forms folder, and the electronic form
// ("e" + form + ".RPT") of documents issued electronically. Every file
// taken from the table goes through ValidaArchivoReporte, which makes it a
// path and falls back to the form's plain file when it is missing.

#include <QString>
#include <array>

// The path to print for one report-file text of form `Formulario`: an
// empty text is the form's default file (program folder, form, ".rpt"),
// else the common form of its type ("FC.RPT" for "FC-A") when that exists,
// else "CpteCompras.RPT" for a purchase type; a text not ending in ".rpt"
// is a bare form name of the program folder (".rpt" added); a relative
// path ending in ".rpt" is taken from the program folder too. When the
// file does not exist the operator is told and the form's default file is
// used instead. `Archivo` receives the same path. Files are found without
// regard to case. Never fails.
QString ValidaArchivoReporte(QString& Archivo, const QString& Formulario);

// The report file of the first copy of `Formulario`; with `Archivos` the
// four files of copies 1 to 4 as well. A blank `Puesto` looks up this
// workstation's own row first; any other value only the plain form.
// `IdComprobante` is the document's number (point of sale 4, number 8,
// letter 1) or blank. Failures go to ProcesaError ("NombreReporte$").
QString NombreReporte(const QString& Formulario, const QString& Puesto, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante);
