#include "db/GuionSQL.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ReescrituraOracle.h"
#include "db/TextoDB.h"
#include "db/ado/ErroresSQL.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QString kCR = QStringLiteral("\r");
constexpr int kLargoDescripcion = 250;
// The wait, in seconds, of the AUX_ERR row of a script that failed because
// a wait ran out (another program holding the database): the lock is most
// likely still there, so the row does not wait the time-out a second time.
constexpr long kEsperaTrasBloqueo = 1;

// A failure that is a wait run out: a lock not granted in time (1222), or
// the statement's time-out.
bool esEsperaAgotada(long numero, long nativo) {
    return nativo == ado::Nativo::BloqueoAgotado || numero == ado::Err::TiempoAgotado;
}

// Runs a statement on the main object, whatever becomes of it: the batch
// is judged by the connection's error list alone.
void envia(QString sql) {
    long afectados = 0;
    gBaseDatos().EjecutaConsultaSQL(sql, &afectados);
}

// The KVERR.LOG line of an AUX_ERR row that the lock kept out of the
// database: the row's columns on one line, so that it is not lost.
void registraFilaNoGrabada(const QDateTime& momento, const QString& Sentencia, const QString& Proceso,
                           long NumeroError, const QString& Descripcion, const QString& pc, const QString& usuario) {
    const auto enUnaLinea = [](QString t) {
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return texto_db::recorta(t);
    };
    const QString mensaje = QStringLiteral("Fila de AUX_ERR no grabada (la base de datos estaba ocupada): Proceso ") +
                            Proceso + QStringLiteral(", Error ") + QString::number(NumeroError) +
                            QStringLiteral(", Descripcion ") + enUnaLinea(Descripcion) + QStringLiteral(", pc ") + pc +
                            QStringLiteral(", Usuario ") + usuario + QStringLiteral(", SQL ") + enUnaLinea(Sentencia);
    const QString carpeta = registro_errores::carpetaLog();
    if (carpeta.isEmpty()) return;
    registro_errores::agregaLinea(carpeta + QStringLiteral("KVERR.LOG"),
                                  registro_errores::linea(momento, QStringLiteral("GrabaErrorSQL"), mensaje, 0));
}

// Adds the AUX_ERR row. After a failure that was a wait run out
// (`trasEsperaAgotada`) the row waits a second at most; when it cannot be
// written then, it goes to the error log KVERR.LOG instead.
void grabaFilaError(const QString& Sentencia, const QString& Proceso, long NumeroError, const QString& Descripcion,
                    bool trasEsperaAgotada) {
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
    const QDateTime ahora = reloj().ahora();
    QDateTime momento = ahora;
    momento.setTime(QTime(momento.time().hour(), momento.time().minute()));
    QString pc;
    sinErrores([&] { pc = entorno().NombreEquipo(); });
    const QString usuario = base.gUsuario;
    bool grabada = false;
    // The connection's own time-out comes back whatever happens.
    struct Espera {
        ado::Connection& c;
        const long antes;
        Espera(ado::Connection& cnn, bool corta) : c(cnn), antes(cnn.CommandTimeout) {
            if (corta) c.CommandTimeout = kEsperaTrasBloqueo;
        }
        ~Espera() { c.CommandTimeout = antes; }
        Espera(const Espera&) = delete;
        Espera& operator=(const Espera&) = delete;
    };
    {
        const Espera espera(base.gCnn(), trasEsperaAgotada);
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
            campo("pc", pc),
            campo("Usuario", usuario),
            [&] {
                rs.Update();
                grabada = true;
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
    if (!grabada && trasEsperaAgotada)
        sinErrores([&] { registraFilaNoGrabada(ahora, Sentencia, Proceso, NumeroError, Descripcion, pc, usuario); });
}

} // namespace

void GActualizarDatoScript(const QStringList& Sentencias, bool& Fallo, long& ErrorNativo, bool IgnoraDuplicado,
                           bool IgnoraReferencia, QString& Lote, QString& TextoError, bool MuestraMensaje) {
    DB_Dll& base = gBaseDatos();
    QString cuerpo;
    QString enviado;
    QString lineas;
    long nativo = 0;
    bool esperaAgotada = false;
    // A failure of the send itself that left nothing in the error list (a
    // closed connection, a refused text): the script did not run either.
    std::optional<ErrorSistema> falloEnvio;
    // The failure of what was sent (the batch, or its commit), from the main
    // connection's error list, or the send's own failure when the list is
    // empty; nothing there: no failure.
    const auto juzga = [&] {
        ado::Errors& errores = base.gCnn().errors();
        const int n = errores.Count();
        if (n == 0) {
            if (falloEnvio) {
                nativo = falloEnvio->Number;
                esperaAgotada = esEsperaAgotada(falloEnvio->Number, 0);
                Fallo = true;
                lineas = QString::number(falloEnvio->Number) + QStringLiteral(" : ") + falloEnvio->Description +
                         QStringLiteral("\r\n");
                TextoError = lineas;
            }
            return;
        }
        nativo = errores.Item(0).NativeError;
        Fallo = true;
        lineas.clear();
        for (int i = 0; i < n; ++i)
            esperaAgotada = esperaAgotada || esEsperaAgotada(errores.Item(i).Number, errores.Item(i).NativeError);
        for (int i = 0; i < (n == 1 ? 1 : n - 1); ++i)
            lineas += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ") +
                      errores.Item(i).Description + QStringLiteral("\r\n");
        TextoError = lineas;
        if ((IgnoraDuplicado && nativo == ado::Nativo::ClaveDuplicada) || (IgnoraReferencia && nativo == ado::Nativo::Restriccion)) {
            TextoError = errores.Item(0).Description;
            lineas.clear();
        }
        errores.Clear();
    };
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
            juzga();
            return true;
        },
        [&] {
            if (!Fallo) {
                envia(QStringLiteral("COMMIT TRANSACTION"));
                // A commit that fails (one that gave up waiting for other
                // programs' reading) fails the script as a statement of it
                // would: nothing of it is kept, and the transaction it left
                // open is rolled back, not left under the connection's
                // later work.
                const ErrorSistema* e = base.FalloUltimaSentencia();
                if (!e) return true;
                falloEnvio = *e;
                juzga();
            }
            envia(QStringLiteral("ROLLBACK TRANSACTION"));
            grabaFilaError(enviado, texto_db::nombrePrograma(), nativo, lineas, esperaAgotada);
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
    if (Proceso.isEmpty()) Proceso = texto_db::nombrePrograma();
    grabaFilaError(Sentencia, Proceso, NumeroError, Descripcion, NumeroError == ado::Nativo::BloqueoAgotado);
}
