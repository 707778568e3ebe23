#include "drivers_report/OrigenDatosBase.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Backend.h"
#include "platform/Error.h"
#include "reportes/MotorReportes.h"

#include <algorithm>

namespace {

const QString kOrigen = QStringLiteral("OrigenDatosBase");

} // namespace

std::vector<QString> OrigenDatosBase::columnasDe(const QString& tabla) {
    DB_Dll& db = gBaseDatos();
    std::vector<QString> nombres;
    if (!db.gOpenFlag) return nombres;
    try {
        for (const ado::InfoColumna& c : db.gCnn().Columnas(tabla)) nombres.push_back(c.Name);
    } catch (const ado::ErrorAdo& e) {
        throw ErrorSistema(e.Number, e.Description, kOrigen);
    }
    return nombres;
}

reportes::TablaDatos OrigenDatosBase::consulta(const QString& sql) {
    DB_Dll& db = gBaseDatos();
    if (!db.gOpenFlag)
        throw ErrorSistema(ado::Err::ConexionCerrada, QStringLiteral("No hay conexión con la base de datos."), kOrigen);
    // The statement path of the class: markers, synonyms, Oracle.
    QString sentencia = sql;
    const QString texto = db.SentenciaParaBase(sentencia);

    reportes::TablaDatos tabla;
    try {
        ado::Recordset rs;
        rs.Open(texto, db.gCnn());
        const int campos = rs.FieldCount();
        for (int i = 0; i < campos; ++i) tabla.columnas << rs.Fields(i).Name();
        // The rows read once: handed over by the recordset, not copied.
        tabla.filas = rs.EntregaFilas();
    } catch (const ado::ErrorAdo& e) {
        throw ErrorSistema(e.Number, e.Description, kOrigen);
    }
    return tabla;
}

bool OrigenDatosBase::admiteValores() const {
    DB_Dll& db = gBaseDatos();
    return db.gOpenFlag && db.gCnn().Dialecto() == u"SQLITE";
}

bool OrigenDatosBase::ordenaComoMotor() const { return admiteValores(); }

reportes::TablaDatos OrigenDatosBase::consultaConValores(const QString& sql, const std::vector<QVariant>& valores) {
    DB_Dll& db = gBaseDatos();
    if (!db.gOpenFlag || !db.gCnn().backend())
        throw ErrorSistema(ado::Err::ConexionCerrada, QStringLiteral("No hay conexión con la base de datos."), kOrigen);
    QString sentencia = sql;
    const QString texto = db.SentenciaParaBase(sentencia);
    reportes::TablaDatos tabla;
    try {
        ado::Resultado r = db.gCnn().backend()->ejecutaConValores(texto, valores, db.gCnn().CommandTimeout);
        for (const ado::InfoColumna& c : r.columnas) tabla.columnas << c.Name;
        tabla.filas = std::move(r.filas);
    } catch (const ado::ErrorBackend& e) {
        const ado::ErrorProveedor* p = e.errores.empty() ? nullptr : &e.errores.front();
        throw ErrorSistema(p ? p->Number : ErrorInterno, p ? p->Description : QString::fromUtf8(e.what()), kOrigen);
    }
    return tabla;
}

void InstalaOrigenDatosReportes() {
    static const auto origen = std::make_shared<OrigenDatosBase>();
    reportes::MotorReportes::instancia().EstableceOrigenDatos(origen);
}
