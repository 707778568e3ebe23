// Excel 97 workbook (BIFF8 records in a compound document).
//
// What goes in the sheet: the detail table of the report, the column
// captions in bold on the first row and one row per detail row. A report
// without a detail table (a single document, say) gives the lines of its
// pages instead, one text per cell, a blank row between pages.
//
// A column whose every filled cell has a number (or every one a date) of
// the database behind it (DocumentoReporte::valores) holds that value, in
// the format the report printed it with ("$ #,##0.00", "0.0 %" as an Excel
// percentage, "dd/mm/yyyy"). Other cells hold texts. A column of the table whose every filled cell reads as a
// number written with the regional separators (an optional "-", digits with
// or without thousands groups, decimals) holds numbers instead, shown with
// the same decimals and grouping, unless its field read texts of the
// database (DocumentoReporte::columnasTexto: the code "   1" stays a text);
// a leading zero ("0007") or more than 15 digits keeps the whole column as
// text, so codes and long numbers are never altered. A sheet holds at most 65,536 rows: longer tables go on
// further sheets, each headed by the captions again.

#include "platform/Error.h"
#include "platform/Sistema.h"
#include "reportes/ArchivoCompuesto.h"
#include "reportes/OrigenDatos.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/Salidas.h"

#include <QDateTime>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace reportes {

namespace {

constexpr int kMaxDatosRegistro = 8224;
constexpr int kFilasPorHoja = 65536;
constexpr int kColumnasPorHoja = 256;
constexpr int kLargoCelda = 32767;
constexpr quint16 kXfNormal = 15;
constexpr quint16 kXfNegrita = 16;
constexpr quint16 kPrimerXfNumero = 17;

// --- little-endian building blocks ---------------------------------------

constexpr auto& u8 = detalle::agregaU8;
constexpr auto& u16 = detalle::agregaU16;
constexpr auto& u32 = detalle::agregaU32;
constexpr auto& f64 = detalle::agregaF64;

bool necesitaAncho(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void letras(QByteArray& b, const QString& s, bool ancho, qsizetype desde = 0, qsizetype cuantas = -1) {
    if (cuantas < 0) cuantas = s.size() - desde;
    for (qsizetype i = desde; i < desde + cuantas; ++i) {
        if (ancho) u16(b, s[i].unicode());
        else u8(b, static_cast<quint8>(s[i].unicode()));
    }
}

// Strings with a one-byte (sheet and font names) or two-byte length.
void cadenaCorta(QByteArray& b, const QString& s) {
    const bool ancho = necesitaAncho(s);
    u8(b, static_cast<quint8>(s.size()));
    u8(b, ancho ? 1 : 0);
    letras(b, s, ancho);
}
void cadenaLarga(QByteArray& b, const QString& s) {
    const bool ancho = necesitaAncho(s);
    u16(b, static_cast<quint16>(s.size()));
    u8(b, ancho ? 1 : 0);
    letras(b, s, ancho);
}

class Flujo {
public:
    void registro(quint16 tipo, const QByteArray& cuerpo) {
        u16(datos, tipo);
        u16(datos, static_cast<quint16>(cuerpo.size()));
        datos += cuerpo;
    }
    qsizetype posicion() const { return datos.size(); }
    QByteArray datos;
};

void bof(Flujo& f, quint16 tipo) {
    QByteArray b;
    u16(b, 0x0600);   // BIFF8
    u16(b, tipo);     // 0x0005 workbook globals, 0x0010 worksheet
    u16(b, 0x0DBB);
    u16(b, 0x07CC);
    u32(b, 0);
    u32(b, 0x06);
    f.registro(0x0809, b);
}

// --- cells ----------------------------------------------------------------

struct Celda {
    enum class Tipo { Vacia, Texto, Numero } tipo = Tipo::Vacia;
    quint32 cadena = 0;
    double numero = 0;
    quint16 xf = kXfNormal;
};

struct Hoja {
    QString nombre;
    std::vector<std::vector<Celda>> filas;
};

struct FormatoNumero {
    int decimales = 0;
    bool miles = false;
    bool operator==(const FormatoNumero&) const = default;
};

struct Numero {
    double valor = 0;
    FormatoNumero formato;
};

// A number as the report prints it with the regional separators.
std::optional<Numero> leeNumero(const QString& texto, QChar decimal, QChar miles) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) ++i;
    QString entera, fraccion;
    bool agrupado = false;
    int enGrupo = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            entera += c;
            ++enGrupo;
        } else if (c == miles && miles != decimal) {
            if (entera.isEmpty() || (agrupado ? enGrupo != 3 : enGrupo > 3)) return std::nullopt;
            agrupado = true;
            enGrupo = 0;
        } else {
            break;
        }
    }
    if (entera.isEmpty() || (agrupado && enGrupo != 3)) return std::nullopt;
    if (entera.size() > 1 && entera.front() == QLatin1Char('0')) return std::nullopt;
    if (i < t.size()) {
        if (t[i] != decimal) return std::nullopt;
        for (++i; i < t.size(); ++i) {
            if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return std::nullopt;
            fraccion += t[i];
        }
        if (fraccion.isEmpty()) return std::nullopt;
    }
    QString sinCeros = entera + fraccion;
    while (sinCeros.size() > 1 && sinCeros.front() == QLatin1Char('0')) sinCeros.remove(0, 1);
    if (sinCeros.size() > 15) return std::nullopt;
    bool ok = false;
    double v = QString(entera + QLatin1Char('.') + (fraccion.isEmpty() ? QStringLiteral("0") : fraccion)).toDouble(&ok);
    if (!ok) return std::nullopt;
    return Numero{negativo ? -v : v, {static_cast<int>(fraccion.size()), agrupado}};
}

