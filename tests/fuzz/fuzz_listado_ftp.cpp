// What an FTP server sends about folders and names: a whole listing (MLSD
// facts, or LIST lines in Unix or DOS style; anything else, EPLF lines
// among them, is a line not read) and the answers about one name (a STAT
// reply on the control connection, an NLST's data) and about the right to
// list a folder (FEAT, and MLST of the folder).
//
// Input: a flags byte (bit 0: the listing is MLSD), the length of the name
// asked about, the name (a full path when it starts with "/", else a name
// in "/carpeta"), then the server's bytes, read as all three.
//
// Properties: no entry's name holds CR, LF or NUL, and each is found in
// the input; the whole listing gives, in order, the entries its lines give
// one by one, and counts as not read every line that is neither an entry,
// nor blank, nor a "total" line, nor the folder itself or its parent; an
// answer says the name is there only when it holds that name, and says it
// is not there only when it lists nothing and the name may be told so; a
// FEAT or MLST reply tells the right to list only when it names it.
#include "fuzz/Fuzz.h"
#include "ftp/modFTP.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QDateTime Ahora(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());

bool conControl(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

// The lines of a listing as servers end them: CR LF, or LF alone when the
// listing holds no CR LF at all; each with its line end, as it came.
QList<QByteArray> lineas(const QByteArray& datos) {
    const QByteArray fin = datos.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> r;
    qsizetype inicio = 0;
    while (inicio < datos.size()) {
        const qsizetype corte = datos.indexOf(fin, inicio);
        const qsizetype siguiente = corte < 0 ? datos.size() : corte + fin.size();
        r.append(datos.mid(inicio, siguiente - inicio));
        inicio = siguiente;
    }
    return r;
}

// Lines that say nothing and are not counted: blank, a count, and the
// folder itself or its parent.
bool lineaCallada(QByteArray l, bool mlsd) {
    if (l.endsWith("\r\n")) l.chop(2);
    else if (l.endsWith('\n')) l.chop(1);
    if (l.contains('\r') || l.contains('\n') || l.contains('\0')) return false;
    if (l.trimmed().isEmpty()) return true;
    if (mlsd) {
        const qsizetype blanco = l.indexOf(' ');
        const QByteArray hechos = l.left(blanco).toLower();
        const QByteArray nombre = blanco < 0 ? QByteArray() : l.mid(blanco + 1);
        return hechos.contains("type=cdir") || hechos.contains("type=pdir") || nombre == "." || nombre == "..";
    }
    static const QRegularExpression propia(QStringLiteral(R"(^(total\s+\d+|.*\s\.\.?)$)"));
    return propia.match(QString::fromUtf8(l)).hasMatch();
}

void revisaListado(const QByteArray& datos, bool mlsd) {
    int ilegibles = -1;
    const std::vector<EntradaListado> entradas = LeeListado(datos, mlsd, Ahora, &ilegibles);
    const QString texto = QString::fromUtf8(datos);
    std::vector<QString> unaAUna;
    int sinLeer = 0;
    for (const QByteArray& l : lineas(datos)) {
        std::optional<EntradaListado> e = mlsd ? LeeLineaMLSD(l) : LeeLineaLIST(l, Ahora);
        if (!e && !mlsd) e = LeeLineaDOS(l);
        if (e) unaAUna.push_back(e->nombre);
        else if (!lineaCallada(l, mlsd)) ++sinLeer;
    }
    EXIGE(entradas.size() == unaAUna.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        const QString& nombre = entradas[i].nombre;
        EXIGE(nombre == unaAUna[i]);
        EXIGE(!nombre.isEmpty() && !conControl(nombre));
        EXIGE(texto.contains(nombre));
        EXIGE(nombre != QLatin1String(".") && nombre != QLatin1String(".."));
    }
    EXIGE(ilegibles == sinLeer);
}

void revisaRespuestas(const QByteArray& datos, const QString& ruta) {
    const QString nombre = ruta.mid(ruta.lastIndexOf(QLatin1Char('/')) + 1);
    const QString texto = QString::fromUtf8(datos);
    using Estado = SobreNombre::Estado;

    const SobreNombre estado = LeeEstadoDeNombre(datos, ruta, Ahora);
    if (estado.estado == Estado::Presente) {
        EXIGE(!nombre.isEmpty() && !conControl(nombre) && texto.contains(nombre));
        EXIGE(!(estado.carpeta && estado.tamanio));
    } else {
        EXIGE(!estado.tamanio && !estado.carpeta);
    }
    // An answer that says "not there" lists nothing.
    if (estado.estado == Estado::Ausente) {
        EXIGE(AusenciaCreible(ruta, true));
        EXIGE(LeeListado(datos, false, Ahora).empty());
    }

    const SobreNombre nombres = LeeNombresDeNombre(datos, ruta);
    EXIGE(!nombres.tamanio && !nombres.carpeta);
    if (nombres.estado == Estado::Presente) EXIGE(!nombre.isEmpty() && !conControl(nombre) && texto.contains(nombre));
    if (nombres.estado == Estado::Ausente) EXIGE(AusenciaCreible(ruta, true) && datos.trimmed().isEmpty());

    // The right to list a folder: only a FEAT reply that names MLST and
    // its "perm" fact, and an MLST reply whose "perm" fact holds "l".
    const QByteArray minusculas = datos.toLower();
    if (OfreceMlstConPermisos(datos))
        EXIGE(datos.startsWith("211-") && minusculas.contains("mlst ") && minusculas.contains("perm"));
    if (CarpetaListable(datos)) {
        const qsizetype perm = minusculas.indexOf("perm=");
        EXIGE(datos.startsWith("250-") && perm > 0 && minusculas.indexOf('l', perm + 5) > perm);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n < 2 || n > 20000) return 0;
    const bool mlsd = datos[0] & 1;
    const size_t largo = datos[1];
    if (n < 2 + largo) return 0;
    QString ruta = fuzz::texto(datos + 2, largo);
    if (!ruta.startsWith(QLatin1Char('/'))) ruta.prepend(QStringLiteral("/carpeta/"));
    const QByteArray servidor = fuzz::bytes(datos + 2 + largo, n - 2 - largo);
    revisaListado(servidor, mlsd);
    revisaRespuestas(servidor, ruta);
    return 0;
}
