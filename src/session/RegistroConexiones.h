#pragma once
// The registered connections file BASES.TXT of the program folder.
//
// One connection per record, five fields: the entry name (database and
// server in upper case, "DB / SERVER", the server cut before its ":"), the
// database as typed, the database again, the database in the support
// library's stored form (Utiles::Codifica) and the server as typed (a ":"
// and a port may end it; a "#" in front marks an Oracle data source).
// Windows-1252 text, lines ended by CR LF.
//
// Fields are read with the delimited-input rules of the suite's files: a
// field ends at a comma or at the end of a line, blanks around an unquoted
// field are dropped, a field in double quotes is taken from inside the
// quotes, and a record is five consecutive fields (a record may therefore
// run over a line end). Lines holding nothing but blanks are passed over.
// No user name or password is ever written here.

#include "platform/Error.h"

#include <QString>
#include <array>

namespace registro_conexiones {

// Error raised when a record ends before its five fields ("input past end
// of file").
constexpr long kFinDeArchivo = 62;

// Reads the fields of a text one after the other.
class LectorDelimitado {
public:
    explicit LectorDelimitado(QString texto) : texto_(std::move(texto)) {}

    // True when nothing but blanks and line ends is left.
    bool FinArchivo() const;
    // The next field; raises ErrorSistema kFinDeArchivo when there is none.
    QString LeeCampo();
    // The next five fields into `campos`, one after the other: when the
    // text ends early the fields read so far are already in place and the
    // others keep what they held.
    void LeeRegistro(std::array<QString, 5>& campos);

private:
    void saltaBlancos();
    bool finDeLinea(qsizetype i) const;
    void consumeFinDeLinea();

    QString texto_;
    qsizetype pos_ = 0;
    bool trasComa_ = false;
};

// The whole file as text (Windows-1252); raises ErrorSistema when it
// cannot be read.
QString LeeArchivoBases(const QString& ruta);

// One field as it is written: trimmed; in double quotes when it holds a
// comma or begins or ends with a tab. What is written reads back as the
// value; a value the format cannot hold (a double quote that the reader
// would take for a delimiter, a line end, a character outside
// Windows-1252) raises ErrorSistema 5 and nothing is written.
QString CampoParaArchivo(const QString& valor);

} // namespace registro_conexiones

// Path of BASES.TXT in the program folder (the file found there without
// regard to case, or the path it gets when it does not exist yet).
QString RutaBases();

// Appends one record to BASES.TXT (created when missing), the fields in
// file order, each trimmed; `Campo4` goes through Utiles::Codifica first.
// Raises ErrorSistema when the file cannot be written.
void RegistraConexion(const QString& Nombre, const QString& DbName, const QString& Campo3, const QString& Campo4,
                      const QString& Servidor);