class Libro {
public:
    quint32 cadena(const QString& s, int fila, int columna) {
        if (s.size() > kLargoCelda)
            throw ErrorSistema(NumeroError::Desbordamiento,
                               QStringLiteral("El texto de la fila %1, columna %2 tiene %3 caracteres; "
                                              "una celda de Excel admite hasta %4")
                                   .arg(fila + 1).arg(columna + 1).arg(s.size()).arg(kLargoCelda),
                               detalle::kOrigenSalidas);
        ++totalCadenas;
        auto it = indiceCadena.constFind(s);
        if (it != indiceCadena.constEnd()) return *it;
        const quint32 n = static_cast<quint32>(cadenas.size());
        cadenas.push_back(s);
        indiceCadena.insert(s, n);
        return n;
    }

    // The cell format of a number format code ("#,##0.00", "dd/mm/yyyy"...).
    quint16 xfNumero(const QString& codigo) {
        for (size_t i = 0; i < formatos.size(); ++i)
            if (formatos[i] == codigo) return static_cast<quint16>(kPrimerXfNumero + i);
        formatos.push_back(codigo);
        return static_cast<quint16>(kPrimerXfNumero + formatos.size() - 1);
    }

    Celda texto(const QString& s, int fila, int columna, quint16 xf = kXfNormal) {
        Celda c;
        if (s.isEmpty()) return c;
        c.tipo = Celda::Tipo::Texto;
        c.cadena = cadena(s, fila, columna);
        c.xf = xf;
        return c;
    }

    std::vector<Hoja> hojas;
    std::vector<QString> cadenas;
    QHash<QString, quint32> indiceCadena;
    quint32 totalCadenas = 0;
    std::vector<QString> formatos;   // number format codes, in the order of their cell formats
};

QString nombreHoja(const DocumentoReporte& doc, size_t indice, size_t total) {
    QString base = doc.nombre.trimmed();
    for (QChar c : QStringLiteral(":\\/?*[]'")) base.remove(c);
    if (base.isEmpty()) base = QStringLiteral("Reporte");
    const QString sufijo = total > 1 ? QStringLiteral(" (%1)").arg(indice + 1) : QString();
    return base.left(31 - sufijo.size()) + sufijo;
}

QString codigoFormatoNumero(FormatoNumero f) {
    QString s = f.miles ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (f.decimales > 0) s += QLatin1Char('.') + QString(f.decimales, QLatin1Char('0'));
    return s;
}

// Literal text of a format code: the characters Excel shows as they are go
// bare, "%" stays the percent sign, any other run goes between quotes.
QString literalExcel(const QString& t, const QString& sueltos) {
    QString r, entreComillas;
    auto cierra = [&] {
        if (entreComillas.isEmpty()) return;
        r += QLatin1Char('"') + entreComillas + QLatin1Char('"');
        entreComillas.clear();
    };
    for (QChar ch : t) {
        if (ch == u'"') continue;
        if (ch == u'%' || sueltos.contains(ch)) {
            cierra();
            r += ch;
        } else {
            entreComillas += ch;
        }
    }
    cierra();
    return r;
}

const QString kSueltosNumero = QStringLiteral("$-+/():!^&'~{}<>= ");
const QString kSueltosFecha = QStringLiteral("$-+/():!^&'~{}<>= .,");

