/*
 * Answers questions about the machine through the ambiente() seam and turns AbreDocumento's text
 * into an AperturaDocumento request. A link or an existing file becomes a URL, and a file given
 * with parameters becomes a program start. The request goes to the opener installed by
 * estableceAbridor, or to abreEnEscritorio when none is installed.
 */
#include "platform/Entorno.h"

#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A function-local static exists on first use, whatever order statics start in. It starts empty,
// which selects the default opener.
AbridorDocumentos& abridorInstalado() {
    static AbridorDocumentos abridor;
    return abridor;
}

EscritorioDocumentos gEscritorio = nullptr;

bool abreEnEscritorio(const AperturaDocumento& a) {
    // A program takes precedence over the URL; AbreDocumento fills programa only when parameters
    // were given.
    if (!a.programa.isEmpty())
        return QProcess::startDetached(a.programa, a.argumentos, a.carpeta);
    // With no desktop installed, qFatal ends the program here instead of returning false.
    if (!gEscritorio)
        qFatal("No hay escritorio instalado (instalaVentanasQt); no se puede abrir: %s",
               qUtf8Printable(a.url.toString()));
    return gEscritorio(a.url);
}

// "http://...", "mailto:x@y", "file:///..." but not "C:/..." (one letter
// before the colon is a drive).
bool esEnlace(const QString& texto) {
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return esquema.match(texto).hasMatch();
}

} // namespace

QString Entorno::NombreEquipo() const { return ambiente().nombreEquipo(); }

QString Entorno::UsuarioWindows() const { return ambiente().usuario(); }

QString Entorno::EquipoYUsuario() const { return NombreEquipo() + QLatin1Char('|') + UsuarioWindows(); }

QString Entorno::CarpetaTemporal() const {
    QString c = Rutas::normaliza(ambiente().carpetaTemporalSistema());
    // Callers can append a file name straight after the result.
    if (!c.endsWith('/')) c += '/';
    return c;
}

bool Entorno::AbreDocumento(long, const QString&, const QString& archivo, const QString& parametros,
                            const QString& carpeta, int) const {
    QString destino = archivo.trimmed();
    // Every double quote is removed, not only the outer ones: "\"a.txt\"" becomes "a.txt".
    destino.remove('"');
    if (destino.isEmpty()) return false;

    AperturaDocumento pedido;
    // A link is passed on as it is, with no normalising and no existence check.
    if (esEnlace(destino)) {
        pedido.url = QUrl(destino);
    } else {
        destino = Rutas::normaliza(destino);
        // A missing file returns false before any opener is asked.
        if (!QFileInfo::exists(destino)) return false;
        if (parametros.trimmed().isEmpty()) {
            pedido.url = QUrl::fromLocalFile(QFileInfo(destino).absoluteFilePath());
        } else {
            pedido.programa = destino;
            pedido.argumentos = QProcess::splitCommand(parametros);
            pedido.carpeta = Rutas::normaliza(carpeta.trimmed());
        }
    }
    const AbridorDocumentos& abridor = abridorInstalado();
    // An empty std::function converts to false, so estableceAbridor({}) falls back to
    // abreEnEscritorio.
    return abridor ? abridor(pedido) : abreEnEscritorio(pedido);
}

Entorno& entorno() {
    static Entorno objeto;
    return objeto;
}

void estableceAbridor(AbridorDocumentos abridor) { abridorInstalado() = std::move(abridor); }

void estableceEscritorio(EscritorioDocumentos escritorio) { gEscritorio = escritorio; }
