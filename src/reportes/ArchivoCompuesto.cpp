/*
 * Builds the fixed parts of a compound document around one stream, so a caller can write the
 * header, then the stream, then zero padding, then the tail, without holding the stream in memory.
 * The stream takes sectors from 0 in one contiguous chain. One directory sector follows it, then
 * the FAT sectors, then any DIFAT sectors. The FAT and DIFAT sizes depend on the total sector
 * count, which includes them, so they are found by repeating the count until it stops changing.
 */
#include "reportes/ArchivoCompuesto.h"

#include "platform/Error.h"
#include "reportes/SalidaArchivo.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace reportes::detalle {

namespace {

constexpr quint32 kLibre = 0xFFFFFFFF;      // unused FAT entry / no directory entry
constexpr quint32 kFinCadena = 0xFFFFFFFE;  // end of a sector chain
constexpr quint32 kSectorFat = 0xFFFFFFFD;
constexpr quint32 kSectorDifat = 0xFFFFFFFC;
constexpr int kSector = 512;
constexpr int kEntradasPorSector = kSector / 4;
constexpr int kDifatEnCabecera = 109;
constexpr int kMinimoFlujo = 4096;          // shorter streams would go to the mini stream

void pon16(char* p, quint16 v) { qToLittleEndian(v, p); }
void pon32(char* p, quint32 v) { qToLittleEndian(v, p); }

// One 128-byte directory entry.
QByteArray entradaDirectorio(const QString& nombre, quint8 tipo, quint32 hijo, quint32 inicio, quint32 largo) {
    QByteArray e(128, '\0');
    char* p = e.data();
    // Names are cut to 31 UTF-16 units so the zero terminator fits in the 64-byte field; the
    // length at 64 counts bytes with the terminator, so "Workbook" (8 letters) stores 18.
    const int letras = std::min<int>(static_cast<int>(nombre.size()), 31);
    for (int i = 0; i < letras; ++i) pon16(p + 2 * i, nombre[i].unicode());
    pon16(p + 64, nombre.isEmpty() ? 0 : static_cast<quint16>((letras + 1) * 2));
    p[66] = static_cast<char>(tipo);
    p[67] = 1;   // black
    // Offsets 68 and 72 are the sibling links, left empty because each directory level holds one
    // entry; 76 is the child.
    pon32(p + 68, kLibre);
    pon32(p + 72, kLibre);
    pon32(p + 76, hijo);
    pon32(p + 116, inicio);
    pon32(p + 120, largo);
    return e;
}

} // namespace

