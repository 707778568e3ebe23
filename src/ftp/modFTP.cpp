/*
 * Turns the text a remote server sends into EntradaListado entries and SobreNombre verdicts.
 * LeeListado cuts the listing data into lines and hands each to LeeLineaMLSD, or to LeeLineaLIST
 * and then LeeLineaDOS, counting the lines that none of them reads. All three readers share
 * lineaSinFin, which drops the line end and refuses names holding CR, LF or NUL, and FechaLocal,
 * which turns UTC server times into local time. LeeEstadoDeNombre and LeeNombresDeNombre decide
 * whether a STAT or NLST answer names exactly the path asked, and AusenciaCreible decides when an
 * empty answer may mean absence. OfreceMlstConPermisos and CarpetaListable read multi-line FEAT
 * and MLST replies through lineasDeRespuesta.
 */
#include "ftp/modFTP.h"

#include "ftp/cDirList.h"

#include <QRegularExpression>
#include <QTimeZone>

// setTimeZone keeps the date and time fields and replaces the zone, so the fields are read as UTC
// whatever zone the input carried, and only then converted. An invalid input gives an invalid
// result.
QDateTime FechaLocal(const QDateTime& utc) {
    if (!utc.isValid()) return {};
    QDateTime t = utc;
    t.setTimeZone(QTimeZone::utc());
    return t.toLocalTime();
}

namespace {

// "YYYYMMDDHHMMSS[.sss]" of the MLSD facts.
QDateTime fechaMLSD(const QByteArray& valor) {
    // Fewer than 14 bytes cannot hold YYYYMMDDHHMMSS. Any ".sss" part is ignored, since only the
    // first 8 and the next 6 bytes are read.
    if (valor.size() < 14) return {};
    // Read as UTC from the start: an hour that the local clock skips is
    // still a valid server time.
    const QDate dia = QDate::fromString(QString::fromLatin1(valor.left(8)), QStringLiteral("yyyyMMdd"));
    const QTime hora = QTime::fromString(QString::fromLatin1(valor.mid(8, 6)), QStringLiteral("HHmmss"));
    // A field out of range, such as month 13 or hour 25, gives an invalid QDateTime, and the entry
    // keeps that invalid time.
    if (!dia.isValid() || !hora.isValid()) return {};
    return FechaLocal(QDateTime(dia, hora, QTimeZone::utc()));
}

// The line without its line end (one CR LF, or one LF); nullopt when what
// is left still holds a CR, LF or NUL: such a name names nothing the
// server can be asked for.
std::optional<QByteArray> lineaSinFin(const QByteArray& cruda) {
    QByteArray linea = cruda;
    // Only one line end is removed: "a\r\n\r\n" keeps "a\r\n", which still holds a CR and is
    // refused below.
    if (linea.endsWith("\r\n")) linea.chop(2);
    else if (linea.endsWith('\n')) linea.chop(1);
    if (linea.contains('\r') || linea.contains('\n') || linea.contains('\0')) return std::nullopt;
    return linea;
}

// Lines that read well and are no entry: the folder itself and its
// parent, and the count of a Unix listing.
bool lineaSinEntrada(const QByteArray& linea, bool mlsd) {
    if (!mlsd) {
        // Matches "total 12", or any line whose last blank is followed by "." or "..", such as a
        // LIST line that ends in " ..".
        static const QRegularExpression propia(QStringLiteral(R"(^(total\s+\d+|.*\s\.\.?)$)"));
        return propia.match(QString::fromUtf8(linea)).hasMatch();
    }
    // The facts run up to the first blank. With no blank, the whole line is taken as facts and the
    // name stays empty.
    const qsizetype blanco = linea.indexOf(' ');
    const QByteArray hechos = linea.left(blanco).toLower();
    const QByteArray nombre = blanco < 0 ? QByteArray() : linea.mid(blanco + 1);
    return hechos.contains("type=cdir") || hechos.contains("type=pdir") || nombre == "." || nombre == "..";
}

}  // namespace

