#include "platform/Salida.h"

#include <cstdio>
#include <cstdlib>

namespace {
class SalidaProceso : public Salida {
public:
    [[noreturn]] void termina(int codigo) override {
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
};
SalidaProceso gSalidaProceso;
Salida* gSalida = nullptr;
} // namespace

Salida& salida() { return gSalida ? *gSalida : gSalidaProceso; }
void estableceSalida(Salida* s) { gSalida = s; }
