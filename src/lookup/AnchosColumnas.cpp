/*
 * Finds the width file, reads and writes its quoted two-field lines, takes one table's widths out
 * of the file's text, and saves a table's widths by rewriting the whole file. LeeLinea and
 * ArmaLinea are the read and write pair: AnchosDeTabla reads through LeeLinea, and GrabaAnchos
 * reads every line through LeeLinea and writes it back through ArmaLinea. GrabaAnchos drops every
 * line of the table, adds the new one at the end, writes the result to the copy and renames the
 * copy over the width file.
 */
#include "lookup/AnchosColumnas.h"

#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace anchos {

namespace {

const QString kArchivo = QStringLiteral("CONSULTASLEN.KVX");
const QString kCopia = QStringLiteral("CONSULTASLEN.AUX");
// The error number that every failure of GrabaAnchos raises.
constexpr long kErrorAccesoArchivo = 75;

ErrorSistema errorArchivo(const QString& ruta, const QString& detalle) {
    return ErrorSistema(kErrorAccesoArchivo,
                        QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta + QStringLiteral(" (") +
                            detalle + QLatin1Char(')'),
                        QStringLiteral("GrabarAnchosColumnas"));
}

QStringList lineasDe(const QString& contenido) {
    // Splits on LF and drops one trailing CR per line, so files with CR LF and with LF read the
    // same.
    QStringList r = contenido.split(QLatin1Char('\n'));
    for (QString& l : r)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return r;
}

// One field from `pos`; leaves `pos` after the comma that ends it.
QString leeCampo(const QString& linea, qsizetype& pos) {
    const qsizetype n = linea.size();
    while (pos < n && (linea[pos] == u' ' || linea[pos] == u'\t')) ++pos;
    QString campo;
    if (pos < n && linea[pos] == u'"') {
        const qsizetype cierre = linea.indexOf(u'"', pos + 1);
        // A quote that is never closed takes the rest of the line. Text between the closing quote
        // and the next comma is dropped. Example: on "\"VT_CLIENTES\",\"3000|1440|\"" the first
        // call gives VT_CLIENTES and the second gives "3000|1440|".
        campo = cierre < 0 ? linea.mid(pos + 1) : linea.mid(pos + 1, cierre - pos - 1);
        pos = cierre < 0 ? n : cierre + 1;
        const qsizetype coma = linea.indexOf(u',', pos);
        pos = coma < 0 ? n : coma + 1;
    } else {
        const qsizetype coma = linea.indexOf(u',', pos);
        campo = (coma < 0 ? linea.mid(pos) : linea.mid(pos, coma - pos)).trimmed();
        pos = coma < 0 ? n : coma + 1;
    }
    return campo;
}

QString leeTexto(const QString& ruta, bool& ok) {
    QFile f(ruta);
    // ok reports whether the file opened. The bytes are decoded as Windows-1252.
    ok = f.open(QIODevice::ReadOnly);
    return ok ? Utiles::DesdeWindows1252(f.readAll()) : QString();
}

} // namespace

QString RutaArchivo() {
    const QString carpeta = Rutas::carpetaPrograma();
    const QString existente = Rutas::buscaSinMayusculas(carpeta, kArchivo);
    // An existing file keeps its own name and case. Otherwise the exact name in the program folder
    // is used.
    return existente.isEmpty() ? carpeta + kArchivo : existente;
}

QString RutaCopia() { return Rutas::carpetaPrograma() + kCopia; }

std::pair<QString, QString> LeeLinea(const QString& linea) {
    qsizetype pos = 0;
    QString tabla = leeCampo(linea, pos);
    // The second field is read only when characters remain after the first, so a line with one
    // field gives "".
    QString anchosTexto = pos < linea.size() ? leeCampo(linea, pos) : QString();
    return {tabla, anchosTexto};
}

QString ArmaLinea(const QString& tabla, const QString& textoAnchos) {
    return QLatin1Char('"') + tabla + QStringLiteral("\",\"") + textoAnchos + QLatin1Char('"');
}

std::vector<std::pair<int, double>> AnchosDeTabla(const QString& contenido, const QString& tabla, int columnas) {
    std::vector<std::pair<int, double>> r;
    for (const QString& linea : lineasDe(contenido)) {
        if (linea.trimmed().isEmpty()) continue;
        auto [t, w] = LeeLinea(linea);
        if (t.compare(tabla, Qt::CaseInsensitive) != 0) continue;
        // Each matching line appends its pairs after those of earlier lines, so a later line's
        // widths are applied last and win.
        for (int i = 1; i <= columnas; ++i) {
            const qsizetype p = w.indexOf(u'|');
            // A short list stops the whole read, later lines included. Example: with columnas 3
            // and "3000|1440|", only (1,3000) and (2,1440) are returned.
            if (p < 0) return r;
            double v = 0;
            try {
                v = utiles().ValorNumerico(w.left(p));
            } catch (const ErrorSistema&) {
                return r;
            }
            r.emplace_back(i, v);
            w = w.mid(p + 1);
        }
    }
    return r;
}

QString TextoAnchos(const std::vector<double>& lista) {
    QString r;
    // Each width passes through float before NoNulo turns it into text.
    for (const double a : lista) r += utiles().NoNulo(QVariant(static_cast<float>(a))) + QLatin1Char('|');
    return r;
}

void GrabaAnchos(const QString& tabla, const QString& textoAnchos) {
    const QString destino = RutaArchivo();
    const QString copia = RutaCopia();
    QString nuevo;
    // A missing file gives a file holding only the new line. An existing file that cannot be read
    // raises before anything is written.
    if (QFileInfo::exists(destino)) {
        bool ok = false;
        const QString actual = leeTexto(destino, ok);
        if (!ok) throw errorArchivo(destino, QStringLiteral("no se puede leer"));
        for (const QString& linea : lineasDe(actual)) {
            if (linea.trimmed().isEmpty()) continue;
            const auto [t, w] = LeeLinea(linea);
            // Every line of the table, in any letter case, is dropped. Blank lines are dropped
            // too.
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) continue;
            // Kept lines are rewritten through ArmaLinea, so each comes out in quoted form
            // whatever form it was read in.
            nuevo += ArmaLinea(t, w) + QStringLiteral("\r\n");
        }
    }
    // The table's new line always goes last.
    nuevo += ArmaLinea(tabla, textoAnchos) + QStringLiteral("\r\n");

    // The copy is made anew, owner-only, so the file that takes its place
    // is too (a copy left by an earlier run keeps its own permissions).
    QFile::remove(copia);
    QFile f(copia);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, Rutas::kPermisosPrivados))
        throw errorArchivo(copia, f.errorString());
    const QByteArray bytes = Utiles::AWindows1252(nuevo);
    // A short write or a failed flush counts as a failure.
    const bool escrito = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!escrito) {
        // The partly written copy is removed, so no stale copy is left behind.
        QFile::remove(copia);
        throw errorArchivo(copia, f.errorString());
    }
    // rename() puts the complete copy in place in one step: the width file
    // is never missing or half written.
    if (std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(destino).constData()) != 0) {
        // On a failed rename the copy is removed and the width file stays untouched.
        QFile::remove(copia);
        throw errorArchivo(destino, QStringLiteral("no se puede reemplazar"));
    }
}

} // namespace anchos
