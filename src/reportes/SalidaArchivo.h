#pragma once
// Pieces shared by the file outputs of a rendered report (HTML, RTF, XLS and
// the saved-report file): writing the target safely and reading a page's
// texts in reading order.

#include "reportes/Documento.h"

#include <QBuffer>
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>
#include <vector>

namespace reportes::detalle {

// Source named in the errors the outputs raise.
inline const QString kOrigenSalidas = QStringLiteral("MotorReportes");

// A target file written through a temporary copy: the target is replaced
// only by confirma(); destroyed before that, nothing is left behind. Every
// failure throws ErrorSistema naming the file.
class ArchivoSalida {
public:
    explicit ArchivoSalida(const QString& ruta);
    ArchivoSalida(const ArchivoSalida&) = delete;
    ArchivoSalida& operator=(const ArchivoSalida&) = delete;

    void escribe(const QByteArray& datos);
    void escribe(const char* datos, qint64 largo);
    qint64 posicion() const { return escritos_; }
    void confirma();

private:
    // `causa`: the system's error number, taken as the call failed.
    [[noreturn]] void falla(const QString& que, int causa) const;
    QString ruta_;
    QSaveFile archivo_;
    qint64 escritos_ = 0;
};

// Why a write of `archivo` (the file `ruta`) failed, for the operator:
// no room (a full disk, a quota, a file-size limit) in the words of a full
// disk, naming the file; else the system's text of `causa` (errno, taken
// as the call failed), or the file's own when that is 0.
QString causaFalla(const QFileDevice& archivo, const QString& ruta, int causa);

// A scratch file where an output keeps what it cannot write to its target
// yet: in the program's temporary folder, removed when destroyed; in
// memory when no file can be made there (no folder, or one that cannot be
// written), up to limiteBorradoresEnMemoria() for all of them together.
// Written in order, then read back. Every failure throws the engine's
// output error naming the file, or the folder and why no file could be
// made there when the memory is not enough.
class Borrador {
public:
    // `nombre`: the start of the file's name ("reporte_rtf").
    explicit Borrador(const QString& nombre);
    ~Borrador();
    Borrador(const Borrador&) = delete;
    Borrador& operator=(const Borrador&) = delete;

    void escribe(const char* datos, qint64 largo);
    void escribe(const QByteArray& datos) { escribe(datos.constData(), datos.size()); }
    qint64 tamano() const { return escritos_; }

    // Reading, once everything is written: from `posicion` on, in order.
    void leeDesde(qint64 posicion);
    void lee(char* destino, qint64 largo);
    QByteArray lee(qint64 largo);
    // `largo` bytes from `posicion` into `destino`.
    void copiaEn(ArchivoSalida& destino, qint64 posicion, qint64 largo);
    // `largo` bytes from `posicion`, while it is still being written.
    void leeEn(qint64 posicion, char* destino, qint64 largo);

private:
    void vacia();
    // Writes to the device, counting the bytes kept in memory.
    bool escribeEnDispositivo(const char* datos, qint64 largo);
    [[noreturn]] void falla(const QString& accion) const;
    [[noreturn]] void faltaMemoria() const;
    QTemporaryFile archivo_;
    QString carpeta_;      // the temporary folder, when there is one
    int causa_ = 0;        // why no file could be made there (errno)
    QString motivo_;       // the same as the file's text, when errno tells nothing
    qint64 enMemoria_ = 0;
    QBuffer memoria_;
    QIODevice* dispositivo_ = nullptr;
    QByteArray pendiente_;   // written, not yet passed to the file
    QByteArray leido_;       // read ahead
    qsizetype enLeido_ = 0;
    qint64 escritos_ = 0;
};

// One line of a page in reading order: either the elements of one detail
// row (fila >= 0) or texts and pictures outside the detail that share a
// line on the page. Elements are ordered left to right.
struct LineaPagina {
    double arriba = 0;
    double abajo = 0;
    int fila = -1;
    std::vector<const ElementoPagina*> elementos;
};

// Texts and pictures of a page grouped in lines, top to bottom. Empty texts,
// rules and boxes are left out.
std::vector<LineaPagina> lineasDePagina(const Pagina& pagina);

// Little-endian values appended to a byte array (binary formats).
void agregaU8(QByteArray& b, quint8 v);
void agregaU16(QByteArray& b, quint16 v);
void agregaU32(QByteArray& b, quint32 v);
void agregaF64(QByteArray& b, double v);

} // namespace reportes::detalle
