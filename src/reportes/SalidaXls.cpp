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
#include "platform/Numeros.h"
#include "platform/Sistema.h"
#include "reportes/ArchivoCompuesto.h"
#include "reportes/OrigenDatos.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <QDateTime>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace reportes {

namespace {

size_t gTextosEnMemoria = size_t(32) << 20;   // 64 MB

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

struct FormatoNumero {
    int decimales = 0;
    bool miles = false;
    bool operator==(const FormatoNumero&) const = default;
};

struct Numero {
    double valor = 0;
    FormatoNumero formato;
};

// A number as the report prints it with the regional separators: the
// operator's reading of numbers (numeros::leeNumero), taken up only as the
// report writes them (a "-" alone in front, a whole part without leading
// zeros, at most 15 significant digits, which a cell keeps exactly).
std::optional<Numero> leeNumero(const QString& texto, QChar decimal, QChar miles) {
    numeros::Escritura e;
    const std::optional<numeros::Numero> n = numeros::leeNumero(texto, {decimal, miles}, &e);
    if (!n || (e.conSigno && !e.negativo) || e.digitosEnteros == 0 || e.ceroInicial || e.significativos > 15)
        return std::nullopt;
    // "-0" keeps its sign, as the cell's value.
    const double valor = e.negativo && n->real == 0 ? -0.0 : n->real;
    return Numero{valor, {e.decimales, e.agrupado}};
}

// The shared strings as the cells come: each text once, in the order of
// its first cell, its SST and CONTINUE records written to a scratch file as
// they fill. What finds a text again holds its hash, length and characters.
class TablaCadenas {
public:
    TablaCadenas() : registros_(QStringLiteral("reporte_xls_cadenas")) {
        u32(actual_, 0);   // the counts, known at the end
        u32(actual_, 0);
    }

    quint32 indice(const QString& s, int fila, int columna) {
        if (s.size() > kLargoCelda)
            throw ErrorSistema(NumeroError::Desbordamiento,
                               QStringLiteral("El texto de la fila %1, columna %2 tiene %3 caracteres; "
                                              "una celda de Excel admite hasta %4")
                                   .arg(fila + 1).arg(columna + 1).arg(s.size()).arg(kLargoCelda),
                               detalle::kOrigenSalidas);
        ++total;
        const quint64 h = qHash(QStringView(s), 0x5bd1e995u) | 1;   // 0 marks a free slot
        if ((unicas() + 1) * 2 > ranuras_.size()) agranda();
        const size_t mascara = ranuras_.size() - 1;
        for (size_t k = size_t(h) & mascara;; k = (k + 1) & mascara) {
            const quint32 n = ranuras_[k];
            if (n == 0) {
                ranuras_[k] = unicas() + 1;
                return agrega(s, h);
            }
            if (hash_[n - 1] == h && igual(n - 1, s)) return n - 1;
        }
    }

    quint32 unicas() const { return quint32(hash_.size()); }
    quint32 total = 0;   // strings of every cell, repeated ones too

