#pragma once
// A backend that records what the connection asks of it and fails on
// demand, so the database class can be driven through lost connections,
// provider errors and warnings without a database.

#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Backend.h"
#include "db/dobles/DialogoAccesoGuion.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace dobles {

inline ado::ErrorProveedor errorProveedor(long numero, const QString& descripcion, long nativo = 0,
                                          const QString& estado = QStringLiteral("HY000")) {
    ado::ErrorProveedor e;
    e.Number = numero;
    e.Description = descripcion;
    e.NativeError = nativo;
    e.SQLState = estado;
    e.Source = QStringLiteral("Proveedor");
    return e;
}

struct EstadoFalso {
    std::vector<ado::ParametrosConexion> aperturas;   // every open attempt
    std::vector<QString> sentencias;                  // every statement run
    std::vector<long> tiemposSentencia;               // time-out of each statement
    std::vector<long> nivelesAislamiento;
    std::vector<QString> transacciones;               // "BEGIN", "COMMIT", "ROLLBACK"
    int cierres = 0;
    bool abierto = false;
    QStringList tablas;

    // Failures of the next open attempts, in order (an empty list: open).
    std::deque<std::vector<ado::ErrorProveedor>> fallosApertura;
    // Answers the statements: return a result or throw ado::ErrorBackend.
    std::function<ado::Resultado(const QString&)> responde;
};

class BackendFalso : public ado::Backend {
public:
    explicit BackendFalso(std::shared_ptr<EstadoFalso> e) : e_(std::move(e)) {}

    void abre(const ado::ParametrosConexion& p) override {
        e_->aperturas.push_back(p);
        if (!e_->fallosApertura.empty()) {
            auto errores = e_->fallosApertura.front();
            e_->fallosApertura.pop_front();
            if (!errores.empty()) throw ado::ErrorBackend(errores);
        }
        e_->abierto = true;
    }
    void cierra() override {
        ++e_->cierres;
        e_->abierto = false;
        nivel_ = 0;
    }
    bool abierto() const override { return e_->abierto; }

    ado::Resultado ejecuta(const QString& sql, long timeoutSegundos) override {
        e_->sentencias.push_back(sql);
        e_->tiemposSentencia.push_back(timeoutSegundos);
        if (e_->responde) return e_->responde(sql);
        ado::Resultado r;
        r.registrosAfectados = 1;
        return r;
    }

    void iniciaTransaccion(long) override {
        e_->transacciones.push_back(QStringLiteral("BEGIN"));
        ++nivel_;
    }
    void confirmaTransaccion(long) override {
        e_->transacciones.push_back(QStringLiteral("COMMIT"));
        if (nivel_ > 0) --nivel_;
    }
    void revierteTransaccion() override {
        e_->transacciones.push_back(QStringLiteral("ROLLBACK"));
        nivel_ = 0;
    }
    bool enTransaccion() const override { return nivel_ > 0; }
    void nivelAislamiento(long nivel) override { e_->nivelesAislamiento.push_back(nivel); }
    void baseDatosPorDefecto(const QString&) override {}

    QString dialecto() const override { return QStringLiteral("SQLSERVER"); }
    QVariant ultimaIdentidad() override { return {}; }

    QStringList tablas() override { return e_->tablas; }
    std::vector<ado::InfoColumna> columnas(const QString&) override { return {}; }

private:
    std::shared_ptr<EstadoFalso> e_;
    int nivel_ = 0;  // the transactions begun and not ended
};

// A one-column result.
inline ado::Resultado resultadoUnaColumna(const QString& columna, const std::vector<QVariant>& valores) {
    ado::Resultado r;
    ado::InfoColumna c;
    c.Name = columna;
    c.Type = ado::Tipo::VarChar;
    r.columnas.push_back(c);
    for (const auto& v : valores) r.filas.push_back({v});
    return r;
}

} // namespace dobles

// ---------------------------------------------------------------------------
// Fixture: fresh database objects, the main one on a fake backend, and a
// scripted connection dialog.

class PruebaBaseFalsa : public PruebaConEntorno {
protected:
    PruebaBaseFalsa() {
        reiniciaBasesDatos();
        falso = instala(gBaseDatos());
    }
    ~PruebaBaseFalsa() override { reiniciaBasesDatos(); }

    // Puts a fake backend under an object's connection.
    static std::shared_ptr<dobles::EstadoFalso> instala(DB_Dll& db) {
        auto e = std::make_shared<dobles::EstadoFalso>();
        db.gCnn().estableceBackend(std::make_unique<dobles::BackendFalso>(e));
        return e;
    }

    // The main object opened on the fake backend (no administrator test).
    void abre() {
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("SRV1");
        db.gDBName = QStringLiteral("GESTION");
        db.gUsuario = QStringLiteral("ana");
        db.gUserPassWord = QStringLiteral("secreto");
        db.OpenServerADODB(false, 3, {}, false, true);
    }

    std::shared_ptr<dobles::EstadoFalso> falso;
    dobles::DialogoAccesoGuion acceso;
};
