// Saved-report file: a bad file is refused by ErrorSistema only; a report
// that reads is exported to every format and written and read again.
#include "fuzz/Fuzz.h"
#include "platform/Error.h"
#include "reportes/Salidas.h"

#include <QFile>
#include <QtEndian>

namespace {
quint32 crc32(const QByteArray& datos) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : datos) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void pruebaArchivo(const QByteArray& contenido) {
    const QString ruta = fuzz::rutaTemporal(QStringLiteral("entrada.rpt"));
    {
        QFile f(ruta);
        EXIGE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    reportes::DocumentoReporte doc;
    try {
        doc = reportes::leeReporte(ruta);
    } catch (const ErrorSistema&) {
        return;
    }
    // Documents too large to export quickly are only read.
    size_t elementos = 0;
    for (const auto& p : doc.paginas) elementos += p.elementos.size();
    if (doc.paginas.size() > 50 || elementos > 2000) return;
    const struct {
        int tipo;
        const char* nombre;
    } formatos[] = {{reportes::TipoArchivo::Pdf, "salida.pdf"},
                    {reportes::TipoArchivo::Html, "salida.html"},
                    {reportes::TipoArchivo::Rtf, "salida.rtf"},
                    {reportes::TipoArchivo::Xls, "salida.xls"}};
    for (const auto& f : formatos) {
        try {
            reportes::exporta(doc, f.tipo, fuzz::rutaTemporal(QString::fromLatin1(f.nombre)));
        } catch (const ErrorSistema&) {
        }
    }
    const QString otra = fuzz::rutaTemporal(QStringLiteral("otra.rpt"));
    reportes::guardaReporte(doc, otra);
    const reportes::DocumentoReporte leido = reportes::leeReporte(otra);
    EXIGE(leido.paginas.size() == doc.paginas.size() && leido.nombre == doc.nombre && leido.titulo == doc.titulo);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 200000) return 0;
    fuzz::iniciaQt(true);
    const QByteArray entrada = fuzz::bytes(datos, n);
    pruebaArchivo(entrada);
    // The same with its length and check sum made right, so that the body
    // itself is read.
    if (entrada.size() >= 24 && entrada.startsWith(QByteArray("\x89RPT\r\n\x1A\n", 8))) {
        QByteArray arreglado = entrada;
        const QByteArray cuerpo = entrada.mid(24);
        qToLittleEndian<quint64>(quint64(cuerpo.size()), arreglado.data() + 12);
        qToLittleEndian<quint32>(crc32(cuerpo), arreglado.data() + 20);
        pruebaArchivo(arreglado);
    }
    return 0;
}