// The cell format of a column printed with a number pattern of the report
// ("$ #,##0.00", "0.0 %": the text around the digits kept). A percent sign
// makes an Excel percentage: the cell then holds the value divided by 100,
// so the sheet shows what the report printed.
struct FormatoTipado {
    QString codigo = QStringLiteral("General");
    bool porcentaje = false;
    bool fecha = false;
};

FormatoTipado formatoDeNumero(const QString& patron) {
    FormatoTipado f;
    qsizetype ini = -1;
    for (qsizetype i = 0; i < patron.size(); ++i)
        if (patron[i] == u'0' || patron[i] == u'#' ||
            (patron[i] == u'.' && i + 1 < patron.size() && (patron[i + 1] == u'0' || patron[i + 1] == u'#'))) {
            ini = i;
            break;
        }
    if (ini < 0) return f;
    qsizetype fin = ini;
    while (fin < patron.size() && QStringView(u"0#,.").contains(patron[fin])) ++fin;
    const QString antes = patron.left(ini), despues = patron.mid(fin);
    f.porcentaje = antes.contains(u'%') || despues.contains(u'%');
    f.codigo = literalExcel(antes, kSueltosNumero) + patron.mid(ini, fin - ini) + literalExcel(despues, kSueltosNumero);
    return f;
}

// The cell format of a column printed with a date pattern of the report
// ("dd/MM/yyyy" -> "dd/mm/yyyy").
FormatoTipado formatoDeFecha(const QString& patron) {
    FormatoTipado f;
    f.fecha = true;
    QString r, literal;
    for (QChar ch : patron.isEmpty() ? QStringLiteral("dd/MM/yy") : patron) {
        const QChar letra = ch == u'M' || ch == u'H' ? ch.toLower() : ch;
        if (QStringView(u"dymhs").contains(letra)) {
            r += literalExcel(literal, kSueltosFecha) + letra;
            literal.clear();
        } else {
            literal += ch;
        }
    }
    f.codigo = r + literalExcel(literal, kSueltosFecha);
    return f;
}

