/*
 * Support for tests that start processes. EscribeProgramaFalso writes a shell script that records
 * its argument count and then each argument to a sibling ".args" file. ArgumentosEscritos reads
 * that file back once. ArgumentosRecibidos polls it until a 30-second deadline, keeping the event
 * loop running while it waits.
 */
#include "session/PruebaLanzadorApoyo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

QString EscribeProgramaFalso(const QString& carpeta, const QString& nombre) {
    // A slash is added only when the folder lacks one, so "dir/" and "dir" both give "dir/nombre".
    const QString ruta = carpeta + (carpeta.endsWith(u'/') ? QString() : QStringLiteral("/")) + nombre;
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // Written to a side file first, so a reader never sees half a record.
    f.write("#!/bin/sh\n"
            "salida=\"$0.args\"\n"
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$salida.tmp\"\n"
            "mv \"$salida.tmp\" \"$salida\"\n");
    f.close();
    // Sets owner read, write and execute so the script can be started as a program.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ruta;
}

std::optional<QStringList> ArgumentosEscritos(const QString& ruta) {
    QFile f(ruta + QStringLiteral(".args"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    if (lineas.isEmpty()) return std::nullopt;
    // The first line holds the count. mid keeps only that many lines, which drops the empty piece
    // split leaves after the final newline. For example, "2\nuno\ndos tres\n" gives {"uno", "dos
    // tres"}.
    const int cantidad = lineas.takeFirst().toInt();
    return lineas.mid(0, cantidad);
}

std::optional<QStringList> ArgumentosRecibidos(const QString& ruta) {
    const QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
        if (auto a = ArgumentosEscritos(ruta)) return a;
        // Processing events lets queued work in the test run during the wait. The 10 ms sleep
        // keeps the loop from spinning.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return std::nullopt;
}
