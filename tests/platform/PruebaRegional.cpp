/*
 * Checks that RegionalSistema takes its decimal separator, date separator and day/month/year order
 * from Qt's default locale, for four locales in turn.
 */
#include "platform/Sistema.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(RegionalSistema, SeparadoresYOrdenDeLaConfiguracionRegional) {
    struct Caso { const char* locale; QChar decimal; QChar fecha; OrdenFecha orden; };
    // Kept before the loop and restored after it, so later tests do not run under the last locale
    // tried here.
    const QLocale anterior;
    for (const Caso& c : {Caso{"es_AR", ',', '/', OrdenFecha::DiaMesAnio},
                          Caso{"en_US", '.', '/', OrdenFecha::MesDiaAnio},
                          Caso{"de_DE", ',', '.', OrdenFecha::DiaMesAnio},
                          // The C locale writes the month as a word: dates still get "/".
                          Caso{"C", '.', '/', OrdenFecha::DiaMesAnio}}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Built after setDefault on each turn, so it reads the locale just set.
        RegionalSistema r;
        EXPECT_EQ(r.separadorDecimal(), c.decimal) << c.locale;
        EXPECT_EQ(r.separadorFecha(), c.fecha) << c.locale;
        EXPECT_EQ(r.ordenFecha(), c.orden) << c.locale;
    }
    QLocale::setDefault(anterior);
}
