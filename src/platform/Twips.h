#pragma once
// The windows' measures are given in twips, as the suite's forms were laid
// out: 15 twips to a pixel on the usual screen. One conversion for every
// window, rounded to the nearest pixel.

#include <QRect>
#include <cmath>

constexpr double kTwipsPorPixel = 15.0;

inline int twipsAPixeles(double t) { return static_cast<int>(std::lround(t / kTwipsPorPixel)); }
inline double pixelesATwips(int pixeles) { return pixeles * kTwipsPorPixel; }
inline QRect rectanguloTwips(double izquierda, double arriba, double ancho, double alto) {
    return QRect(twipsAPixeles(izquierda), twipsAPixeles(arriba), twipsAPixeles(ancho), twipsAPixeles(alto));
}
