/*
 * Runs the steps and statements of a print-line build under one error trap and one transaction on
 * the main connection. Paso loops on a step until it succeeds, is passed over or is abandoned.
 * Ejecuta checks the database's last refusal instead of catching one. Rechaza and RechazaFila show
 * a failure once and throw Abandono. abierta_ is set by Inicia and cleared by Confirma, so
 * Revierte and the destructor roll back only a transaction this object started and did not commit.
 */
#include "printing/ConstruccionLineas.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "db/ado/Ado.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "session/Configuracion.h"

#include <algorithm>

ConstruccionLineas::ConstruccionLineas(QString rutina, std::vector<long> erroresSilenciosos)
    : rutina_(std::move(rutina)), silenciosos_(std::move(erroresSilenciosos)) {}

ConstruccionLineas::~ConstruccionLineas() {
    // A destructor must not let an exception escape, and Revierte rethrows FinPrograma and can
    // fail inside its dialog, so everything is swallowed here.
    try {
        Revierte();
    } catch (...) {
    }
}

void ConstruccionLineas::Paso(const std::function<void()>& paso) {
    for (;;) {
        // Reset on each pass; it is read only when the step threw something other than Abandono or
        // FinPrograma.
        ErrorSistema fallo(0, {});
        try {
            paso();
            return;
        } catch (const Abandono&) {
            throw;
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            // Shown by the database class, whose Retry was the way on.
            if (FallaYaAvisada()) throw Abandono{};
            fallo = errorCapturado();
        }
        // A silent number ends the step as if it had worked, before any dialog: with silenciosos_
        // holding 7, a failure numbered 7 returns with no box.
        if (std::find(silenciosos_.begin(), silenciosos_.end(), fallo.Number) != silenciosos_.end()) return;
        // Checked before the dialog, and Rechaza throws, so Retry and Ignore are never offered for
        // a failure the recordset keeps.
        if (FallaQueQueda(fallo)) Rechaza(fallo);
        const int respuesta = ProcesaError(fallo, BotonesError, rutina_);
        if (respuesta == Respuesta::Retry) continue;
        if (respuesta == Respuesta::Ignore) return;
        throw Abandono{};
    }
}

void ConstruccionLineas::Rechaza(const ErrorSistema& error) {
    ProcesaError(error, Estilo::OKOnly + Estilo::Critical, rutina_);
    throw Abandono{};
}

void ConstruccionLineas::RechazaFila(const ErrorSistema& error, AvisoRechazo aviso) {
    const QString texto = error.Description.trimmed() +
                          QStringLiteral(" La base de datos rechazó una línea de impresión; no se generan las "
                                         "líneas y las que el puesto tenía quedan como estaban.");
    // Rechaza never returns, so the Dialogo case ends here and the message box below runs only for
    // Descripcion.
    if (aviso == AvisoRechazo::Dialogo) Rechaza(ErrorSistema(error.Number, texto, error.Source));
    dialogos().MsgBox(texto, Estilo::OKOnly);
    throw Abandono{};
}

void ConstruccionLineas::Ejecuta(QString sentencia, AvisoRechazo aviso) {
    DB_Dll& base = gBaseDatos();
    // The two null arguments ask for no result; a refusal is not thrown but left in UltimoRechazo,
    // where Number 0 means the statement was taken.
    base.EjecutaConsultaSQL(sentencia, nullptr, nullptr);
    const ErrorSistema& r = base.UltimoRechazo();
    if (r.Number != 0) RechazaFila(r, aviso);
}

// Starting or committing the transaction: a failure is shown and leaves.
void ConstruccionLineas::transaccion(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        Rechaza(errorCapturado());
    }
}

void ConstruccionLineas::Inicia() {
    transaccion([&] {
        gBaseDatos().gCnn().BeginTrans();
        // Set only after BeginTrans returns, so a failed start leaves nothing for Revierte to roll
        // back.
        abierta_ = true;
    });
}

void ConstruccionLineas::Confirma() {
    transaccion([&] {
        gBaseDatos().gCnn().CommitTrans();
        // Cleared only after the commit returns; if CommitTrans throws, abierta_ stays true and a
        // later Revierte or the destructor rolls the build back.
        abierta_ = false;
    });
}

// A transaction the database already ended (it rolled it back on a
// failure) needs nothing; a rollback that fails is shown and logged (OK
// only), since the lines may stand as the build left them.
void ConstruccionLineas::Revierte() {
    if (!abierta_) return;
    // Cleared before the rollback, so a rollback that fails is not attempted again by the
    // destructor.
    abierta_ = false;
    try {
        ado::Connection& cnn = gBaseDatos().gCnn();
        if (cnn.EnTransaccion()) cnn.RollbackTrans();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        ProcesaError(errorCapturado(), Estilo::OKOnly + Estilo::Critical, rutina_);
    }
}

bool ConstruccionLineas::FallaQueQueda(const ErrorSistema& error) {
    return error.Number == ado::Err::FilasCambiadas || error.Number == ado::Err::ConexionCerrada;
}

QString ConstruccionLineas::Texto(const QString& valor) { return texto_db::textoSQL(valor); }

QString ConstruccionLineas::Numero(const QString& valor) {
    return gBaseDatos().SQLValue(QVariant(valor), QStringLiteral("@"));
}

QString ConstruccionLineas::CondicionUsuario(const QString& clave) {
    const QString literal = Texto(clave.trimmed());
    const QString dialecto = gBaseDatos().gCnn().Dialecto();
    // The first comparison can use the index; the second one tells letter
    // case apart (Oracle compares texts exactly already).
    if (dialecto == QLatin1String("SQLSERVER") || dialecto == QLatin1String("SQLITE"))
        return QStringLiteral("USUARIO = ") + literal + QStringLiteral(" AND USUARIO COLLATE Latin1_General_BIN2 = ") +
               literal;
    return QStringLiteral("USUARIO = ") + literal;
}

bool ConstruccionLineas::Activado(const QString& clave) {
    return Cfg(clave).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}
