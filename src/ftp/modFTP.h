#pragma once
// Reading remote folder listings: machine listings (MLSD facts) and the
// Unix-style lines of LIST, for servers that do not know MLSD. Server times
// are UTC and come out in local time.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct EntradaListado {
    quint32 atributos = 0;   // AtributoFTP bits
    QDateTime creacion;      // local time
    QDateTime ultimoAcceso;  // local time
    QDateTime escritura;     // local time
    qint64 tamanio = 0;
    QString nombre;
};

// One MLSD line ("type=file;size=12;modify=20261214101500; name"), with or
// without its line end; nullopt for the folder's own entries (cdir, pdir,
// and any entry named "." or ".."), for names holding CR, LF or NUL, and for
// lines it cannot read.
std::optional<EntradaListado> LeeLineaMLSD(const QByteArray& linea);

// One Unix-style LIST line; `ahoraUTC` dates the lines that give a time of
// day instead of a year (the last twelve months). nullopt for "total"
// lines, "." and "..", names holding CR, LF or NUL, and lines it cannot
// read.
std::optional<EntradaListado> LeeLineaLIST(const QByteArray& linea, const QDateTime& ahoraUTC);

// One line of a DOS-style listing ("12-15-25  03:01PM   100 factura 1.pdf",
// "<DIR>" for a folder); nullopt for "." and "..", names holding CR, LF or
// NUL, and lines it cannot read.
std::optional<EntradaListado> LeeLineaDOS(const QByteArray& linea);

// The entries of a whole listing, in the server's order (LIST lines in
// Unix or DOS style). Lines end in CR LF
// (in LF alone when the listing holds no CR LF at all), so a CR or LF by
// itself belongs to a name, and such a name is no entry. A line that cannot
// be read never takes an entry away (whether it is a line of another
// format or the rest of a name cut by a line end cannot be told): the
// caller learns of it through `ilegibles`, when given, the count of the
// lines it could not read (blank lines, the folder's own entries and
// "total" lines apart); a line whose name holds a CR, LF or NUL counts
// there too (a file the client cannot name is one it did not read).
std::vector<EntradaListado> LeeListado(const QByteArray& datos, bool mlsd, const QDateTime& ahoraUTC,
                                       int* ilegibles = nullptr);

// What the server's answer to a question about one name says of it.
struct SobreNombre {
    enum class Estado {
        Presente,     // the answer lists that very name, and nothing else
        Ausente,      // a well-formed empty answer: there is no such name
        Desconocido,  // anything else: other names, a status text, lines it cannot read
    };
    Estado estado = Estado::Desconocido;
    bool carpeta = false;           // Presente: the name is a folder
    std::optional<qint64> tamanio;  // Presente: a file's size, when the answer gives it
};

// Whether a text holds characters a server may take as a pattern
// (* ? [ ] { } ~ \).
bool PuedeSerPatron(const QString& texto);

// Whether an answer about the full path `ruta` may tell that the name is
// not there (an empty one, or a refusal where the account may list the
// folder): not for a hidden name (servers may leave such names out of
// what they list, and refuse them); nor, where the question may be read
// as a pattern (`comoPatron`: STAT or NLST of the path; never SIZE or
// MLST), for a name holding characters a server may take as one. Only
// the name's own characters count here; a refusal, though, may be a
// server's refusal of such characters anywhere in the path, which the
// caller sees to.
bool AusenciaCreible(const QString& ruta, bool comoPatron);

// The reply to "STAT <ruta>" as the control connection gave it, its lines
// joined by LF: a listing of that path in Unix or DOS style between the
// reply's first and last lines. `ruta` is the full path asked about; a
// line may give the name or that path.
SobreNombre LeeEstadoDeNombre(const QByteArray& respuesta, const QString& ruta, const QDateTime& ahoraUTC);

// The data of a completed "NLST <ruta>": one name a line (or the path as
// asked).
SobreNombre LeeNombresDeNombre(const QByteArray& datos, const QString& ruta);

// Whether the reply to FEAT offers MLST with the "perm" fact among the
// facts it gives.
bool OfreceMlstConPermisos(const QByteArray& feat);

// Whether the reply to "MLST <carpeta>", its lines joined by LF, says the
// account may list that folder: one line of facts (about a folder, when it
// gives the type) whose "perm" fact holds "l".
bool CarpetaListable(const QByteArray& mlst);

// A server time (UTC) in local time.
QDateTime FechaLocal(const QDateTime& utc);