// Days since 1899-12-30, the day and its time as Excel counts them.
double serieExcel(const QVariant& v) {
    const QDateTime d = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    return double(QDate(1899, 12, 30).daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// Columns whose every filled cell stands for a number (or every one for a
// date) of the database: their cells hold that value, in the format the
// report printed it with.
std::vector<std::optional<FormatoTipado>> columnasTipadas(const DocumentoReporte& doc, qsizetype columnas) {
    std::vector<std::optional<FormatoTipado>> r(static_cast<size_t>(columnas));
    if (doc.valores.empty()) return r;
    for (qsizetype j = 0; j < columnas; ++j) {
        bool alguna = false, numeros = true, fechas = true;
        for (size_t i = 0; i < doc.filas.size() && (numeros || fechas); ++i) {
            const QStringList& fila = doc.filas[i];
            if (j >= fila.size() || fila[j].trimmed().isEmpty()) continue;
            const QVariant* v = i < doc.valores.size() && size_t(j) < doc.valores[i].size() ? &doc.valores[i][size_t(j)] : nullptr;
            if (!v || !(esNumero(*v) || esFecha(*v))) {
                numeros = fechas = false;
                break;
            }
            alguna = true;
            (esFecha(*v) ? numeros : fechas) = false;
        }
        if (!alguna || !(numeros || fechas)) continue;
        const QString patron = j < doc.formatosColumnas.size() ? doc.formatosColumnas[j] : QString();
        r[static_cast<size_t>(j)] = numeros ? formatoDeNumero(patron) : formatoDeFecha(patron);
    }
    return r;
}

// The detail table, numeric columns as numbers.
std::vector<std::vector<Celda>> filasDeTabla(const DocumentoReporte& doc, Libro& libro,
                                             std::vector<Celda>& titulos) {
    const QChar decimal = regional().separadorDecimal(), miles = regional().separadorMiles();
    qsizetype columnas = doc.columnas.size();
    for (const QStringList& f : doc.filas) columnas = std::max(columnas, f.size());
    if (columnas > kColumnasPorHoja)
        throw ErrorSistema(NumeroError::Desbordamiento,
                           QStringLiteral("El reporte tiene %1 columnas; una hoja de Excel admite hasta %2")
                               .arg(columnas).arg(kColumnasPorHoja),
                           detalle::kOrigenSalidas);

    std::vector<std::optional<FormatoNumero>> numerica(static_cast<size_t>(columnas));
    for (qsizetype j = 0; j < columnas; ++j) {
        if (size_t(j) < doc.columnasTexto.size() && doc.columnasTexto[size_t(j)]) continue;   // texts of the database
        bool alguna = false, todas = true;
        FormatoNumero f;
        for (const QStringList& fila : doc.filas) {
            if (j >= fila.size() || fila[j].trimmed().isEmpty()) continue;
            const auto n = leeNumero(fila[j], decimal, miles);
            if (!n) {
                todas = false;
                break;
            }
            alguna = true;
            f.decimales = std::max(f.decimales, n->formato.decimales);
            f.miles = f.miles || n->formato.miles;
        }
        if (alguna && todas) numerica[static_cast<size_t>(j)] = f;
    }

    const auto tipadas = columnasTipadas(doc, columnas);

    for (qsizetype j = 0; j < doc.columnas.size(); ++j)
        titulos.push_back(libro.texto(doc.columnas[j], 0, static_cast<int>(j), kXfNegrita));

    std::vector<std::vector<Celda>> filas;
    filas.reserve(doc.filas.size());
    for (size_t i = 0; i < doc.filas.size(); ++i) {
        const QStringList& fila = doc.filas[i];
        std::vector<Celda> celdas;
        celdas.reserve(static_cast<size_t>(fila.size()));
        for (qsizetype j = 0; j < fila.size(); ++j) {
            const auto& fmt = numerica[static_cast<size_t>(j)];
            const auto& tipada = tipadas[static_cast<size_t>(j)];
            if (tipada && !fila[j].trimmed().isEmpty()) {
                const QVariant& v = doc.valores[i][static_cast<size_t>(j)];
                Celda c;
                c.tipo = Celda::Tipo::Numero;
                c.numero = tipada->fecha ? serieExcel(v) : v.toDouble() / (tipada->porcentaje ? 100.0 : 1.0);
                c.xf = libro.xfNumero(tipada->codigo);
                celdas.push_back(c);
            } else if (fmt && !fila[j].trimmed().isEmpty()) {
                Celda c;
                c.tipo = Celda::Tipo::Numero;
                c.numero = leeNumero(fila[j], decimal, miles)->valor;
                c.xf = libro.xfNumero(codigoFormatoNumero(*fmt));
                celdas.push_back(c);
            } else {
                celdas.push_back(libro.texto(fila[j], static_cast<int>(i), static_cast<int>(j)));
            }
        }
        filas.push_back(std::move(celdas));
    }
    return filas;
}

// The lines of the pages, for reports without a detail table.
std::vector<std::vector<Celda>> filasDeLineas(const DocumentoReporte& doc, Libro& libro) {
    std::vector<std::vector<Celda>> filas;
    for (size_t p = 0; p < doc.paginas.size(); ++p) {
        if (p > 0) filas.emplace_back();
        for (const detalle::LineaPagina& l : detalle::lineasDePagina(doc.paginas[p])) {
            std::vector<Celda> celdas;
            for (const ElementoPagina* e : l.elementos) {
                if (e->tipo != ElementoPagina::Tipo::Texto) continue;
                if (celdas.size() == kColumnasPorHoja) break;
                celdas.push_back(libro.texto(e->texto, static_cast<int>(filas.size()),
                                             static_cast<int>(celdas.size()),
                                             e->fuente.negrita ? kXfNegrita : kXfNormal));
            }
            if (!celdas.empty()) filas.push_back(std::move(celdas));
        }
    }
    return filas;
}

void armaHojas(const DocumentoReporte& doc, Libro& libro) {
    std::vector<Celda> titulos;
    std::vector<std::vector<Celda>> filas;
    if (!doc.columnas.isEmpty() || !doc.filas.empty()) filas = filasDeTabla(doc, libro, titulos);
    else filas = filasDeLineas(doc, libro);

    const size_t porHoja = titulos.empty() ? kFilasPorHoja : kFilasPorHoja - 1;
    const size_t cantidad = std::max<size_t>(1, (filas.size() + porHoja - 1) / porHoja);
    for (size_t h = 0; h < cantidad; ++h) {
        Hoja hoja;
        hoja.nombre = nombreHoja(doc, h, cantidad);
        if (!titulos.empty()) {
            hoja.filas.push_back(titulos);
            if (h > 0)
                for (const Celda& c : titulos)
                    if (c.tipo == Celda::Tipo::Texto) ++libro.totalCadenas;
        }
        const size_t desde = h * porHoja, hasta = std::min(filas.size(), desde + porHoja);
        for (size_t i = desde; i < hasta; ++i) hoja.filas.push_back(std::move(filas[i]));
        libro.hojas.push_back(std::move(hoja));
    }
}

// --- workbook globals ------------------------------------------------------

// Built-in number formats need no FORMAT record.
int formatoIncorporado(const QString& codigo) {
    static const QHash<QString, int> incorporados = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},     {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},   {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10}};
    return incorporados.value(codigo, -1);
}

