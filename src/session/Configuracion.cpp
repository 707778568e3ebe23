/*
 * Reads and writes single key rows of the settings table through a DB_Dll connection, either the
 * main database or the statistics one. Each read or write is a list of steps run by EjecutaPasos.
 * A read that fails asks the operator through ProcesaError and may be abandoned; a write passes
 * over every failure without a word. Reads and writes share the table name gTablaConfiguracion,
 * which only reads fill in when blank. Cfg asks an installed test source first, held in a
 * function-local static.
 */
#include "session/Configuracion.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "session/VariablesSesion.h"

#include <vector>

namespace {

// Created on first use and kept for the life of the process; empty until estableceFuenteCfg
// installs a source.
FuenteCfg& fuenteInstalada() {
    static FuenteCfg fuente;
    return fuente;
}

// Reads one key of the settings table of `base` (Cfg and CfgKV).
QString leeClave(DB_Dll& base, const QString& Clave, QString& ValorAux, const QString& rutina) {
    const QString clave = texto_db::recorta(Clave);
    QString resultado;
    QString sql;
    ado::Recordset rs;
    bool abandonada = false;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            if (texto_db::recorta(gTablaConfiguracion).isEmpty())
                gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
            return true;
        },
        [&] {
            // Only the key goes through SQLValue; the table name is placed in the text as it is.
            // with(nolock) reads without waiting on row locks.
            sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + gTablaConfiguracion +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") + base.SQLValue(clave);
            return true;
        },
        [&] {
            // For the two bracketed date keys the whole statement, the quoted key included, is
            // upper-cased.
            if (clave.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
                clave.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0)
                sql = sql.toUpper();
            return true;
        },
        [&] {
            // Forward-only and read-only: only the first row is read.
            base.AbrirRecordset(sql, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true);
            return true;
        },
        [&] {
            // No row gives one blank, unlike the empty text returned when the read is abandoned or
            // the base is not connected.
            if (rs.EOF_()) {
                resultado = QStringLiteral(" ");
                ValorAux.clear();
            } else {
                // Only the first row is used; NoNulo turns null fields into text.
                resultado = utiles().NoNulo(rs.Fields(QStringLiteral("VALOR")).Value());
                ValorAux = utiles().NoNulo(rs.Fields(QStringLiteral("VALORAUX")).Value());
            }
            return true;
        },
        [&] {
            base.CierraRecordset(rs);
            return true;
        },
        [&] {
            // Blank includes the " " of a missing row, so a THEME with no row also reads "1".
            if (Clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 &&
                texto_db::recorta(resultado).isEmpty())
                resultado = QStringLiteral("1");
            return true;
        },
    };
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        // Any answer other than 5 stops the remaining steps and marks the read abandoned.
        if (ProcesaError(e, BotonesError, rutina) == 5) return TrasError::Siguiente;
        abandonada = true;
        return TrasError::Salir;
    });
    if (abandonada) {
        // A failure after the open can leave the recordset open; it is closed here, and a failing
        // close is passed over.
        sinErrores([&] {
            if (rs.State() != ado::Estado::Closed) rs.Close();
        });
        return {};
    }
    return resultado;
}

// Adds or changes one row of the settings table of `base` (GrabaDfg and
// GrabaCfgKV). Every step is tried; a failing one is passed over.
void grabaClave(DB_Dll& base, const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool UsaTrim) {
    // Nothing can be written without a connection or a table name; trying
    // would only bring up the connection's own dialogs.
    if (!base.gOpenFlag || texto_db::recorta(gTablaConfiguracion).isEmpty()) return;
    const Utiles& u = utiles();
    QString sql;
    ado::Recordset rs;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            sql = QStringLiteral("SELECT * FROM ") + gTablaConfiguracion +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") + base.SQLValue(texto_db::recorta(Clave));
            return true;
        },
        [&] {
            // A dynamic cursor with optimistic locking on the connection itself, so the row found
            // can be changed in place.
            base.AbrirRecordset(sql, rs, &base.gCnn(), ado::Cursor::Dynamic, ado::Bloqueo::Optimistic, -1, true);
            return true;
        },
        [&] {
            // An existing key is edited instead of getting a second row; when several rows share
            // the key, only the first one the cursor returns is changed.
            if (rs.EOF_()) rs.AddNew();
            return true;
        },
        [&] {
            rs.Fields(QStringLiteral("Grupo")).setValue(u.NoNulo(Grupo));
            return true;
        },
        [&] {
            rs.Fields(QStringLiteral("Clave")).setValue(texto_db::recorta(Clave).toUpper());
            return true;
        },
        [&] {
            const QString valor = u.NoNulo(Valor);
            // With UsaTrim false, blanks at the ends of the value are stored as given.
            rs.Fields(QStringLiteral("Valor")).setValue(UsaTrim ? texto_db::recorta(valor) : valor);
            return true;
        },
        [&] {
            rs.Fields(QStringLiteral("PoliticaNegocio")).setValue(PoliticaNegocio);
            return true;
        },
        [&] {
            // An empty ValorAux leaves the VALORAUX of an existing row as it was.
            if (!ValorAux.isEmpty())
                rs.Fields(QStringLiteral("ValorAux")).setValue(texto_db::recorta(ValorAux));
            return true;
        },
        [&] {
            // A failed field assignment is passed over, so Update still runs and the row may be
            // saved with that field unchanged.
            rs.Update();
            return true;
        },
        [&] {
            base.CierraRecordset(rs);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}

} // namespace

QString Cfg(const QString& Clave, QString& ValorAux) {
    // The installed source answers even while the main database is closed; the test checks that
    // the function is not empty.
    if (const FuenteCfg& fuente = fuenteInstalada()) return fuente(Clave, ValorAux);
    // The main database is not connected: every key reads as an empty text.
    if (!gBaseDatos().gOpenFlag) return {};
    return leeClave(gBaseDatos(), Clave, ValorAux, QStringLiteral("Cfg"));
}

QString Cfg(const QString& Clave) {
    QString aux;
    return Cfg(Clave, aux);
}

QString CfgKV(const QString& Clave, QString& ValorAux) {
    // Unlike Cfg, there is no connection check and no test source here.
    return leeClave(gBaseEstadisticas(), Clave, ValorAux, QStringLiteral("CfgKV"));
}

QString CfgKV(const QString& Clave) {
    QString aux;
    return CfgKV(Clave, aux);
}

void GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool UsaTrim) {
    grabaClave(gBaseDatos(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, UsaTrim);
}

void GrabaCfgKV(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool UsaTrim) {
    grabaClave(gBaseEstadisticas(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, UsaTrim);
}

void estableceFuenteCfg(FuenteCfg fuente) { fuenteInstalada() = std::move(fuente); }
