// INI reader: any file reads without failing; a value read never holds a
// line feed and is read the same twice; a plain value written under a
// section and key reads back as written.
#include "fuzz/Fuzz.h"
#include "platform/ArchivoIni.h"

#include <QFile>
#include <QRegularExpression>

namespace {
void escribe(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    EXIGE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 20000) return 0;
    fuzz::iniciaQt();
    static int vuelta = 0;
    const QByteArray entrada = fuzz::bytes(datos, n);
    const QString ruta = fuzz::rutaTemporal(QStringLiteral("fuzz%1.ini").arg(++vuelta % 2));
    escribe(ruta, entrada);
    // Sections and keys taken from the input itself, and a missing pair.
    QStringList lineas = QString::fromLatin1(entrada).split(QRegularExpression(QStringLiteral("[\r\n]")));
    QString seccion = QStringLiteral("S"), clave = QStringLiteral("K");
    for (const QString& l : lineas) {
        const QString t = l.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) seccion = t.mid(1, t.size() - 2);
        else if (t.contains(u'=')) clave = t.left(t.indexOf(u'=')).trimmed();
    }
    const QString v = archivoIni().LeeValor(ruta, seccion, clave, QStringLiteral("-"));
    EXIGE(!v.contains(u'\n'));   // lines end at LF (a lone CR is part of its line)
    EXIGE(archivoIni().LeeValor(ruta, seccion, clave, QStringLiteral("-")) == v);

    // Round trip of a plain value: letters, digits and inner blanks.
    QString plano;
    for (const char c : entrada)
        if (QChar::fromLatin1(c).isLetterOrNumber() && uchar(c) < 0x80) plano += QChar::fromLatin1(c);
    if (plano.isEmpty()) return 0;
    escribe(ruta, "; comentario\r\n[Seccion|Uno]\r\nClave = " + plano.toLatin1() + "\r\n");
    EXIGE(archivoIni().LeeValor(ruta, QStringLiteral("SECCION|uno"), QStringLiteral("clave")) == plano);
    return 0;
}
