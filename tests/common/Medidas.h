#pragma once
// Looks at a window as a person would: the texts of its buttons, labels,
// group titles, column headings, boxes and lists against the room their
// controls give them, and a picture of it for the build folder.

#include <QString>
#include <QStringList>

class QWidget;

// One line per text that does not fit its control: "<kind> '<text>':
// needs N px, has M px". Only controls shown in the window are looked at;
// texts of list cells are measured when `celdas` is set.
QStringList TextosQueNoEntran(const QWidget* ventana, bool celdas = true);

// Draws the window (offscreen) into <carpeta>/<nombre>.png; false when the
// picture cannot be written.
bool GuardaCaptura(QWidget* ventana, const QString& carpeta, const QString& nombre);
