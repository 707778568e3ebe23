#pragma once
// A test of what happens when this user may not write a folder: root
// writes in any folder whatever its permissions, so under root the test
// runs again in a child process of this test program as another user
// (setpriv), and its result is this test's result.

#include "common/Entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

// True when the test is to run here (this user is not root); under root,
// runs it as the user "nobody" in a child process, fails this test when the
// child does not pass it, and returns false.
inline bool correSinRaiz() {
    if (geteuid() != 0) return true;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        ADD_FAILURE() << "setpriv is needed to run this test as another user than root";
        return false;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    ambiente.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setWorkingDirectory(QStringLiteral("/tmp"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                      QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                      QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                                 QLatin1String(info->name()))});
    const bool termino = p.waitForFinished(600000);
    const QByteArray salida = p.readAll();
    EXPECT_TRUE(termino && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                salida.contains("[  PASSED  ] 1 test"))
        << "as another user:\n"
        << salida.toStdString();
    return false;
}

// Makes the program's own temporary folder of `entorno` read-only to this
// user (its folder in a base that TMP names) and returns it, without "/".
inline QString carpetaTemporalSinEscritura(EntornoPrueba& entorno) {
    const QString base = entorno.archivo(QStringLiteral("tmp"));
    const QString propia = base + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid());
    EXPECT_TRUE(QDir().mkpath(propia));
    EXPECT_TRUE(QFile::setPermissions(propia, QFile::ReadOwner | QFile::ExeOwner));
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), base);
    return propia;
}
