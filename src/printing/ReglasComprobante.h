#pragma once
// The per-type rules of document printing: for one document, the record
// selection, element 0 of the sort fields, the forms whose report files
// are looked up, and the print form (formulas and sub-reports) of each
// copy. They read nothing themselves: the report lookup and the settings
// come in as functions, so the driver (ImprimirComprobante) passes the real
// ones and the tests their own.
//
// Type codes are compared without padding blanks and without regard to
// case, and go into form names without blanks ("FC  " prints the form
// "FC-A"). Values placed between apostrophes have their apostrophes
// doubled; the complement goes bare and must be a whole number (checked by
// the driver before the rules run).

#include "printing/FormaDePago.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// What one report lookup receives (NombreReporte's arguments): the form
// name, the second text (the session's workstation key for "T3" and "LQ",
// else empty) and the document number (the trimmed id for the sales rows,
// else empty).
struct ConsultaReporte {
    QString formulario;
    QString puesto;
    QString id;
    bool operator==(const ConsultaReporte&) const = default;
};

// The report lookup: the working report name for the form, filling the
// report files of copies 1 to 4.
using BuscaReporte = std::function<QString(const ConsultaReporte&, std::array<QString, 4>& archivos)>;
// A setting by key (Cfg).
using LeeAjuste = std::function<QString(const QString& clave)>;

struct DocumentoImpresion {
    QString tc;              // as received ("FC", "FC  ", "AutOt" ...)
    QString idComprobante;   // point of sale 4, number 8, letter 1
    QString idComplemento;   // a whole number
    QString formulario;      // the caller's report name or variant code
    bool soloPorTipo = false;
    bool stock = false;         // the type belongs to the stock system
    bool electronico = false;   // issued electronically
    QString destinoDefault;     // the configured default destination word
    QString puesto;             // the session's key (gPuesto): receipt print lines
    QString clavePuesto;        // raw "computer|user": commercial print lines

    QString tipo() const { return tc.trimmed(); }
    QString letra() const { return idComprobante.mid(12, 1); }
    QString id() const { return idComprobante.trimmed(); }
};

struct ResultadoReglas {
    QString seleccion;
    std::optional<QString> orden;   // element 0 of the sort fields, when a rule sets it
    bool reduceOrden = false;       // the sort fields are reduced to element 0
    QString reporte;                // the working report name
    std::array<QString, 4> archivos;
    bool destinoImpresora = false;  // "PEC" configured for the printer
};

// The stock step and the per-type rules over the caller's `seleccion`.
// `busca` is called once per report lookup, in order.
ResultadoReglas AplicaReglas(const DocumentoImpresion& doc, const QString& seleccion, const BuscaReporte& busca);

// What accompanies one print: formula texts 1 to 5 (empty: not passed) and
// sub-reports 1 to 3 (empty: none).
struct FormaImpresion {
    QStringList formulas{QString(), QString(), QString(), QString(), QString()};
    QStringList subreportes{QString(), QString(), QString()};
    bool operator==(const FormaImpresion&) const = default;
};

// The company texts of the header formulas that "T3" and "LQ" print with:
// the formula texts "Direccion = '...'", "Localidad= '...'",
// "CodigoPostal= '...'", "Telefono= 'Telefono:...'".
using TextosEmpresa = std::array<QString, 4>;

// The copy word of copy `copia` (1 ORIGINAL, 2 DUPLICADO, 3 TRIPLICADO);
// copies 4 and on keep the word last set (`anterior`).
QString PalabraCopia(int copia, const QString& anterior);

// The print form of one copy. `palabra` is the copy word of the standard
// form (PalabraCopia of this copy); the other forms carry none.
FormaImpresion FormaCopia(const DocumentoImpresion& doc, const QString& empresa, const TextosEmpresa& textos,
                          const QString& palabra, const LeeAjuste& cfg);
// True when a copy prints in the standard form (and so sets its word).
bool EsFormaEstandar(const DocumentoImpresion& doc);

// One named report file `archivo`: the file printed (the named one, or the
// working report name for the types that print their own) and its form.
struct ImpresionNombrada {
    QString archivo;
    FormaImpresion forma;
};
ImpresionNombrada FormaNombrada(const DocumentoImpresion& doc, const QString& archivo, const QString& reporte,
                                const TextosEmpresa& textos, const LeeAjuste& cfg);

// The payment footer formula of invoices "FC" and "FP":
// "PieDePagina = 'Su pago: <cash text> <cash> <card text> <card>'", the
// card amount only when it is not 0.
QString FormulaPieDePago(const FormaDePago& pago);

// An exact amount (ten-thousandths) in plain form: the regional decimal
// separator, no grouping, no trailing zeros ("50000", "1234,5").
QString ImporteSimple(qint64 diezmilesimos);
