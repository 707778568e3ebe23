/*
 * Helpers for database tests: they build SQLite test files, with or without sample rows, form
 * connection strings for the embedded path or an ODBC driver, open the main database object over
 * either, and turn failures and single values into things a test can compare. The ODBC path
 * depends on a driver that driverSQLiteODBC registers once per process; when the driver file is
 * missing, viaAusente reports that path as absent.
 */
#include "db/BaseAdo.h"

#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Backend.h"
#include "db/ado/Esquema.h"
#include "platform/Fechas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const char* kDriverSQLite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

// Creates the schema; with conDatos it adds, in one batch, rows with padded codes, an apostrophe
// in a surname, NULL and empty phones and an inactive driver.
QString creaBasePrueba(const EntornoPrueba& entorno, bool conDatos, const QString& nombre) {
    const QString ruta = entorno.archivo(nombre);
    ado::creaBaseDatos(ruta, false);
    if (!conDatos) return ruta;
    ado::Connection cnn;
    cnn.Open(cadenaSQLite(ruta));
    cnn.ExecuteLote(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('NOMBRE', 'Transportes del Sur S.A.', 'DATOS');\n"
        "INSERT INTO TA_USUARIOS (nombre, Administrador) VALUES ('demo', 1), ('operador', 0);\n"
        "INSERT INTO MA_VEHICULOS (codigo, patente) VALUES ('   1', 'AB123CD'), ('   2', 'AC456EF'), "
        "('   3', 'KLM345'), ('   4', 'AD789GH'), ('  10', 'NOP678');\n"
        "INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo, telefono, FechaIngreso, Activo) VALUES "
        "('   1', 'Fernández', 'Juan Carlos', '   1', '291 4111111', '2015-03-02 00:00:00', 1), "
        "('   2', 'Gómez', 'María Laura', '   2', '291 4222222', '2017-08-14 00:00:00', 1), "
        "('   3', 'Pereyra', 'Raúl', '   3', '291 4333333', '2018-01-10 00:00:00', 1), "
        "('   4', 'Sosa', 'Ana', '   4', '', '2019-06-03 00:00:00', 1), "
        "('   5', 'Díaz', 'Héctor', '   1', '291 4555555', '2020-11-23 00:00:00', 1), "
        "('   7', 'O''Brien', 'Patricio', '  10', '291 4777777', '2021-02-01 00:00:00', 1), "
        "('  12', 'Álvarez', 'Esteban', '   2', NULL, '2022-09-12 00:00:00', 0), "
        "('  25', 'Ruiz', 'Silvina', '   3', '291 4252525', '2023-04-17 00:00:00', 1), "
        "('AB  ', 'Benítez', 'Carlos', '   4', '291 4999999', '2024-07-01 00:00:00', 1)"));
    return ruta;
}

QString cadenaSQLite(const QString& archivo) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(archivo);
}

QString driverSQLiteODBC() {
    // Runs once per process; the name, or an empty string when the driver file is missing or the
    // ini cannot be written, is kept and never retried.
    static const QString nombre = [] {
        if (!QFileInfo::exists(QString::fromLatin1(kDriverSQLite))) return QString();
        // Static so the folder and its ini files outlive this lambda, since the ODBC settings
        // below keep pointing into it.
        static QTemporaryDir carpeta;
        QFile f(carpeta.filePath(QStringLiteral("odbcinst.ini")));
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(QByteArray("[SQLite3 Pruebas]\nDescription=SQLite3 ODBC de las pruebas\nDriver=") + kDriverSQLite +
                "\nSetup=" + kDriverSQLite + "\nUsageCount=1\n");
        f.close();
        // Creates an empty odbc.ini, so ODBCINI names an existing file with no data sources.
        QFile vacio(carpeta.filePath(QStringLiteral("odbc.ini")));
        vacio.open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", carpeta.path().toLocal8Bit());
        qputenv("ODBCINI", carpeta.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
        return QStringLiteral("SQLite3 Pruebas");
    }();
    return nombre;
}

QString cadenaODBCSQLite(const QString& archivo) {
    return QStringLiteral("Provider=MSDASQL;Driver=%1;Database=%2;").arg(driverSQLiteODBC(), archivo);
}

QString cadenaVia(Via via, const QString& archivo) {
    return via == Via::Embebida ? cadenaSQLite(archivo) : cadenaODBCSQLite(archivo);
}

// True only for the ODBC path when no driver could be registered.
bool viaAusente(Via via) { return via == Via::ODBC && driverSQLiteODBC().isEmpty(); }

DB_Dll& abreBaseVia(Via via, const QString& archivo, const QString& usuario, bool validaAdmin) {
    // Resets the database objects first, so each opening starts from fresh objects.
    reiniciaBasesDatos();
    DB_Dll& db = gBaseDatos();
    db.gDBName = archivo;
    db.gUsuario = usuario;
    db.OpenServerADODB(false, 3, cadenaVia(via, archivo), validaAdmin, true);
    return db;
}

ado::ErrorProveedor rechazoDe(ado::Backend& b, const QString& sql) {
    try {
        b.ejecuta(sql, 30);
    } catch (const ado::ErrorBackend& e) {
        // An error with no entries gives a default ErrorProveedor; a statement that runs marks the
        // test as failed and also returns a default.
        return e.errores.empty() ? ado::ErrorProveedor{} : e.errores.front();
    }
    ADD_FAILURE() << "ran: " << sql.toStdString();
    return {};
}

QVariant valorDe(ado::Connection& cnn, const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, cnn);
    // An empty result gives an invalid QVariant, which textoValor writes as "NULL".
    const QVariant v = rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    rs.Close();
    return v;
}

std::string textoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return "NULL";
    if (v.typeId() == QMetaType::QDateTime) return fechas::escribeISO(v.toDateTime()).toStdString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15).toStdString();
    return v.toString().toStdString();
}
