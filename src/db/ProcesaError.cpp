/*
 * Turns whatever a trap caught into an ErrorSistema, builds the text, title and log line of the
 * shared error dialog, and runs a procedure's steps under the retry, next-step or leave protocol.
 * ProcesaError writes its log line only after the dialog returns, so the line records the answer.
 * EjecutaPasos hands each thrown failure to its `trata` callback, often ProcesaError followed by
 * trasRespuesta, and acts on the verdict.
 */
#include "db/ProcesaError.h"

#include "db/TextoDB.h"
#include "db/ado/Ado.h"
#include "db/ado/Backend.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QFile>

ErrorSistema errorCapturado(std::exception_ptr e) {
    // No exception gives number 0, which ProcesaError treats as no error.
    if (!e) return ErrorSistema(0, {});
    try {
        std::rethrow_exception(e);
    } catch (const FinPrograma&) {
        throw;
    } catch (const ErrorSistema& x) {
        return x;
    } catch (const ado::ErrorAdo& x) {
        ErrorSistema error(x.Number, x.Description, x.Source);
        error.Avisado = x.Avisado;
        return error;
    } catch (const ado::ErrorBackend& x) {
        // A backend error without entries still gets the internal number; otherwise only the first
        // entry's number, description and source are kept.
        if (x.errores.empty()) return ErrorSistema(ErrorInterno, QString::fromLocal8Bit(x.what()));
        const auto& p = x.errores.front();
        return ErrorSistema(p.Number, p.Description, p.Source);
    } catch (const std::exception& x) {
        return ErrorSistema(ErrorInterno, QString::fromLocal8Bit(x.what()));
    } catch (...) {
        return ErrorSistema(ErrorInterno, QStringLiteral("Error interno"));
    }
}

namespace registro_errores {

QString mensaje(const ErrorSistema& err) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(err.Number) +
           QStringLiteral(") ") + texto_db::recorta(err.Description);
}

QString titulo(const ErrorSistema& err, const QString& rutina, const QString& cola) {
    QString t = err.Source;
    if (!rutina.isEmpty()) t += QStringLiteral(" - ") + rutina;
    return t + cola;
}

QString palabraRespuesta(int respuesta) {
    switch (respuesta) {
    case Respuesta::Cancel: return QStringLiteral("Cancelar");
    case Respuesta::Abort: return QStringLiteral("Abortar");
    case Respuesta::Retry: return QStringLiteral("Reintentar");
    case Respuesta::Ignore: return QStringLiteral("Ignorar");
    case Respuesta::Yes: return QStringLiteral("Sí");
    case Respuesta::No: return QStringLiteral("No");
    default: return {};
    }
}

QString linea(const QDateTime& momento, const QString& rutina, const QString& mensaje, int respuesta) {
    QString l = momento.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ");
    // With a routine the line reads "Rutina: - Alta Mensaje ..."; without one it reads "Rutina:
    // Mensaje ...".
    if (!rutina.isEmpty()) l += QStringLiteral("- ") + rutina;
    l += QStringLiteral(" Mensaje ") + mensaje + QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
    return l;
}

bool agregaLinea(const QString& archivo, const QString& linea) {
    if (archivo.isEmpty()) return false;
    QFile f(Rutas::normaliza(archivo));
    // Opened for appending with private permissions. True only when every byte of the converted
    // line is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, Rutas::kPermisosPrivados)) return false;
    const QByteArray datos = Utiles::AWindows1252(linea + QStringLiteral("\r\n"));
    return f.write(datos) == datos.size();
}

QString carpetaLog() {
    // A fixed file name in a shared temporary folder could be planted by
    // someone else: the log goes in the program's private folder there.
    return Rutas::carpetaTemporalPrograma();
}

} // namespace registro_errores

int ProcesaError(const ErrorSistema& err, int Botones, const QString& Rutina) {
    using namespace registro_errores;
    // The log is opened before the zero check; a file that cannot be opened gets an empty name, so
    // no line is written for it.
    QFile log;
    sinErrores([&] {
        const QString carpeta = carpetaLog();
        if (!carpeta.isEmpty()) {
            log.setFileName(carpeta + QStringLiteral("KVERR.LOG"));
            if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) log.setFileName({});
        }
    });
    if (err.Number == 0) return 0;

    const QString texto = mensaje(err);
    // Stays 0 when the dialog gives no answer, and is then logged with an empty word.
    int respuesta = 0;
    sinErrores([&] {
        respuesta = dialogos().MsgBox(texto, Botones, titulo(err, Rutina, QStringLiteral(" Aviso al operador!!! - 2 ")));
    });
    sinErrores([&] {
        if (log.isOpen())
            log.write(Utiles::AWindows1252(linea(reloj().ahora(), Rutina, texto, respuesta) + QStringLiteral("\r\n")));
    });
    return respuesta;
}

TrasError trasRespuesta(int respuesta) {
    if (respuesta == Respuesta::Retry) return TrasError::Reintentar;
    if (respuesta == Respuesta::Ignore) return TrasError::Siguiente;
    return TrasError::Salir;
}

void EjecutaPasos(const std::vector<std::function<bool()>>& pasos,
                  const std::function<TrasError(const ErrorSistema&)>& trata) {
    size_t i = 0;
    while (i < pasos.size()) {
        // Reset on every pass, so a retried step never sees the previous failure.
        ErrorSistema fallo(0, {});
        try {
            // False ends the whole procedure with no error, and the remaining steps do not run.
            if (!pasos[i]()) return;
            ++i;
            continue;
        } catch (const FinPrograma&) {
            // Rethrown before the catch-all, so ending the program never reaches `trata`.
            throw;
        } catch (...) {
            fallo = errorCapturado();
        }
        switch (trata(fallo)) {
        // `i` is left unchanged, so the same step runs again for as long as `trata` answers
        // Reintentar.
        case TrasError::Reintentar: break;
        case TrasError::Siguiente: ++i; break;
        case TrasError::Salir: return;
        }
    }
}
