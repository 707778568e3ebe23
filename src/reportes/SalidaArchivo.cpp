/*
 * Provides the file-writing pieces the report outputs share. ArchivoSalida writes a target through
 * a QSaveFile that replaces the target only on confirma(). Borrador holds scratch bytes in a
 * private temporary file, or in a QBuffer when no file can be made, and batches writes into 1 MiB
 * blocks. The in-memory bytes of all scratches are counted together against
 * limiteBorradoresEnMemoria(). A scratch is written first and then read back with leeDesde, lee or
 * copiaEn, while leeEn can read it mid-write. lineasDePagina groups a page's texts and pictures
 * into reading lines, and the agrega* helpers append little-endian values for binary formats.
 */
#include "reportes/SalidaArchivo.h"

#include "platform/Error.h"
#include "platform/MensajesFallas.h"
#include "platform/Rutas.h"
#include "reportes/MotorErrores.h"
#include "reportes/SalidaPaginas.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <unistd.h>

namespace reportes::detalle {

ArchivoSalida::ArchivoSalida(const QString& ruta) : ruta_(ruta), archivo_(ruta) {
    if (ruta.trimmed().isEmpty())
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("No se indicó el nombre del archivo a escribir"), kOrigenSalidas);
    // Cleared so that a value left by an earlier call is not reported as the cause of this open.
    errno = 0;
    if (!archivo_.open(QIODevice::WriteOnly)) {
        const int causa = errno;
        // Only after a failed open is the folder checked, so a missing folder gets its own
        // RutaNoEncontrada error instead of the generic one.
        if (!QFileInfo(QFileInfo(ruta).absolutePath()).isDir())
            throw ErrorSistema(NumeroError::RutaNoEncontrada,
                               QStringLiteral("No se encontró la carpeta del archivo \"%1\"").arg(ruta),
                               kOrigenSalidas);
        falla(QStringLiteral("crear"), causa);
    }
}

void ArchivoSalida::escribe(const QByteArray& datos) { escribe(datos.constData(), datos.size()); }

void ArchivoSalida::escribe(const char* datos, qint64 largo) {
    if (largo <= 0) return;
    errno = 0;
    if (archivo_.write(datos, largo) != largo) falla(QStringLiteral("escribir"), errno);
    // Counts only bytes the file accepted, since a short write has already thrown; posicion()
    // reports this count.
    escritos_ += largo;
}

void ArchivoSalida::confirma() {
    // What is still in the buffer goes first: a write of it that fails,
    // short of room, would otherwise go unnoticed by the commit, which
    // would replace the target with a cut file.
    errno = 0;
    if (!archivo_.flush()) falla(QStringLiteral("escribir"), errno);
    errno = 0;
    if (!archivo_.commit()) falla(QStringLiteral("terminar de escribir"), errno);
}

void ArchivoSalida::falla(const QString& que, int causa) const {
    throw ErrorSistema(NumeroError::PermisoDenegado,
                       QStringLiteral("No se pudo %1 el archivo \"%2\": %3").arg(que, ruta_, causaFalla(archivo_, ruta_, causa)),
                       kOrigenSalidas);
}

QString causaFalla(const QFileDevice& archivo, const QString& ruta, int causa) {
    // A write past a file-size limit or a quota stops as on a full disk,
    // and says so the same way.
    if (mensajes::DesdeErrno(causa) == mensajes::Falla::DiscoLleno)
        return mensajes::Texto(mensajes::Falla::DiscoLleno, ruta);
    // A write cut short leaves its cause only in errno: the file's own
    // text then knows none.
    if (causa != 0 && archivo.error() != QFileDevice::OpenError) return qt_error_string(causa);
    // Reached when errno is 0 or the open itself failed; the file's own text describes the failure
    // then.
    return archivo.errorString();
}

namespace {

// 1 MiB: the size of the pending-write buffer and of the read-ahead buffer, and the chunk size of
// copiaEn.
constexpr qsizetype kBloqueBorrador = 1 << 20;

// Bytes of scratch kept in memory by every output of the process.
std::atomic<qint64> gBorradoresEnMemoria{0};
std::atomic<qint64> gLimiteBorradores{0};   // 0: a quarter of the machine's memory

// Physical pages times page size over four, so 4,194,304 pages of 4096 bytes (16 GiB) give 4 GiB;
// 1 GiB when sysconf cannot tell.
qint64 cuartoDeLaMemoria() {
    const long paginas = ::sysconf(_SC_PHYS_PAGES), tamano = ::sysconf(_SC_PAGESIZE);
    if (paginas <= 0 || tamano <= 0) return qint64(1) << 30;
    return qint64(paginas) * tamano / 4;
}

} // namespace

