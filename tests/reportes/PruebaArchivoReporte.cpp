/*
 * Checks that saving a report document to a file and reading it back keeps every field, and that a
 * cut, altered or crafted file is refused with error kFormatoInvalido and a description saying
 * what is wrong. The crafted files come from helpers that write the header themselves, all
 * little-endian: an 8-byte signature, the version at offset 8, the option flags at 10 (1 for
 * compressed), the stored body size at 12 and the CRC-32 of the stored body at 20, with the body
 * from offset 24. Bodies are assembled from u32 counts, length-prefixed strings and f64 values.
 * errorAlLeer writes each one to a file and returns what the reader throws.
 */
#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "platform/Error.h"
#include "reportes/Salidas.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace prueba_salidas;

namespace {

// Error number that every malformed-file case expects from reportes::leeReporte.
constexpr long kFormatoInvalido = 321;

// Compares field by field so a failure names the field. The ASSERTs on page and element counts
// stop before indexing past the shorter list, and the trace names the page and element of any
// mismatch.
void esperaIguales(const DocumentoReporte& a, const DocumentoReporte& b) {
    EXPECT_EQ(a.nombre, b.nombre);
    EXPECT_EQ(a.titulo, b.titulo);
    EXPECT_EQ(a.tamanoPagina, b.tamanoPagina);
    EXPECT_EQ(a.apaisado, b.apaisado);
    EXPECT_EQ(a.columnas, b.columnas);
    EXPECT_EQ(a.filas, b.filas);
    EXPECT_EQ(a.formulas, b.formulas);
    EXPECT_EQ(a.columnasTexto, b.columnasTexto);
    ASSERT_EQ(a.paginas.size(), b.paginas.size());
    for (size_t p = 0; p < a.paginas.size(); ++p) {
        ASSERT_EQ(a.paginas[p].elementos.size(), b.paginas[p].elementos.size());
        for (size_t i = 0; i < a.paginas[p].elementos.size(); ++i) {
            const ElementoPagina& x = a.paginas[p].elementos[i];
            const ElementoPagina& y = b.paginas[p].elementos[i];
            SCOPED_TRACE(testing::Message() << "page " << p << " element " << i);
            EXPECT_EQ(x.tipo, y.tipo);
            EXPECT_EQ(x.rect, y.rect);
            EXPECT_EQ(x.texto, y.texto);
            EXPECT_EQ(x.fuente.familia, y.fuente.familia);
            EXPECT_EQ(x.fuente.tamano, y.fuente.tamano);
            EXPECT_EQ(x.fuente.negrita, y.fuente.negrita);
            EXPECT_EQ(x.fuente.cursiva, y.fuente.cursiva);
            EXPECT_EQ(x.fuente.subrayada, y.fuente.subrayada);
            EXPECT_EQ(x.alineacion, y.alineacion);
            EXPECT_EQ(x.colorTexto, y.colorTexto);
            EXPECT_EQ(x.grosor, y.grosor);
            EXPECT_EQ(x.relleno, y.relleno);
            EXPECT_EQ(x.colorRelleno, y.colorRelleno);
            EXPECT_EQ(x.imagen, y.imagen);
            EXPECT_EQ(x.banda, y.banda);
            EXPECT_EQ(x.fila, y.fila);
            EXPECT_EQ(x.columna, y.columna);
        }
    }
}

// A document using every field with values away from the defaults.
DocumentoReporte documentoCompleto() {
    // Values are chosen away from the defaults and hard to encode: a negative, fractional
    // rectangle of zero height, a family with "ñ", a negative column, a large row and an empty
    // last page. Needs documentoChoferes to have at least two pages, since paginas[1] is used.
    DocumentoReporte doc = documentoChoferes();
    doc.tamanoPagina = QSizeF(612, 1008);
    doc.apaisado = true;
    doc.columnasTexto = {true, false, true};
    ElementoPagina caja;
    caja.tipo = ElementoPagina::Tipo::Caja;
    caja.rect = QRectF(-1.5, 2.25, 100.125, 0);
    caja.fuente = {QStringLiteral("Courier ñ"), 7.5, true, true, true};
    caja.alineacion = Qt::AlignRight | Qt::AlignBottom;
    caja.colorTexto = 0x123456;
    caja.grosor = 2.75;
    caja.relleno = true;
    caja.colorRelleno = 0xABCDEF;
    caja.fila = 123456;
    caja.columna = -1;
    doc.paginas[1].elementos.push_back(caja);
    doc.paginas.emplace_back();   // an empty page
    return doc;
}

// CRC-32 as zlib computes it, written here so the header is checked independently.
quint32 crc32(const QByteArray& datos) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : datos) {
        c ^= static_cast<quint8>(ch);
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the reflected
        // polynomial 0xEDB88320 is XORed in without a branch. Starting from all ones and inverting
        // at the end gives the standard CRC-32.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A file with a valid header around `cuerpo` (compressed when asked).
QByteArray conCabecera(const QByteArray& cuerpo, bool comprimir = true, quint16 version = 1) {
    // Size and checksum are taken over the stored bytes, that is after qCompress, which puts its
    // own 4-byte big-endian length in front.
    const QByteArray guardado = comprimir ? qCompress(cuerpo) : cuerpo;
    QByteArray c("\x89RPT\r\n\x1A\n", 8);
    // Grows the signature to the 24-byte header; each of the 16 new bytes is then written by the
    // four fields below.
    c.resize(24);
    qToLittleEndian<quint16>(version, c.data() + 8);
    qToLittleEndian<quint16>(comprimir ? 1 : 0, c.data() + 10);
    qToLittleEndian<quint64>(static_cast<quint64>(guardado.size()), c.data() + 12);
    qToLittleEndian<quint32>(crc32(guardado), c.data() + 20);
    return c + guardado;
}

QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray f64(double v) {
    QByteArray b(8, '\0');
    quint64 bits;
    // Copies the double's bit pattern into an integer so it can be put in little-endian order.
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, b.data());
    return b;
}
// A string is its u32 byte length followed by the bytes, with no terminator.
QByteArray cadena(const QByteArray& s) { return u32(static_cast<quint32>(s.size())) + s; }
// Start of a body: names, paper, landscape flag.
QByteArray principio() { return cadena("R") + cadena("T") + f64(595) + f64(842) + QByteArray(1, '\0'); }

