#pragma once
// Qt's own texts in Spanish: the labels and buttons of the stock dialogs
// (file chooser, input box, print dialog, the standard buttons of message
// boxes), which Qt writes in English unless its translations are loaded.

#include <QString>

// Installs Qt's Spanish translations in the running application (once; a
// second call does nothing and gives the first result). False when they
// are not installed on this machine (Debian package qt6-translations-l10n):
// the dialogs then stay in English and the program goes on.
bool CargaTraduccionesQt();

// The folder Qt's translations are read from.
QString CarpetaTraduccionesQt();
