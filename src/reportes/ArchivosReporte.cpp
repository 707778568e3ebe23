/*
 * Builds paths for fresh temporary files and converts a saved report file into another format.
 * ExportarArchivo runs as a small state machine with four steps: find the source, read the report,
 * check the options, and export. Each step runs inside its own try block. When a step fails, the
 * operator sees an Abort/Retry/Ignore box. Retry runs the same step again, Ignore moves on to the
 * next step, and Abort returns false. System errors, memory exhaustion and other standard
 * exceptions are each turned into a number and a description for that box.
 */
#include "reportes/ArchivosReporte.h"

#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "reportes/Salidas.h"

#include <QFile>
#include <QFileInfo>
#include <new>
#include <optional>

namespace {

// True only for the five format numbers in reportes::TipoArchivo. ExportarArchivo rejects any
// other value in its Opciones step, before anything is exported.
bool formatoConocido(int formato) {
    using namespace reportes::TipoArchivo;
    return formato == Reporte || formato == Pdf || formato == Html || formato == Rtf || formato == Xls;
}

} // namespace

QString RutaArchivoTemporal(const QString& nombre, QString& extension) {
    if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
    // An empty name becomes the current time as hhmmss, e.g. 14:05:09 gives 140509, so calls made
    // within the same second share one path.
    const QString nombreArchivo =
        nombre.isEmpty() ? reloj().ahora().time().toString(QStringLiteral("hhmmss")) : nombre;
    const QString ruta = Rutas::carpetaTemporalProgramaExigida(QStringLiteral("RutaArchivoTemporal")) + nombreArchivo + extension;
    const QFileInfo info(ruta);
    if (info.isFile() || info.isSymLink()) QFile::remove(ruta);   // one that cannot go is left
    return ruta;
}

// Overload for callers with a fixed extension. It works on a copy, so the dot that the other
// overload prepends does not reach the caller.
QString RutaArchivoTemporal(const QString& nombre, const QString& extension) {
    QString copia = extension;
    return RutaArchivoTemporal(nombre, copia);
}

bool ExportarArchivo(const QString& origen, const QString& destino, int formato) {
    enum Paso { Busca, Abre, Opciones, Exporta, Fin };
    // Built once and thrown by both Opciones and Exporta when the report was never read, e.g.
    // after Ignore skipped a failed Abre.
    const ErrorSistema sinReporte(NumeroError::ObjetoRequerido, QStringLiteral("Se requiere un objeto"),
                                  QStringLiteral("ExportarArchivo"));
    QString archivo;
    std::optional<reportes::DocumentoReporte> documento;
    bool escrito = false;

    int paso = Busca;
    while (paso != Fin) {
        // Reset on every pass, so the dialog shows only the failure of the current step.
        long numero = 0;
        QString descripcion;
        try {
            switch (paso) {
            case Busca:
                archivo = Rutas::archivoPrograma(origen);
                // A blank or missing source ends at once with a notice and offers no Retry, unlike
                // the failures caught below.
                if (origen.trimmed().isEmpty() || !QFileInfo(archivo).isFile()) {
                    dialogos().MsgBox(QStringLiteral("No se encontró el Reporte: ") + QStringLiteral("\r\n") + origen,
                                      Estilo::Information, QStringLiteral("Aviso al Operador!!!"));
                    return false;
                }
                break;
            case Abre:
                documento = reportes::leeReporte(archivo);
                break;
            case Opciones:
                if (!documento) throw sinReporte;
                if (!formatoConocido(formato))
                    throw ErrorSistema(NumeroError::ArgumentoInvalido,
                                       QStringLiteral("Formato de exportación desconocido: %1").arg(formato),
                                       QStringLiteral("ExportarArchivo"));
                break;
            case Exporta:
                if (!documento) throw sinReporte;
                reportes::exporta(*documento, formato, destino);
                escrito = true;
                break;
            }
            // Success advances to the next step, and continue skips the error dialog.
            ++paso;
            continue;
        } catch (const ErrorSistema& e) {
            numero = e.Number;
            descripcion = e.Description;
        } catch (const std::bad_alloc&) {
            numero = 7;
            descripcion = QStringLiteral("Memoria insuficiente");
        } catch (const std::exception& e) {
            numero = 51;
            descripcion = QString::fromLocal8Bit(e.what());
        }
        const int respuesta = dialogos().MsgBox(
            QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") +
                QString::number(numero) + QLatin1Char(' ') + descripcion,
            Estilo::AbortRetryIgnore + Estilo::Question, QStringLiteral("ExportarArchivo"));
        // Retry leaves paso unchanged, so the same step runs again. Any answer other than Retry or
        // Ignore returns false.
        if (respuesta == Respuesta::Retry) continue;
        if (respuesta != Respuesta::Ignore) return false;
        ++paso;
    }
    // True only if Exporta finished. Ignoring a failure in the export step still yields false.
    return escrito;
}
