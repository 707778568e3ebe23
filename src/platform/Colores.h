#pragma once
// Colours the suite keeps as Windows colour numbers (&H00BBGGRR).

#include <QColor>
#include <QtGlobal>

inline QColor ColorWindows(qint64 n) {
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}
