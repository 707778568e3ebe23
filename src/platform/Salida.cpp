/*
 * The real ending of the program: before any event loop runs it unwinds back to main by throwing
 * FinPrograma, and otherwise it ends the process. salida() returns a test's double instead when
 * one is installed.
 */
#include "platform/Salida.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {
bool lazoCorriendo() { return QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0; }

class SalidaProceso : public Salida {
public:
    [[noreturn]] void termina(int codigo) override {
        // Before the event loop: back to `main`, which returns in order.
        if (QCoreApplication::instance() && !lazoCorriendo()) throw FinPrograma(codigo);
        // _Exit runs no atexit handlers or static destructors, so every stdio buffer is flushed by
        // hand first.
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    void cierra(int codigo) override {
        // QCoreApplication::exit only stops a loop that is running, so without one the program
        // ends through termina.
        if (!lazoCorriendo()) termina(codigo);
        QCoreApplication::exit(codigo);
    }
};
SalidaProceso gSalidaProceso;
Salida* gSalida = nullptr;
} // namespace

Salida& salida() { return gSalida ? *gSalida : gSalidaProceso; }
void estableceSalida(Salida* s) { gSalida = s; }
