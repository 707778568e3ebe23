/*
 * Reads one value from an INI-layout text file. LeeValor resolves the file in the program folder,
 * decodes the whole file and scans it line by line. It tracks whether the current line is in the
 * wanted section and returns the first matching key's value without its quotes.
 */
#include "platform/ArchivoIni.h"

#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString textoDelArchivo(const QByteArray& bytes) {
    static const QByteArray marcaUtf8("\xEF\xBB\xBF");
    // A UTF-8 byte-order mark selects UTF-8 and is not kept in the text.
    if (bytes.startsWith(marcaUtf8)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(bytes.mid(marcaUtf8.size()));
    }
    return Utiles::DesdeWindows1252(bytes);
}

QString sinComillas(const QString& valor) {
    // "'abc'" gives abc; "\"a'" and a lone "\"" are kept as they are.
    if (valor.size() >= 2) {
        const QChar a = valor.front();
        if ((a == QLatin1Char('"') || a == QLatin1Char('\'')) && valor.back() == a)
            return valor.mid(1, valor.size() - 2);
    }
    return valor;
}

} // namespace

QString ArchivoIni::LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                             const QString& porDefecto) const {
    const QString nombre = archivo.trimmed();
    if (nombre.isEmpty()) return porDefecto;
    const QString ruta = Rutas::archivoPrograma(nombre);
    if (!QFileInfo(ruta).isFile()) return porDefecto;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return porDefecto;
    const QString texto = textoDelArchivo(f.readAll());

    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    // Splits on '\n' only; the '\r' of a CRLF line goes with the trim.
    for (QStringView linea : QStringView(texto).split(QLatin1Char('\n'))) {
        const QStringView l = linea.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';'))) continue;
        if (l.startsWith(QLatin1Char('['))) {
            if (enSeccion) break;   // only the first section of that name counts
            // A header without ']' takes the rest of the line as its name.
            qsizetype cierre = l.indexOf(QLatin1Char(']'));
            if (cierre < 0) cierre = l.size();
            enSeccion = l.mid(1, cierre - 1).trimmed().compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion) continue;
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        // The key ends at the first "=", so "a = b=c" gives key "a" and value "b=c".
        if (l.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) == 0)
            return sinComillas(l.mid(igual + 1).trimmed().toString());
    }
    return porDefecto;
}

ArchivoIni& archivoIni() {
    static ArchivoIni objeto;
    return objeto;
}
