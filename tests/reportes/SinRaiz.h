#pragma once
// A test of what happens when this user may not write a folder: root
// writes in any folder whatever its permissions, so under root the test
// runs again in a child process of this test program as another user
// (setpriv), and its result is this test's result. The child is a copy of
// the program, with the source tree's files the tests read (db/ and data/),
// in a folder that user can reach: the clone may lie where it cannot.

#include "common/Entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// A folder of its own under /tmp that every user may enter, removed with
// the object; what is copied into it is readable by every user (and a
// program, runnable).
class CarpetaParaOtroUsuario {
public:
    CarpetaParaOtroUsuario() : dir_(QStringLiteral("/tmp/para-otro-usuario-XXXXXX")) {
        if (dir_.isValid()) QFile::setPermissions(dir_.path(), kCarpeta);
    }
    QString path() const { return dir_.path(); }

    // Copies the file `archivo` to `destino` (inside this folder); returns
    // the copy's path, empty when it could not be made.
    QString copia(const QString& archivo, const QString& destino) {
        const QString ruta = dir_.path() + u'/' + destino;
        if (!creaCarpetas(QFileInfo(ruta).absolutePath())) return {};
        QFile::remove(ruta);
        if (!QFile::copy(archivo, ruta)) return {};
        const bool programa = QFileInfo(archivo).isExecutable();
        if (!QFile::setPermissions(ruta, programa ? kCarpeta : kArchivo)) return {};
        return ruta;
    }

    // Copies the tree of the folder `carpeta` to `destino` (inside this
    // folder); false when something could not be copied.
    bool copiaCarpeta(const QString& carpeta, const QString& destino) {
        const QDir origen(carpeta);
        if (!origen.exists() || !creaCarpetas(dir_.path() + u'/' + destino)) return false;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString archivo = it.next();
            if (copia(archivo, destino + u'/' + origen.relativeFilePath(archivo)).isEmpty()) return false;
        }
        return true;
    }

private:
    static constexpr QFile::Permissions kArchivo =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    static constexpr QFile::Permissions kCarpeta = kArchivo | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

    // Makes `ruta` and the folders between this folder and it, each one
    // enterable by every user.
    bool creaCarpetas(const QString& ruta) {
        if (!QDir().mkpath(ruta)) return false;
        for (QString c = QDir::cleanPath(ruta); c.size() > dir_.path().size(); c = QFileInfo(c).absolutePath())
            if (!QFile::setPermissions(c, kCarpeta)) return false;
        return true;
    }

    QTemporaryDir dir_;
};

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
    // The program in the build folder would look for the shipped files and
    // the database schema in the clone; the copy finds them as installed
    // (share/LX_TRANSP beside its bin/), and the tests read the source
    // tree's where PROYECTO_FUENTES says.
    CarpetaParaOtroUsuario copia;
    const QFileInfo esta(QCoreApplication::applicationFilePath());
    const QString programa = copia.copia(esta.filePath(), QStringLiteral("bin/") + esta.fileName());
    bool copiado = !programa.isEmpty();
    for (const char* destino : {"share/LX_TRANSP", "fuentes/data"})
        copiado = copiado && copia.copiaCarpeta(carpetaFuentes() + QStringLiteral("/data"), QLatin1String(destino));
    for (const char* destino : {"share/LX_TRANSP/db", "fuentes/db"})
        copiado = copiado && copia.copiaCarpeta(carpetaFuentes() + QStringLiteral("/db"), QLatin1String(destino));
    if (!copiado) {
        ADD_FAILURE() << "cannot copy the test program and the source tree's files to " << copia.path().toStdString();
        return false;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PROYECTO_FUENTES"), copia.path() + QStringLiteral("/fuentes"));
    ambiente.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    ambiente.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setWorkingDirectory(QStringLiteral("/tmp"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                      QStringLiteral("--"), programa,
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