std::optional<EntradaListado> LeeLineaMLSD(const QByteArray& lineaCruda) {
    const std::optional<QByteArray> limpia = lineaSinFin(lineaCruda);
    if (!limpia) return std::nullopt;
    const QByteArray& linea = *limpia;
    const qsizetype blanco = linea.indexOf(' ');
    // Needs a blank with at least one byte after it, so "type=file;size=3; " is refused. The name
    // is everything after the first blank, so it may hold blanks.
    if (blanco < 0 || blanco + 1 >= linea.size()) return std::nullopt;
    EntradaListado e;
    e.nombre = QString::fromUtf8(linea.mid(blanco + 1));
    QDateTime creacion;
    QByteArray tipo;
    bool conHechos = false;
    // The ";" that ends the last fact leaves an empty piece, which the check below skips.
    for (const QByteArray& hecho : linea.left(blanco).split(';')) {
        const qsizetype igual = hecho.indexOf('=');
        // A piece with no "=", or one that starts with "=", is not a fact.
        if (igual <= 0) continue;
        conHechos = true;
        const QByteArray clave = hecho.left(igual).toLower();
        const QByteArray valor = hecho.mid(igual + 1);
        // Keys and the type value are compared in lower case. A size that is not a number becomes
        // 0 through toLongLong.
        if (clave == "type") tipo = valor.toLower();
        else if (clave == "size") e.tamanio = valor.toLongLong();
        else if (clave == "modify") e.escritura = fechaMLSD(valor);
        else if (clave == "create") creacion = fechaMLSD(valor);
    }
    // A line without facts ("226 fin.txt") is no entry.
    if (!conHechos) return std::nullopt;
    // A cdir or pdir type, or a name of "." or "..", is the folder itself or its parent, so it is
    // not an entry.
    if (tipo == "cdir" || tipo == "pdir" || e.nombre == QLatin1String(".") || e.nombre == QLatin1String(".."))
        return std::nullopt;
    // A folder's size is set to 0 whatever the size fact said.
    if (tipo == "dir") {
        e.atributos = AtributoFTP::Carpeta;
        e.tamanio = 0;
    } else {
        e.atributos = AtributoFTP::Normal;
    }
    // The creation time falls back to the modify time, which may itself be invalid when that fact
    // is missing.
    e.creacion = creacion.isValid() ? creacion : e.escritura;
    e.ultimoAcceso = e.escritura;
    return e;
}