// With no program temporary folder the scratch goes straight to memory, and causa_ stays 0; a
// failed open keeps errno and the file's text for faltaMemoria's message.
Borrador::Borrador(const QString& nombre) : carpeta_(Rutas::carpetaTemporalPrograma()) {
    if (!carpeta_.isEmpty()) {
        archivo_.setFileTemplate(carpeta_ + QLatin1Char('/') + nombre + QStringLiteral("_XXXXXX"));
        errno = 0;
        if (archivo_.open()) {
            dispositivo_ = &archivo_;
        } else {
            // A folder this user cannot write (read-only, another's): the
            // scratch stays in memory, as the report's rows do.
            causa_ = errno;
            motivo_ = archivo_.errorString();
        }
    }
    if (!dispositivo_) {
        memoria_.open(QIODevice::ReadWrite);
        dispositivo_ = &memoria_;
    }
    pendiente_.reserve(kBloqueBorrador);
}

// Gives this scratch's in-memory bytes back to the process-wide count, so other outputs can use
// them.
Borrador::~Borrador() { gBorradoresEnMemoria -= enMemoria_; }

bool Borrador::escribeEnDispositivo(const char* datos, qint64 largo) {
    if (dispositivo_ == &memoria_) {
        // Checked before counting and writing, so the process-wide total never passes the limit;
        // faltaMemoria throws instead.
        if (gBorradoresEnMemoria + largo > limiteBorradoresEnMemoria()) faltaMemoria();
        gBorradoresEnMemoria += largo;
        enMemoria_ += largo;
    }
    errno = 0;
    return dispositivo_->write(datos, largo) == largo;
}

void Borrador::escribe(const char* datos, qint64 largo) {
    if (largo <= 0) return;
    // The pending block is flushed before anything that would overflow it, so bytes reach the
    // device in the order written. With 900 KiB pending and 200 KiB arriving, the 900 KiB are
    // written and the 200 KiB start a new block; a 2 MiB write flushes pending data and then goes
    // to the device directly.
    if (pendiente_.size() + largo > kBloqueBorrador) vacia();
    if (largo >= kBloqueBorrador) {
        if (!escribeEnDispositivo(datos, largo)) falla(QStringLiteral("escribir"));
    } else {
        pendiente_.append(datos, qsizetype(largo));
    }
    escritos_ += largo;
}

void Borrador::vacia() {
    if (pendiente_.isEmpty()) return;
    if (!escribeEnDispositivo(pendiente_.constData(), pendiente_.size())) falla(QStringLiteral("escribir"));
    pendiente_.clear();
}

void Borrador::leeDesde(qint64 posicion) {
    // Pending bytes and the QTemporaryFile's own buffer must both reach the device before the
    // seek, or the read would miss the tail.
    vacia();
    errno = 0;
    if (dispositivo_ == &archivo_ && !archivo_.flush()) falla(QStringLiteral("escribir"));
    errno = 0;
    if (!dispositivo_->seek(posicion)) falla(QStringLiteral("leer"));
    leido_.clear();
    // Drops any read-ahead from an earlier position.
    enLeido_ = 0;
}

void Borrador::lee(char* destino, qint64 largo) {
    while (largo > 0) {
        if (enLeido_ == leido_.size()) {
            leido_.resize(kBloqueBorrador);
            errno = 0;
            const qint64 n = dispositivo_->read(leido_.data(), kBloqueBorrador);
            // A read of 0 or less means the scratch ended before `largo` bytes, which throws
            // rather than returning fewer.
            if (n <= 0) falla(QStringLiteral("leer"));
            leido_.resize(qsizetype(n));
            enLeido_ = 0;
        }
        const qint64 parte = std::min<qint64>(largo, leido_.size() - enLeido_);
        std::memcpy(destino, leido_.constData() + enLeido_, size_t(parte));
        enLeido_ += qsizetype(parte);
        destino += parte;
        largo -= parte;
    }
}

QByteArray Borrador::lee(qint64 largo) {
    QByteArray r(qsizetype(largo), Qt::Uninitialized);
    lee(r.data(), largo);
    return r;
}

