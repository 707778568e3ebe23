// The engine's saved-report file: a rendered report kept whole so it can be
// turned into any other format later without the database. The layout is
// documented in docs/REPORTS.md ("Saved-report file"); in short:
//
//   header (24 bytes, little-endian)
//     0  8  magic 89 52 50 54 0D 0A 1A 0A
//     8  2  version (2; files of version 1 are read too)
//    10  2  flags: bit 0 = body compressed (zlib, as qCompress writes it)
//    12  8  length of the stored body in bytes
//    20  4  CRC-32 (IEEE) of the stored body
//   body: the document, every field in a fixed order
//
// A connect string or any other session value never goes in it.

#include "platform/Error.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/Salidas.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>

namespace reportes {

namespace {

constexpr long kFormatoInvalido = 321;   // the file is not in the expected format
constexpr char kFirma[8] = {'\x89', 'R', 'P', 'T', '\r', '\n', '\x1A', '\n'};
// Version 2 added, after the pages, the columns that hold texts of the
// database; a version 1 file has none.
constexpr quint16 kVersion = 2;
constexpr quint16 kComprimido = 0x0001;
constexpr int kCabecera = 24;

// Smallest stored sizes, used to refuse counts the rest of the file cannot hold.
constexpr qsizetype kMinimoCadena = 4;
// Smallest stored element: the fixed fields of escribeElemento plus four empty 4-byte length
// prefixes, 87 bytes in all. Lector::cuenta uses it to bound element counts.
constexpr qsizetype kMinimoElemento = 1 + 4 * 8 + kMinimoCadena + kMinimoCadena + 8 + 1 + 4 + 4 + 8 + 1 + 4 +
                                      4 + kMinimoCadena + 4 + 4;

// Table-driven reflected CRC-32: the table is built once on first use; the register starts at all
// ones and is inverted at the end.
quint32 crc32(const char* datos, qsizetype largo) {
    static const auto tabla = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < largo; ++i) c = tabla[(c ^ static_cast<quint8>(datos[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- writing ----------------------------------------------------------------

class Escritor {
public:
    // Fields are appended to `datos` in call order; leeElemento and documentoDe must read them
    // back in the same order.
    void u8(quint8 v) { detalle::agregaU8(datos, v); }
    void u32(quint32 v) { detalle::agregaU32(datos, v); }
    void i32(qint32 v) { u32(static_cast<quint32>(v)); }
    void f64(double v) { detalle::agregaF64(datos, v); }
    // A 4-byte length, then the content, so an empty text or image stores just the 4 bytes counted
    // by kMinimoCadena.
    void bytes(const QByteArray& b) {
        u32(static_cast<quint32>(b.size()));
        datos += b;
    }
    void cadena(const QString& s) { bytes(s.toUtf8()); }
    // Counts above 32 bits are refused with an overflow error instead of being written truncated.
    void cuenta(size_t n) {
        if (n > 0xFFFFFFFFu)
            throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("El reporte es demasiado grande para guardarlo"),
                               detalle::kOrigenSalidas);
        u32(static_cast<quint32>(n));
    }
    QByteArray datos;
};

void escribeElemento(Escritor& e, const ElementoPagina& el) {
    e.u8(static_cast<quint8>(el.tipo));
    e.f64(el.rect.x());
    e.f64(el.rect.y());
    e.f64(el.rect.width());
    e.f64(el.rect.height());
    e.cadena(el.texto);
    e.cadena(el.fuente.familia);
    e.f64(el.fuente.tamano);
    // Style bits: 1 bold, 2 italic, 4 underline; leeElemento tests the same bits.
    e.u8(static_cast<quint8>((el.fuente.negrita ? 1 : 0) | (el.fuente.cursiva ? 2 : 0) | (el.fuente.subrayada ? 4 : 0)));
    e.i32(el.alineacion);
    e.u32(el.colorTexto);
    e.f64(el.grosor);
    e.u8(el.relleno ? 1 : 0);
    e.u32(el.colorRelleno);
    e.bytes(el.imagen);
    e.cadena(el.banda);
    e.i32(el.fila);
    e.i32(el.columna);
}

// The order here is the file format: documentoDe reads the same fields in the same order, with the
// text-column marks last (version 2 only).
QByteArray cuerpoDe(const DocumentoReporte& doc) {
    Escritor e;
    e.cadena(doc.nombre);
    e.cadena(doc.titulo);
    e.f64(doc.tamanoPagina.width());
    e.f64(doc.tamanoPagina.height());
    e.u8(doc.apaisado ? 1 : 0);
    e.cuenta(static_cast<size_t>(doc.columnas.size()));
    for (const QString& c : doc.columnas) e.cadena(c);
    e.cuenta(doc.filas.size());
    for (const QStringList& f : doc.filas) {
        e.cuenta(static_cast<size_t>(f.size()));
        for (const QString& c : f) e.cadena(c);
    }
    e.cuenta(static_cast<size_t>(doc.formulas.size()));
    for (auto it = doc.formulas.cbegin(); it != doc.formulas.cend(); ++it) {
        e.cadena(it.key());
        e.cadena(it.value());
    }
    e.cuenta(doc.paginas.size());
    for (const Pagina& p : doc.paginas) {
        e.cuenta(p.elementos.size());
        for (const ElementoPagina& el : p.elementos) escribeElemento(e, el);
    }
    e.cuenta(doc.columnasTexto.size());
    for (const bool texto : doc.columnasTexto) e.u8(texto ? 1 : 0);
    return std::move(e.datos);
}

// --- reading ----------------------------------------------------------------

class Lector {
public:
    // `datos_` is a reference, so the array must outlive the reader; documentoDe keeps `cuerpo`
    // alive for the whole parse.
    Lector(const QByteArray& datos, const QString& ruta) : datos_(datos), ruta_(ruta) {}

    quint8 u8() {
        necesita(1);
        return static_cast<quint8>(datos_[pos_++]);
    }
    quint32 u32() {
        necesita(4);
        const quint32 v = qFromLittleEndian<quint32>(datos_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    qint32 i32() { return static_cast<qint32>(u32()); }
    // NaN and infinities are refused, naming the field. The position is not advanced first, so the
    // error reports the value's start.
    double f64(const char* que) {
        necesita(8);
        const quint64 bits = qFromLittleEndian<quint64>(datos_.constData() + pos_);
        double v;
        std::memcpy(&v, &bits, 8);
        if (!std::isfinite(v)) falla(QStringLiteral("valor no válido en %1").arg(QString::fromUtf8(que)));
        pos_ += 8;
        return v;
    }
    // The length is checked against what remains before `mid`, so an oversized length fails
    // instead of yielding short data.
    QByteArray bytes() {
        const quint32 n = u32();
        necesita(n);
        QByteArray b = datos_.mid(pos_, n);
        pos_ += n;
        return b;
    }
    QString cadena() { return QString::fromUtf8(bytes()); }
    // A count of items of at least `minimo` bytes each that the rest must hold.
    quint32 cuenta(qsizetype minimo, const char* que) {
        const quint32 n = u32();
        if (static_cast<qsizetype>(n) > (datos_.size() - pos_) / minimo)
            falla(QStringLiteral("cantidad de %1 imposible (%2)").arg(QString::fromUtf8(que)).arg(n));
        return n;
    }
    // The body must be consumed exactly; any bytes after the last field are an error.
    void fin() {
        if (pos_ != datos_.size()) falla(QStringLiteral("sobran datos al final"));
    }
    [[noreturn]] void falla(const QString& que) const {
        throw ErrorSistema(kFormatoInvalido,
                           QStringLiteral("El archivo de reporte \"%1\" está dañado: %2 (posición %3)")
                               .arg(ruta_, que)
                               .arg(pos_),
                           detalle::kOrigenSalidas);
    }

private:
    void necesita(qsizetype n) {
        if (datos_.size() - pos_ < n) falla(QStringLiteral("faltan datos"));
    }
    const QByteArray& datos_;
    QString ruta_;
    qsizetype pos_ = 0;
};

ElementoPagina leeElemento(Lector& l) {
    ElementoPagina el;
    const quint8 tipo = l.u8();
    // Values above Imagen are refused; every value up to it is cast as is.
    if (tipo > static_cast<quint8>(ElementoPagina::Tipo::Imagen))
        l.falla(QStringLiteral("tipo de elemento desconocido (%1)").arg(tipo));
    el.tipo = static_cast<ElementoPagina::Tipo>(tipo);
    const double x = l.f64("la posición"), y = l.f64("la posición");
    const double w = l.f64("el tamaño"), h = l.f64("el tamaño");
    el.rect = QRectF(x, y, w, h);
    el.texto = l.cadena();
    el.fuente.familia = l.cadena();
    el.fuente.tamano = l.f64("la letra");
    const quint8 estilo = l.u8();
    // Each bool takes any nonzero masked bit; higher bits of `estilo` are ignored.
    el.fuente.negrita = estilo & 1;
    el.fuente.cursiva = estilo & 2;
    el.fuente.subrayada = estilo & 4;
    el.alineacion = l.i32();
    el.colorTexto = l.u32();
    el.grosor = l.f64("el grosor");
    el.relleno = l.u8() != 0;
    el.colorRelleno = l.u32();
    el.imagen = l.bytes();
    el.banda = l.cadena();
    el.fila = l.i32();
    el.columna = l.i32();
    return el;
}

// `version` only decides whether the text-column marks follow the pages.
DocumentoReporte documentoDe(const QByteArray& cuerpo, const QString& ruta, quint16 version) {
    Lector l(cuerpo, ruta);
    DocumentoReporte doc;
    doc.nombre = l.cadena();
    doc.titulo = l.cadena();
    const double ancho = l.f64("el papel"), alto = l.f64("el papel");
    doc.tamanoPagina = QSizeF(ancho, alto);
    doc.apaisado = l.u8() != 0;
    for (quint32 n = l.cuenta(kMinimoCadena, "columnas"); n > 0; --n) doc.columnas.push_back(l.cadena());
    // Each row stores at least its own 4-byte cell count, hence a minimum of 4.
    const quint32 filas = l.cuenta(4, "filas");
    doc.filas.reserve(filas);
    for (quint32 i = 0; i < filas; ++i) {
        QStringList f;
        for (quint32 n = l.cuenta(kMinimoCadena, "celdas"); n > 0; --n) f.push_back(l.cadena());
        doc.filas.push_back(std::move(f));
    }
    // Each formula stores a name and a value, so at least two empty strings.
    for (quint32 n = l.cuenta(2 * kMinimoCadena, "fórmulas"); n > 0; --n) {
        const QString nombre = l.cadena();
        doc.formulas.insert(nombre, l.cadena());
    }
    const quint32 paginas = l.cuenta(4, "páginas");
    doc.paginas.reserve(paginas);
    for (quint32 i = 0; i < paginas; ++i) {
        Pagina p;
        const quint32 elementos = l.cuenta(kMinimoElemento, "elementos");
        p.elementos.reserve(elementos);
        for (quint32 k = 0; k < elementos; ++k) p.elementos.push_back(leeElemento(l));
        doc.paginas.push_back(std::move(p));
    }
    // A version 1 file ends after the pages and leaves `columnasTexto` empty.
    if (version >= 2)
        for (quint32 n = l.cuenta(1, "columnas de texto"); n > 0; --n) {
            const quint8 marca = l.u8();
            // Marks are written as 0 or 1; anything else means damage.
            if (marca > 1) l.falla(QStringLiteral("marca de columna no válida (%1)").arg(marca));
            doc.columnasTexto.push_back(marca == 1);
        }
    l.fin();
    return doc;
}

ErrorSistema errorFormato(const QString& texto) { return ErrorSistema(kFormatoInvalido, texto, detalle::kOrigenSalidas); }

} // namespace

// The body is always compressed (level 1) and flagged so; the CRC covers the compressed bytes as
// stored. The header is written first, then the body, then ArchivoSalida::confirma.
void guardaReporte(const DocumentoReporte& doc, const QString& ruta) {
    const QByteArray cuerpo = qCompress(cuerpoDe(doc), 1);
    QByteArray cabecera(kCabecera, '\0');
    std::memcpy(cabecera.data(), kFirma, 8);
    qToLittleEndian<quint16>(kVersion, cabecera.data() + 8);
    qToLittleEndian<quint16>(kComprimido, cabecera.data() + 10);
    qToLittleEndian<quint64>(static_cast<quint64>(cuerpo.size()), cabecera.data() + 12);
    qToLittleEndian<quint32>(crc32(cuerpo.constData(), cuerpo.size()), cabecera.data() + 20);

    detalle::ArchivoSalida archivo(ruta);
    archivo.escribe(cabecera);
    archivo.escribe(cuerpo);
    archivo.confirma();
}

DocumentoReporte leeReporte(const QString& ruta) {
    QFile f(ruta);
    // The file is checked in order: it exists, it opens, it is not empty, the signature, the
    // header length, the version, the flags, the exact length, the CRC, decompression, and then
    // the body parse.
    if (!QFileInfo(ruta).isFile())
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                           QStringLiteral("No se encontró el archivo de reporte \"%1\"").arg(ruta), detalle::kOrigenSalidas);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo abrir el archivo de reporte \"%1\": %2").arg(ruta, f.errorString()),
                           detalle::kOrigenSalidas);
    const QByteArray datos = f.readAll();
    f.close();

    if (datos.isEmpty()) throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está vacío").arg(ruta));
    // Only as many signature bytes as the file has are compared. A 5-byte file that matches fails
    // below as incomplete ("tiene 5 bytes"), not as a foreign file.
    const qsizetype firma = std::min<qsizetype>(datos.size(), 8);
    if (std::memcmp(datos.constData(), kFirma, static_cast<size_t>(firma)) != 0)
        throw errorFormato(QStringLiteral("El archivo \"%1\" no es un reporte guardado").arg(ruta));
    if (datos.size() < kCabecera)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está incompleto: tiene %2 bytes")
                               .arg(ruta)
                               .arg(datos.size()));

    const quint16 version = qFromLittleEndian<quint16>(datos.constData() + 8);
    const quint16 marcas = qFromLittleEndian<quint16>(datos.constData() + 10);
    const quint64 largo = qFromLittleEndian<quint64>(datos.constData() + 12);
    const quint32 suma = qFromLittleEndian<quint32>(datos.constData() + 20);
    // Version 1 and the current version 2 are readable; 0 and newer versions are refused.
    if (version == 0 || version > kVersion)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" es de la versión %2, que este programa no sabe leer")
                               .arg(ruta)
                               .arg(version));
    // Any flag bit other than compression is unknown and refused.
    if (marcas & ~kComprimido)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" usa opciones que este programa no conoce (%2)")
                               .arg(ruta)
                               .arg(marcas, 4, 16, QLatin1Char('0')));
    // The stored length must equal exactly the bytes after the header; too few and too many give
    // different messages.
    const quint64 hay = static_cast<quint64>(datos.size() - kCabecera);
    if (largo > hay)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está incompleto: tiene %2 bytes y debería tener %3")
                               .arg(ruta)
                               .arg(datos.size())
                               .arg(largo + kCabecera));
    if (largo < hay)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está dañado: sobran %2 bytes al final")
                               .arg(ruta)
                               .arg(hay - largo));
    const char* guardado = datos.constData() + kCabecera;
    // The CRC is checked on the stored bytes before any decompression.
    if (crc32(guardado, static_cast<qsizetype>(largo)) != suma)
        throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está dañado (la suma de control no coincide)").arg(ruta));

    QByteArray cuerpo = QByteArray(guardado, static_cast<qsizetype>(largo));
    if (marcas & kComprimido) {
        // The body names its own size in its first 4 bytes: checked against
        // a sane limit and against what zlib can give from this many bytes
        // (about 1000 to 1) before anything is allocated.
        constexpr quint64 kLimiteCuerpo = quint64(256) << 20;
        // qCompress output starts with the uncompressed size as a big-endian 32-bit value. It must
        // not exceed 256 MiB or 1100 times the stored length: 1000 stored bytes allow at most
        // 1,100,000.
        const quint64 declarado = largo >= 4 ? qFromBigEndian<quint32>(guardado) : 0;
        if (largo < 4 || declarado > kLimiteCuerpo || declarado > largo * 1100)
            throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está dañado: no se pudo descomprimir "
                                              "(declara un contenido de %2 bytes)")
                                   .arg(ruta)
                                   .arg(declarado));
        cuerpo = qUncompress(cuerpo);
        // qUncompress gives an empty array when it fails, which is reported as damage.
        if (cuerpo.isEmpty())
            throw errorFormato(QStringLiteral("El archivo de reporte \"%1\" está dañado: no se pudo descomprimir").arg(ruta));
    }
    return documentoDe(cuerpo, ruta, version);
}

} // namespace reportes
