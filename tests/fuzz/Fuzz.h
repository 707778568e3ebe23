#pragma once
// Shared pieces of the fuzz targets: each target defines
// LLVMFuzzerTestOneInput, checks its own property with EXIGE (a failed
// property aborts, as a crash does) and is built either with libFuzzer
// (scripts/fuzz.sh) or with the plain driver of Repeticion.cpp that replays
// every file of its corpus under ctest.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define EXIGE(condicion)                                                                                  \
    do {                                                                                                  \
        if (!(condicion)) {                                                                               \
            std::fprintf(stderr, "propiedad no cumplida: %s (%s:%d)\n", #condicion, __FILE__, __LINE__); \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (0)

namespace fuzz {

inline QByteArray bytes(const uint8_t* datos, size_t n) {
    return QByteArray(reinterpret_cast<const char*>(datos), qsizetype(n));
}
inline QString texto(const uint8_t* datos, size_t n) { return QString::fromUtf8(bytes(datos, n)); }

// The Qt application the code under test needs, made once (`grafica`: a
// QGuiApplication on the offscreen platform, for fonts and PDF); a private
// program folder in the temporary folder.
void iniciaQt(bool grafica = false);
// A file path inside that private folder.
QString rutaTemporal(const QString& nombre);

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n);