// Moves the range in 1 MiB parts so memory stays bounded whatever the size; the read position ends
// just past the range.
void Borrador::copiaEn(ArchivoSalida& destino, qint64 posicion, qint64 largo) {
    leeDesde(posicion);
    QByteArray parte;
    while (largo > 0) {
        const qint64 n = std::min<qint64>(largo, kBloqueBorrador);
        parte.resize(qsizetype(n));
        lee(parte.data(), n);
        destino.escribe(parte);
        largo -= n;
    }
}

void Borrador::leeEn(qint64 posicion, char* destino, qint64 largo) {
    vacia();
    errno = 0;
    // Reads straight from the device, bypassing the read-ahead, then seeks back to escritos_ so
    // later writes go on appending at the end.
    if (!dispositivo_->seek(posicion) || dispositivo_->read(destino, largo) != largo || !dispositivo_->seek(escritos_))
        falla(QStringLiteral("leer"));
}

void Borrador::faltaMemoria() const {
    if (carpeta_.isEmpty())
        lanzaErrorReporte(NumeroErrorReporte::Salida,
                          QStringLiteral("No se puede crear la carpeta temporal privada del programa y el reporte no "
                                         "cabe en memoria; revise la carpeta temporal (%1).")
                              .arg(Rutas::nombreCarpetaTemporal()));
    const QString carpeta = QDir(carpeta_).absolutePath();
    QString motivo;
    // Common errno values get a short reason in the operator's words; any other uses the system
    // text, or the file's text when errno was 0.
    switch (causa_) {
    case EACCES:
    case EPERM: motivo = QStringLiteral("su usuario no puede escribir en ella"); break;
    case EROFS: motivo = QStringLiteral("es de sólo lectura"); break;
    case ENOSPC:
    case EDQUOT: motivo = QStringLiteral("no hay espacio en el disco"); break;
    default: motivo = causa_ ? qt_error_string(causa_) : motivo_;
    }
    lanzaErrorReporte(NumeroErrorReporte::Salida,
                      QStringLiteral("No se pudo crear el archivo temporal del reporte en la carpeta temporal %1 (%2) "
                                     "y el reporte no cabe en memoria; revise la carpeta temporal (%3).")
                          .arg(carpeta, motivo, Rutas::nombreCarpetaTemporal()));
}

void Borrador::falla(const QString& accion) const {
    // A write cut short leaves its cause only in errno.
    const int causa = errno;
    lanzaFallaTemporal(QStringLiteral("el archivo temporal del reporte"), accion, archivo_.fileName(), causa,
                       causa ? qt_error_string(causa) : dispositivo_ ? dispositivo_->errorString() : archivo_.errorString());
}

namespace {

// An element shares a line when its vertical centre lies within the line's span, or the line's
// centre lies within the element. For a line spanning 100 to 112, an element spanning 104 to 118
// has its centre at 111 and joins it.
bool entraEnLinea(const LineaPagina& l, const QRectF& r) {
    const double centro = r.center().y();
    const double centroLinea = (l.arriba + l.abajo) / 2;
    return (centro >= l.arriba && centro <= l.abajo) || (centroLinea >= r.top() && centroLinea <= r.bottom());
}

} // namespace

