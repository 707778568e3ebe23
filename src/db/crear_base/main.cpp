// crear_base [--demo] <file>: creates the program's SQLite database file
// from db/schema (and db/demo with --demo), and the statistics database
// KV_ESTADISTICAS.db beside it. Existing files are never overwritten.

#include "db/ado/Esquema.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// The usage goes to stderr and gives exit code 2, apart from 1 for an existing file or a failed
// creation.
int uso() {
    std::fprintf(stderr, "Uso: crear_base [--demo] <archivo>\n"
                         "Crea la base de datos SQLite del programa (y %s a su lado).\n",
                 ado::kArchivoEstadisticas);
    return 2;
}

// Messages are written in the local 8-bit encoding.
void mensaje(const QString& texto) { std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData()); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    bool demo = false;
    QString archivo;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString& a : args) {
        // Only one --demo and one non-blank file name are accepted; a second --demo, any other
        // argument starting with '-', or a second name prints the usage, so "crear_base a b" stops
        // at "b".
        if (a == u"--demo" && !demo) demo = true;
        else if (!a.startsWith(u'-') && archivo.isEmpty() && !a.trimmed().isEmpty()) archivo = a;
        else return uso();
    }
    if (archivo.isEmpty()) return uso();
    // Checked before anything is created, so an existing file is left untouched.
    if (QFileInfo::exists(archivo)) {
        mensaje(QStringLiteral("El archivo %1 ya existe; no se sobrescribe.").arg(archivo));
        return 1;
    }
    try {
        ado::creaBaseDatos(archivo, demo);
        // The statistics file goes in the folder of the main file's absolute path.
        const QString estadisticas =
            QFileInfo(archivo).absolutePath() + u'/' + QLatin1String(ado::kArchivoEstadisticas);
        // An existing statistics database is kept and only reported; the exit code stays 0.
        if (QFileInfo::exists(estadisticas))
            mensaje(QStringLiteral("Se conserva la base de estadísticas existente %1.").arg(estadisticas));
        else
            ado::creaBaseEstadisticas(estadisticas);
    } catch (const ErrorSistema& e) {
        // A failure in either creation ends with 1; when only the statistics creation fails, the
        // main file already made stays on disk.
        mensaje(e.Description);
        return 1;
    }
    return 0;
}
