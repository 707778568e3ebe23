// Fitting pictures, thumbnails, absolute paths and the image viewer.
#include "common/Entorno.h"
#include "messaging/AjusteImagen.h"
#include "messaging/FrmImgNew.h"
#include "messaging/Rt_ImgThumbs.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTest>

namespace {

// A picture of one colour, written to `ruta` in the format of its extension.
void escribeImagen(const QString& ruta, int ancho, int alto, QColor color = Qt::red) {
    // Creates the parent folders first, because QImage::save does not create them; the file format
    // is chosen from the suffix of `ruta`, so ".png" and ".bmp" paths give those formats.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    // An ASSERT inside a void helper returns only from this helper, so a failed save is reported
    // but the calling test keeps running.
    ASSERT_TRUE(imagen.save(ruta)) << ruta.toStdString();
}

// Where the red picture was painted in a picture box (empty when nowhere).
QRect zonaPintada(const QLabel* caja) {
    // Reads the label's current pixmap as an image, so it checks what the box shows and not the
    // loaded picture.
    const QImage lienzo = caja->pixmap().toImage();
    // Starts as a null rect; each |= with a 1x1 rect grows it to the bounding box of all matching
    // pixels, so an empty result means no red pixel was found.
    QRect zona;
    // A pixel counts as painted only when it is nearly opaque, strongly red and low in green,
    // which leaves out the background.
    for (int y = 0; y < lienzo.height(); ++y)
        for (int x = 0; x < lienzo.width(); ++x)
            if (qAlpha(lienzo.pixel(x, y)) > 200 && qRed(lienzo.pixel(x, y)) > 200 && qGreen(lienzo.pixel(x, y)) < 60)
                zona |= QRect(x, y, 1, 1);
    return zona;
}

} // namespace

TEST(AjustaDimensiones, CasosDelAjuste) {
    struct Caso {
        float ancho, alto, anchoMax, altoMax, esperadoAncho, esperadoAlto;
    };
    // Worked cases: 3000x2000 is first fitted to width 1100, giving 1100x733.33; 1200x1200 becomes
    // 1100x1100 by width, is still taller than 950, and then becomes 950x950 by height.
    const Caso casos[] = {
        {3000, 2000, 1100, 950, 1100, 733.33333f},   // both exceed, width first
        {1000, 2000, 1100, 950, 475, 950},           // only the height
        {1200, 1200, 1100, 950, 950, 950},           // width, then height
        {4000, 3000, 1100, 950, 1100, 825},
        {500, 400, 1100, 950, 500, 400},             // never enlarged
        {1100, 950, 1100, 950, 1100, 950},           // on the box exactly
        {3000, 2000, 0, 950, 0, 0},                  // a box of width 0
        {1000, 2000, 0, 950, 0, 0},
        {0, 2000, 1100, 950, 0, 950},                // a picture of width 0
        {2000, 0, 1100, 950, 1100, 0},
    };
    for (const Caso& c : casos) {
        // The outputs start at -1, so an output the function never sets shows up as -1 and cannot
        // pass by chance.
        float w = -1, h = -1;
        AjustaDimensiones(c.ancho, c.alto, c.anchoMax, c.altoMax, w, h);
        EXPECT_FLOAT_EQ(w, c.esperadoAncho) << c.ancho << "x" << c.alto;
        EXPECT_FLOAT_EQ(h, c.esperadoAlto) << c.ancho << "x" << c.alto;
    }
    // The step itself: the percentage is kept in single precision.
    float a = 3000, b = 2000;
    ReduceProporcional(a, b, 1900);
    EXPECT_EQ(a, 1100.0f);
    // The expected height is built from the percentage 2000*100/3000 rounded to float, then
    // multiplied by 1100 in double and divided by 100. This fixes the exact single-precision
    // result rather than 733.33.
    EXPECT_EQ(b, static_cast<float>(1100.0 * double(static_cast<float>(2000.0 * 100 / 3000)) / 100));
}

class Miniaturas : public PruebaConEntorno {};