std::vector<LineaPagina> lineasDePagina(const Pagina& pagina) {
    // The detail rows, each once, by row number. A page places a row's
    // elements together and the rows in order, so a row is the last one
    // seen or a new one after it; elements in any other order are gathered
    // by row afterwards.
    std::vector<LineaPagina> filas;
    bool enOrden = true;
    std::vector<const ElementoPagina*> sueltos;
    auto conTexto = [](const QString& t) { return std::any_of(t.begin(), t.end(), [](QChar c) { return !c.isSpace(); }); };
    auto une = [](LineaPagina& l, const LineaPagina& otra) {
        l.arriba = std::min(l.arriba, otra.arriba);
        l.abajo = std::max(l.abajo, otra.abajo);
        l.elementos.insert(l.elementos.end(), otra.elementos.begin(), otra.elementos.end());
    };
    for (const ElementoPagina& e : pagina.elementos) {
        const bool util = (e.tipo == ElementoPagina::Tipo::Texto && conTexto(e.texto)) ||
                          (e.tipo == ElementoPagina::Tipo::Imagen && !e.imagen.isEmpty());
        if (!util) continue;
        const QRectF r = e.rect.normalized();
        if (e.fila >= 0) {
            if (filas.empty() || filas.back().fila != e.fila) {
                // Stays true only while row numbers rise. A sequence such as 3, 4, 3 sets it false
                // and triggers the sort and merge below.
                enOrden = enOrden && (filas.empty() || filas.back().fila < e.fila);
                // Rows look alike: room for as many elements as the last one had.
                const size_t previos = filas.empty() ? 4 : filas.back().elementos.size();
                LineaPagina& l = filas.emplace_back(LineaPagina{r.top(), r.bottom(), e.fila, {}});
                l.elementos.reserve(previos);
                l.elementos.push_back(&e);
            } else {
                LineaPagina& l = filas.back();
                l.arriba = std::min(l.arriba, r.top());
                l.abajo = std::max(l.abajo, r.bottom());
                l.elementos.push_back(&e);
            }
        } else {
            sueltos.push_back(&e);
        }
    }
    if (!enOrden) {
        // The stable sort keeps the page order of pieces of the same row, so merged elements stay
        // in the order they were placed.
        std::stable_sort(filas.begin(), filas.end(), [](const LineaPagina& a, const LineaPagina& b) { return a.fila < b.fila; });
        std::vector<LineaPagina> unidas;
        for (LineaPagina& l : filas) {
            if (!unidas.empty() && unidas.back().fila == l.fila) une(unidas.back(), l);
            else unidas.push_back(std::move(l));
        }
        filas = std::move(unidas);
    }

    std::stable_sort(sueltos.begin(), sueltos.end(), [](const ElementoPagina* a, const ElementoPagina* b) {
        return a->rect.normalized().top() < b->rect.normalized().top();
    });
    std::vector<LineaPagina> lineas;
    lineas.reserve(filas.size() + sueltos.size());
    size_t primeraSuelta = 0;
    for (const ElementoPagina* e : sueltos) {
        const QRectF r = e->rect.normalized();
        // Loose elements, taken top to bottom, join the previous loose line only when they overlap
        // it by centre; detail rows are added after this pass and never take loose elements.
        if (lineas.size() > primeraSuelta && entraEnLinea(lineas.back(), r)) {
            LineaPagina& l = lineas.back();
            l.arriba = std::min(l.arriba, r.top());
            l.abajo = std::max(l.abajo, r.bottom());
            l.elementos.push_back(e);
        } else {
            lineas.push_back({r.top(), r.bottom(), -1, {e}});
        }
    }
    for (LineaPagina& l : filas) lineas.push_back(std::move(l));

    auto porIzquierda = [](const ElementoPagina* a, const ElementoPagina* b) {
        const double xa = a->rect.normalized().left(), xb = b->rect.normalized().left();
        if (xa != xb) return xa < xb;
        return a->columna < b->columna;
    };
    for (LineaPagina& l : lineas) {
        // A line holds a few texts: sorted in place, keeping the order of
        // those at the same place (as a stable sort does, without its buffer).
        auto& v = l.elementos;
        // Insertion sort by left edge, ties by column.
        for (size_t i = 1; i < v.size(); ++i)
            for (size_t j = i; j > 0 && porIzquierda(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    }
    // Final order is by top edge; at equal tops, loose lines (fila -1) come before detail rows,
    // and rows come by number.
    std::stable_sort(lineas.begin(), lineas.end(), [](const LineaPagina& a, const LineaPagina& b) {
        if (a.arriba != b.arriba) return a.arriba < b.arriba;
        return a.fila < b.fila;
    });
    return lineas;
}

void agregaU8(QByteArray& b, quint8 v) { b += static_cast<char>(v); }

void agregaU16(QByteArray& b, quint16 v) {
    char p[2];
    qToLittleEndian(v, p);
    b.append(p, 2);
}

void agregaU32(QByteArray& b, quint32 v) {
    char p[4];
    qToLittleEndian(v, p);
    b.append(p, 4);
}

// The double's IEEE bits are copied out with memcpy and written least significant byte first.
void agregaF64(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char p[8];
    qToLittleEndian(bits, p);
    b.append(p, 8);
}

} // namespace reportes::detalle

namespace reportes {

// A limit set with fijaLimiteBorradoresEnMemoria wins; otherwise a quarter of physical memory,
// measured once per process.
qint64 limiteBorradoresEnMemoria() {
    const qint64 fijado = detalle::gLimiteBorradores;
    if (fijado > 0) return fijado;
    static const qint64 cuarto = detalle::cuartoDeLaMemoria();
    return cuarto;
}

// A negative value is stored as 0, which brings back the default quarter of memory.
void fijaLimiteBorradoresEnMemoria(qint64 bytes) { detalle::gLimiteBorradores = std::max<qint64>(bytes, 0); }

} // namespace reportes
