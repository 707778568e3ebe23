#pragma once
// Fitting a picture inside a box: its proportions kept, never enlarged.
// The sending window's picture box, the image viewer and the thumbnails
// all rest on this one rule.

#include <QImage>
#include <QString>

class QLabel;

// Reduces `a` by `delta` and `b` in the same proportion, through a
// percentage; every intermediate result is kept in single precision.
void ReduceProporcional(float& a, float& b, float delta);

// Brings (ancho, alto) inside (anchoMax, altoMax) with its proportions
// kept; a size already inside is returned unchanged. One reduction puts
// one side on its maximum; the other side gets a second one when it still
// exceeds. Maxima are never negative.
void AjustaDimensiones(float ancho, float alto, float anchoMax, float altoMax, float& nuevoAncho,
                       float& nuevoAlto);

// Paints `Img1` into the picture box `Destino` fitted to the box and
// centred; sizes are worked in twips (15 to a pixel). A null picture paints
// nothing.
void Escalar_Imagen(const QImage& Img1, QLabel* Destino);

// The picture of a file; raises ErrorSistema 53 naming the file when it
// holds none that can be read (or is missing).
QImage CargaImagen(const QString& ruta, const QString& origen);

// The absolute form of a file or folder name ("\" read as "/"): "" for a
// text shorter than 3 characters; a name whose first "." is its second
// character or later is a file, anything else a folder and gets a trailing
// "/". Absolute forms (starting with "/", or a drive letter and ":") are
// kept; others are taken from the program folder.
QString RutaCompleta(const QString& texto);
