/*
 * Places, shows and closes the notification window beside the task bar, and paces its repaints to
 * the screen. BarraTareas finds the strip the desktop keeps, UbicaBarraTareas turns it into a code
 * and a size in twips, and PosicionNotificacion turns those into the window's corner;
 * MuestraNotificacion chains the three, then grows or shrinks the window in steps that
 * RitmoPantalla lets reach the screen at most once per frame.
 */
#include "ftp/ModNotificacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>

bool gModoNotificacion = false;

// Only the first strip found is returned, in coordinates from the screen's own corner. QRect's
// bottom() is the last row, so on a 1920x1080 screen whose available area ends at row 1039, abajo
// is 1079 - 1039 = 40 and the bar is {0, 1040, 1920, 1080}.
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

// A strip at the corner is told left from top by its right edge in pixels: under 600 left, over
// 600 top, exactly 600 unplaced. The bottom bar above gives Abajo and 40 x 15 = 600 twips; {0, 0,
// 48, 1080} gives Izquierda and 720; {0, 0, 1920, 30} gives Arriba and 450.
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

// The window goes in the screen corner touching the bar. A 28800x16200-twip screen, a 6285x1830
// window and a 600-twip bottom bar give left 28800 - 6285 = 22515, top 16200 - 1830 - 600 = 13770.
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

int aPixeles(int twips) { return twipsAPixeles(twips); }

// Tries a step of a loop at most this many times.
constexpr int PasosMaximos = 1001;

}  // namespace

// Zero or less returns at once, running no events.
void EsperaMs(qint64 ms) {
    if (ms <= 0) return;
    QEventLoop espera;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &espera, &QEventLoop::quit);
    espera.exec();
}

// As the window's child the pacer is deleted with it. A held layout is sent before the paint so
// the paint shows it; both pass through eventFilter again.
RitmoPantalla::RitmoPantalla(QWidget* ventana) : QObject(ventana), ventana_(ventana) {
    pendiente_.setSingleShot(true);
    pendiente_.setTimerType(Qt::PreciseTimer);
    connect(&pendiente_, &QTimer::timeout, this, [this] {
        if (disposicion_) {
            QEvent disposicion(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(ventana_, &disposicion);
        }
        QEvent pintado(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(ventana_, &pintado);
    });
    ventana->installEventFilter(this);
}

RitmoPantalla& RitmoPantalla::de(QWidget* ventana) {
    auto* r = ventana->findChild<RitmoPantalla*>(QString(), Qt::FindDirectChildrenOnly);
    return r ? *r : *new RitmoPantalla(ventana);
}

// No screen, or a rate under 1 Hz, counts as 60 Hz: 16666666 ns a frame.
qint64 RitmoPantalla::nsPorCuadro() const {
    const QScreen* pantalla = ventana_->screen() ? ventana_->screen() : QGuiApplication::primaryScreen();
    const qreal hz = pantalla ? pantalla->refreshRate() : 0;
    return qint64(1e9 / (hz >= 1 ? hz : 60));
}

// Before the first mark nothing waits: the first update passes.
qint64 RitmoPantalla::faltaNs() const {
    return ultimo_.isValid() ? nsPorCuadro() - ultimo_.nsecsElapsed() : 0;
}

bool RitmoPantalla::cuadroLibre() const { return faltaNs() <= 0; }

void RitmoPantalla::marcaCuadro() { ultimo_.start(); }

// The window's requests to lay itself out and to paint: within the frame of
// the last paint they wait for the next frame, when the window is laid out
// and painted once with every change made meanwhile.
bool RitmoPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto != ventana_ || (tipo != QEvent::UpdateRequest && tipo != QEvent::LayoutRequest)) return false;
    const qint64 falta = faltaNs();
    // Returning true swallows the request; one timer, started for the rest of the frame rounded up
    // to whole milliseconds (3200000 ns waits 4 ms), sends it later.
    if (falta > 0) {
        if (tipo == QEvent::LayoutRequest) disposicion_ = true;
        if (!pendiente_.isActive()) pendiente_.start(std::chrono::milliseconds((falta + 999999) / 1000000));
        return true;
    }
    // Only a paint that passes starts a new frame, and it stops the timer since it covers what
    // waited.
    if (tipo == QEvent::LayoutRequest) {
        disposicion_ = false;
    } else {
        pendiente_.stop();
        marcaCuadro();
    }
    return false;
}