void fuente(Flujo& f, bool negrita) {
    QByteArray b;
    u16(b, 200);                 // 10 points, in twips
    u16(b, negrita ? 1 : 0);     // the old bold flag, kept in step with the weight
    u16(b, 0x7FFF);              // automatic colour
    u16(b, negrita ? 700 : 400);
    u16(b, 0);
    u8(b, 0);
    u8(b, 0);
    u8(b, 0);
    u8(b, 0);
    cadenaCorta(b, QStringLiteral("Arial"));
    f.registro(0x0031, b);
}

void xf(Flujo& f, quint16 fuenteXf, quint16 formato, bool estilo) {
    QByteArray b;
    u16(b, fuenteXf);
    u16(b, formato);
    u16(b, estilo ? 0xFFF5 : 0x0001);    // locked; style XFs have no parent
    u8(b, 0x20);                          // general, bottom
    u8(b, 0);
    u8(b, 0);
    u8(b, estilo ? 0 : ((formato ? 0x04 : 0) | (fuenteXf ? 0x08 : 0)));
    u32(b, 0);
    u32(b, 0);
    u16(b, 0x20C0);                       // automatic pattern colours
    f.registro(0x00E0, b);
}

// Shared strings, split into CONTINUE records as they fill; the positions of
// every `cada`-th string go to EXTSST.
void tablaCadenas(Flujo& f, const Libro& libro) {
    const quint32 unicas = static_cast<quint32>(libro.cadenas.size());
    const quint32 cada = std::max<quint32>(8, (unicas + 127) / 128);
    QByteArray indice;
    u16(indice, static_cast<quint16>(cada));

    QByteArray actual;
    quint16 tipo = 0x00FC;
    u32(actual, libro.totalCadenas);
    u32(actual, unicas);
    auto cierra = [&] {
        f.registro(tipo, actual);
        actual.clear();
        tipo = 0x003C;
    };
    for (quint32 n = 0; n < unicas; ++n) {
        const QString& s = libro.cadenas[n];
        const bool ancho = necesitaAncho(s);
        const int porLetra = ancho ? 2 : 1;
        if (kMaxDatosRegistro - actual.size() < 3 + porLetra) cierra();
        if (n % cada == 0) {
            u32(indice, static_cast<quint32>(f.posicion() + 4 + actual.size()));
            u16(indice, static_cast<quint16>(4 + actual.size()));
            u16(indice, 0);
        }
        u16(actual, static_cast<quint16>(s.size()));
        u8(actual, ancho ? 1 : 0);
        qsizetype hecho = 0;
        while (hecho < s.size()) {
            const qsizetype cabe = (kMaxDatosRegistro - actual.size()) / porLetra;
            if (cabe == 0) {
                cierra();
                u8(actual, ancho ? 1 : 0);   // a string goes on with its option byte again
                continue;
            }
            const qsizetype n2 = std::min(cabe, s.size() - hecho);
            letras(actual, s, ancho, hecho, n2);
            hecho += n2;
        }
    }
    cierra();
    f.registro(0x00FF, indice);
}

