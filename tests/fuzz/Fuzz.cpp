/*
 * Creates the fuzz targets' Qt application once per process, after pointing LX_CARPETA_PROGRAMA at
 * one private temporary folder, which also holds the paths given by rutaTemporal.
 */
#include "fuzz/Fuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace fuzz {
namespace {
QTemporaryDir* carpeta() {
    // The static lambda runs once, so every call shares one folder.
    static QTemporaryDir* c = [] {
        auto* d = new QTemporaryDir;
        qputenv("LX_CARPETA_PROGRAMA", d->path().toUtf8());
        return d;
    }();
    return c;
}
} // namespace

void iniciaQt(bool grafica) {
    // Static, because Qt requires argc and argv to stay valid for the application's whole life.
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    // An existing application wins, so a later grafica value has no effect.
    if (QCoreApplication::instance()) return;
    carpeta();
    if (grafica) {
        // The platform must be chosen before QGuiApplication is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

QString rutaTemporal(const QString& nombre) { return carpeta()->filePath(nombre); }

} // namespace fuzz
