#pragma once
// Ending the program at once (a failed connection at start, a lost
// connection the operator declines to re-establish). Goes through a seam so
// tests can observe it: the test double throws FinPrograma instead of ending
// the process, so nothing after the call runs.

#include <cstdlib>
#include <stdexcept>
#include <utility>

struct FinPrograma : std::runtime_error {
    explicit FinPrograma(int c) : std::runtime_error("program ended"), codigo(c) {}
    int codigo;
};

class Salida {
public:
    virtual ~Salida() = default;
    [[noreturn]] virtual void termina(int codigo) = 0;
    // Ends the program in order: the application's event loop is told to
    // quit, so `main` returns once the current event is handled and every
    // window, connection and file is closed by its owner. Without a running
    // event loop it is `termina`.
    virtual void cierra(int codigo) = 0;
};

// The shared object: ends the process unless a test installed another.
Salida& salida();
void estableceSalida(Salida* s);   // nullptr: the real one

// Ends the program (never returns). Before the event loop runs (the start
// of the session) the real one throws FinPrograma, which `main` catches to
// return; inside the event loop it ends the process at once.
[[noreturn]] inline void TerminaPrograma(int codigo = 0) {
    salida().termina(codigo);
    std::abort();  // not reached: every Salida ends or throws
}

// Ends the program through the event loop (closing the first window).
inline void CierraPrograma(int codigo = 0) { salida().cierra(codigo); }

// Continue-on-error mode, the one helper for it: runs `paso`; a failure is
// skipped without a message (the program's end is never trapped). True when
// the step ran to its end.
template <typename F>
bool sinErrores(F&& paso) {
    try {
        std::forward<F>(paso)();
        return true;
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        return false;
    }
}
