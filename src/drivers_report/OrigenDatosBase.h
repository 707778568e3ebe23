#pragma once
// The report engine's data source over the session's database: the reports
// read the tables of the main database object (gBaseDatos) through its
// connection, with the class's own rewriting (owner markers and restricted
// users' synonyms; the Oracle translation on an Oracle connection).

#include "reportes/OrigenDatos.h"

class OrigenDatosBase : public reportes::OrigenDatosReporte {
public:
    // The columns of a table or view; empty when it does not exist or the
    // database is not connected.
    std::vector<QString> columnasDe(const QString& tabla) override;
    // The rows of one SELECT. Raises ErrorSistema when the database is not
    // connected or the statement fails. Null fields come back as null
    // values, dates as date values.
    reportes::TablaDatos consulta(const QString& sql) override;
    // The same, its rows read from the database as the engine asks for
    // them (a forward-only recordset).
    reportes::ConsultaAbierta abreConsulta(const QString& sql) override;
    // Bound values on the embedded database only, whose SQLSERVER collation
    // compares texts as the report selection does; a server's own
    // collation may be stricter, so its reports select in memory alone.
    bool admiteValores() const override;
    reportes::TablaDatos consultaConValores(const QString& sql, const std::vector<QVariant>& valores) override;
    // The embedded database orders texts by its SQLSERVER collation, the
    // engine's order (reading a column with an index in its order sorts
    // nothing); a server's collation may order otherwise, so its rows are
    // sorted by the engine.
    bool ordenaComoMotor() const override;
};

// Makes the shared report engine read through the main database object.
// Called when the session opens; calling it again changes nothing.
void InstalaOrigenDatosReportes();
