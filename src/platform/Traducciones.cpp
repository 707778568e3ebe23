/*
 * Loads Qt's Spanish translations once for the running application and reports whether they were
 * installed.
 */
#include "platform/Traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString CarpetaTraduccionesQt() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool CargaTraduccionesQt() {
    // The static lambda runs once, and its result is kept even when it is false, so a call made
    // before QCoreApplication exists keeps returning false.
    static bool cargadas = [] {
        auto* app = QCoreApplication::instance();
        if (!app) return false;
        // The translator is parented to the application, so it lives as long as the application
        // does. It is deleted at once when loading fails.
        auto* traductor = new QTranslator(app);
        // qtbase_es_AR when there is one, else qtbase_es.
        if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"),
                             QStringLiteral("_"), CarpetaTraduccionesQt())) {
            delete traductor;
            return false;
        }
        return QCoreApplication::installTranslator(traductor);
    }();
    return cargadas;
}
