#pragma once
// Fixture pieces shared by the tests: a private program folder and
// scripted doubles of the operator dialogs, clock, environment and locale.

#include "common/DialogosGuion.h"
#include "common/SalidaPrueba.h"
#include "common/SistemaFijo.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Source tree root (for fixtures under tests/ and the schema under db/).
QString carpetaFuentes();

// Permission bits of a file or folder (-1 when it is not there).
int modoArchivo(const QString& ruta);

// The usual file-creation mask (022) for the life of the object: a file
// made without care is then 0644 and a folder 0755, so a test of what the
// program keeps to its user sees the difference.
class MascaraUsual {
public:
    MascaraUsual();
    ~MascaraUsual();
    MascaraUsual(const MascaraUsual&) = delete;
    MascaraUsual& operator=(const MascaraUsual&) = delete;

private:
    unsigned antes_;
};

// Installs every double for the life of the object and points the program
// folder at a fresh temporary folder.
class EntornoPrueba {
public:
    EntornoPrueba();
    ~EntornoPrueba();
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    QString carpeta() const;            // program folder, ends in "/"
    QString archivo(const QString& nombre) const { return carpeta() + nombre; }
    void escribe(const QString& nombre, const QByteArray& contenido) const;

    QTemporaryDir dir;
    DialogosGuion dialogos;
    RelojFijo reloj;
    AmbienteFijo ambiente;
    RegionalFijo regional;
    SalidaPrueba salida;
};

// A GoogleTest fixture holding an EntornoPrueba.
class PruebaConEntorno : public ::testing::Test {
protected:
    EntornoPrueba entorno;
};
