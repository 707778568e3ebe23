#pragma once
// Lookups for other parts of the system: the company name and CUIT of a
// business unit, an account by its code or its optional code, and whether
// a file opens, its path taken literally.

#include "db/ado/Ado.h"

#include <QString>
#include <functional>

// The settings reader the company lookup falls back on. The session points
// it at its settings reader (Cfg) at start-up; until then every key reads
// as an empty text.
struct FuenteConfiguracion {
    std::function<QString(const QString& clave)> Cfg;
};
FuenteConfiguracion& fuenteConfiguracion();

// The company name and CUIT to print for the business unit `Unidad` (a
// code of 4 in its stored form): the unit's razon_social and Cuit from
// v_ta_unidadNegocio (a unit without CUIT gives neither); what is still
// empty then comes from the settings "NOMBRE" and "cuit". Without a unit,
// or when it is not found, the values passed in are kept until then.
void DatosEmpresaUnidadNegocio(const QString& Unidad, QString& Nombre, QString& Cuit);

// Looks an account of MA_CUENTAS up by `Codigo` (or by CodigoOpcional when
// `PorOpcional`), trying the other column when the first finds nothing.
// Found by CodigoOpcional, `Codigo` becomes the account's Codigo (and
// `PorOpcional` True when the search began by Codigo). With `Lrcs` the
// caller's recordset is left open on the last search (updatable unless
// `SoloLectura`). Errors reach the caller.
bool BuscaCuenta(QString& Codigo, ado::Recordset* Lrcs, bool SoloLectura, bool& PorOpcional);

// True when the path (taken as given, double quotes included) names a
// regular file, or a link to one, that this user may read. Folders, named
// pipes, devices and sockets are not files: False, at once (nothing is
// opened). Any failure gives False.
bool ExisteArchivoLiteral(const QString& Ruta);
