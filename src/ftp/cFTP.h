#pragma once
// FTP client: one connection to one server, kept open between calls, with
// folder, file and transfer operations over libcurl.
//
// - The object keeps the remote current folder itself and sends every name
//   to the server as a full path from the root; relative names are taken
//   from the current folder.
// - Failures give False (or a negative size, or no listing) and an error
//   text read through GetLastErrorMessage: the operation's label,
//   " error code: ", libcurl's code, " Message: " and its text; when the
//   server refused, the server's reply alone (also shown in FrmMsg's Label1
//   when gModoNotificacion is False). Successes keep the last text.
// - Every operation that waits on the server yields to the event loop at
//   most every 50 ms, so the windows stay live; FTPUploadFile and
//   FTPDownloadFile also move the progress bar of the reporting window and
//   emit FileTransferProgress; the last emission is (n, n). An upload that
//   waits for its turn (below) emits (0, -1) once and shows the bar busy,
//   with a line on the reporting window's text, until the wait ends. While an
//   operation yields, any other call on the object is refused with an error
//   text, but AnulaOperacion and CloseConnection stop it.
// - An operation during which no byte moves for TiempoEsperaFTP() seconds
//   (waiting for a reply, for the data connection or for data) fails with
//   a text that says so.
// - Uploads ask about the one name only, never for the folder's list: SIZE,
//   and where SIZE does not settle it, STAT of the name (NLST of it on
//   servers without STAT, or whose STAT tells their own status). Only a
//   listing of exactly that name says it is there, and only a well-formed
//   empty answer says it is not, or a "550" to SIZE and to that question
//   where MLST of the folder says the account may list it ("l" in its
//   "perm" fact, asked once per folder and connection); never for a
//   hidden name. A name holding characters a server may take as a pattern
//   (* ? [ ] { } ~ \) is not told free by an empty answer to STAT or NLST
//   of it, which may be read as a pattern (a folder's characters do not
//   count there); where that question was refused and the path holds
//   such characters, MLST of the name (never a pattern) answers in its
//   place ("550": not there; "250": there). Anything
//   else (another refusal, other names, a status text) tells nothing. A
//   file the client knows is not there goes straight under its name; a
//   file already there, or one the server will not tell about, is
//   replaced through a temporary name beside it, renamed once complete (a
//   file there that the account may not rename fails before anything is
//   sent). A failed upload leaves nothing of its own (after a stall or a
//   stop, removed on a new connection), and an existing file as it was;
//   nothing is ever deleted under the file's name unless this upload made
//   it there; what cannot be removed is named in the error text, with what
//   the account lacks when it may neither rename nor delete; a temporary
//   file that this upload could not write (the server will not write over
//   it) is named as an earlier upload's.
//   The temporary name is a hidden name beside the file, with a mark made
//   from the server as named, the file's full path, the OS user, the
//   machine (its name and its id) and the program folder: every upload
//   of that file from this user and machine, by this object or another,
//   writes the same one, so one is left per file and workstation at
//   most. Those uploads take turns, from the question about the name to
//   the end of the clean-up (a lock in a file of the OS user's own in the
//   program folder, where no cleaner of temporary folders reaches, which
//   the system lets go when the program ends): one that finds another
//   program sending the file waits, for as long as it takes, showing it
//   on its progress, until that one ends or the operator stops it; one
//   that finds another upload of this program sending it (which runs
//   under it), or another program sending it while an upload of this
//   program is in progress (the two might wait for each other), fails at
//   once, saying so. Where that file cannot be had (made, opened, or one
//   of this user's own), an upload fails before anything is sent. After
//   the transfer the size the server kept is checked: by SIZE, else by a
//   size in the answer about the name, else by what the transfer counted.
// - A listing over 16 MB fails; names holding CR, LF or NUL, and "." and
//   "..", are no entries. A listing with lines the client cannot read
//   (a name holding CR, LF or NUL among them) gives the entries it could
//   read and counts as failed (ListadoFallido).
// - Names, folders, user and password holding CR, LF or NUL are refused
//   before anything is sent. The password goes to libcurl as a login
//   option only: never into a URL, an error text or a log.
// - Proxy: libcurl takes the system's configured proxy from the
//   environment (ftp_proxy, all_proxy, no_proxy); pProxyName and pProxyPass
//   are kept for callers that set them and have no effect.

#include "ftp/cDirList.h"
#include "ftp/modFTP.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class cFTP : public QObject {
    Q_OBJECT
