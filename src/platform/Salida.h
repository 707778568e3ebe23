#pragma once
// Ending the program at once (a failed connection at start, a lost
// connection the operator declines to re-establish). Goes through a seam so
// tests can observe it: the test double throws FinPrograma instead of ending
// the process, so nothing after the call runs.

#include <cstdlib>
#include <stdexcept>

struct FinPrograma : std::runtime_error {
    explicit FinPrograma(int c) : std::runtime_error("program ended"), codigo(c) {}
    int codigo;
};

class Salida {
public:
    virtual ~Salida() = default;
    [[noreturn]] virtual void termina(int codigo) = 0;
};

// The shared object: ends the process unless a test installed another.
Salida& salida();
void estableceSalida(Salida* s);   // nullptr: the real one

// Ends the program (never returns).
[[noreturn]] inline void TerminaPrograma(int codigo = 0) {
    salida().termina(codigo);
    std::abort();  // not reached: every Salida ends or throws
}

// Test double: throws FinPrograma and counts the calls.
class SalidaPrueba : public Salida {
public:
    int llamadas = 0;
    [[noreturn]] void termina(int codigo) override {
        ++llamadas;
        throw FinPrograma(codigo);
    }
};
