#include "db/GuionSQL.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ReescrituraOracle.h"
#include "db/TextoDB.h"
#include "db/ado/ErroresSQL.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QString kCR = QStringLiteral("\r");
constexpr int kLargoDescripcion = 250;

// Runs a statement on the main object, whatever becomes of it: the batch
// is judged by the connection's error list alone.
void envia(QString sql) {
    long afectados = 0;
    gBaseDatos().EjecutaConsultaSQL(sql, &afectados);
}

} // namespace

void GActualizarDatoScript(const QStringList& Sentencias, bool& Fallo, long& ErrorNativo, bool IgnoraDuplicado,
                           bool IgnoraReferencia, QString& Lote, QString& TextoError, bool MuestraMensaje) {
    DB_Dll& base = gBaseDatos();
    QString cuerpo;
    QString enviado;
    QString lineas;
    long nativo = 0;
    // A failure of the send itself that left nothing in the error list (a
    // closed connection, a refused text): the script did not run either.
    std::optional<ErrorSistema> falloEnvio;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            Fallo = false;
            return true;
        },
        [&] {
            cuerpo.clear();
            for (const QString& s : Sentencias)
                if (!texto_db::recorta(s).isEmpty()) cuerpo += kCR + s;
            return !cuerpo.isEmpty();
        },
        [&] {
            Lote = QStringLiteral("BEGIN TRANSACTION ") + kCR + kCR + cuerpo + kCR;
            return true;
        },
        [&] {
            // An error left in the list by an earlier statement must not
            // roll this script back.
            base.gCnn().errors().Clear();
            enviado = Lote;
            long afectados = 0;
            base.EjecutaLoteSQL(enviado, &afectados);
            if (const ErrorSistema* e = base.FalloUltimaSentencia()) falloEnvio = *e;
            // The Oracle runner consumes the text; the batch is kept as built.
            if (enviado.isEmpty()) enviado = Lote;
            Lote = enviado;
            return true;
        },
        [&] {
            ado::Errors& errores = base.gCnn().errors();
            const int n = errores.Count();
            if (n == 0) {
                if (falloEnvio) {
                    nativo = falloEnvio->Number;
                    Fallo = true;
                    lineas = QString::number(falloEnvio->Number) + QStringLiteral(" : ") + falloEnvio->Description +
                             QStringLiteral("\r\n");
                    TextoError = lineas;
                }
                return true;
            }
            nativo = errores.Item(0).NativeError;
            Fallo = true;
            lineas.clear();
            for (int i = 0; i < (n == 1 ? 1 : n - 1); ++i)
                lineas += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ") +
                          errores.Item(i).Description + QStringLiteral("\r\n");
            TextoError = lineas;
            if ((IgnoraDuplicado && nativo == ado::Nativo::ClaveDuplicada) || (IgnoraReferencia && nativo == ado::Nativo::Restriccion)) {
                TextoError = errores.Item(0).Description;
                lineas.clear();
            }
            errores.Clear();
            return true;
        },
        [&] {
            if (!Fallo) {
                envia(QStringLiteral("COMMIT TRANSACTION"));
                return true;
            }
            envia(QStringLiteral("ROLLBACK TRANSACTION"));
            QString proceso = texto_db::nombrePrograma();
            GrabaErrorSQL(enviado, proceso, nativo, lineas);
            if (!texto_db::recorta(lineas).isEmpty() && MuestraMensaje)
                dialogos().MsgBox(lineas, Estilo::OKOnly + Estilo::Critical, QStringLiteral("Aviso al Operador!"));
            return true;
        },
        [&] {
            ErrorNativo = nativo;
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema& e) {
        return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("GActualizarDatoScript")));
    });
}

void GrabaErrorSQL(const QString& Sentencia, QString& Proceso, long NumeroError, const QString& Descripcion) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    // Opened directly rather than through AbrirRecordset, whose recovery
    // would ask the operator: this routine never shows anything.
    QString sql = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
    const auto campo = [&](const char* nombre, const QVariant& valor) {
        return [&rs, nombre, valor] {
            rs.Fields(QString::fromLatin1(nombre)).setValue(valor);
            return true;
        };
    };
    // The date goes as a date value, so that no server reads its day and
    // month the wrong way round; to the minute, as the suite writes it.
    QDateTime momento = reloj().ahora();
    momento.setTime(QTime(momento.time().hour(), momento.time().minute()));
    if (Proceso.isEmpty()) Proceso = texto_db::nombrePrograma();
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            rs.Open(base.SentenciaParaBase(sql), base.gCnn(), ado::Cursor::Dynamic, ado::Bloqueo::Optimistic, -1);
            return true;
        },
        [&] {
            rs.AddNew();
            return true;
        },
        campo("Proceso", Proceso),
        campo("fecha", momento),
        campo("Error", qlonglong(NumeroError)),
        campo("Descripcion", utiles().AlineaIzquierda(Descripcion, kLargoDescripcion)),
        campo("SQL", Sentencia),
        campo("pc", entorno().NombreEquipo()),
        campo("Usuario", base.gUsuario),
        [&] {
            rs.Update();
            return true;
        },
        [&] {
            if (rs.Editando()) rs.CancelUpdate();
            return true;
        },
        [&] {
            if (rs.State() != ado::Estado::Closed) rs.Close();
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}
