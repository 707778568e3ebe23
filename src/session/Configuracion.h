#pragma once
// Settings table access: Cfg reads one key of the settings table of the
// main database.
//
// Result: the key's VALOR; " " (one blank) when no row has the key; an
// empty text while the main database is not connected (or when the read
// fails and the operator does not continue). `ValorAux` receives VALORAUX.

#include <QString>
#include <functional>

QString Cfg(const QString& Clave, QString& ValorAux);
// The same read when the auxiliary value is not wanted.
QString Cfg(const QString& Clave);

// Where Cfg takes its values from, for tests: while a source is installed,
// Cfg returns what it gives. An empty function removes it.
using FuenteCfg = std::function<QString(const QString& clave, QString& valorAux)>;
void estableceFuenteCfg(FuenteCfg fuente);