class PruebaArchivoReporte : public PruebaConEntorno {
protected:
    // The error reading `contenido` as a saved report (fails the test when there is none).
    ErrorSistema errorAlLeer(const QByteArray& contenido) {
        // Every call overwrites the same file, so the cases do not depend on one another.
        const QString ruta = entorno.archivo(QStringLiteral("leido.rpt"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
        f.close();
        try {
            reportes::leeReporte(ruta);
        } catch (const ErrorSistema& e) {
            return e;
        }
        // Reached only when the reader accepted the bytes. The failure is recorded without
        // stopping, and the zero-numbered error makes the caller's number check fail too.
        ADD_FAILURE() << "read without error";
        return ErrorSistema(0, {});
    }
};

} // namespace

TEST_F(PruebaArchivoReporte, GuardaYLeeElDocumentoEntero) {
    const DocumentoReporte doc = documentoCompleto();
    const QString ruta = entorno.archivo(QStringLiteral("completo.rpt"));
    reportes::guardaReporte(doc, ruta);
    esperaIguales(doc, reportes::leeReporte(ruta));

    const QString vacio = entorno.archivo(QStringLiteral("vacio.rpt"));
    // A default-constructed document, with zero counts throughout, must round-trip as well.
    reportes::guardaReporte(DocumentoReporte{}, vacio);
    esperaIguales(DocumentoReporte{}, reportes::leeReporte(vacio));
}

TEST_F(PruebaArchivoReporte, CortadoEnCualquierPuntoEsErrorClaro) {
    const QString ruta = entorno.archivo(QStringLiteral("entero.rpt"));
    reportes::guardaReporte(documentoChoferes(), ruta);
    const QByteArray entero = leeArchivo(ruta);
    ASSERT_GT(entero.size(), 100);
    // Tries every prefix, from 0 bytes to one short of the whole file. Zero bytes may be reported
    // as empty rather than incomplete. The ASSERT stops at the first failing length and prints it.
    for (qsizetype largo = 0; largo < entero.size(); ++largo) {
        const ErrorSistema e = errorAlLeer(entero.left(largo));
        ASSERT_EQ(e.Number, kFormatoInvalido) << largo;
        const bool claro = e.Description.contains(QStringLiteral("incompleto")) ||
                           (largo == 0 && e.Description.contains(QStringLiteral("vacío")));
        ASSERT_TRUE(claro) << largo << ": " << e.Description.toStdString();
    }
}

TEST_F(PruebaArchivoReporte, CualquierByteCambiadoEsErrorClaro) {
    const QString ruta = entorno.archivo(QStringLiteral("entero.rpt"));
    reportes::guardaReporte(documentoChoferes(), ruta);
    const QByteArray entero = leeArchivo(ruta);
    for (qsizetype i = 0; i < entero.size(); ++i) {
        QByteArray danado = entero;
        // XOR with 0x41 changes two bits, so each pass differs from the file in exactly one byte.
        // The description must name the file's folder, which is the path without its last part.
        danado[i] = static_cast<char>(danado[i] ^ 0x41);
        const ErrorSistema e = errorAlLeer(danado);
        ASSERT_EQ(e.Number, kFormatoInvalido) << i;
        ASSERT_TRUE(e.Description.contains(ruta.section(QLatin1Char('/'), 0, -2))) << e.Description.toStdString();
    }
}

TEST_F(PruebaArchivoReporte, CuerpoMalArmadoConSumaCorrectaEsErrorClaro) {
    struct Caso {
        const char* que;
        QByteArray contenido;
        QString mensaje;
    };
    // Page count 1, element count 1, then a kind byte of 9. The case below pads this with 200 zero
    // bytes so the data does not run out before the kind is read.
    const QByteArray elementoMalo = u32(1) + u32(1) + QByteArray(1, '\x09');   // one page, one element of kind 9 ...
    // After principio() come three zero u32 counts and then the page count. Version 2 adds a
    // text-column count and one mark byte per column. These cases keep a valid checksum, so the
    // checks on the body itself must catch them.
    const std::vector<Caso> casos = {
        {"not a report", QByteArray("%PDF-1.4\n%...."), QStringLiteral("no es un reporte guardado")},
        {"newer version", conCabecera(principio(), true, 3), QStringLiteral("versión 3")},
        {"unknown flag", [] {
             QByteArray c = conCabecera(principio());
             // Byte 11 is the high byte of the flags, which makes them 0x0101. The checksum covers
             // only the body, so it stays valid.
             c[11] = 1;
             return c;
         }(), QStringLiteral("opciones")},
        {"extra bytes after the body", conCabecera(principio()) + "x", QStringLiteral("sobran")},
        {"uncompressed garbage", conCabecera("garbage", false), QStringLiteral("dañado")},
        {"compressed flag over plain data", [] {
             QByteArray c = conCabecera(principio(), false);
             // The flag is set after the body was stored plain, and the CRC is recomputed over the
             // bytes from offset 24, so only decompression can fail.
             c[10] = 1;
             qToLittleEndian<quint32>(crc32(c.mid(24)), c.data() + 20);
             return c;
         }(), QStringLiteral("descomprimir")},
        {"huge column count", conCabecera(principio() + u32(0x7FFFFFFF)), QStringLiteral("columnas")},
        {"huge string", conCabecera(u32(0xFFFFFFF0)), QStringLiteral("faltan datos")},
        {"huge page count", conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(400000000)),
         QStringLiteral("páginas")},
        {"unknown element kind", conCabecera(principio() + u32(0) + u32(0) + u32(0) + elementoMalo + QByteArray(200, '\0')),
         QStringLiteral("tipo de elemento")},
        {"paper size not a number", conCabecera(cadena("R") + cadena("T") + f64(std::nan("")) + f64(842) + QByteArray(1, '\0')),
         QStringLiteral("valor no válido")},
        {"trailing data in the body", conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(0) + "zz"),
         QStringLiteral("sobran datos")},
        {"huge text column count", conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(0) + u32(9), true, 2),
         QStringLiteral("columnas de texto")},
        {"text column mark not 0 or 1", conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(0) + u32(1) + "\x02", true, 2),
         QStringLiteral("marca de columna")},
    };
    // EXPECT keeps going, so every case is reported and not just the first failure.
    for (const Caso& c : casos) {
        const ErrorSistema e = errorAlLeer(c.contenido);
        EXPECT_EQ(e.Number, kFormatoInvalido) << c.que;
        EXPECT_TRUE(e.Description.contains(c.mensaje)) << c.que << ": " << e.Description.toStdString();
    }
    // The well-formed minimum reads, in version 1 (without the text
    // columns) and in version 2.
    for (const QByteArray& minimo : {conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(0)),
                                     conCabecera(principio() + u32(0) + u32(0) + u32(0) + u32(0) + u32(1) + "\x01", true, 2)})
        EXPECT_NO_THROW({
            const QString ruta = entorno.archivo(QStringLiteral("minimo.rpt"));
            QFile f(ruta);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(minimo);
            f.close();
            reportes::leeReporte(ruta);
        });
}

// A compressed body that names a size far beyond what its bytes can hold
// (here 3.8 GB from 5 bytes, with a valid check sum) is refused before
// anything is allocated.
TEST_F(PruebaArchivoReporte, UnCuerpoQueDeclaraUnTamanioDesmedidoSeRechaza) {
    const ErrorSistema e =
        errorAlLeer(QByteArray::fromHex("895250540d0a1a0a01000100050000000000000036632e76e24d285228"));
    EXPECT_EQ(e.Number, kFormatoInvalido);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("declara un contenido"))) << e.Description.toStdString();
}

// A missing file gives a different error, ArchivoNoEncontrado, and its description names the file.
TEST_F(PruebaArchivoReporte, ArchivoInexistenteEsError53) {
    try {
        reportes::leeReporte(entorno.archivo(QStringLiteral("no-esta.rpt")));
        FAIL() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ArchivoNoEncontrado);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("no-esta.rpt")));
    }
}
