#pragma once
// Thumbnails of the pictures sent with a WhatsApp message: a copy of the
// picture in an image folder of the program folder, and a reduced BMP of it
// in that folder's "thumbs5" sub-folder.

#include <QString>

// Copies `origen` into the image folder `carpeta` (relative to the program
// folder, "IMAGENES/" for the sending window) as `nombre` trimmed, "_" and
// `numero` when it is not 0, "." and the source's extension; `copia`
// receives that name, relative to the program folder. Then writes the
// thumbnail {program folder}/{carpeta}thumbs5/{nombre}.bmp: the picture
// fitted (AjustaDimensiones, each side rounded half to even) into
// anchoMax x altoMax in one smooth scaling, never enlarged. The image
// folder and the thumbnail folder are created when missing. A source that
// already is the copy is not copied again.
//
// False only when the copy fails (the operator is told); any later failure
// (a file holding no picture) writes no thumbnail and still gives true, so
// the caller checks that the thumbnail exists.
bool GeneraMiniatura(const QString& carpeta, const QString& origen, const QString& nombre, int numero,
                     QString& copia, int anchoMax, int altoMax);

// Where GeneraMiniatura writes the thumbnail of `nombre` for the image folder
// `carpeta`: {program folder}{carpeta}thumbs5/{nombre}.bmp.
QString RutaMiniatura(const QString& carpeta, const QString& nombre);

// True when the folder exists.
bool ExisteCarpeta(const QString& ruta);
// Creates one folder level (a missing parent makes it fail); false when the
// folder could not be made.
bool CreaCarpeta(const QString& ruta);
