#pragma once
// The notification window beside the task bar: where it goes, how it is
// shown without taking the focus, and how it shrinks away.
//
// Sizes and positions are in twips (15 to a pixel), the unit the callers
// give them in. The task bar is whatever strip of the screen the desktop
// keeps for its panels: the difference between the screen's geometry and
// its available geometry.

#include "platform/Twips.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QtGlobal>
#include <optional>

class QWidget;

// Which window the FTP class reports progress to: the notification window
// when True (command mode), the progress window FrmMsg when False.
extern bool gModoNotificacion;

// The twips of one pixel as a whole number (platform/Twips.h).
constexpr int TwipsPorPixel = int(kTwipsPorPixel);

// A rectangle in pixels from the screen's top-left corner; right and
// bottom are the first column and row past it.
struct RectanguloPx {
    int izquierda = 0;
    int arriba = 0;
    int derecha = 0;
    int abajo = 0;
};

// The task bar: the strip between the screen and its available area
// (bottom first, then right, left, top); nullopt when there is none.
std::optional<RectanguloPx> BarraTareas(const QRect& pantalla, const QRect& disponible);

// Task-bar position codes.
namespace PosicionBarra {
constexpr int SinUbicar = 0;
constexpr int Abajo = 1;
constexpr int Derecha = 2;
constexpr int Izquierda = 3;
constexpr int Arriba = 4;
}

struct UbicacionBarra {
    int codigo = PosicionBarra::Abajo;
    int tamanio = 0;            // twips
    bool hayBarra = false;      // false: the window keeps its size
};
// The position code and size (twips) of a task bar; no bar: bottom, size 0.
UbicacionBarra UbicaBarraTareas(const std::optional<RectanguloPx>& barra);

struct PosicionVentana {
    bool mover = false;
    int izquierda = 0;  // twips
    int arriba = 0;     // twips
};
// Where the window goes for a position code (all sizes in twips).
PosicionVentana PosicionNotificacion(int codigo, int tamanioBarra, int anchoPantalla, int altoPantalla,
                                     int anchoVentana, int altoVentana);

// Runs the event loop for `ms` milliseconds, sleeping while nothing comes.
void EsperaMs(qint64 ms);

// How often a window shown by MuestraNotificacion is laid out and painted:
// at most once per frame of its screen (its refresh rate; 60 a second when
// it gives none). An update asked within the frame of the last paint (a
// label set, a progress bar moved, even a forced repaint) waits for the
// next frame, and every change made meanwhile is laid out and painted
// then, together. One per window, made with it on first use and gone with
// it.
class RitmoPantalla : public QObject {
    Q_OBJECT
public:
    static RitmoPantalla& de(QWidget* ventana);
    // Whether the frame of the last paint is over.
    bool cuadroLibre() const;
    // The window was painted (or moved) now.
    void marcaCuadro();
    // Returns once nothing waits for its frame and the last paint has been
    // on the screen for a frame; the event loop runs meanwhile.
    void esperaCuadro();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit RitmoPantalla(QWidget* ventana);
    qint64 nsPorCuadro() const;
    qint64 faltaNs() const;

    QWidget* ventana_;
    QElapsedTimer ultimo_;
    QTimer pendiente_;
    bool disposicion_ = false;  // a layout waits for the next frame
};

// Cerrar 0: sizes the window to Ancho x Alto (when there is a task bar),
// makes it translucent (Opacidad 0-255), places it beside the task bar and
// shows it on top of every window without activating it. Other values:
// shrinks it in steps of Paso twips and unloads it (Ventana becomes null).
// Both loops yield to the event loop at every step; the window follows
// their steps at its screen's pace (RitmoPantalla), their last step
// included, which stays on the screen for a frame.
void MuestraNotificacion(QWidget*& Ventana, long Cerrar, int Opacidad, int Paso, int Ancho, int Alto);