    // The records, complete; `inicio` is where they start in the workbook
    // stream. Then the EXTSST record.
    qint64 tamano() {
        cierraUltimo();
        return registros_.tamano();
    }
    void copiaEn(detalle::ArchivoSalida& destino) {
        cierraUltimo();
        QByteArray cuentas;
        u32(cuentas, total);
        u32(cuentas, unicas());
        registros_.copiaEn(destino, 0, 4);
        destino.escribe(cuentas);
        registros_.copiaEn(destino, 12, registros_.tamano() - 12);
    }
    QByteArray extsst(qint64 inicio) const {
        const quint32 cada = std::max<quint32>(8, (unicas() + 127) / 128);
        QByteArray indice;
        u16(indice, static_cast<quint16>(cada));
        for (quint32 n = 0; n < unicas(); n += cada) {
            u32(indice, static_cast<quint32>(inicio + posicion_[n]));
            u16(indice, enRegistro_[n]);
            u16(indice, 0);
        }
        QByteArray r;
        u16(r, 0x00FF);
        u16(r, static_cast<quint16>(indice.size()));
        return r + indice;
    }

private:
    quint32 agrega(const QString& s, quint64 h) {
        const quint32 n = unicas();
        hash_.push_back(h);
        guarda(s);
        const bool ancho = necesitaAncho(s);
        const int porLetra = ancho ? 2 : 1;
        if (kMaxDatosRegistro - actual_.size() < 3 + porLetra) cierra();
        posicion_.push_back(quint32(escritos_ + 4 + actual_.size()));
        enRegistro_.push_back(quint16(4 + actual_.size()));
        u16(actual_, static_cast<quint16>(s.size()));
        u8(actual_, ancho ? 1 : 0);
        qsizetype hecho = 0;
        while (hecho < s.size()) {
            const qsizetype cabe = (kMaxDatosRegistro - actual_.size()) / porLetra;
            if (cabe == 0) {
                cierra();
                u8(actual_, ancho ? 1 : 0);   // a string goes on with its option byte again
                continue;
            }
            const qsizetype n2 = std::min(cabe, s.size() - hecho);
            letras(actual_, s, ancho, hecho, n2);
            hecho += n2;
        }
        return n;
    }

    void cierra() {
        QByteArray cabeza;
        u16(cabeza, tipo_);
        u16(cabeza, static_cast<quint16>(actual_.size()));
        registros_.escribe(cabeza);
        registros_.escribe(actual_);
        escritos_ += 4 + actual_.size();
        actual_.clear();
        tipo_ = 0x003C;
    }
    void cierraUltimo() {
        if (!cerrada_) cierra();
        cerrada_ = true;
    }

    // The characters of each text: in blocks that never move, and past
    // limiteTextosXlsEnMemoria() characters in a scratch file (read back only to tell
    // a text from another with the same hash).
    void guarda(const QString& s) {
        const size_t largo = size_t(s.size());
        largo_.push_back(quint32(largo));
        if (enMemoria_ + largo > gTextosEnMemoria) {
            if (!textos_) textos_ = std::make_unique<detalle::Borrador>(QStringLiteral("reporte_xls_textos"));
            lugar_.push_back(kEnDisco | quint64(textos_->tamano()));
            textos_->escribe(reinterpret_cast<const char*>(s.utf16()), qint64(largo) * 2);
            return;
        }
        if (bloques_.empty() || tamBloque_ - usado_ < largo) {
            tamBloque_ = std::max<size_t>(largo, kBloque);
            bloques_.push_back(std::make_unique_for_overwrite<char16_t[]>(tamBloque_));
            usado_ = 0;
        }
        char16_t* destino = bloques_.back().get() + usado_;
        std::memcpy(destino, s.utf16(), largo * 2);
        usado_ += largo;
        enMemoria_ += largo;
        lugar_.push_back(quint64(reinterpret_cast<quintptr>(destino)));
    }
    bool igual(quint32 n, const QString& s) {
        if (largo_[n] != quint32(s.size())) return false;
        const quint64 lugar = lugar_[n];
        if (!(lugar & kEnDisco))
            return QStringView(reinterpret_cast<const char16_t*>(quintptr(lugar)), qsizetype(largo_[n])) == QStringView(s);
        leido_.resize(qsizetype(largo_[n]));
        textos_->leeEn(qint64(lugar & ~kEnDisco), reinterpret_cast<char*>(leido_.data()), qint64(largo_[n]) * 2);
        return leido_ == s;
    }

    void agranda() {
        std::vector<quint32> nuevas(std::max<size_t>(1024, ranuras_.size() * 2), 0);
        const size_t mascara = nuevas.size() - 1;
        for (quint32 n = 0; n < unicas(); ++n) {
            size_t k = size_t(hash_[n]) & mascara;
            while (nuevas[k] != 0) k = (k + 1) & mascara;
            nuevas[k] = n + 1;
        }
        ranuras_ = std::move(nuevas);
    }

