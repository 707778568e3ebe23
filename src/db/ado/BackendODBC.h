#pragma once
// The ODBC backend (unixODBC): SQL Server through FreeTDS or another SQL
// Server driver, Oracle and Access through their drivers, and SQLite files
// through the SQLite ODBC driver.
//
// The ODBC connection string is built from the connection's parameters:
//  - a "Driver" key in the connection string names the driver as it is
//    installed ("Database" is then the database or file); a "DSN" key names
//    a data source;
//  - otherwise the provider chooses: Oracle and Jet providers go to the
//    drivers of the settings "ODBC/DriverOracle" and "ODBC/DriverAccess",
//    anything else to "ODBC/DriverSQLServer" ("FreeTDS" when not set) with
//    the extra attributes of "ODBC/AtributosSQLServer".
// Every value is written in braces ("}" doubled), so a ";" typed in a value
// cannot add attributes; the SQLite driver does not read braces, so there a
// value holding ";" is refused. The password is never logged nor shown.
//
// The dialect follows the driver: "SQLITE" for a SQLite driver (the same
// adaptation as the embedded backend applies; the driver loads the
// extension module with our collation and functions), "ORACLE", "ACCESS",
// else "SQLSERVER". A "Dialecto" key in the connection string overrides it.

#include "db/ado/Backend.h"

namespace ado {

class BackendODBC : public Backend {
public:
    BackendODBC();
    ~BackendODBC() override;

    void abre(const ParametrosConexion& p) override;
    void cierra() override;
    bool abierto() const override;
    Resultado ejecuta(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaLote(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                long timeoutSegundos) override;
    void iniciaTransaccion(long timeoutSegundos) override;
    void confirmaTransaccion(long timeoutSegundos) override;
    void revierteTransaccion() override;
    void nivelAislamiento(long nivel) override;
    void baseDatosPorDefecto(const QString& db) override;
    QString dialecto() const override;
    QVariant ultimaIdentidad() override;
    QStringList tablas() override;
    std::vector<InfoColumna> columnas(const QString& tabla) override;
    bool enTransaccion() const override;

    // The ODBC connection string for `p` and the dialect it leads to.
    static QString cadenaODBC(const ParametrosConexion& p, QString* dialecto = nullptr);
    // A value in braces, "}" doubled.
    static QString entreLlaves(const QString& valor);
    // The SQLite extension module the SQLite driver loads (empty when missing).
    static QString extensionSQLite();

private:
    Resultado ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote);
    struct Datos;
    std::unique_ptr<Datos> d_;
};

} // namespace ado
