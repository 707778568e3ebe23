// Report definition: a malformed definition is refused by ErrorSistema
// only; one that reads lists its tables and fields without failing.
#include "fuzz/Fuzz.h"
#include "platform/Error.h"
#include "reportes/Definicion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 100000) return 0;
    fuzz::iniciaQt();
    try {
        const auto def = reportes::leeDefinicion(fuzz::texto(datos, n), fuzz::rutaTemporal(QStringLiteral("fuzz.rpt")));
        EXIGE(def != nullptr);
        (void)def->tablas();
        (void)def->camposUsados();
    } catch (const ErrorSistema&) {
    }
    return 0;
}
