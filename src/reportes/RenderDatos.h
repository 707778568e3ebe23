#pragma once
// The rows of one report: read through the data source, selected and
// sorted in memory.

#include "reportes/Definicion.h"
#include "reportes/OrigenDatos.h"
#include "reportes/Seleccion.h"

#include <QHash>
#include <QString>
#include <vector>

namespace reportes {

struct DatosReporte {
    TablaDatos tabla;
    QHash<QString, int> indice;   // "table.column" in lower case -> column of `tabla`
    std::vector<int> filas;       // the selected rows of `tabla`, in print order

    // Column of a field; -1 when the report did not read it.
    int columna(const RefCampo& c) const;
    QVariant valor(int fila, int columna) const;
};

// The SELECT the engine sends for a definition and the given fields: every
// table and column spelled as the database gives it (`columnas`: table in
// lower case -> its columns), in brackets.
// With `condiciones`, a WHERE of "[table].[column] = ?" for each, joined
// by AND; with `orden`, an ORDER BY of those fields ("DESC" where
// descending).
QString textoConsulta(const Definicion& def, const std::vector<RefCampo>& campos,
                      const QHash<QString, std::vector<QString>>& columnas,
                      const std::vector<RefCampo>& condiciones = {}, const std::vector<CampoOrden>& orden = {});

// Reads the rows of a definition, keeps those the selection takes and
// sorts them: group fields first (ascending), then `orden` (or the
// definition's default sort when `orden` is empty). A source that orders
// as the engine does (ordenaComoMotor) is asked for that order; rows that
// come in it are not sorted again. The fields of the
// selection and of `orden` must be of the report's tables and exist in the
// database, else ErrorSistema names them (the selection's with their
// position).
DatosReporte leeDatos(const Definicion& def, const FormulaSeleccion& seleccion,
                      const std::vector<CampoOrden>& orden, OrigenDatosReporte& origen);

} // namespace reportes
