#pragma once
// Reading remote folder listings: machine listings (MLSD facts) and the
// Unix-style lines of LIST, for servers that do not know MLSD. Server times
// are UTC and come out in local time.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

struct EntradaListado {
    quint32 atributos = 0;   // AtributoFTP bits
    QDateTime creacion;      // local time
    QDateTime ultimoAcceso;  // local time
    QDateTime escritura;     // local time
    qint64 tamanio = 0;
    QString nombre;
};

// One MLSD line ("type=file;size=12;modify=20261214101500; name"); nullopt
// for the folder's own entries (cdir, pdir) and for lines it cannot read.
std::optional<EntradaListado> LeeLineaMLSD(const QByteArray& linea);

// One Unix-style LIST line; `ahoraUTC` dates the lines that give a time of
// day instead of a year (the last twelve months). nullopt for "total"
// lines, "." and "..", and lines it cannot read.
std::optional<EntradaListado> LeeLineaLIST(const QByteArray& linea, const QDateTime& ahoraUTC);

// A server time (UTC) in local time.
QDateTime FechaLocal(const QDateTime& utc);
