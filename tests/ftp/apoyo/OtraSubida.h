#pragma once
// Another program of this workstation uploading one file to the test's
// loopback server (sube_ftp, built beside the tests), with this process's
// environment and program folder: its user, machine and turns.

#include "ServidorFTP.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class OtraSubida {
public:
    OtraSubida(const ServidorFTP& s, const QString& local, const QString& remoto)
        : OtraSubida(s, QStringList{local, remoto}) {}
    // `archivos`: the local file and the remote name, and maybe a second
    // pair, whose upload segunda() starts while the first goes. `programa`:
    // how sube_ftp is started (another OS user's copy under setpriv, say).
    OtraSubida(const ServidorFTP& s, const QStringList& archivos, const QProcessEnvironment& entorno = deEsteEquipo(),
               const QStringList& programa = {QStringLiteral(SUBE_FTP)});
    ~OtraSubida() { mata(); }
    OtraSubida(const OtraSubida&) = delete;
    OtraSubida& operator=(const OtraSubida&) = delete;

    // This process's environment, with its program folder.
    static QProcessEnvironment deEsteEquipo();

    // Its next line ("ESPERA", "ENVIA", "OK", "FALLO <error text>", the
    // second upload's after "2 "); empty when none comes within `ms` or it
    // ended.
    QString linea(int ms = 30000);
    // What it said of its (first) upload at the end: "OK" or "FALLO <error
    // text>".
    QString fin();
    void segunda();
    bool corre() const { return proceso_.state() != QProcess::NotRunning; }
    void mata();

private:
    QProcess proceso_;
};
