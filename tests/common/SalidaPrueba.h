#pragma once
// The end of the program in the tests (platform/Salida.h).

#include "platform/Salida.h"

// Test double: throws FinPrograma and counts the calls.
class SalidaPrueba : public Salida {
public:
    int llamadas = 0;
    [[noreturn]] void termina(int codigo) override {
        ++llamadas;
        throw FinPrograma(codigo);
    }
    void cierra(int codigo) override { termina(codigo); }
};
