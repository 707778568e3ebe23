#pragma once
// The kitchen printer file "Comanderas.cfg" of the program folder.
//
// A configuration tool outside this program describes there, for each
// workstation, its serial ticket printers: the name under which a document
// type's printer configuration names the printer, the serial port it hangs
// on and the optional blocks of its tickets. The file has no header: it is
// a run of records of exactly 910 bytes (Windows-1252 text, no separators),
// each of the fixed-width fields below; bytes after the last whole record
// are not read. This program only reads the file; when it is missing, the
// search leaves an empty one (owner-only) in the program folder.

#include <QByteArray>
#include <QString>

struct RegComandera {
    // Field widths; they add up to the record length.
    static constexpr int LargoRegistro = 910;

    QString Puesto;            // 254  workstation key: computer|user
    QString NombreComandera;   // 150  printer name
    QString PuertoSerie;       //   5  "COM" and the port number
    QString Reservado4;        //   2
    QString ImprimeTitulo;     //   1  flag
    QString TextoTitulo;       // 150  blank: the company name
    QString ImprimeDireccion;  //   1  flag
    QString TextoDireccion;    // 150  blank: the company address
    QString ImprimeNumero;     //   1  flag: document type and number
    QString ImprimeCliente;    //   1  flag: customer's name
    QString ImprimePie;        //   1  flag: footer (normal tickets only)
    QString TextoPie;          // 150
    QString Reservado13;       //   1
    QString Reservado14;       //  20
    QString Reservado15;       //  20
    QString DosRenglones;      //   1  flag: each item on two lines
    QString Reservado17;       //   2

    // The record held in `registro` (exactly 910 bytes): each field is the
    // text of its bytes, exactly its width long, fill included.
    static RegComandera desdeBytes(const QByteArray& registro);
};

// True when a flag field holds "S" or "s", as stored (no trimming).
bool MarcaSi(const QString& campo);

// The record of the last search (see ExisteComandera); shared by the
// kitchen ticket print, which reads the record found from it.
extern RegComandera gComandera;

// Looks for the current workstation's printer. The workstation key is the
// computer name, "|" and the user name (Entorno), trimmed; a record belongs
// to the workstation when the text of its Puesto equals the key without
// regard to case. Records without a printer name are passed over. With an
// empty `nombre` the workstation's first record that names a printer
// matches; otherwise the first whose printer name equals `nombre` without
// regard to case. On a match `encontrada` is set to true and gComandera
// holds the record; it is never set to false. Without a match gComandera
// holds the last record read (or what it held), which is not to be used.
// A missing or unreadable file finds nothing and shows nothing; a missing
// one is created empty (0600) in the program folder when it can be.
void ExisteComandera(bool& encontrada, const QString& nombre);