std::optional<EntradaListado> LeeLineaLIST(const QByteArray& lineaCruda, const QDateTime& ahoraUTC) {
    // Reads the type letter, nine or more permission characters, the link count, an owner and
    // optionally a group, the size, a month abbreviation, the day, and a time of day or a year.
    // Exactly one whitespace character follows, and the rest of the line is the name. Example:
    // "-rw-r--r-- 1 u g 100 Dec 14 10:15 a b.txt" gives size 100, month Dec, name "a b.txt".
    static const QRegularExpression patron(QStringLiteral(
        R"(^([-dlbcps])\S{9}\S*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.*)$)"));
    static const QStringList meses = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::optional<QByteArray> linea = lineaSinFin(lineaCruda);
    if (!linea) return std::nullopt;
    const QRegularExpressionMatch m = patron.match(QString::fromUtf8(*linea));
    if (!m.hasMatch()) return std::nullopt;
    // The month is matched in lower case. An unknown abbreviation has index -1, so mes becomes 0
    // and the line is refused.
    const int mes = static_cast<int>(meses.indexOf(m.captured(3).toLower())) + 1;
    if (mes == 0) return std::nullopt;
    EntradaListado e;
    const QChar tipo = m.captured(1).at(0);
    e.nombre = m.captured(6);
    // A link's name is cut at the first " -> ", so "ln -> /x" gives "ln". A line of " -> /x"
    // leaves an empty name, which the next check refuses.
    if (tipo == QLatin1Char('l')) {
        const qsizetype flecha = e.nombre.indexOf(QStringLiteral(" -> "));
        if (flecha >= 0) e.nombre.truncate(flecha);
    }
    if (e.nombre.isEmpty() || e.nombre == QLatin1String(".") || e.nombre == QLatin1String("..")) return std::nullopt;
    e.tamanio = m.captured(2).toLongLong();
    const int dia = m.captured(4).toInt();
    const QString horaOAnio = m.captured(5);
    QDateTime utc;
    if (horaOAnio.contains(QLatin1Char(':'))) {
        // rightJustified pads "9:05" to "09:05" so that the "HH:mm" format reads it.
        const QTime hora = QTime::fromString(horaOAnio.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm"));
        const QDate hoy = ahoraUTC.toUTC().date();
        // A date that cannot exist in that year gives an invalid date and so an invalid time.
        // Example: when today is in January, a line dated in December is more than a day ahead, so
        // it takes last year.
        QDate fecha(hoy.year(), mes, dia);
        // A time of day is given for the last twelve months: a date ahead
        // of today belongs to the year before.
        if (fecha > hoy.addDays(1)) fecha = QDate(hoy.year() - 1, mes, dia);
        utc = QDateTime(fecha, hora, QTimeZone::utc());
    } else {
        // A line that gives a year is timed at midnight UTC of that day.
        utc = QDateTime(QDate(horaOAnio.toInt(), mes, dia), QTime(0, 0), QTimeZone::utc());
    }
    e.escritura = FechaLocal(utc);
    e.creacion = e.escritura;
    e.ultimoAcceso = e.escritura;
    // Only 'd' marks a folder. Links and the other types are Normal and keep their listed size.
    if (tipo == QLatin1Char('d')) {
        e.atributos = AtributoFTP::Carpeta;
        e.tamanio = 0;
    } else {
        e.atributos = AtributoFTP::Normal;
    }
    return e;
}

std::optional<EntradaListado> LeeLineaDOS(const QByteArray& lineaCruda) {
    // Reads month-day-year, hour:minute with an optional AM/PM, then "<DIR>" or a size, then the
    // rest of the line as the name.
    static const QRegularExpression patron(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.*)$)"));
    const std::optional<QByteArray> linea = lineaSinFin(lineaCruda);
    if (!linea) return std::nullopt;
    const QRegularExpressionMatch m = patron.match(QString::fromUtf8(*linea));
    if (!m.hasMatch()) return std::nullopt;
    int anio = m.captured(3).toInt();
    // Two-digit years: 70 to 99 are the 1900s.
    if (m.captured(3).size() == 2) anio += anio >= 70 ? 1900 : 2000;
    int hora = m.captured(4).toInt();
    const QString meridiano = m.captured(6).toUpper();
    if (!meridiano.isEmpty()) {
        // With AM/PM the hour must be 1 to 12. Without it the hour is taken as 24-hour, and QTime
        // refuses anything out of range.
        if (hora < 1 || hora > 12) return std::nullopt;
        // 12AM gives 0, 12PM gives 12, 3PM gives 15 and 3AM gives 3.
        hora = hora % 12 + (meridiano == QLatin1String("PM") ? 12 : 0);
    }
    // The first number is the month and the second the day, so "12-15-25" is month 12, day 15,
    // year 2025.
    const QDate fecha(anio, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime tiempo(hora, m.captured(5).toInt());
    if (!fecha.isValid() || !tiempo.isValid()) return std::nullopt;
    EntradaListado e;
    e.nombre = m.captured(8);
    if (e.nombre.isEmpty() || e.nombre == QLatin1String(".") || e.nombre == QLatin1String("..")) return std::nullopt;
    e.escritura = FechaLocal(QDateTime(fecha, tiempo, QTimeZone::utc()));
    e.creacion = e.escritura;
    e.ultimoAcceso = e.escritura;
    // A folder keeps the size of 0 it started with.
    if (m.captured(7) == QLatin1String("<DIR>")) {
        e.atributos = AtributoFTP::Carpeta;
    } else {
        e.atributos = AtributoFTP::Normal;
        e.tamanio = m.captured(7).toLongLong();
    }
    return e;
}

std::vector<EntradaListado> LeeListado(const QByteArray& datos, bool mlsd, const QDateTime& ahoraUTC,
                                       int* ilegibles) {
    if (ilegibles) *ilegibles = 0;
    // A single CR LF anywhere makes CR LF the only line end. A lone LF then stays inside its line,
    // where lineaSinFin refuses it.
    const QByteArray fin = datos.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    std::vector<EntradaListado> entradas;
    qsizetype inicio = 0;
    while (inicio < datos.size()) {
        // The last piece is read even when no line end follows it.
        const qsizetype corte = datos.indexOf(fin, inicio);
        const qsizetype siguiente = corte < 0 ? datos.size() : corte + fin.size();
        const QByteArray linea = datos.mid(inicio, siguiente - inicio);
        inicio = siguiente;
        std::optional<EntradaListado> e = mlsd ? LeeLineaMLSD(linea) : LeeLineaLIST(linea, ahoraUTC);
        // The DOS reader is tried only for non-MLSD listings, and only after the Unix reader
        // fails.
        if (!e && !mlsd) e = LeeLineaDOS(linea);
        if (e) {
            entradas.push_back(*e);
            continue;
        }
        const std::optional<QByteArray> limpia = lineaSinFin(linea);
        // A line counts as unreadable unless it is blank, or a folder's own or "total" line. A
        // line whose name holds CR, LF or NUL always counts.
        if (ilegibles && (!limpia || (!limpia->trimmed().isEmpty() && !lineaSinEntrada(*limpia, mlsd)))) ++*ilegibles;
    }
    return entradas;
}

bool PuedeSerPatron(const QString& texto) {
    // The character class covers * ? [ ] { } ~ and the backslash.
    static const QRegularExpression patron(QStringLiteral("[*?\\[\\]{}~\\\\]"));
    return texto.contains(patron);
}

bool AusenciaCreible(const QString& ruta, bool comoPatron) {
    // The name is the text after the last "/". A path ending in "/" gives an empty name, so
    // absence is never believed for it, nor for a hidden name starting with ".".
    const QString nombre = ruta.mid(ruta.lastIndexOf(QLatin1Char('/')) + 1);
    return !nombre.isEmpty() && !nombre.startsWith(QLatin1Char('.')) && !(comoPatron && PuedeSerPatron(nombre));
}

namespace {

// The lines between the first and the last of a reply of several lines
// with this code ("NNN-" first, "NNN " or "NNN" last), without their
// leading blanks, blank ones left out; nullopt for any other reply.
std::optional<QList<QByteArray>> lineasDeRespuesta(const QByteArray& respuesta, QByteArrayView codigo) {
    // A reply qualifies only if it has an LF, starts with the code and has "-" as its fourth byte.
    // Its last line, the text after the last LF, must start with the code and be either the bare
    // code or the code and a blank. A reply that ends in LF has an empty last line and is refused.
    const qsizetype primerFin = respuesta.indexOf('\n');
    const qsizetype ultimoFin = respuesta.lastIndexOf('\n');
    if (primerFin < 0 || !respuesta.startsWith(codigo) || respuesta.size() < 4 || respuesta[3] != '-')
        return std::nullopt;
    const QByteArray ultima = respuesta.mid(ultimoFin + 1);
    if (!ultima.startsWith(codigo) || (ultima.size() > 3 && ultima[3] != ' ')) return std::nullopt;
    QList<QByteArray> lineas;
    // A reply of only two lines qualifies but holds no listing lines. Example: "211-x\n  a\n211
    // end" gives the list ["a"].
    if (ultimoFin == primerFin) return lineas;
    for (QByteArray l : respuesta.sliced(primerFin + 1, ultimoFin - primerFin - 1).split('\n')) {
        while (l.startsWith(' ')) l.remove(0, 1);
        if (!l.trimmed().isEmpty()) lineas.append(l);
    }
    return lineas;
}

// Whether a listing's name is the one asked about: the name itself, or
// the path as asked (with or without its leading "/").
bool esElNombre(const QString& listado, const QString& ruta) {
    // Example: with ruta "/pub/a.txt", a listing name of "a.txt", "/pub/a.txt" or "pub/a.txt"
    // matches.
    const QString nombre = ruta.mid(ruta.lastIndexOf(QLatin1Char('/')) + 1);
    return !nombre.isEmpty() && (listado == nombre || listado == ruta || QLatin1Char('/') + listado == ruta);
}

}  // namespace

SobreNombre LeeEstadoDeNombre(const QByteArray& respuesta, const QString& ruta, const QDateTime& ahoraUTC) {
    using Estado = SobreNombre::Estado;
    SobreNombre s;
    // A reply of several lines with a listing's code (211 to 213).
    const QByteArray codigo = respuesta.left(3);
    // Any other code leaves the state Desconocido.
    if (codigo != "211" && codigo != "212" && codigo != "213") return s;
    const std::optional<QList<QByteArray>> lineas = lineasDeRespuesta(respuesta, codigo);
    if (!lineas) return s;

    std::optional<EntradaListado> unica;
    int otras = 0;
    // Some servers indent the lines of a reply; a name keeps its trailing
    // blanks.
    for (const QByteArray& linea : *lineas) {
        static const QRegularExpression total(QStringLiteral("^total\\s+\\d+$"));
        // "total" lines are skipped before reading, so they count neither as an entry nor as an
        // unread line.
        if (total.match(QString::fromLatin1(linea)).hasMatch()) continue;
        std::optional<EntradaListado> e = LeeLineaLIST(linea, ahoraUTC);
        if (!e) e = LeeLineaDOS(linea);
        // Lines it cannot read, the folder's own entries (the path is a
        // folder) and any second entry: the answer is not about one name.
        if (!e || unica) ++otras;
        else unica = e;
    }
    // One unreadable line, or a second entry, makes the answer Desconocido.
    if (otras > 0) return s;
    // A well-formed reply with no entries means absence only when AusenciaCreible allows it, with
    // the path read as a possible pattern.
    if (!unica) {
        if (AusenciaCreible(ruta, true)) s.estado = Estado::Ausente;
        return s;
    }
    // A single entry under another name, such as one file of a folder that was asked about, stays
    // Desconocido.
    if (!esElNombre(unica->nombre, ruta)) return s;
    s.estado = Estado::Presente;
    s.carpeta = (unica->atributos & AtributoFTP::Carpeta) != 0;
    // A folder's size is left unset.
    if (!s.carpeta) s.tamanio = unica->tamanio;
    return s;
}

SobreNombre LeeNombresDeNombre(const QByteArray& datos, const QString& ruta) {
    using Estado = SobreNombre::Estado;
    SobreNombre s;
    QList<QByteArray> lineas;
    // Splits on LF, drops every trailing CR and leaves blank lines out.
    for (QByteArray l : datos.split('\n')) {
        while (l.endsWith('\r')) l.chop(1);
        if (!l.trimmed().isEmpty()) lineas.append(l);
    }
    if (lineas.isEmpty()) {
        if (AusenciaCreible(ruta, true)) s.estado = Estado::Ausente;
        return s;
    }
    // Presente needs exactly one line naming the path. More lines, or a line with a NUL or an
    // inner CR, leave the state Desconocido.
    if (lineas.size() == 1 && !lineas[0].contains('\0') && !lineas[0].contains('\r') &&
        esElNombre(QString::fromUtf8(lineas[0]), ruta))
        s.estado = Estado::Presente;
    return s;
}

bool OfreceMlstConPermisos(const QByteArray& feat) {
    const std::optional<QList<QByteArray>> lineas = lineasDeRespuesta(feat, "211");
    if (!lineas) return false;
    for (const QByteArray& l : *lineas) {
        const QByteArray linea = l.trimmed();
        // Only lines starting with "MLST " (any case) are looked at. The facts follow the first
        // five characters.
        if (linea.size() < 5 || linea.left(5).toUpper() != "MLST ") continue;
        // "MLST type*;perm*;size*;": a "*" marks the facts given unasked.
        for (QByteArray hecho : linea.mid(5).split(';')) {
            hecho = hecho.trimmed();
            // "perm" counts whether or not it carries the "*".
            if (hecho.endsWith('*')) hecho.chop(1);
            if (hecho.toLower() == "perm") return true;
        }
    }
    return false;
}

bool CarpetaListable(const QByteArray& mlst) {
    const std::optional<QList<QByteArray>> lineas = lineasDeRespuesta(mlst, "250");
    // Needs exactly one line between the reply's first and last lines.
    if (!lineas || lineas->size() != 1) return false;
    const QByteArray& linea = lineas->front();
    // "facts SP path".
    const qsizetype blanco = linea.indexOf(' ');
    if (blanco <= 0) return false;
    bool listable = false;
    for (const QByteArray& hecho : linea.left(blanco).split(';')) {
        const qsizetype igual = hecho.indexOf('=');
        if (igual <= 0) continue;
        const QByteArray clave = hecho.left(igual).toLower();
        const QByteArray valor = hecho.mid(igual + 1).toLower();
        // A type other than dir, cdir or pdir refuses at once. With no type fact at all, the perm
        // fact alone decides.
        if (clave == "type" && valor != "dir" && valor != "cdir" && valor != "pdir") return false;
        // If several perm facts appear, the last one wins. With no perm fact the result is false.
        if (clave == "perm") listable = valor.contains('l');
    }
    return listable;
}
