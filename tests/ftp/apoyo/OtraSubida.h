#pragma once
// Another program of this workstation uploading one file to the test's
// loopback server (sube_ftp, built beside the tests), with this process's
// environment: its user, machine and program's temporary folder.

#include "ServidorFTP.h"

#include <QProcess>
#include <QString>

class OtraSubida {
public:
    OtraSubida(const ServidorFTP& s, const QString& local, const QString& remoto);
    ~OtraSubida() { mata(); }
    OtraSubida(const OtraSubida&) = delete;
    OtraSubida& operator=(const OtraSubida&) = delete;

    // Its next line ("ESPERA", "ENVIA", "OK", "FALLO <error text>"); empty
    // when none comes within `ms` or it ended.
    QString linea(int ms = 30000);
    // What it said of its upload at the end: "OK" or "FALLO <error text>".
    QString fin();
    bool corre() const { return proceso_.state() != QProcess::NotRunning; }
    void mata();

private:
    QProcess proceso_;
};
