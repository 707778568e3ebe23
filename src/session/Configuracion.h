#pragma once
// Settings table access. Most options of the system are key-value rows of
// the settings table (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio), kept
// with the same layout in the main database (Cfg, GrabaDfg) and in the
// statistics database (CfgKV, GrabaCfgKV). Keys are stored in upper case
// without blanks at their ends; they are read back by the database's own
// comparison (without regard to case). Flags are the texts "SI" and "NO".
// Each caller applies its own default to what it reads.
//
// The table name is the session value gTablaConfiguracion; the reads set
// it to "TA_CONFIGURACION" when they find it blank, the writes use it as it
// is (a blank name writes nothing).

#include <QString>
#include <QVariant>
#include <functional>

// VALOR of the key's row in the main database; " " (one blank) when no row
// has the key; an empty text while the main database is not connected, or
// when the read fails and the operator does not choose to continue (Ignore)
// in the error dialog. `ValorAux` receives VALORAUX (untouched when not
// connected). The key is looked up without blanks at its ends; "THEME"
// reads "1" when its value is blank.
QString Cfg(const QString& Clave, QString& ValorAux);
// The same read when the auxiliary value is not wanted.
QString Cfg(const QString& Clave);

// The same read on the statistics database (tried whether or not it is
// open; its failures show the error dialog with the routine "CfgKV").
QString CfgKV(const QString& Clave, QString& ValorAux);
QString CfgKV(const QString& Clave);

// Adds or changes the row of `Clave` in the main database: Grupo, the key
// trimmed and in upper case, `Valor` (trimmed when `UsaTrim`), the flag,
// and VALORAUX trimmed only when `ValorAux` is not empty. The row is found
// by the key without blanks at its ends, so a key given with blanks changes
// the row it names instead of adding a second one. Failures are passed
// over without a message: a write that cannot be made is not made.
void GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
              bool PoliticaNegocio = false, const QString& Grupo = {}, bool UsaTrim = true);
// The same write on the statistics database.
void GrabaCfgKV(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
                bool PoliticaNegocio = false, const QString& Grupo = {}, bool UsaTrim = true);

// Where Cfg takes its values from, for tests of the settings' readers:
// while a source is installed, Cfg returns what it gives and the database
// is not read. An empty function removes it.
using FuenteCfg = std::function<QString(const QString& clave, QString& valorAux)>;
void estableceFuenteCfg(FuenteCfg fuente);