public:
    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    QVariant pProxyName;
    QVariant pProxyPass;

    // The last listing; empty when there is none.
    const cDirList& Directory() const;
    QString GetLastErrorMessage() const;

    // Drops the connection at once (QUIT is sent, its reply not awaited);
    // during an operation, stops it first (the operation fails with
    // "operación anulada por el operador").
    void CloseConnection();
    // Stops the operation in progress, if any, within 50 ms: it fails with
    // "operación anulada por el operador" and the connection is dropped.
    void AnulaOperacion();
    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);
    // Connects and logs in. sPort: a whole number from 1 to 65535 (number or
    // text); anything else raises ErrorSistema (13 not a number, 6 out of
    // range).
    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                        const QVariant& sPort = 21);
    // Transfers that report progress. Outer blanks are removed from the
    // caller's variables. An upload reads the whole local file before it
    // counts as done (and, in image mode, checks the size the server kept);
    // a download replaces the local file only when complete.
    bool FTPUploadFile(QString& sLocal, QString& sRemote);
    bool FTPUploadFile(const QString& sLocal, const QString& sRemote);
    bool FTPDownloadFile(QString& sLocal, QString& sRemote);
    bool FTPDownloadFile(const QString& sLocal, const QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    // The remote current folder; empty (with an error text) when not
    // connected.
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& sDir);
    // Makes sDir (and every missing level of it) and enters it.
    void FtpCreaArbolDirectorios(const QVariant& sDir);
    // Size in bytes (by SIZE, or by the answer about the name); -1 when
    // there is no such file (error text unchanged): the server says so as
    // an upload learns it (an empty answer about the name, or "550" to it
    // and to SIZE in a folder the account may list); -2 on any other
    // failure (a refusal that may mean "no right to ask" among them, with
    // the server's reply as error text).
    qint64 GetFTPFileSize(const QString& sFile);
    // Lists the current folder, names matching sFilter ("*.*" or "*" for
    // all). nullptr when no entry matches or on failure (a listing over
    // 16 MB is one); Directory() then reads as an empty list. A listing
    // with lines that cannot be read fails too, but keeps (and gives) the
    // entries it could read.
    const cDirList* GetDirectoryListing(const QString& sFilter);
    // Whether the last GetDirectoryListing failed (an empty folder did not;
    // a listing with unreadable lines did).
    bool ListadoFallido() const;
    void SetTransferASCII();
    void SetTransferBinary();
    void SetModeActive();
    void SetModePassive();

signals:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Datos;
    std::unique_ptr<Datos> d;

    void SetLastErrorMessage(long codigo, const QString& etiqueta, const QString& detalle = {});
    // The server refused: its reply is the error text.
    void rechazado(const QByteArray& respuesta);
    bool ocupado(const QString& etiqueta);
    bool nombresValidos(const QString& etiqueta, std::initializer_list<QString> nombres);
    bool conectado(const QString& etiqueta);
    // Commands on the control connection, in one request; a refusal fails
    // them (with its reply as error text unless `informa` is false) and
    // keeps the connection.
    bool comandos(const QString& etiqueta, const QList<QByteArray>& lista, bool informa = true);
    // The same, giving libcurl's result alone (refusals do not fail it:
    // the replies are in the request's answers).
    long pide(const QList<QByteArray>& lista);
    bool cambiaCarpeta(const QString& sDir);
    // What the server tells of a name: SIZE, and when SIZE does not settle
    // it, the answer about that name alone (STAT of the name on the control
    // connection, or NLST of it where STAT does not tell).
    struct Tamanio;
    Tamanio tamanioRemoto(const QString& sFile);
    Tamanio presencia(const QString& sFile);
    // The answer about one name (full path); nullopt when none came (the
    // error text says why).
    std::optional<SobreNombre> sobreNombre(const QString& ruta);
    // Whether the account may list the folder (full path), as MLST of it
    // tells where FEAT offers its "perm" fact ("l"); false where the server
    // does not tell; nullopt when no reply came (the error text says why).
    // Asked once a connection and folder.
    std::optional<bool> carpetaListable(const QString& carpeta);
    // The lines of a folder's listing (MLSD, or LIST on servers without
    // it); `mlsd` tells which one answered.
    struct Carpeta;
    Carpeta leeCarpeta(const QString& carpeta);
    // Runs `paso` even after the operator's stop (on a new connection,
    // within a few seconds): what an upload left must not stay.
    void aunqueAnulada(const std::function<void()>& paso);
    bool renombrable(const QString& final, const QString& etiqueta);
    // `existia`: the server said the file was there before this upload.
    bool ponEnSuLugar(const QString& temporal, const QString& final, const QString& etiqueta, qint64 tamanio,
                      bool existia);
    void anotaResto(const QString& final, bool queda, const QString& motivo = {});
    // The turn of the uploads of one file from this workstation.
    struct Turno;
    bool esperaTurno(Turno& turno, const QString& final, const QString& etiqueta, bool informa, qint64 tamanio);
    bool subir(const QString& sLocal, const QString& sRemote, bool informa);
    bool bajar(const QString& sLocal, const QString& sRemote, bool informa);
};

// Seconds without a byte moving after which an FTP operation fails: the
// key "TiempoEspera" of section "FTP" of ZQ500mk.INI in the program folder;
// 60 when missing or not a whole number above 0. Read at each connection.
int TiempoEsperaFTP();
