/*
 * Opens the statistics connection as a chain of steps run by EjecutaPasos, where a step that fails
 * does not stop the rest. gTimeOut gets the default first, so a failure anywhere still leaves a
 * usable value. The server comes from the main connection, the database name from baseEstadisticas
 * and the account from the installation settings. Steps after the open test gOpenFlag themselves,
 * because the open step reports success whatever happens.
 */
#include "session/Estadisticas.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Esquema.h"
#include "platform/Error.h"
#include "platform/Utiles.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"
#include "session/Instalacion.h"
#include "session/VariablesSesion.h"

#include <QFileInfo>
#include <vector>

namespace {

constexpr std::int16_t kTiempoPorDefecto = 360;
const QString kBaseEstadisticas = QStringLiteral("KV_ESTADISTICAS");

// The database name of the statistics object: the suite's name, or, on the
// embedded server, the file beside the main database's.
QString baseEstadisticas() {
    // A non-empty file name on the main connection marks the embedded server, and the statistics
    // file is taken from that same folder.
    const QString archivo = gBaseDatos().gCnn().ArchivoBase();
    if (!archivo.isEmpty())
        return QFileInfo(archivo).absolutePath() + QLatin1Char('/') + QLatin1String(ado::kArchivoEstadisticas);
    return kBaseEstadisticas;
}

// The leading number of a text as a 16-bit integer (halves to even).
std::int16_t entero16(const QString& texto) {
    // The text's leading number passes through RedondeaEnRango with the int16 limits before the
    // cast to 16 bits.
    return static_cast<std::int16_t>(RedondeaEnRango(utiles().NumeroInicial(texto), -32768, 32767));
}

} // namespace

void AbreConexionEstadisticas() {
    DB_Dll& est = gBaseEstadisticas();
    DB_Dll& principal = gBaseDatos();
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            gTimeOut = kTiempoPorDefecto;
            return true;
        },
        [&] {
            // A connection left open by an earlier call is closed first, so the open below starts
            // afresh.
            if (est.gOpenFlag) {
                est.gOpenFlag = false;
                est.gCnn().Close();
            }
            return true;
        },
        [&] {
            est.gProveedor = DB_Dll::pSQLOLEDB();
            est.gServidor = principal.gServidor;
            est.gDBName = baseEstadisticas();
            est.gUsuario = instalacion::usuarioEstadisticas();
            est.gUserPassWord = instalacion::passwordEstadisticas();
            return true;
        },
        [&] {
            // Whether the open worked is read afterwards from gOpenFlag, not from this step's
            // result.
            est.OpenServerADODB(false, 3, {}, true, false);
            return true;
        },
        [&] {
            if (!est.gOpenFlag) return true;
            // Once connected, the default database is set to the suite's name, also on the
            // embedded server where gDBName holds a path.
            est.gCnn().setDefaultDatabase(kBaseEstadisticas);
            return true;
        },
        [&] {
            if (!est.gOpenFlag) return true;
            gTimeOut = entero16(CfgKV(QStringLiteral("TimeOut")));
            return true;
        },
        [&] {
            if (est.gOpenFlag && gTimeOut == 0)
                GrabaCfgKV(QStringLiteral("TimeOut"), int(gTimeOut), {}, false, QStringLiteral("BaseDeDatos"), true);
            return true;
        },
        [&] {
            // Zero means no usable setting; the default takes its place only here, after the
            // write-back.
            if (gTimeOut == 0) gTimeOut = kTiempoPorDefecto;
            return true;
        },
    };
    // Continue-on-error: a failing step is passed over silently.
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}