void RitmoPantalla::esperaCuadro() {
    // A paint that waited for its frame starts a new one: the loop waits
    // for that one too.
    for (qint64 falta = faltaNs(); falta > 0 || pendiente_.isActive(); falta = faltaNs())
        EsperaMs(std::max<qint64>(1, (falta + 999999) / 1000000));
}

void MuestraNotificacion(QWidget*& Ventana, long Cerrar, int Opacidad, int Paso, int Ancho, int Alto) {
    if (!Ventana) return;
    QScreen* pantalla = Ventana->screen() ? Ventana->screen() : QGuiApplication::primaryScreen();
    const QRect geometria = pantalla ? pantalla->geometry() : QRect(0, 0, 800, 600);
    const QRect disponible = pantalla ? pantalla->availableGeometry() : geometria;
    const UbicacionBarra barra = UbicaBarraTareas(BarraTareas(geometria, disponible));

    // Sizes and the corner stay in twips and become pixels only in aplica, so small steps add up
    // instead of being lost to rounding.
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

    // The window is drawn at most once per frame of its screen: a step of
    // the loops below that comes within the frame of the last one drawn is
    // not applied (the next one is).
    RitmoPantalla& ritmo = RitmoPantalla::de(Ventana);
    const auto aplicaAlRitmo = [&] {
        if (!ritmo.cuadroLibre()) return false;
        aplica();
        ritmo.marcaCuadro();
        return true;
    };

    if (Cerrar != 0) {
        // The last step is drawn too, and stays a frame; what waited for
        // its frame (the end of the last file) is drawn by then.
        const bool visible = Ventana->isVisible();
        bool aplicado = aplicaAlRitmo();
        // Each step takes Paso off the height and moves the top down as much, keeping the bottom
        // edge (with a top bar the bottom rises). From 1830 with Paso 100: 14 steps, ending at
        // 430; PasosMaximos ends it when Paso is zero or less.
        for (int i = 0; i < PasosMaximos && alto >= 520; ++i) {
            QCoreApplication::processEvents();
            alto -= Paso;
            if (barra.codigo != PosicionBarra::Arriba) arriba += Paso;
            aplicado = aplicaAlRitmo();
        }
        // A last step skipped within a frame is drawn after it, so the window never closes before
        // showing its final size.
        if (visible && !aplicado) {
            ritmo.esperaCuadro();
            aplicaAlRitmo();
        }
        if (visible) ritmo.esperaCuadro();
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
    // Flags are set only when missing, since setWindowFlags on a shown window hides it.
    if ((Ventana->windowFlags() & encima) != encima) Ventana->setWindowFlags(Ventana->windowFlags() | encima);
    if (!Ventana->isVisible()) {
        Ventana->show();
        ritmo.marcaCuadro();
    }
    Ventana->raise();
    bool aplicado = true;
    // The mirror of shrinking, while the height is 1515 twips or less: from 1200 with Paso 100, 4
    // steps, ending at 1600.
    for (int i = 0; i < PasosMaximos && alto <= 1515; ++i) {
        QCoreApplication::processEvents();
        alto += Paso;
        if (barra.codigo != PosicionBarra::Arriba) arriba -= Paso;
        aplicado = aplicaAlRitmo();
    }
    // A last step skipped for its frame is applied now; its paint still waits through the filter.
    if (!aplicado) aplica();
}
