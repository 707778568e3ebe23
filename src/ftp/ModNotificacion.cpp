#include "ftp/ModNotificacion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool gModoNotificacion = false;

std::optional<RectanguloPx> BarraTareas(const QRect& pantalla, const QRect& disponible) {
    const int ancho = pantalla.width();
    const int alto = pantalla.height();
    const int abajo = pantalla.bottom() - disponible.bottom();
    const int derecha = pantalla.right() - disponible.right();
    const int izquierda = disponible.left() - pantalla.left();
    const int arriba = disponible.top() - pantalla.top();
    if (abajo > 0) return RectanguloPx{0, alto - abajo, ancho, alto};
    if (derecha > 0) return RectanguloPx{ancho - derecha, 0, ancho, alto};
    if (izquierda > 0) return RectanguloPx{0, 0, izquierda, alto};
    if (arriba > 0) return RectanguloPx{0, 0, ancho, arriba};
    return std::nullopt;
}

UbicacionBarra UbicaBarraTareas(const std::optional<RectanguloPx>& barra) {
    UbicacionBarra u;
    if (!barra) return u;
    const RectanguloPx& r = *barra;
    u.hayBarra = true;
    u.tamanio = (r.abajo - r.arriba) * TwipsPorPixel;
    if (r.izquierda <= 0 && r.arriba > 0) {
        u.codigo = PosicionBarra::Abajo;
    } else if (r.izquierda > 0 && r.arriba <= 0) {
        u.codigo = PosicionBarra::Derecha;
        u.tamanio = (r.derecha - r.izquierda) * TwipsPorPixel;
    } else if (r.izquierda <= 0 && r.arriba <= 0 && r.derecha < 600) {
        u.codigo = PosicionBarra::Izquierda;
        u.tamanio = r.derecha * TwipsPorPixel;
    } else if (r.izquierda <= 0 && r.arriba <= 0 && r.derecha > 600) {
        u.codigo = PosicionBarra::Arriba;
    } else {
        u.codigo = PosicionBarra::SinUbicar;
    }
    return u;
}

PosicionVentana PosicionNotificacion(int codigo, int tamanioBarra, int anchoPantalla, int altoPantalla,
                                     int anchoVentana, int altoVentana) {
    switch (codigo) {
    case PosicionBarra::Abajo:
        return {true, anchoPantalla - anchoVentana, altoPantalla - altoVentana - tamanioBarra};
    case PosicionBarra::Derecha:
        return {true, anchoPantalla - anchoVentana - tamanioBarra, altoPantalla - altoVentana};
    case PosicionBarra::Izquierda:
        return {true, tamanioBarra, altoPantalla - altoVentana};
    case PosicionBarra::Arriba:
        return {true, anchoPantalla - anchoVentana, tamanioBarra};
    default:
        return {};
    }
}

namespace {

int aPixeles(int twips) { return qRound(twips / double(TwipsPorPixel)); }

// Tries a step of a loop at most this many times.
constexpr int PasosMaximos = 1001;

}  // namespace

void MuestraNotificacion(QWidget*& Ventana, long Cerrar, int Opacidad, int Paso, int Ancho, int Alto) {
    if (!Ventana) return;
    QScreen* pantalla = Ventana->screen() ? Ventana->screen() : QGuiApplication::primaryScreen();
    const QRect geometria = pantalla ? pantalla->geometry() : QRect(0, 0, 800, 600);
    const QRect disponible = pantalla ? pantalla->availableGeometry() : geometria;
    const UbicacionBarra barra = UbicaBarraTareas(BarraTareas(geometria, disponible));

    int ancho = Ventana->width() * TwipsPorPixel;
    int alto = Ventana->height() * TwipsPorPixel;
    if (barra.hayBarra) {
        ancho = Ancho;
        alto = Alto;
    }
    int izquierda = (Ventana->x() - geometria.x()) * TwipsPorPixel;
    int arriba = (Ventana->y() - geometria.y()) * TwipsPorPixel;
    // Edges rounded on their own, so that the edge that must stay put does.
    const auto aplica = [&] {
        const int x = aPixeles(izquierda);
        const int y = aPixeles(arriba);
        Ventana->setGeometry(geometria.x() + x, geometria.y() + y, aPixeles(izquierda + ancho) - x,
                             qMax(1, aPixeles(arriba + alto) - y));
    };
    Ventana->setWindowOpacity(qBound(0, Opacidad, 255) / 255.0);

    if (Cerrar != 0) {
        aplica();
        for (int i = 0; i < PasosMaximos && alto >= 520; ++i) {
            QCoreApplication::processEvents();
            alto -= Paso;
            if (barra.codigo != PosicionBarra::Arriba) arriba += Paso;
            aplica();
        }
        Ventana->hide();
        delete Ventana;
        Ventana = nullptr;
        return;
    }

    const PosicionVentana pos = PosicionNotificacion(barra.codigo, barra.tamanio, geometria.width() * TwipsPorPixel,
                                                     geometria.height() * TwipsPorPixel, ancho, alto);
    if (pos.mover) {
        izquierda = pos.izquierda;
        arriba = pos.arriba;
    }
    aplica();
    Ventana->setAttribute(Qt::WA_ShowWithoutActivating);
    const Qt::WindowFlags encima = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if ((Ventana->windowFlags() & encima) != encima) Ventana->setWindowFlags(Ventana->windowFlags() | encima);
    Ventana->show();
    Ventana->raise();
    for (int i = 0; i < PasosMaximos && alto <= 1515; ++i) {
        QCoreApplication::processEvents();
        alto += Paso;
        if (barra.codigo != PosicionBarra::Arriba) arriba -= Paso;
        aplica();
    }
}
