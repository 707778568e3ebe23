#pragma once
// Doubles of the machine seams (platform/Sistema.h) for the tests: plain
// values a test sets.

#include "platform/Sistema.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

class RelojFijo : public Reloj {
public:
    explicit RelojFijo(QDateTime t = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 15))) : momento(t) {}
    QDateTime ahora() const override { return momento; }
    QDateTime momento;
};

class AmbienteFijo : public Ambiente {
public:
    QMap<QString, QString> variables;
    QString equipo = QStringLiteral("puesto1");
    QString idEquipo = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString nombreUsuario = QStringLiteral("operador");
    QString temporal = QStringLiteral("/tmp");
    std::optional<QString> variable(const QString& nombre) const override {
        auto it = variables.find(nombre);
        if (it == variables.end()) return std::nullopt;
        return *it;
    }
    QString nombreEquipo() const override { return equipo; }
    QString identificadorEquipo() const override { return idEquipo; }
    QString usuario() const override { return nombreUsuario; }
    QString carpetaTemporalSistema() const override { return temporal; }
};

// Defaults to the es-AR conventions: "," decimal, "." thousands, 2 digits, d/m/y.
class RegionalFijo : public Regional {
public:
    QChar decimal = ',';
    QChar miles = '.';
    std::optional<int> digitos = 2;
    OrdenFecha orden = OrdenFecha::DiaMesAnio;
    QChar sepFecha = '/';
    QChar separadorDecimal() const override { return decimal; }
    QChar separadorMiles() const override { return miles; }
    std::optional<int> digitosMoneda() const override { return digitos; }
    OrdenFecha ordenFecha() const override { return orden; }
    QChar separadorFecha() const override { return sepFecha; }
};
