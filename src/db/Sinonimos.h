#pragma once
// Restricted synonyms for users who are not administrators, and removal of
// the owner marker "@Admin_".
//
// A few confidential tables are reached through synonyms named "SS_" + the
// table for such users. A reference written "@Admin_" + table always names
// the real table; the marker itself never reaches the database.
//
// Only the statement's own text is rewritten: its quoted texts ('...' and
// N'...') are values and reach the database as they were typed, markers and
// table names inside them included. What decides the rewriting is read
// outside them too.

#include <QString>
#include <QStringList>

namespace sinonimos {

// Programs that see the real depot view, and programs that see the real
// families view, whoever runs them. They come from the settings (the keys
// below in the settings table, program file names separated by ";" or ","),
// empty when not set; this program is on neither list.
struct ExencionesSinonimos {
    QStringList deposito;
    QStringList familias;

    static inline const QString claveDeposito = QStringLiteral("SS_EXENTOS_DEPOSITO");
    static inline const QString claveFamilias = QStringLiteral("SS_EXENTOS_FAMILIAS");

    // Builds the lists from the two settings values.
    static ExencionesSinonimos desdeTextos(const QString& deposito, const QString& familias);
};

// The statement with every quoted text emptied (''): the text the rewriting
// reads to decide, so that no value takes part in the decision.
QString sinTextos(const QString& sql);

// The statement without the marker "@Admin_" (any case) outside its quoted texts.
QString sinMarcas(const QString& sql);

// The statement rewritten for the user: `esAdmin` is the instance's
// gEsAdmin, `confidencialidad` is True when "SS_CONFIDENCIALIDAD" is "SI",
// `programa` is the running program's file name (folder and ".exe" are
// ignored in the comparison, as is case).
QString SS_TSinonimos(const QString& sql, bool esAdmin, bool confidencialidad, const QString& programa,
                      const ExencionesSinonimos& exenciones);

}  // namespace sinonimos
