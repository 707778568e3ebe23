// Helper of the command-line tests: a program that reads its own command
// line as the suite's programs do, prints the password it read, then waits
// until its standard input closes, so that the test can look at its entry
// in /proc meanwhile.
#include "session/LineaComando.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    EstableceArgumentosProceso(argc, argv);
    const ValoresLineaComando v = LeeLineaComando(LeeLineaDelProceso());
    std::printf("%s\nlisto\n", v.Password.toUtf8().constData());
    std::fflush(stdout);
    char resto[64];
    while (std::fread(resto, 1, sizeof resto, stdin) > 0) {
    }
    return 0;
}
