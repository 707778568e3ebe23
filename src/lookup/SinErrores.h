#pragma once
// Continue-on-error mode of the lookup windows: a step that fails is skipped
// without a message and the next one runs. The program's end is never
// trapped.

#include "platform/Salida.h"

#include <utility>

template <typename F>
void sinErrores(F&& paso) {
    try {
        std::forward<F>(paso)();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
    }
}
