// Selection formula and sort field: a bad text is refused by ErrorSistema
// only; a formula read evaluates on any row (its answer is the same twice);
// a sort field read is written back and read again as the same field.
#include "fuzz/Fuzz.h"
#include "platform/Error.h"
#include "reportes/Seleccion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 20000) return 0;
    fuzz::iniciaQt();
    const QString entrada = fuzz::texto(datos, n);
    try {
        const auto f = reportes::FormulaSeleccion::analiza(entrada);
        std::vector<QVariant> fila;
        std::vector<int> columnas;
        for (size_t i = 0; i < f.campos().size(); ++i) {
            // Null, a text and a number in turn.
            fila.push_back(i % 3 == 0 ? QVariant() : i % 3 == 1 ? QVariant(QStringLiteral("0001")) : QVariant(57));
            columnas.push_back(int(i));
        }
        EXIGE(f.selecciona(fila, columnas) == f.selecciona(fila, columnas));
    } catch (const ErrorSistema&) {
    }
    try {
        if (const auto orden = reportes::leeCampoOrden(entrada)) {
            const QString escrito = (orden->descendente ? QStringLiteral("-") : QStringLiteral("+")) + orden->campo.texto();
            const auto otra = reportes::leeCampoOrden(escrito);
            EXIGE(otra && otra->descendente == orden->descendente && otra->campo.tabla == orden->campo.tabla &&
                  otra->campo.columna == orden->campo.columna);
        }
    } catch (const ErrorSistema&) {
    }
    return 0;
}