ArchivoCompuesto archivoCompuesto(const QString& nombre, qint64 largo) {
    // A stream shorter than 4096 is declared as 4096 and padded with zeros, so no mini FAT is
    // needed. For largo 1000: largoFlujo 4096, 8 stream sectors, relleno 8*512-1000 = 3096.
    const qint64 largoFlujo = std::max<qint64>(largo, kMinimoFlujo);
    if (largoFlujo > 0x7FFFFE00)
        throw ErrorSistema(NumeroError::Desbordamiento,
                           QStringLiteral("El libro de Excel supera el tamaño que el formato admite"), kOrigenSalidas);

    const quint32 sectoresFlujo = static_cast<quint32>((largoFlujo + kSector - 1) / kSector);
    const quint32 sectoresDirectorio = 1;
    // The FAT covers every sector, itself and the DIFAT included.
    quint32 fat = 1, difat = 0;
    // For 8 stream sectors, the total is 8+1+1+0 = 10, which needs 1 FAT sector, so the loop stops
    // at once. For 127 stream sectors, 129 sectors need 2 FAT sectors, and 130 still need 2.
    for (;;) {
        const quint32 total = sectoresFlujo + sectoresDirectorio + fat + difat;
        const quint32 fatNecesaria = (total + kEntradasPorSector - 1) / kEntradasPorSector;
        // The header holds 109 FAT sector numbers; each DIFAT sector holds 127 more (its last slot
        // links to the next), and (x+126)/127 rounds up.
        const quint32 difatNecesaria =
            fatNecesaria > kDifatEnCabecera ? (fatNecesaria - kDifatEnCabecera + 126) / 127 : 0;
        if (fatNecesaria == fat && difatNecesaria == difat) break;
        fat = fatNecesaria;
        difat = difatNecesaria;
    }
    const quint32 primerDirectorio = sectoresFlujo;
    const quint32 primerFat = primerDirectorio + sectoresDirectorio;
    const quint32 primerDifat = primerFat + fat;
    const quint32 totalSectores = primerDifat + difat;

    ArchivoCompuesto r;
    // Zero bytes after the stream up to the end of its last sector, including the padding up to
    // 4096 for short streams.
    r.relleno = qint64(kSector) * sectoresFlujo - largo;
    r.cabecera = QByteArray(kSector, '\0');
    // The directory, FAT and DIFAT sectors, addressed through `sector`, which subtracts the
    // stream's sectors from the number.
    r.cola = QByteArray(static_cast<qsizetype>(kSector) * (totalSectores - sectoresFlujo), '\0');
    char* base = r.cabecera.data();

    // Header.
    static const unsigned char kFirma[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(base, kFirma, 8);
    pon16(base + 24, 0x003E);   // minor version
    pon16(base + 26, 0x0003);   // major version 3: 512-byte sectors
    pon16(base + 28, 0xFFFE);   // little-endian
    pon16(base + 30, 9);        // sector size 2^9
    pon16(base + 32, 6);        // mini sector size 2^6
    pon32(base + 44, fat);
    pon32(base + 48, primerDirectorio);
    pon32(base + 56, static_cast<quint32>(kMinimoFlujo));
    pon32(base + 60, kFinCadena);   // no mini FAT
    pon32(base + 64, 0);
    pon32(base + 68, difat ? primerDifat : kFinCadena);
    pon32(base + 72, difat);
    for (int i = 0; i < kDifatEnCabecera; ++i)
        pon32(base + 76 + 4 * i, static_cast<quint32>(i) < fat ? primerFat + static_cast<quint32>(i) : kLibre);

    // The sectors after the stream's.
    auto sector = [&](quint32 n) { return r.cola.data() + kSector * static_cast<qsizetype>(n - sectoresFlujo); };

    // Directory: root, the stream, two unused entries.
    QByteArray dir = entradaDirectorio(QStringLiteral("Root Entry"), 5, 1, kFinCadena, 0);
    // Entry 1, the root's child, starts at sector 0 with the padded length, so a short stream is
    // read with its zeros.
    dir += entradaDirectorio(nombre, 2, kLibre, 0, static_cast<quint32>(largoFlujo));
    dir += entradaDirectorio(QString(), 0, kLibre, 0, 0);
    dir += entradaDirectorio(QString(), 0, kLibre, 0, 0);
    std::memcpy(sector(primerDirectorio), dir.constData(), kSector);

    // FAT.
    std::vector<quint32> tabla(static_cast<size_t>(fat) * kEntradasPorSector, kLibre);
    // The stream's sectors chain one to the next, and the last ends the chain.
    for (quint32 s = 0; s < sectoresFlujo; ++s) tabla[s] = s + 1 < sectoresFlujo ? s + 1 : kFinCadena;
    tabla[primerDirectorio] = kFinCadena;
    for (quint32 s = 0; s < fat; ++s) tabla[primerFat + s] = kSectorFat;
    for (quint32 s = 0; s < difat; ++s) tabla[primerDifat + s] = kSectorDifat;
    // All FAT sectors are written whole; entries past the last used sector stay free.
    for (size_t i = 0; i < tabla.size(); ++i) pon32(sector(primerFat) + 4 * i, tabla[i]);

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (quint32 d = 0; d < difat; ++d) {
        char* p = sector(primerDifat + d);
        for (int i = 0; i < 127; ++i) {
            const quint32 n = kDifatEnCabecera + d * 127 + static_cast<quint32>(i);
            pon32(p + 4 * i, n < fat ? primerFat + n : kLibre);
        }
        // The last slot chains to the next DIFAT sector, or ends the chain in the last one.
        pon32(p + 4 * 127, d + 1 < difat ? primerDifat + d + 1 : kFinCadena);
    }
    return r;
}

} // namespace reportes::detalle
