#include "drivers_report/OrigenDatosBase.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Backend.h"
#include "db/ado/TiposColumna.h"
#include "platform/Error.h"
#include "reportes/MotorReportes.h"

#include <algorithm>

namespace {

const QString kOrigen = QStringLiteral("OrigenDatosBase");

// The class of a column for the report's sort, by the type the database
// declares for it. A type the database layer deduced from the rows a query
// returned is no declared one (those rows change with a text equality the
// query takes): such a column is one of texts, as a VARCHAR column is, and
// its numbers and dates sort as what they are.
reportes::ClaseColumna claseDe(int tipo, bool deducido) {
    if (deducido) return reportes::ClaseColumna::Otra;
    if (ado::esTipoFecha(tipo)) return reportes::ClaseColumna::Fechas;
    if (ado::esTipoEntero(tipo) || ado::esTipoDecimal(tipo) || tipo == ado::Tipo::Boolean)
        return reportes::ClaseColumna::Numeros;
    return reportes::ClaseColumna::Otra;
}

// A failure of the backend as the system's error: its first provider record.
[[noreturn]] void lanzaErrorBackend(const ado::ErrorBackend& e) {
    const ado::ErrorProveedor* p = e.errores.empty() ? nullptr : &e.errores.front();
    throw ErrorSistema(p ? p->Number : ErrorInterno, p ? p->Description : QString::fromUtf8(e.what()), kOrigen);
}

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
    reportes::ConsultaAbierta c = OrigenDatosBase::abreConsulta(sql);
    reportes::TablaDatos tabla;
    tabla.columnas = std::move(c.columnas);
    tabla.clases = std::move(c.clases);
    while (c.lector->lee(tabla.filas)) {}
    return tabla;
}

namespace {

// The rows of a query as the database reads them: those read when it was
// opened, then the rest one at a time, written straight into the engine's
// rows.
class LectorFlujo final : public reportes::LectorFilas {
public:
    LectorFlujo(datos::Filas leidas, std::unique_ptr<ado::Flujo> resto)
        : leidas_(std::move(leidas)), resto_(std::move(resto)) {
        // Rows the database reads ahead (before a write on the connection)
        // wait here until asked for.
        if (resto_) resto_->destino(&leidas_);
    }
    bool lee(datos::Filas& filas) override {
        if (!leidas_.empty()) {
            filas.anexa(std::move(leidas_));
            return true;
        }
        if (!resto_) return false;
        resto_->destino(&filas);
        const size_t antes = filas.size();
        try {
            resto_->siguiente();
        } catch (const ado::ErrorBackend& e) {
            lanzaErrorBackend(e);
        }
        if (filas.size() > antes) return true;
        resto_.reset();
        return false;
    }

private:
    datos::Filas leidas_;
    std::unique_ptr<ado::Flujo> resto_;
};

} // namespace

reportes::ConsultaAbierta OrigenDatosBase::abreConsulta(const QString& sql) {
    DB_Dll& db = gBaseDatos();
    if (!db.gOpenFlag)
        throw ErrorSistema(ado::Err::ConexionCerrada, QStringLiteral("No hay conexión con la base de datos."), kOrigen);
    // The statement path of the class: markers, synonyms, Oracle.
    QString sentencia = sql;
    const QString texto = db.SentenciaParaBase(sentencia);
    reportes::ConsultaAbierta c;
    try {
        auto rs = std::make_unique<ado::Recordset>();
        rs->Open(texto, db.gCnn(), ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly);
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const ado::Field& campo = rs->Fields(i);
            c.columnas << campo.Name();
            c.clases.push_back(claseDe(campo.Type(), campo.TipoDeducido()));
        }
        datos::Filas leidas;
        std::unique_ptr<ado::Flujo> resto = rs->EntregaFlujo(leidas);
        c.lector = std::make_unique<LectorFlujo>(std::move(leidas), std::move(resto));
    } catch (const ado::ErrorAdo& e) {
        throw ErrorSistema(e.Number, e.Description, kOrigen);
    }
    return c;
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
        for (const ado::InfoColumna& c : r.columnas) {
            tabla.columnas << c.Name;
            tabla.clases.push_back(claseDe(c.Type, c.TipoDeducido));
        }
        tabla.filas = std::move(r.filas);
    } catch (const ado::ErrorBackend& e) {
        lanzaErrorBackend(e);
    }
    return tabla;
}

void InstalaOrigenDatosReportes() {
    static const auto origen = std::make_shared<OrigenDatosBase>();
    reportes::MotorReportes::instancia().EstableceOrigenDatos(origen);
}
