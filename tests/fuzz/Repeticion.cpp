// The plain driver of the fuzz targets (no libFuzzer): runs the target once
// on every file named on the command line, and on every file of every
// folder named there. A crash or a failed property ends it abnormally.
#include "fuzz/Fuzz.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

int main(int argc, char** argv) {
    QStringList archivos;
    for (int i = 1; i < argc; ++i) {
        const QString ruta = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(ruta).isDir()) {
            QDirIterator it(ruta, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) archivos << it.next();
        } else {
            archivos << ruta;
        }
    }
    std::sort(archivos.begin(), archivos.end());
    if (archivos.isEmpty()) {
        std::fprintf(stderr, "sin archivos que repetir\n");
        return 1;
    }
    for (const QString& a : archivos) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no se puede leer %s\n", qPrintable(a));
            return 1;
        }
        const QByteArray d = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()));
    }
    std::printf("%lld archivos repetidos\n", static_cast<long long>(archivos.size()));
    return 0;
}
