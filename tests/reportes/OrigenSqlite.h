#pragma once
// A report data source over SQLite (in memory or a file) for the tests and
// benchmarks of the report engine: it records every statement the engine
// sends. Also a drivers table and a drivers list definition to print it.

#include "platform/Fechas.h"
#include "reportes/OrigenDatos.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

class OrigenSqlite : public reportes::OrigenDatosReporte {
public:
    // An in-memory database, or the database file `archivo`.
    explicit OrigenSqlite(const QString& archivo = QStringLiteral(":memory:")) {
        if (sqlite3_open(archivo.toUtf8().constData(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    }
    ~OrigenSqlite() override { sqlite3_close(db_); }
    OrigenSqlite(const OrigenSqlite&) = delete;
    OrigenSqlite& operator=(const OrigenSqlite&) = delete;

    // Runs set-up statements (several separated by ";").
    void ejecuta(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string e = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(e);
        }
    }

    std::vector<QString> columnasDe(const QString& tabla) override {
        std::vector<QString> r;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr);
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            r.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        return r;
    }

    reportes::TablaDatos consulta(const QString& sql) override {
        consultas << sql;
        reportes::TablaDatos t;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        const int n = sqlite3_column_count(st);
        std::vector<bool> deFechas;
        for (int i = 0; i < n; ++i) {
            t.columnas << QString::fromUtf8(sqlite3_column_name(st, i));
            const auto clase = claseDeclarada(sqlite3_column_decltype(st, i));
            if (declaraClases) t.clases.push_back(clase);
            deFechas.push_back(fechasDeLaBase && clase == reportes::ClaseColumna::Fechas);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QVariant> fila;
            fila.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: fila.emplace_back(qint64(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: fila.emplace_back(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: fila.emplace_back(); break;
                default: {
                    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                            sqlite3_column_bytes(st, i));
                    const auto fecha = deFechas[size_t(i)] ? fechas::leeISO(texto) : std::nullopt;
                    if (fecha) fila.emplace_back(*fecha);
                    else fila.emplace_back(texto);
                }
                }
            }
            t.filas.push_back(std::move(fila));
        }
        sqlite3_finalize(st);
        return t;
    }

    // Whether the source says it orders as the engine sorts: it then gets
    // the report's ORDER BY, which SQLite runs with its own (binary) order
    // of texts.
    bool ordenaComoMotor() const override { return ordena; }

    // With `filaPorFila`, the rows are handed over one at a time, as a
    // database reads them.
    reportes::ConsultaAbierta abreConsulta(const QString& sql) override {
        if (!filaPorFila) return OrigenDatosReporte::abreConsulta(sql);
        struct UnaAUna : reportes::LectorFilas {
            datos::Filas filas;
            size_t siguiente = 0;
            bool lee(datos::Filas& destino) override {
                if (siguiente >= filas.size()) return false;
                destino.copiaFila(filas, siguiente++);
                return true;
            }
        };
        reportes::TablaDatos t = consulta(sql);
        auto lector = std::make_unique<UnaAUna>();
        lector->filas = std::move(t.filas);
        return {t.columnas, std::move(lector), t.clases};
    }

    // The class of a column by its declared type, as the database's
    // source declares it: dates, numbers, or texts and the rest; nullopt for
    // a column without a declared type (an expression).
    static std::optional<reportes::ClaseColumna> claseDeclarada(const char* tipo) {
        const QString t = QString::fromUtf8(tipo).toUpper();
        if (t.isEmpty()) return std::nullopt;
        auto alguno = [&t](std::initializer_list<const char*> nombres) {
            for (const char* n : nombres)
                if (t.contains(QLatin1String(n))) return true;
            return false;
        };
        if (alguno({"DATE", "TIME"})) return reportes::ClaseColumna::Fechas;
        if (alguno({"INT", "NUM", "DEC", "REAL", "FLOA", "DOUB", "MONEY", "BIT"})) return reportes::ClaseColumna::Numeros;
        return reportes::ClaseColumna::Otra;
    }

    QStringList consultas;   // every SELECT the engine sent
    bool ordena = false;
    bool filaPorFila = false;
    bool declaraClases = true;   // false: a source that declares no column's class
    // An ISO text of a date column comes as a date, any other text as it
    // is, as the database backend reads a date column.
    bool fechasDeLaBase = false;

private:
    sqlite3* db_ = nullptr;
};

// A drivers table of `cantidad` rows: codes "0001".., surnames "Apellido 1"..
// (accented "Núñez" for row 3), plates "AAA001"...
inline void llenaChoferes(OrigenSqlite& origen, int cantidad) {
    origen.ejecuta(QStringLiteral("CREATE TABLE ma_choferes (codigo CHAR(4), apellido VARCHAR(50), Vehiculo VARCHAR(7))"));
    origen.ejecuta(QStringLiteral("BEGIN"));
    for (int i = 1; i <= cantidad; ++i)
        origen.ejecuta(QStringLiteral("INSERT INTO ma_choferes VALUES ('%1', '%2', 'AAA%3')")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .arg(i == 3 ? QStringLiteral("Núñez") : QStringLiteral("Apellido %1").arg(i))
                           .arg(i, 3, 10, QLatin1Char('0')));
    origen.ejecuta(QStringLiteral("COMMIT"));
}

// A drivers list: page header with the title and the "parametros" formula,
// headings, one detail row per driver, "Página N de M" in the page footer.
// 41 rows to an A4 page.
inline const char* const kDefinicionChoferes =
    "REPORTE \"Listado de Choferes\"\n"
    "PAGINA A4\n"
    "TABLA ma_choferes\n"
    "FORMULA parametros ''\n"
    "FORMULA NombreEmpresa ''\n"
    "ORDEN +{ma_choferes.codigo}\n"
    "BANDA EncabezadoPagina alto=40\n"
    "  TEXTO 0 0 300 16 \"Listado de Choferes\" negrita tamano=12\n"
    "  FORMULA 0 20 300 12 NombreEmpresa\n"
    "  FORMULA 300 20 238 12 parametros alinea=derecha\n"
    "BANDA Titulos alto=16\n"
    "  TEXTO 0 0 60 14 \"Código\" negrita\n"
    "  TEXTO 60 0 250 14 \"Apellido\" negrita\n"
    "  TEXTO 310 0 80 14 \"Vehículo\" negrita\n"
    "  LINEA 0 15 538 15\n"
    "BANDA Detalle alto=17\n"
    "  CAMPO 0 0 60 17 {ma_choferes.codigo} titulo=\"Código\"\n"
    "  CAMPO 60 0 250 17 {ma_choferes.apellido} titulo=\"Apellido\"\n"
    "  CAMPO 310 0 80 17 {ma_choferes.Vehiculo} titulo=\"Vehículo\"\n"
    "BANDA PiePagina alto=20\n"
    "  ESPECIAL 0 4 538 14 PaginaDeTotal alinea=centro\n";

