/*
 * Parses "@Key=value;" pairs out of a command-line text and masks the password in the process's
 * own argument memory. LeeLineaDelProceso joins the arguments saved by EstableceArgumentosProceso
 * and then overwrites the password bytes. EstableceArgumentosProceso must therefore run first, and
 * the text returned is the remaining copy with the real password. Without saved arguments it falls
 * back to QCoreApplication::arguments, which it leaves unchanged.
 */
#include "session/LineaComando.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <cstring>
#include <vector>

namespace {

// Blanks (spaces) removed at both ends, as the suite trims.
QString recortaBlancos(const QString& s) {
    qsizetype i = 0;
    qsizetype j = s.size();
    while (i < j && s[i] == QLatin1Char(' ')) ++i;
    while (j > i && s[j - 1] == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

} // namespace

QString ValorLineaComando(const QString& texto, const QString& clave, bool* encontrada) {
    // The key is found anywhere in the text, without regard to case, and `encontrada` reports that
    // it is present even when no value follows.
    const qsizetype inicio = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (encontrada) *encontrada = inicio >= 0;
    if (inicio < 0 || clave.isEmpty()) return {};
    const qsizetype desde = inicio + clave.size();
    const qsizetype fin = texto.indexOf(QLatin1Char(';'), desde);
    // A value with no closing ";" gives empty: "@Caja=2" at the end of the text returns "", yet
    // counts as found.
    if (fin < 0) return {};
    QString valor = texto.mid(desde, fin - desde);
    // Every "=" inside the value is removed, not only the leading one: "@Password==a=b;" gives
    // "ab".
    valor.remove(QLatin1Char('='));
    return recortaBlancos(valor);
}

ValoresLineaComando LeeLineaComando(const QString& texto) {
    ValoresLineaComando v;
    v.ParametroAdicional = ValorLineaComando(texto, QStringLiteral("@ParametroAdicional"));
    v.Menu = ValorLineaComando(texto, QStringLiteral("@Menu"));
    v.Server = ValorLineaComando(texto, QStringLiteral("@Server"));
    v.DbName = ValorLineaComando(texto, QStringLiteral("@DbName"));
    v.Usuario = ValorLineaComando(texto, QStringLiteral("@Usuario"));
    v.Password = ValorLineaComando(texto, QStringLiteral("@Password"));
    v.UsuarioLogeado = ValorLineaComando(texto, QStringLiteral("@UsuarioLogeado"));
    bool conCaja = false;
    v.Caja = ValorLineaComando(texto, QStringLiteral("@Caja"), &conCaja);
    // A missing @Caja gives "1"; one that is present with an empty value stays empty.
    if (!conCaja) v.Caja = QStringLiteral("1");
    return v;
}

QString NombreServidor(const QString& Servidor) {
    QString r = Servidor;
    // Everything up to the first "/" and from the first ":" on is dropped: "tcp/host:1433" gives
    // "host".
    if (const qsizetype barra = r.indexOf(QLatin1Char('/')); barra >= 0) r = r.mid(barra + 1);
    if (const qsizetype dosPuntos = r.indexOf(QLatin1Char(':')); dosPuntos >= 0) r = r.left(dosPuntos);
    return r;
}

namespace {
int* gArgc = nullptr;
char** gArgv = nullptr;
} // namespace

void EstableceArgumentosProceso(int& argc, char** argv) {
    gArgc = &argc;
    gArgv = argv;
}

int BorraPasswordEnArgumentos(int argc, char** argv) {
    // With no argv, or nothing after the program name, nothing is changed.
    if (!argv || argc < 2) return 0;
    // The line as the reader sees it, byte by byte, with the place of each
    // byte in the argument memory (nullptr for the blanks that join them).
    QByteArray linea;
    std::vector<char*> lugar;
    // Arguments are joined with single spaces, as LeeLineaDelProceso joins them, so offsets in
    // linea match the text that was parsed.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (!linea.isEmpty()) {
            linea += ' ';
            lugar.push_back(nullptr);
        }
        for (char* c = argv[i]; *c; ++c) {
            linea += *c;
            lugar.push_back(c);
        }
    }
    static const QByteArray clave = QByteArrayLiteral("@password");
    const QByteArray minusculas = linea.toLower();
    int cambiados = 0;
    // The key is matched in lowercase, and every occurrence is handled.
    for (qsizetype k = minusculas.indexOf(clave); k >= 0; k = minusculas.indexOf(clave, k + 1)) {
        const qsizetype desde = k + clave.size();
        qsizetype hasta = linea.indexOf(';', desde);
        // Without a ";" the rest of the line is masked.
        if (hasta < 0) hasta = linea.size();
        for (qsizetype j = desde; j < hasta; ++j) {
            char* c = lugar[size_t(j)];
            // Joining blanks (nullptr), "=", spaces and bytes that are already "x" are skipped, so
            // a second call returns 0.
            if (!c || *c == '=' || *c == ' ' || *c == 'x') continue;
            *c = 'x';
            ++cambiados;
        }
    }
    return cambiados;
}

QString LeeLineaDelProceso() {
    if (!gArgv || !gArgc) {
        if (!QCoreApplication::instance()) return {};
        return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    }
    QStringList partes;
    for (int i = 1; i < *gArgc; ++i)
        if (gArgv[i]) partes << QString::fromLocal8Bit(gArgv[i]);
    const QString texto = partes.join(QLatin1Char(' '));
    // The text is built before masking, so the caller still receives the real password.
    BorraPasswordEnArgumentos(*gArgc, gArgv);
    return texto;
}
