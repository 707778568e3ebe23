/*
 * Copies a picture into a program-folder image folder and writes a BMP thumbnail of it beside it,
 * in "thumbs5". GeneraMiniatura names the copy, creates the two folder levels in order, copies
 * unless source and copy are the same file, then reads, fits, rounds, scales and saves the
 * thumbnail. RutaMiniatura gives the thumbnail path it writes to.
 */
#include "messaging/Rt_ImgThumbs.h"

#include "messaging/AjusteImagen.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "session/Formatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>

bool ExisteCarpeta(const QString& ruta) { return QFileInfo(Rutas::normaliza(ruta)).isDir(); }

// The picture folders live in the program folder: the user's alone, as
// everything the program makes there.
bool CreaCarpeta(const QString& ruta) {
    // Owner-only read, write and search permissions; QDir::mkdir makes one level only.
    return QDir().mkdir(Rutas::normaliza(ruta), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString RutaMiniatura(const QString& carpeta, const QString& nombre) {
    return Rutas::carpetaPrograma() + Rutas::normaliza(carpeta) + QStringLiteral("thumbs5/") + nombre +
           QStringLiteral(".bmp");
}

bool GeneraMiniatura(const QString& carpeta, const QString& origen, const QString& nombre, int numero,
                     QString& copia, int anchoMax, int altoMax) {
    const QString programa = Rutas::carpetaPrograma();
    const QString imagenes = Rutas::normaliza(carpeta);
    QString carpetaOrigen, base, extension, archivo;
    utiles().SeparaRuta(origen, carpetaOrigen, base, extension, archivo);
    // nombre " foto ", numero 2 and extension "jpg" in carpeta "IMAGENES/" give
    // "IMAGENES/foto_2.jpg"; numero 0 gives "IMAGENES/foto.jpg".
    copia = imagenes + nombre.trimmed() + (numero != 0 ? QLatin1Char('_') + QString::number(numero) : QString()) +
            QLatin1Char('.') + extension;

    const QString fuente = Rutas::normaliza(origen);
    // Compares both the relative and the absolute form of the copy, so a picture already in place
    // is not copied onto itself.
    const bool enSuLugar = fuente == copia || fuente == programa + copia;

    const QString carpetaImagenes = programa + imagenes;
    const QString carpetaMiniaturas = carpetaImagenes + QStringLiteral("thumbs5");
    // The image folder goes first: the thumbnail folder is inside it and only one level is made at
    // a time.
    if (!ExisteCarpeta(carpetaImagenes)) CreaCarpeta(carpetaImagenes);
    if (!ExisteCarpeta(carpetaMiniaturas)) CreaCarpeta(carpetaMiniaturas);

    if (!enSuLugar && !CopiaArchivo(origen, programa + copia)) {
        dialogos().MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + QStringLiteral("\r\nen ") + copia,
                          Estilo::OKOnly, QCoreApplication::applicationName());
        return false;
    }
    if (!enSuLugar) QFile::setPermissions(programa + copia, Rutas::kPermisosPrivados);

    QImageReader lector(programa + copia);
    // EXIF orientation is ignored, so the thumbnail keeps the stored pixel layout.
    lector.setAutoTransform(false);
    const QImage imagen = lector.read();
    // A copied file that holds no picture keeps the copy, writes no thumbnail and still reports
    // success.
    if (imagen.isNull()) return true;

    float ancho = 0, alto = 0;
    AjustaDimensiones(float(imagen.width()), float(imagen.height()), float(anchoMax), float(altoMax), ancho, alto);
    // Halves go to the even neighbour (the default rounding mode).
    const int w = int(std::nearbyint(ancho));
    const int h = int(std::nearbyint(alto));
    if (w <= 0 || h <= 0) return true;

    // A size that already fits is not scaled again.
    QImage miniatura = (w == imagen.width() && h == imagen.height())
                           ? imagen
                           : imagen.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 gives a BMP without alpha.
    miniatura = miniatura.convertToFormat(QImage::Format_RGB32);
    QSaveFile salida(RutaMiniatura(carpeta, nombre));
    // QSaveFile renames only on commit, so a failed write leaves no half-written thumbnail under
    // that name.
    if (salida.open(QIODevice::WriteOnly) && miniatura.save(&salida, "BMP") && salida.commit())
        QFile::setPermissions(salida.fileName(), Rutas::kPermisosPrivados);
    return true;
}