void globales(Flujo& f, const Libro& libro, std::vector<qsizetype>& posicionesHoja) {
    bof(f, 0x0005);
    {
        QByteArray b;
        u16(b, 1200);   // strings are UTF-16
        f.registro(0x0042, b);
    }
    {
        QByteArray b;
        for (quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258}) u16(b, v);
        f.registro(0x003D, b);
    }
    {
        QByteArray b;
        u16(b, 0);   // dates counted from 1900
        f.registro(0x0022, b);
    }
    // Fonts 0-3 regular; index 4 does not exist in the format, so the bold
    // font, fifth record, is index 5.
    for (int i = 0; i < 4; ++i) fuente(f, false);
    fuente(f, true);

    std::vector<quint16> indiceFormato;
    quint16 propio = 164;
    for (const QString& fn : libro.formatos) {
        const int incorporado = formatoIncorporado(fn);
        if (incorporado >= 0) {
            indiceFormato.push_back(static_cast<quint16>(incorporado));
            continue;
        }
        QByteArray b;
        u16(b, propio);
        cadenaLarga(b, fn);
        f.registro(0x041E, b);
        indiceFormato.push_back(propio++);
    }

    for (int i = 0; i < 15; ++i) xf(f, 0, 0, true);
    xf(f, 0, 0, false);   // 15: default cell format
    xf(f, 5, 0, false);   // 16: bold
    for (quint16 fmt : indiceFormato) xf(f, 0, fmt, false);

    {
        QByteArray b;
        u16(b, 0x8000);   // built-in style on XF 0
        u8(b, 0);         // "Normal"
        u8(b, 0xFF);
        f.registro(0x0293, b);
    }
    for (const Hoja& h : libro.hojas) {
        QByteArray b;
        posicionesHoja.push_back(f.posicion() + 4);
        u32(b, 0);        // filled in once the sheet is written
        u8(b, 0);
        u8(b, 0);
        cadenaCorta(b, h.nombre);
        f.registro(0x0085, b);
    }
    tablaCadenas(f, libro);
    f.registro(0x000A, {});
}

void hoja(Flujo& f, const Hoja& h, const Libro& libro, bool primera) {
    bof(f, 0x0010);
    quint16 columnas = 0;
    for (const auto& fila : h.filas) columnas = std::max(columnas, static_cast<quint16>(fila.size()));

    // Column widths from the longest text of each column (a number counts 12).
    std::vector<qsizetype> ancho(columnas, 6);
    for (const auto& fila : h.filas)
        for (size_t j = 0; j < fila.size(); ++j) {
            const Celda& c = fila[j];
            const qsizetype largo = c.tipo == Celda::Tipo::Texto  ? libro.cadenas[c.cadena].size()
                                    : c.tipo == Celda::Tipo::Numero ? 12
                                                                    : 0;
            ancho[j] = std::max(ancho[j], largo);
        }
    for (quint16 j = 0; j < columnas; ++j) {
        QByteArray b;
        u16(b, j);
        u16(b, j);
        u16(b, static_cast<quint16>((std::min<qsizetype>(ancho[j], 60) + 2) * 256));
        u16(b, kXfNormal);
        u16(b, 0);
        u16(b, 0);
        f.registro(0x007D, b);
    }
    {
        QByteArray b;
        u32(b, 0);
        u32(b, static_cast<quint32>(h.filas.size()));
        u16(b, 0);
        u16(b, columnas);
        u16(b, 0);
        f.registro(0x0200, b);
    }
    for (size_t i = 0; i < h.filas.size(); ++i) {
        const auto& fila = h.filas[i];
        for (size_t j = 0; j < fila.size(); ++j) {
            const Celda& c = fila[j];
            if (c.tipo == Celda::Tipo::Vacia) continue;
            QByteArray b;
            u16(b, static_cast<quint16>(i));
            u16(b, static_cast<quint16>(j));
            u16(b, c.xf);
            if (c.tipo == Celda::Tipo::Texto) {
                u32(b, c.cadena);
                f.registro(0x00FD, b);
            } else {
                f64(b, c.numero);
                f.registro(0x0203, b);
            }
        }
    }
    {
        QByteArray b;
        u16(b, primera ? 0x06B6 : 0x00B6);   // grid, headers, zeros; the first sheet selected and shown
        u16(b, 0);
        u16(b, 0);
        u16(b, 0x40);
        u16(b, 0);
        u16(b, 0);
        u16(b, 0);
        u32(b, 0);
        f.registro(0x023E, b);
    }
    f.registro(0x000A, {});
}

} // namespace

void escribeXls(const DocumentoReporte& doc, const QString& ruta) {
    Libro libro;
    armaHojas(doc, libro);

    Flujo f;
    std::vector<qsizetype> posicionesHoja;
    globales(f, libro, posicionesHoja);
    for (size_t i = 0; i < libro.hojas.size(); ++i) {
        qToLittleEndian(static_cast<quint32>(f.posicion()), f.datos.data() + posicionesHoja[i]);
        hoja(f, libro.hojas[i], libro, i == 0);
    }

    detalle::ArchivoSalida archivo(ruta);
    archivo.escribe(detalle::armaArchivoCompuesto(QStringLiteral("Workbook"), std::move(f.datos)));
    archivo.confirma();
}

} // namespace reportes
