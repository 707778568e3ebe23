/*
 * Builds kitchen-printer records byte for byte, so tests can write the configuration file the
 * program searches. DatosComandera holds the text of each field and defaults to a usable record.
 * campoComandera turns one text into a fixed-width field, and registroComandera joins the
 * seventeen fields in file order. The widths add up to 910 bytes, so every record has that size
 * whatever its texts.
 */
#pragma once
// Records of the kitchen printer file, written as the configuration tool
// writes them: fixed-width Windows-1252 fields, filled with blanks.

#include "platform/Utiles.h"

#include <QByteArray>
#include <QString>

struct DatosComandera {
    QString puesto = QStringLiteral("puesto1|operador");
    QString nombre = QStringLiteral("COCINA");
    QString puerto = QStringLiteral("COM3");
    QString titulo = QStringLiteral("S");
    QString textoTitulo;
    QString direccion = QStringLiteral("N");
    QString textoDireccion;
    QString numero = QStringLiteral("N");
    QString cliente = QStringLiteral("N");
    QString pie = QStringLiteral("N");
    QString textoPie;
    QString dosRenglones = QStringLiteral("N");
    // Pads every field of the record. A '\0' fill makes a field of fill only, which is how a
    // record with no printer name is built.
    char relleno = ' ';
};

inline QByteArray campoComandera(const QString& texto, int ancho, char relleno) {
    // left() cuts the encoded bytes, so a longer text is truncated and ancho - b.size() never goes
    // negative; "COM3" in the 5-byte port field becomes "COM3 ".
    QByteArray b = Utiles::AWindows1252(texto).left(ancho);
    return b + QByteArray(ancho - b.size(), relleno);
}

inline QByteArray registroComandera(const DatosComandera& d) {
    const char r = d.relleno;
    QByteArray b;
    b += campoComandera(d.puesto, 254, r);
    b += campoComandera(d.nombre, 150, r);
    b += campoComandera(d.puerto, 5, r);
    b += campoComandera({}, 2, r);
    b += campoComandera(d.titulo, 1, r);
    b += campoComandera(d.textoTitulo, 150, r);
    b += campoComandera(d.direccion, 1, r);
    b += campoComandera(d.textoDireccion, 150, r);
    b += campoComandera(d.numero, 1, r);
    b += campoComandera(d.cliente, 1, r);
    b += campoComandera(d.pie, 1, r);
    b += campoComandera(d.textoPie, 150, r);
    b += campoComandera({}, 1, r);
    b += campoComandera({}, 20, r);
    b += campoComandera({}, 20, r);
    b += campoComandera(d.dosRenglones, 1, r);
    b += campoComandera({}, 2, r);
    return b;
}
