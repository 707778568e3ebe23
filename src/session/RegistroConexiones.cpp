#include "session/RegistroConexiones.h"

#include "db/TextoDB.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>

namespace registro_conexiones {

namespace {
bool esBlanco(QChar c) { return c == u' ' || c == u'\t'; }
bool esFinLinea(QChar c) { return c == u'\r' || c == u'\n'; }
} // namespace

bool LectorDelimitado::finDeLinea(qsizetype i) const { return i >= texto_.size() || esFinLinea(texto_[i]); }

void LectorDelimitado::saltaBlancos() {
    while (pos_ < texto_.size() && esBlanco(texto_[pos_])) ++pos_;
}

void LectorDelimitado::consumeFinDeLinea() {
    if (pos_ < texto_.size() && texto_[pos_] == u'\r') ++pos_;
    if (pos_ < texto_.size() && texto_[pos_] == u'\n') ++pos_;
}

bool LectorDelimitado::FinArchivo() const {
    for (qsizetype i = pos_; i < texto_.size(); ++i)
        if (!esBlanco(texto_[i]) && !esFinLinea(texto_[i])) return false;
    return true;
}

QString LectorDelimitado::LeeCampo() {
    // A field that follows a line end (or starts the text) skips blank
    // lines; one that follows a comma may be empty.
    saltaBlancos();
    if (!trasComa_) {
        while (pos_ < texto_.size() && esFinLinea(texto_[pos_])) {
            consumeFinDeLinea();
            saltaBlancos();
        }
        if (pos_ >= texto_.size())
            throw ErrorSistema(kFinDeArchivo, QStringLiteral("Se intento leer despues del final del archivo"),
                               QStringLiteral("BASES.TXT"));
    }

    QString campo;
    if (pos_ < texto_.size() && texto_[pos_] == u'"') {
        // Quoted: up to the closing quote (or the line end when it has
        // none); what follows it up to the delimiter is not part of it.
        ++pos_;
        const qsizetype inicio = pos_;
        while (!finDeLinea(pos_) && texto_[pos_] != u'"') ++pos_;
        campo = texto_.mid(inicio, pos_ - inicio);
        while (!finDeLinea(pos_) && texto_[pos_] != u',') ++pos_;
    } else {
        const qsizetype inicio = pos_;
        while (!finDeLinea(pos_) && texto_[pos_] != u',') ++pos_;
        campo = texto_.mid(inicio, pos_ - inicio);
        while (!campo.isEmpty() && esBlanco(campo.back())) campo.chop(1);
    }

    if (pos_ < texto_.size() && texto_[pos_] == u',') {
        ++pos_;
        trasComa_ = true;
    } else {
        consumeFinDeLinea();
        trasComa_ = false;
    }
    return campo;
}

void LectorDelimitado::LeeRegistro(std::array<QString, 5>& campos) {
    for (QString& c : campos) c = LeeCampo();
}

QString LeeArchivoBases(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("No se puede leer el archivo ") + ruta,
                           QStringLiteral("BASES.TXT"));
    return Utiles::DesdeWindows1252(f.readAll());
}

QString CampoParaArchivo(const QString& valor) {
    const QString v = texto_db::recorta(valor);
    // Quoted when the reader would otherwise cut it (a comma) or drop part
    // of it (a tab at either end).
    const bool cita = v.contains(u',') || (!v.isEmpty() && (esBlanco(v.front()) || esBlanco(v.back())));
    const QString escrito = cita ? QLatin1Char('"') + v + QLatin1Char('"') : v;
    // Written only when it reads back as it is: no line end, no character
    // outside Windows-1252, no double quote that the reader would take for
    // a delimiter.
    bool vuelve = Utiles::DesdeWindows1252(Utiles::AWindows1252(escrito)) == escrito;
    if (vuelve) {
        LectorDelimitado lector(escrito + QStringLiteral(",x"));
        try {
            vuelve = lector.LeeCampo() == v && lector.LeeCampo() == u"x" && lector.FinArchivo();
        } catch (const ErrorSistema&) {
            vuelve = false;
        }
    }
    if (!vuelve)
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("El valor \"") + v + QStringLiteral("\" no puede guardarse en BASES.TXT"),
                           QStringLiteral("BASES.TXT"));
    return escrito;
}

} // namespace registro_conexiones

QString RutaBases() {
    const QString carpeta = utiles().AgregaBarra(Rutas::carpetaPrograma());
    const QString nombre = QStringLiteral("BASES.TXT");
    const QString hallado = Rutas::buscaSinMayusculas(carpeta, nombre);
    return hallado.isEmpty() || !QFileInfo(hallado).isFile() ? carpeta + nombre : hallado;
}

void RegistraConexion(const QString& Nombre, const QString& DbName, const QString& Campo3, const QString& Campo4,
                      const QString& Servidor) {
    using registro_conexiones::CampoParaArchivo;
    const QString linea = CampoParaArchivo(Nombre) + u',' + CampoParaArchivo(DbName) + u',' +
                          CampoParaArchivo(Campo3) + u',' + CampoParaArchivo(utiles().Codifica(Campo4)) + u',' +
                          CampoParaArchivo(Servidor) + QStringLiteral("\r\n");
    const QString ruta = RutaBases();
    QFile f(ruta);
    bool abierto = f.open(QIODevice::ReadWrite | QIODevice::Append, Rutas::kPermisosPrivados);
    // A last line left without its line end (a file edited by hand) would
    // swallow the new record: end it first.
    QByteArray bytes = Utiles::AWindows1252(linea);
    if (abierto && f.size() > 0) {
        char ultimo = 0;
        abierto = f.seek(f.size() - 1) && f.getChar(&ultimo);
        if (ultimo != '\n' && ultimo != '\r') bytes.prepend("\r\n");
    }
    if (!abierto || f.write(bytes) < 0 || !f.flush())
        throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("No se puede escribir el archivo ") + ruta,
                           QStringLiteral("BASES.TXT"));
}
