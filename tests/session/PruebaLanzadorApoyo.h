#pragma once
// Fake programs for the tests that start processes: a small shell script
// that writes the arguments it received to "<its path>.args", one a line
// after their count.

#include <QString>
#include <QStringList>
#include <optional>

// Writes the executable script `nombre` in `carpeta` (which must exist);
// returns its path.
QString EscribeProgramaFalso(const QString& carpeta, const QString& nombre);

// The arguments the program at `ruta` received, once it has written them
// (the event loop keeps running while it waits); nullopt when it has not
// written them after a generous wait.
std::optional<QStringList> ArgumentosRecibidos(const QString& ruta);

// What the program at `ruta` has written so far (nullopt: nothing yet).
std::optional<QStringList> ArgumentosEscritos(const QString& ruta);
