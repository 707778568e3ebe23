#include "db/BaseAdo.h"

#include "common/Entorno.h"
#include "db/ado/Esquema.h"
#include "db/ado/FechasSQL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
const char* kDriverSQLite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

QString creaBasePrueba(const EntornoPrueba& entorno, bool conDemo, const QString& nombre) {
    const QString ruta = entorno.archivo(nombre);
    ado::creaBaseDatos(ruta, conDemo);
    return ruta;
}

QString cadenaSQLite(const QString& archivo) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(archivo);
}

QString driverSQLiteODBC() {
    static const QString nombre = [] {
        if (!QFileInfo::exists(QString::fromLatin1(kDriverSQLite))) return QString();
        static QTemporaryDir carpeta;
        QFile f(carpeta.filePath(QStringLiteral("odbcinst.ini")));
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(QByteArray("[SQLite3 Pruebas]\nDescription=SQLite3 ODBC de las pruebas\nDriver=") + kDriverSQLite +
                "\nSetup=" + kDriverSQLite + "\nUsageCount=1\n");
        f.close();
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

QVariant valorDe(ado::Connection& cnn, const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, cnn);
    const QVariant v = rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    rs.Close();
    return v;
}

std::string textoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return "NULL";
    if (v.typeId() == QMetaType::QDateTime) return ado::fechas::escribeISO(v.toDateTime()).toStdString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15).toStdString();
    return v.toString().toStdString();
}
