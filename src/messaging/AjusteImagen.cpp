#include "messaging/AjusteImagen.h"

#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr float kTwipsPorPixel = 15.0f;
}

void ReduceProporcional(float& a, float& b, float delta) {
    float pct = 0.0f;
    if (a > 0.0f) pct = static_cast<float>(double(b) * 100.0 / double(a));
    a = static_cast<float>(double(a) - double(delta));
    b = static_cast<float>(double(a) * double(pct) / 100.0);
}

void AjustaDimensiones(float ancho, float alto, float anchoMax, float altoMax, float& nuevoAncho,
                       float& nuevoAlto) {
    // Each turn puts one side on its maximum, so two turns are enough; the
    // bound only keeps a value that is no number from turning for ever.
    for (int vuelta = 0; vuelta < 64; ++vuelta) {
        const bool anchoExcede = ancho > anchoMax;
        const bool altoExcede = alto > altoMax;
        if (!anchoExcede && !altoExcede) break;
        const bool reduceAncho = anchoExcede && (!altoExcede || ancho >= alto);
        if (reduceAncho) {
            const float delta = ancho - anchoMax;
            ReduceProporcional(ancho, alto, delta);
        } else {
            const float delta = alto - altoMax;
            ReduceProporcional(alto, ancho, delta);
        }
    }
    nuevoAncho = ancho;
    nuevoAlto = alto;
}

void Escalar_Imagen(const QImage& Img1, QLabel* Destino) {
    if (!Destino || Img1.isNull()) return;
    Destino->clear();
    const float anchoCaja = float(Destino->width()) * kTwipsPorPixel;
    const float altoCaja = float(Destino->height()) * kTwipsPorPixel;
    float ancho = 0, alto = 0;
    AjustaDimensiones(float(Img1.width()) * kTwipsPorPixel, float(Img1.height()) * kTwipsPorPixel, anchoCaja,
                      altoCaja, ancho, alto);
    QPixmap lienzo(Destino->size());
    if (lienzo.isNull()) return;
    lienzo.fill(Qt::transparent);
    // Whole pixels: the corner truncated, the size rounded.
    const QRect lugar(int((anchoCaja - ancho) / 2 / kTwipsPorPixel), int((altoCaja - alto) / 2 / kTwipsPorPixel),
                      qRound(ancho / kTwipsPorPixel), qRound(alto / kTwipsPorPixel));
    if (lugar.width() >= 1 && lugar.height() >= 1) {
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(lugar, Img1);
    }
    Destino->setPixmap(lienzo);
}

QString RutaCompleta(const QString& texto) {
    if (texto.size() < 3) return {};
    const QString ruta = Rutas::normaliza(texto);
    const bool absoluta = ruta.startsWith(QLatin1Char('/')) || ruta.at(1) == QLatin1Char(':');
    const bool esArchivo = ruta.indexOf(QLatin1Char('.')) >= 1;
    const QString completa = absoluta ? ruta : Rutas::carpetaPrograma() + ruta;
    return esArchivo ? completa : utiles().AgregaBarra(completa);
}

QImage CargaImagen(const QString& ruta, const QString& origen) {
    QImageReader lector(ruta);
    QImage imagen = lector.read();
    if (imagen.isNull())
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                           QStringLiteral("No se pudo cargar la imagen \"%1\": %2").arg(ruta, lector.errorString()),
                           origen);
    return imagen;
}
