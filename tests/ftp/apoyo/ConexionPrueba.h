#pragma once
// A cFTP connected to a fresh loopback server, for the tests.

#include "ServidorFTP.h"
#include "ftp/cFTP.h"
#include "ftp/ModNotificacion.h"
#include "platform/Rutas.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Bytes that show a shifted or repeated block.
QByteArray BytesPrueba(qint64 n, int semilla = 7);
QByteArray LeeArchivo(const QString& ruta);
void EscribeArchivo(const QString& ruta, const QByteArray& datos);
// The files in the server's folder (hidden ones too), sorted.
QStringList EnElServidor(const ServidorFTP& s);

class ConexionPrueba : public ::testing::Test {
protected:
    // The program folder (where uploads keep their turns) is the test's own.
    ConexionPrueba() { Rutas::estableceCarpetaPrograma(programa.path()); }
    ~ConexionPrueba() override { Rutas::estableceCarpetaPrograma({}); }
    // Starts the server with these options and connects in passive mode,
    // image type.
    void Conecta(const QStringList& opciones = {});
    void SetUp() override { gModoNotificacion = false; }

    QTemporaryDir programa;
    std::unique_ptr<ServidorFTP> servidor;
    cFTP ftp;
    QTemporaryDir local;
    QString enLocal(const QString& nombre) const { return local.filePath(nombre); }
};
