// Command line: the reader's values never hold ";" or "=", and once the
// password is wiped from the argument memory the line keeps its length and
// reads back with a password of "x" only.
#include "fuzz/Fuzz.h"
#include "session/LineaComando.h"

#include <QList>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const QByteArray entrada = fuzz::bytes(datos, n);
    // One argument per line of the input (NUL bytes cannot be in arguments).
    QList<QByteArray> partes = entrada.split('\n');
    std::vector<QByteArray> memoria;
    memoria.push_back("programa");
    for (QByteArray p : partes) memoria.push_back(p.replace('\0', ' '));
    std::vector<char*> argv;
    for (QByteArray& m : memoria) argv.push_back(m.data());
    argv.push_back(nullptr);
    const int argc = int(memoria.size());

    QByteArray antes;
    for (int i = 1; i < argc; ++i) antes += (i > 1 ? " " : "") + QByteArray(argv[size_t(i)]);
    const ValoresLineaComando v = LeeLineaComando(QString::fromLatin1(antes));
    for (const QString* s : {&v.ParametroAdicional, &v.Menu, &v.Server, &v.DbName, &v.Usuario, &v.Password,
                             &v.UsuarioLogeado, &v.Caja})
        EXIGE(!s->contains(u';') && !s->contains(u'='));

    BorraPasswordEnArgumentos(argc, argv.data());
    QByteArray despues;
    for (int i = 1; i < argc; ++i) despues += (i > 1 ? " " : "") + QByteArray(argv[size_t(i)]);
    EXIGE(despues.size() == antes.size());
    const QString clave = LeeLineaComando(QString::fromLatin1(despues)).Password;
    for (const QChar c : clave) EXIGE(c == u'x' || c == u' ');
    // A second pass has nothing left to wipe.
    EXIGE(BorraPasswordEnArgumentos(argc, argv.data()) == 0);
    return 0;
}