    static constexpr size_t kBloque = size_t(1) << 20;
    static constexpr quint64 kEnDisco = quint64(1) << 63;
    detalle::Borrador registros_;
    QByteArray actual_;
    quint16 tipo_ = 0x00FC;
    qint64 escritos_ = 0;
    bool cerrada_ = false;
    std::vector<quint32> posicion_;   // from the first record's start
    std::vector<quint16> enRegistro_;
    std::vector<quint64> hash_;
    std::vector<quint32> largo_;
    std::vector<quint64> lugar_;   // the address of its characters, or kEnDisco and their place in textos_
    std::vector<std::unique_ptr<char16_t[]>> bloques_;
    size_t tamBloque_ = 0, usado_ = 0, enMemoria_ = 0;
    std::unique_ptr<detalle::Borrador> textos_;
    QString leido_;
    std::vector<quint32> ranuras_;    // index + 1 of a text, 0 free
};

QString nombreHoja(const QString& nombre, size_t indice, size_t total) {
    QString base = nombre.trimmed();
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

// What the rows of a column held, gathered as they come: whether every
// filled cell reads as a number with the regional separators (and with
// how many decimals, grouped or not), and whether every one has a number
// (or every one a date) of the database behind it.
struct EstadoColumna {
    bool algunaLeida = false, todasLeidas = true;
    FormatoNumero formato;
    bool algunaTipada = false, numeros = true, fechas = true;
};

// How a cell's value of the database is kept for the sheet.
enum ValorGuardado : quint8 { kSinValor = 0, kNumero = 1, kFecha = 2 };

// A row read back from the scratch file: texts, with the value behind each
// (table rows) or whether it is bold (lines of pages).
struct FilaGuardada {
    std::vector<QString> textos;
    std::vector<quint8> marcas;   // ValorGuardado, or 1 for a bold text
    std::vector<double> valores;
};

void guardaTexto(QByteArray& b, const QString& t) {
    u32(b, quint32(t.size()));
    b.append(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
}

void leeFila(detalle::Borrador& borrador, FilaGuardada& f, bool conValores) {
    quint32 n = 0;
    borrador.lee(reinterpret_cast<char*>(&n), 4);
    n = qFromLittleEndian(n);
    f.textos.resize(n);
    f.marcas.resize(n);
    f.valores.resize(n);
    for (quint32 j = 0; j < n; ++j) {
        quint32 largo = 0;
        borrador.lee(reinterpret_cast<char*>(&largo), 4);
        largo = qFromLittleEndian(largo);
        QString& t = f.textos[j];
        t.resize(qsizetype(largo));
        borrador.lee(reinterpret_cast<char*>(t.data()), qint64(largo) * 2);
        char m = 0;
        borrador.lee(&m, 1);
        f.marcas[j] = quint8(m);
        if (conValores && (m == kNumero || m == kFecha)) {
            quint64 bits = 0;
            borrador.lee(reinterpret_cast<char*>(&bits), 8);
            bits = qFromLittleEndian(bits);
            std::memcpy(&f.valores[j], &bits, 8);
        }
    }
}

// One sheet of the workbook as its cells are written: where its cell
// records are in the scratch file, its rows, columns and their widths.
struct Hoja {
    QString nombre;
    qint64 inicio = 0, largo = 0;
    quint32 filas = 0;
    std::vector<qsizetype> ancho;   // the longest text of each column (a number counts 12)

    quint16 columnas() const { return static_cast<quint16>(ancho.size()); }
};

class SalidaXls : public SalidaPorPaginas {
public:
    explicit SalidaXls(const QString& ruta) : ruta_(ruta) {}

    void pagina(const DocumentoReporte& doc, const Pagina& pagina, int indice) override {
        abre();
        // Every row of the table but the last is whole once a page is handed over.
        tomaFilas(doc, doc.primeraFila + qint64(doc.filas.size()) - 1);
        if (doc.columnas.isEmpty()) guardaLineas(pagina, indice);
    }

    void termina(const DocumentoReporte& doc) override {
        abre();
        tomaFilas(doc, doc.primeraFila + qint64(doc.filas.size()));
        nombreDoc_ = doc.nombre;
        cadenas_ = std::make_unique<TablaCadenas>();
        celdas_ = std::make_unique<detalle::Borrador>(QStringLiteral("reporte_xls_celdas"));
        if (!doc.columnas.isEmpty() || tomadas_ > 0) {
            lineas_.reset();
            hojasDeTabla(doc);
        } else {
            hojasDeLineas();
        }
        escribeLibro();
    }

private:
    void abre() {
        if (archivo_) return;
        archivo_ = std::make_unique<detalle::ArchivoSalida>(ruta_);
        filas_ = std::make_unique<detalle::Borrador>(QStringLiteral("reporte_xls"));
        decimal_ = regional().separadorDecimal();
        miles_ = regional().separadorMiles();
    }

    // The rows of the table from the next one not yet taken up to `hasta`
    // (not included), to the scratch file, noting what their columns hold.
    void tomaFilas(const DocumentoReporte& doc, qint64 hasta) {
        QByteArray b;
        for (; siguiente_ < hasta; ++siguiente_) {
            const QStringList* fila = doc.fila(int(siguiente_));
            if (!fila) continue;
            const size_t local = size_t(siguiente_ - doc.primeraFila);
            const std::vector<QVariant>* valores = local < doc.valores.size() ? &doc.valores[local] : nullptr;
            if (estado_.size() < size_t(fila->size())) estado_.resize(size_t(fila->size()));
            columnas_ = std::max(columnas_, fila->size());
            u32(b, quint32(fila->size()));
            for (qsizetype j = 0; j < fila->size(); ++j) {
                const QString& texto = fila->at(j);
                EstadoColumna& e = estado_[size_t(j)];
                const QVariant* v = valores && size_t(j) < valores->size() ? &(*valores)[size_t(j)] : nullptr;
                const bool esN = v && esNumero(*v), esF = v && esFecha(*v);
                guardaTexto(b, texto);
                u8(b, esF ? kFecha : esN ? kNumero : kSinValor);
                if (esF) f64(b, serieExcel(*v));
                else if (esN) f64(b, v->toDouble());
                if (texto.trimmed().isEmpty()) continue;
                if (e.todasLeidas) {
                    if (const auto n = leeNumero(texto, decimal_, miles_)) {
                        e.algunaLeida = true;
                        e.formato.decimales = std::max(e.formato.decimales, n->formato.decimales);
                        e.formato.miles = e.formato.miles || n->formato.miles;
                    } else {
                        e.todasLeidas = false;
                    }
                }
                if (!(esN || esF)) {
                    e.numeros = e.fechas = false;
                } else if (e.numeros || e.fechas) {
                    e.algunaTipada = true;
                    (esF ? e.numeros : e.fechas) = false;
                }
            }
            ++tomadas_;
            if (b.size() >= (1 << 20)) {
                filas_->escribe(b);
                b.clear();
            }
        }
        filas_->escribe(b);
    }

    // The texts of a page's lines, for a report without a detail table: a
    // blank row between pages.
    void guardaLineas(const Pagina& pagina, int indice) {
        if (!lineas_) lineas_ = std::make_unique<detalle::Borrador>(QStringLiteral("reporte_xls_lineas"));
        QByteArray b;
        if (indice > 0) {
            u32(b, 0);
            ++cantidadLineas_;
        }
        for (const detalle::LineaPagina& l : detalle::lineasDePagina(pagina)) {
            QByteArray celdas;
            quint32 n = 0;
            for (const ElementoPagina* e : l.elementos) {
                if (e->tipo != ElementoPagina::Tipo::Texto) continue;
                if (n == kColumnasPorHoja) break;
                guardaTexto(celdas, e->texto);
                u8(celdas, e->fuente.negrita ? 1 : 0);
                ++n;
            }
            if (n == 0) continue;
            u32(b, n);
            b += celdas;
            ++cantidadLineas_;
        }
        lineas_->escribe(b);
    }

    // The cell format of a number format code ("#,##0.00", "dd/mm/yyyy"...).
    quint16 xfNumero(const QString& codigo) {
        for (size_t i = 0; i < formatos_.size(); ++i)
            if (formatos_[i] == codigo) return static_cast<quint16>(kPrimerXfNumero + i);
        formatos_.push_back(codigo);
        return static_cast<quint16>(kPrimerXfNumero + formatos_.size() - 1);
    }

    Celda texto(const QString& s, int fila, int columna, quint16 xf = kXfNormal) {
        Celda c;
        if (s.isEmpty()) return c;
        c.tipo = Celda::Tipo::Texto;
        c.cadena = cadenas_->indice(s, fila, columna);
        c.xf = xf;
        return c;
    }

    // Sheets of `filas` rows, each headed by `titulos`; a new sheet starts
    // when one is full.
    void empiezaHoja() {
        Hoja& h = hojas_.emplace_back();
        h.inicio = celdas_->tamano();
        if (titulos_.empty()) return;
        if (hojas_.size() > 1)
            for (const Celda& c : titulos_)
                if (c.tipo == Celda::Tipo::Texto) ++cadenas_->total;
        escribeFila(titulos_, titulosTextos_);
    }

    void agregaFila(const std::vector<Celda>& celdas, const std::vector<QString>& textos) {
        const quint32 porHoja = titulos_.empty() ? kFilasPorHoja : kFilasPorHoja - 1;
        if (hojas_.empty() || enHoja_ == porHoja) {
            empiezaHoja();
            enHoja_ = 0;
        }
        escribeFila(celdas, textos);
        ++enHoja_;
    }

    void escribeFila(const std::vector<Celda>& celdas, const std::vector<QString>& textos) {
        Hoja& h = hojas_.back();
        if (h.ancho.size() < celdas.size()) h.ancho.resize(celdas.size(), 6);
        QByteArray b;
        for (size_t j = 0; j < celdas.size(); ++j) {
            const Celda& c = celdas[j];
            const qsizetype largo = c.tipo == Celda::Tipo::Texto ? textos[j].size() : c.tipo == Celda::Tipo::Numero ? 12 : 0;
            h.ancho[j] = std::max(h.ancho[j], largo);
            if (c.tipo == Celda::Tipo::Vacia) continue;
            u16(b, c.tipo == Celda::Tipo::Texto ? 0x00FD : 0x0203);
            u16(b, c.tipo == Celda::Tipo::Texto ? 10 : 14);
            u16(b, static_cast<quint16>(h.filas));
            u16(b, static_cast<quint16>(j));
            u16(b, c.xf);
            if (c.tipo == Celda::Tipo::Texto) u32(b, c.cadena);
            else f64(b, c.numero);
        }
        celdas_->escribe(b);
        h.largo = celdas_->tamano() - h.inicio;
        ++h.filas;
    }

    // The detail table, numeric columns as numbers.
    void hojasDeTabla(const DocumentoReporte& doc) {
        const qsizetype columnas = std::max(doc.columnas.size(), columnas_);
        if (columnas > kColumnasPorHoja)
            throw ErrorSistema(NumeroError::Desbordamiento,
                               QStringLiteral("El reporte tiene %1 columnas; una hoja de Excel admite hasta %2")
                                   .arg(columnas).arg(kColumnasPorHoja),
                               detalle::kOrigenSalidas);
        std::vector<std::optional<FormatoNumero>> numerica(static_cast<size_t>(columnas));
        std::vector<std::optional<FormatoTipado>> tipadas(static_cast<size_t>(columnas));
        for (size_t j = 0; j < estado_.size(); ++j) {
            const EstadoColumna& e = estado_[j];
            const bool deTextos = j < doc.columnasTexto.size() && doc.columnasTexto[j];   // texts of the database
            if (!deTextos && e.algunaLeida && e.todasLeidas) numerica[j] = e.formato;
            if (e.algunaTipada && (e.numeros || e.fechas)) {
                const QString patron = qsizetype(j) < doc.formatosColumnas.size() ? doc.formatosColumnas[qsizetype(j)] : QString();
                tipadas[j] = e.numeros ? formatoDeNumero(patron) : formatoDeFecha(patron);
            }
        }

        for (qsizetype j = 0; j < doc.columnas.size(); ++j) {
            titulos_.push_back(texto(doc.columnas[j], 0, static_cast<int>(j), kXfNegrita));
            titulosTextos_.push_back(doc.columnas[j]);
        }

        filas_->leeDesde(0);
        FilaGuardada fila;
        std::vector<Celda> celdas;
        // A column's number format, found once: at its first number, so the
        // formats keep the order in which the cells meet them.
        std::vector<std::optional<quint16>> xfColumna(static_cast<size_t>(columnas));
        const auto xfDe = [&](size_t j, const QString& codigo) {
            if (!xfColumna[j]) xfColumna[j] = xfNumero(codigo);
            return *xfColumna[j];
        };
        for (qint64 i = 0; i < tomadas_; ++i) {
            leeFila(*filas_, fila, true);
            celdas.clear();
            for (size_t j = 0; j < fila.textos.size(); ++j) {
                const QString& t = fila.textos[j];
                const auto& fmt = numerica[j];
                const auto& tipada = tipadas[j];
                const bool enBlanco = (tipada || fmt) && t.trimmed().isEmpty();
                if (tipada && !enBlanco) {
                    Celda c;
                    c.tipo = Celda::Tipo::Numero;
                    c.numero = tipada->fecha ? fila.valores[j] : fila.valores[j] / (tipada->porcentaje ? 100.0 : 1.0);
                    c.xf = xfDe(j, tipada->codigo);
                    celdas.push_back(c);
                } else if (fmt && !enBlanco) {
                    Celda c;
                    c.tipo = Celda::Tipo::Numero;
                    c.numero = leeNumero(t, decimal_, miles_)->valor;
                    c.xf = xfDe(j, codigoFormatoNumero(*fmt));
                    celdas.push_back(c);
                } else {
                    celdas.push_back(texto(t, static_cast<int>(i), static_cast<int>(j)));
                }
            }
            agregaFila(celdas, fila.textos);
        }
        if (hojas_.empty()) empiezaHoja();
        filas_.reset();
    }

    // The lines of the pages, for reports without a detail table.
    void hojasDeLineas() {
        filas_.reset();
        if (lineas_) lineas_->leeDesde(0);
        FilaGuardada fila;
        std::vector<Celda> celdas;
        for (qint64 i = 0; i < cantidadLineas_; ++i) {
            leeFila(*lineas_, fila, false);
            celdas.clear();
            for (size_t j = 0; j < fila.textos.size(); ++j)
                celdas.push_back(texto(fila.textos[j], static_cast<int>(i), static_cast<int>(j),
                                       fila.marcas[j] ? kXfNegrita : kXfNormal));
            agregaFila(celdas, fila.textos);
        }
        if (hojas_.empty()) empiezaHoja();
        lineas_.reset();
    }

    // The workbook stream: the globals, the shared strings, then each
    // sheet, inside its compound document.
    void escribeLibro() {
        for (size_t h = 0; h < hojas_.size(); ++h) hojas_[h].nombre = nombreHoja(nombreDoc_, h, hojas_.size());
        std::vector<qsizetype> posicionesHoja;
        Flujo antes;
        globales(antes, posicionesHoja);
        const qint64 inicioCadenas = antes.posicion();
        const qint64 largoCadenas = cadenas_->tamano();
        const QByteArray extsst = cadenas_->extsst(inicioCadenas);
        Flujo finGlobales;
        finGlobales.registro(0x000A, {});
        qint64 posicion = inicioCadenas + largoCadenas + extsst.size() + finGlobales.posicion();
        std::vector<QByteArray> cabezas, pies;
        for (size_t h = 0; h < hojas_.size(); ++h) {
            qToLittleEndian(static_cast<quint32>(posicion), antes.datos.data() + posicionesHoja[h]);
            cabezas.push_back(cabezaHoja(hojas_[h]));
            pies.push_back(pieHoja(h == 0));
            posicion += cabezas.back().size() + hojas_[h].largo + pies.back().size();
        }
        const detalle::ArchivoCompuesto compuesto = detalle::archivoCompuesto(QStringLiteral("Workbook"), posicion);
        detalle::ArchivoSalida& a = *archivo_;
        a.escribe(compuesto.cabecera);
        a.escribe(antes.datos);
        cadenas_->copiaEn(a);
        a.escribe(extsst);
        a.escribe(finGlobales.datos);
        for (size_t h = 0; h < hojas_.size(); ++h) {
            a.escribe(cabezas[h]);
            celdas_->copiaEn(a, hojas_[h].inicio, hojas_[h].largo);
            a.escribe(pies[h]);
        }
        for (qint64 resta = compuesto.relleno; resta > 0; resta -= 4096)
            a.escribe(QByteArray(int(std::min<qint64>(resta, 4096)), '\0'));
        a.escribe(compuesto.cola);
        celdas_.reset();
        a.confirma();
    }

    void globales(Flujo& f, std::vector<qsizetype>& posicionesHoja) const {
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
        for (const QString& fn : formatos_) {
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
        for (const Hoja& h : hojas_) {
            QByteArray b;
            posicionesHoja.push_back(f.posicion() + 4);
            u32(b, 0);        // filled in once the sheets are measured
            u8(b, 0);
            u8(b, 0);
            cadenaCorta(b, h.nombre);
            f.registro(0x0085, b);
        }
    }

    static QByteArray cabezaHoja(const Hoja& h) {
        Flujo f;
        bof(f, 0x0010);
        // Column widths from the longest text of each column.
        for (quint16 j = 0; j < h.columnas(); ++j) {
            QByteArray b;
            u16(b, j);
            u16(b, j);
            u16(b, static_cast<quint16>((std::min<qsizetype>(h.ancho[j], 60) + 2) * 256));
            u16(b, kXfNormal);
            u16(b, 0);
            u16(b, 0);
            f.registro(0x007D, b);
        }
        QByteArray b;
        u32(b, 0);
        u32(b, h.filas);
        u16(b, 0);
        u16(b, h.columnas());
        u16(b, 0);
        f.registro(0x0200, b);
        return f.datos;
    }

    static QByteArray pieHoja(bool primera) {
        Flujo f;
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
        f.registro(0x000A, {});
        return f.datos;
    }

    QString ruta_;
    std::unique_ptr<detalle::ArchivoSalida> archivo_;
    std::unique_ptr<detalle::Borrador> filas_;    // the table's rows as they come
    std::unique_ptr<detalle::Borrador> celdas_;   // the sheets' cell records
    QChar decimal_, miles_;
    qint64 siguiente_ = 0;   // the table's next row to take
    qint64 tomadas_ = 0;
    qsizetype columnas_ = 0;
    std::vector<EstadoColumna> estado_;
    std::unique_ptr<detalle::Borrador> lineas_;   // the pages' lines, for a report without a table
    qint64 cantidadLineas_ = 0;
    QString nombreDoc_;
    std::unique_ptr<TablaCadenas> cadenas_;
    std::vector<QString> formatos_;   // number format codes, in the order of their cell formats
    std::vector<Celda> titulos_;
    std::vector<QString> titulosTextos_;
    std::vector<Hoja> hojas_;
    quint32 enHoja_ = 0;
};

} // namespace

size_t limiteTextosXlsEnMemoria() { return gTextosEnMemoria; }
void fijaLimiteTextosXlsEnMemoria(size_t caracteres) { gTextosEnMemoria = caracteres; }

std::unique_ptr<SalidaPorPaginas> salidaXls(const QString& ruta) { return std::make_unique<SalidaXls>(ruta); }

void escribeXls(const DocumentoReporte& doc, const QString& ruta) { escribePorPaginas(doc, *salidaXls(ruta)); }

} // namespace reportes