TEST_F(Miniaturas, TamanoDeLaMiniaturaLeidoDelArchivo) {
    struct Caso {
        int ancho, alto, esperadoAncho, esperadoAlto;
    };
    const Caso casos[] = {
        {4000, 3000, 1100, 825}, {1000, 2000, 475, 950}, {800, 600, 800, 600},
        {1200, 1200, 950, 950},  {3000, 2000, 1100, 733},
        // Halves go to the even side: 500.5 and 501.5; the single-precision
        // percentage of 1005 / 2200 gives 502.50003, hence 503.
        {2200, 1001, 1100, 500}, {2200, 1003, 1100, 502}, {2200, 1005, 1100, 503},
    };
    // Relative destinations such as "IMAGENES\\" resolve against this folder; the folder is
    // checked absent first, so the test shows it being created.
    const QString programa = entorno.carpeta();
    ASSERT_FALSE(QFileInfo::exists(programa + "IMAGENES"));
    for (const Caso& c : casos) {
        const QString nombre = QStringLiteral("foto%1x%2").arg(c.ancho).arg(c.alto);
        const QString origen = entorno.archivo("origen/" + nombre + ".png");
        escribeImagen(origen, c.ancho, c.alto);
        QString copia;
        // The destination is given with a backslash, but the copy is reported with forward slashes
        // and the source's extension. The thumbnail is checked as a .bmp under thumbs5 of the
        // destination.
        ASSERT_TRUE(GeneraMiniatura("IMAGENES\\", origen, nombre, 0, copia, 1100, 950));
        EXPECT_EQ(copia, "IMAGENES/" + nombre + ".png");
        EXPECT_TRUE(QFileInfo(programa + copia).isFile());
        QImageReader miniatura(programa + "IMAGENES/thumbs5/" + nombre + ".bmp");
        EXPECT_EQ(miniatura.format(), "bmp");
        EXPECT_EQ(miniatura.size(), QSize(c.esperadoAncho, c.esperadoAlto)) << nombre.toStdString();
    }
    // No case here shows a dialog.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Miniaturas, NumeroEnLaCopiaYOrigenYaEnSuLugar) {
    const QString programa = entorno.carpeta();
    const QString origen = entorno.archivo("origen/perro.png");
    escribeImagen(origen, 300, 200);
    QString copia;
    // " perro " trimmed in the copy, untrimmed in the thumbnail's name.
    ASSERT_TRUE(GeneraMiniatura("IMAGENES/", origen, "perro", 2, copia, 1100, 950));
    // The number 2 is added to the copy's name as "_2", while the thumbnail keeps the plain name
    // "perro".
    EXPECT_EQ(copia, "IMAGENES/perro_2.png");
    EXPECT_TRUE(QFileInfo(programa + "IMAGENES/thumbs5/perro.bmp").isFile());

    // The copy itself as source, relative or absolute: nothing copied, no message.
    for (const QString& fuente : {programa + copia, copia}) {
        // The copy's modification time is compared afterwards to show that it was not written
        // again.
        const QDateTime antes = QFileInfo(programa + copia).lastModified();
        // The thumbnail is deleted first, so finding it again proves it is rebuilt even when no
        // copy is made.
        QFile::remove(programa + "IMAGENES/thumbs5/perro.bmp");
        QString otra;
        ASSERT_TRUE(GeneraMiniatura("IMAGENES/", fuente, "perro", 2, otra, 1100, 950));
        EXPECT_EQ(otra, copia);
        EXPECT_EQ(QFileInfo(programa + copia).lastModified(), antes);
        EXPECT_TRUE(QFileInfo(programa + "IMAGENES/thumbs5/perro.bmp").isFile());
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Miniaturas, CopiaFallidaYArchivoSinImagen) {
    const QString programa = entorno.carpeta();
    QString copia;
    const QString falta = entorno.archivo("no_esta.jpg");
    // A missing source returns false and shows one message naming both the source and the intended
    // copy "IMAGENES/x.jpg".
    EXPECT_FALSE(GeneraMiniatura("IMAGENES/", falta, "x", 0, copia, 1100, 950));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, "No se pudo cargar la imagen " + falta + "\r\nen IMAGENES/x.jpg");
    EXPECT_FALSE(QFileInfo::exists(programa + "IMAGENES/thumbs5/x.bmp"));

    // Not a picture: copied, no thumbnail, still true and silent.
    entorno.escribe("texto.jpg", "esto no es una imagen");
    // The dialog count stays at the 1 left by the failed load above.
    EXPECT_TRUE(GeneraMiniatura("IMAGENES/", entorno.archivo("texto.jpg"), "t", 0, copia, 1100, 950));
    EXPECT_TRUE(QFileInfo(programa + "IMAGENES/t.jpg").isFile());
    EXPECT_FALSE(QFileInfo::exists(programa + "IMAGENES/thumbs5/t.bmp"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
}

TEST_F(Miniaturas, RutaCompleta) {
    const QString p = entorno.carpeta();
    // Relative paths get the program folder in front and backslashes become slashes, for drive and
    // UNC forms too. Folder paths such as "IMAGENES" and "C:\\fotos" gain a trailing slash.
    const std::pair<QString, QString> casos[] = {
        {"IMAGENES\\thumbs5\\x.bmp", p + "IMAGENES/thumbs5/x.bmp"},
        {"C:\\f\\x.bmp", "C:/f/x.bmp"},
        {"\\\\srv\\f\\x.bmp", "//srv/f/x.bmp"},
        {"/home/u/x.bmp", "/home/u/x.bmp"},
        {"ab", ""},
        {"", ""},
        {"IMAGENES", p + "IMAGENES/"},
        {"C:\\fotos", "C:/fotos/"},
        {"/var/fotos", "/var/fotos/"},
        {".\\x.bmp", p + "./x.bmp/"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(RutaCompleta(texto), esperado) << texto.toStdString();
}

TEST_F(Miniaturas, ElVisorAjustaLaImagenAlRedimensionar) {
    escribeImagen(entorno.archivo("IMAGENES/thumbs5/v.png"), 400, 200);
    FrmImgNew visor;
    visor.pImagen = "IMAGENES\\thumbs5\\v.png";
    visor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&visor));
    EXPECT_EQ(visor.windowTitle(), visor.pImagen);
    // The picture is centred horizontally in the box: (506 - 400) / 2 = 53.
    EXPECT_EQ(visor.size(), QSize(506, 481));
    // Inside the window: its own size, centred.
    EXPECT_EQ(zonaPintada(visor.Picture1), QRect(53, 140, 400, 200));

    visor.resize(200, 300);
    // Waits briefly so the resize is processed before the box is read.
    QTest::qWait(20);
    EXPECT_EQ(visor.Picture1->size(), QSize(200, 300));
    // The 400x200 picture keeps its 2:1 ratio: at width 200 it is 100 high, placed at (300 - 100)
    // / 2 = 100.
    EXPECT_EQ(zonaPintada(visor.Picture1), QRect(0, 100, 200, 100));
    visor.resize(600, 150);
    QTest::qWait(20);
    // At height 150 the height limits the size: 300x150, placed at (600 - 300) / 2 = 150.
    EXPECT_EQ(zonaPintada(visor.Picture1), QRect(150, 0, 300, 150));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Miniaturas, ElVisorSinImagenPasaPorElDialogoDeError) {
    for (const QString& nombre : {QStringLiteral("IMAGENES\\no_esta.bmp"), QStringLiteral("x"),
                                  QStringLiteral(".\\v.png")}) {
        entorno.dialogos.mostrados.clear();
        // Retry loads again, then Abort ends the load.
        entorno.dialogos.respuestas = {4, 3};
        FrmImgNew visor;
        visor.pImagen = nombre;
        visor.show();
        // Two messages appear because Retry loads the picture again and that load fails too.
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2) << nombre.toStdString();
        EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith("Ha ocurrido el Siguiente Error (53)"));
        // After Abort the viewer keeps no image, and the box shows no red area.
        EXPECT_TRUE(visor.Image1.isNull());
        EXPECT_TRUE(zonaPintada(visor.Picture1).isEmpty());
        visor.resize(300, 300);   // nothing to paint, nothing fails
    }
    escribeImagen(entorno.archivo("v.png"), 10, 10);
    // Even with v.png now written in the folder, ".\\v.png" resolves to a path ending in a slash,
    // which names no file; so that name fails to load above.
    EXPECT_EQ(RutaCompleta(".\\v.png"), entorno.carpeta() + "./v.png/");
}
