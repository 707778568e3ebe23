#pragma once
// Where the report engine reads its data from, and how the values it reads
// compare.
//
// The engine asks only two things of a data source: the columns of a table
// (to check a definition when it loads) and the rows of one SELECT. The
// SELECT is built by the engine from the definition's tables, joins and
// columns alone, every name checked against columnasDe and written in
// brackets in the database's own spelling; no text of a caller (selection
// formula, formula values, sort fields) is ever part of it. Selection is
// done in memory over the rows read, and so is sorting unless the source
// orders as the engine does (ordenaComoMotor).

#include "platform/Filas.h"
#include "platform/Numeros.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace reportes {

// What a column holds for sorting and groups: dates, numbers, or anything
// else (texts, binary values). A text in a column of dates that reads as a
// date sorts as that date, one in a column of numbers that reads as a
// number as that number; any other text sorts as a text.
enum class ClaseColumna : std::uint8_t { Otra, Numeros, Fechas };

// The class of each column of a query as the database declares it (the
// column's declared type); nullopt where it declares none (an expression
// of a view) or the source cannot tell. Empty when the source tells none.
// A column without a class sorts as one of texts (Otra).
using ClasesDeclaradas = std::vector<std::optional<ClaseColumna>>;

// The rows of one query: column names, then the values in that order,
// kept compact. A Null value reads as a null QVariant (QVariant::isNull()).
struct TablaDatos {
    QStringList columnas;
    datos::Filas filas;
    ClasesDeclaradas clases;
};

// The rows of one query read as they are asked for.
class LectorFilas {
public:
    virtual ~LectorFilas() = default;
    // Appends the next rows of the query to `filas` (one or more); false,
    // and nothing appended, when none are left. Throws ErrorSistema.
    virtual bool lee(datos::Filas& filas) = 0;
};

// A query under way: its columns and the reader of its rows.
struct ConsultaAbierta {
    QStringList columnas;
    std::unique_ptr<LectorFilas> lector;
    ClasesDeclaradas clases;
};

// A result already read whole, handed over at the first read.
ConsultaAbierta consultaLeida(TablaDatos tabla);

class OrigenDatosReporte {
public:
    virtual ~OrigenDatosReporte() = default;
    // The columns of a table or view, in the database's spelling; empty when
    // the table does not exist. The table name is matched without regard to case.
    virtual std::vector<QString> columnasDe(const QString& tabla) = 0;
    // Runs one SELECT (SQL Server form, identifiers in brackets). Throws
    // ErrorSistema on failure.
    virtual TablaDatos consulta(const QString& sql) = 0;
    // The same SELECT, its rows read as the engine asks for them, so that
    // a large result need not be held whole. The default runs consulta()
    // and hands its rows over at once.
    virtual ConsultaAbierta abreConsulta(const QString& sql);

    // Whether the source takes bound values: then the engine hands it the
    // selection's text equalities (FormulaSeleccion::igualdadesTexto) as a
    // WHERE of "[table].[column] = ?" with the texts as values, never as
    // SQL text. A source says yes only when its text equality is the one
    // the selection uses (comparaTextos: case and trailing blanks ignored).
    virtual bool admiteValores() const { return false; }
    // Runs one SELECT with "?" markers and their values, in order. Only
    // called when admiteValores() is true; the default refuses.
    virtual TablaDatos consultaConValores(const QString& sql, const std::vector<QVariant>& valores);
    // Whether the source orders texts as the engine sorts them (comparaTextos):
    // then the engine asks it for the report's order with an ORDER BY and
    // sorts only when the rows do not come in that order after all (a
    // column of another collation, numbers mixed with texts). Other sources
    // are asked for no order (a server may refuse to sort some types) and
    // the engine sorts.
    virtual bool ordenaComoMotor() const { return false; }
};

// Text of a value as the database would compare it: trailing blanks removed.
QString textoSinBlancosFinales(const QString& texto);

// Compares two texts as the database's collation does: without regard to
// case or trailing blanks, by base letters first (Álvarez sorts among the
// A, Ñañez among the N), then, for the same letters, by the accented forms.
// Selection and sorting both compare texts with it.
int comparaTextos(const QString& a, const QString& b);
// The same over two texts given as their UTF-8 bytes.
int comparaTextosUtf8(const char* a, qsizetype largoA, const char* b, qsizetype largoB);

// Compares two values as the database does: numbers by their exact value
// (whole numbers as whole numbers; a text that reads as a number in the
// operator's way, numeros::leeNumero, compares with a number by value),
// dates by time (a text that reads as a date, fechas::leeFecha, compares
// with a date by time), texts without regard to case or trailing blanks.
// nullopt when either value is Null.
std::optional<int> comparaValores(const QVariant& a, const QVariant& b);

// A numeric value as a number (numeros::Numero): the integer types and
// booleans as whole numbers, the others as doubles. Only for esNumero values.
numeros::Numero numeroDe(const QVariant& v);

// True for the numeric and boolean value types.
bool esNumero(const QVariant& v);
// True for the date and date-time value types.
bool esFecha(const QVariant& v);

} // namespace reportes
