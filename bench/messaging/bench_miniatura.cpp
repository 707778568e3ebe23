// Times GeneraMiniatura of a 4000 x 3000 JPEG picture (copy into the image
// folder, load, one smooth scaling to 1100 x 825, BMP save) against a bare
// QImage load, the same scaling and the same save of the same file.
// Usage: bench_miniatura [rounds]

#include "comun/Mediana.h"

#include "common/DialogosGuion.h"
#include "messaging/Rt_ImgThumbs.h"
#include "platform/Rutas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    // Set before QApplication is built, since the platform plugin is chosen then; the offscreen
    // one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one round, seven by default; a non-numeric argument makes atoi give 0 and so one
    // round, which keeps the medians below defined.
    const int rondas = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir carpeta;
    // The thumbnail lands under this temporary folder, in programa/IMAGENES/thumbs5/, and goes
    // away with it.
    Rutas::estableceCarpetaPrograma(carpeta.path() + QStringLiteral("/programa/"));
    DialogosGuion guion;
    // Any message GeneraMiniatura shows goes to the script instead of waiting for an answer; unset
    // again before the script is destroyed.
    estableceDialogos(&guion);

    // A picture with detail, so that neither side gets an easy file.
    QImage imagen(4000, 3000, QImage::Format_RGB32);
    {
        QPainter p(&imagen);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(0.5, Qt::yellow);
        g.setColorAt(1, Qt::darkRed);
        p.fillRect(imagen.rect(), g);
        p.setPen(Qt::black);
        // One line every 7 pixels, 572 in all, each crossing the whole picture.
        for (int i = 0; i < 4000; i += 7) p.drawLine(i, 0, 4000 - i, 3000);
    }
    const QString origen = carpeta.filePath(QStringLiteral("foto.jpg"));
    if (!imagen.save(origen, "JPG", 90)) {
        std::fprintf(stderr, "the picture could not be written\n");
        return 1;
    }
    const QString desnuda = carpeta.filePath(QStringLiteral("desnuda.bmp"));

    std::vector<double> programa, desnudo;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        QString copia;
        const bool ok = GeneraMiniatura(QStringLiteral("IMAGENES/"), origen, QStringLiteral("foto"), 0, copia, 1100, 950);
        // Read before the file check, so the check is not timed.
        programa.push_back(double(t.nsecsElapsed()) / 1e9);
        if (!ok || !QFileInfo::exists(Rutas::carpetaPrograma() + QStringLiteral("IMAGENES/thumbs5/foto.bmp"))) {
            std::fprintf(stderr, "no thumbnail was written\n");
            return 1;
        }

        // Same timer restarted; the bare side covers load, scale and save only.
        t.restart();
        QImage cargada(origen);
        // 825 keeps the source's 4:3 shape at width 1100 (1100 × 3000 / 4000).
        const QImage chica = cargada.scaled(1100, 825, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const bool guardada = chica.save(desnuda, "BMP");
        desnudo.push_back(double(t.nsecsElapsed()) / 1e9);
        if (!guardada) {
            std::fprintf(stderr, "the bare save failed\n");
            return 1;
        }
    }
    const double m = mediana(programa), d = mediana(desnudo);
    std::printf("GeneraMiniatura 4000x3000 -> 1100x825: median %.3f s over %d rounds\n", m, rondas);
    std::printf("bare load, scale, save:                median %.3f s\n", d);
    // Above 1 means GeneraMiniatura is slower than the bare path.
    std::printf("ratio GeneraMiniatura / bare: %.2fx (target at most 1.2x)\n", m / d);
    estableceDialogos(nullptr);
    return 0;
}
