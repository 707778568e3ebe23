// Times the print lines of a 2,000-item invoice with batches
// (GeneraAuxiliarComprobantes on SQLite, as document e-mailing calls it:
// the workstation's rows cleared, header, item lines with their batch
// texts and supplier codes, closing row, footer, amount in words and
// header on every row), against a bare sqlite3 loop writing the same rows
// (read back from the builder's result beforehand) with one prepared
// insert in one transaction, after the same delete. Both sides run on a
// connection already open (opening and closing are timed on neither) and
// both end with their commit. Each round runs both sides, one after the
// other, in turns (the builder first in even rounds); printed: the median
// CPU and wall times and the median of the ratios taken within each round.
// The verdict is the CPU-time ratio (target: at most 4x).
//
// Usage: bench_lineas_comprobante [--items N] [--rondas N]

#include "common/DialogosGuion.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "db/ado/FuncionesSQLite.h"
#include "platform/Entorno.h"
#include "platform/Memoria.h"
#include "platform/Rutas.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"
#include "session/VariablesSesion.h"

#include "../comun/BaseSQLite.h"
#include "../comun/Mediana.h"
#include "../comun/Tiempos.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// The columns the builder writes, in the order the bare loop binds them.
const char* const kColumnas[] = {
    "USUARIO",   "TC",        "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO",      "SECCION",         "Encabezado",
    "PieDePagina", "IMPORTEENLETRAS", "COLUMNA1", "COLUMNA2", "COLUMNA3",      "COLUMNA4",  "COLUMNA5",
    "COLUMNA6",  "COLUMNA7",  "COLUMNA8",      "COLUMNA9",      "COLUMNA10", "COLUMNA11",       "COLUMNA12",
    "COLUMNA13", "COLUMNA14", "COLUMNA15",     "COLUMNA16",     "COLUMNA17", "CANTIDAD_ORIGEN"};
constexpr int kCantidadColumnas = int(sizeof(kColumnas) / sizeof(kColumnas[0]));

void llenaFactura(ado::Connection& cnn, int items) {
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Nombre, Moneda, Importe, "
                               "CondicionIva) VALUES ('FC  ', '000100004321A', 0, 'O''Brien S.A.', 1, 1234567.89, '   1')"));
    cnn.Execute(QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion) "
                               "VALUES ('FC  ', '000100004321A', 0, 'EN', 'Entrega en depósito'), "
                               "('FC  ', '000100004321A', 0, 'PP', 'Gracias por su compra')"));
    QStringList articulos;
    for (int a = 0; a < 200; ++a)
        articulos << QStringLiteral("('ART-%1', 'Artículo %1', 'PRV-%1')").arg(a, 4, 10, QLatin1Char('0'));
    cnn.Execute(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES ") +
                articulos.join(u','));
    QStringList filas;
    for (int i = 1; i <= items; ++i) {
        filas << QStringLiteral("('FC  ', '000100004321A', 0, 'ART-%1', 'Artículo ''%2'' de prueba', 'UN', %3, %3, "
                                "100.5, 83.06, 21, %4, 'L%2A|L%2B|L%2C|', '2|0|1|', 5, 1.5, 1, 2, 'UN', 1)")
                     .arg(i % 200, 4, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(1 + i % 7)
                     .arg(100.5 * (1 + i % 7), 0, 'f', 2);
        if (filas.size() == 500 || i == items) {
            cnn.Execute(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, "
                                       "Descripcion, IdUnidad, Cantidad, CANTIDAD_ORIGEN, Importe, Importe_S_IVA, "
                                       "AlicIVA, Total, Nro_Lote, Nro_Serie, PorcDto, Impuestos, ControladoPor, "
                                       "CantidadUd, IdUnidadBase, Equiv_UDBase) VALUES ") +
                        filas.join(u','));
            filas.clear();
        }
    }
    cnn.CommitTrans();
}

Tiempo generaLineas() {
    QString tc = QStringLiteral("FC");
    bool ok = false;
    const Tiempo t = mideTiempo([&] {
        ok = GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), QStringLiteral("00004321"), QStringLiteral("A"),
                                        QStringLiteral("0"), 3, {}, {}, {}, {}, {}, {}, {}, false);
    });
    if (!ok) {
        std::fprintf(stderr, "the build failed\n");
        std::exit(1);
    }
    return t;
}

// The rows the builder wrote, as texts (NULL kept), in ID order.
std::vector<std::vector<std::optional<QByteArray>>> filasEscritas(const QString& clave) {
    std::vector<std::vector<std::optional<QByteArray>>> r;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE ORDER BY ID"), gBaseDatos().gCnn());
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (rs[QStringLiteral("USUARIO")].toString() != clave) continue;
        std::vector<std::optional<QByteArray>> fila;
        for (const char* c : kColumnas) {
            const QVariant v = rs[QLatin1String(c)];
            fila.push_back(v.isNull() ? std::nullopt : std::optional<QByteArray>(v.toString().toUtf8()));
        }
        r.push_back(std::move(fila));
    }
    return r;
}

QDateTime ahora() { return QDateTime::currentDateTime(); }

// The floor on its own connection, opened once: delete the workstation's
// rows, then one prepared insert per row, in one transaction.
class BucleDirecto {
public:
    explicit BucleDirecto(const QString& archivo) {
        if (sqlite3_open_v2(archivo.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::exit(1);
        ado::registraFuncionesSQLite(db_, ahora);
        sql_ = "INSERT INTO AUX_MV_CPTE (";
        for (int i = 0; i < kCantidadColumnas; ++i) sql_ += QByteArray(i ? "," : "") + kColumnas[i];
        sql_ += ") VALUES (";
        for (int i = 0; i < kCantidadColumnas; ++i) sql_ += i ? ",?" : "?";
        sql_ += ")";
    }
    ~BucleDirecto() { sqlite3_close(db_); }
    BucleDirecto(const BucleDirecto&) = delete;
    BucleDirecto& operator=(const BucleDirecto&) = delete;

    Tiempo corre(const QByteArray& clave, const std::vector<std::vector<std::optional<QByteArray>>>& filas) {
        return mideTiempo([&] {
            sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* borra = nullptr;
            sqlite3_prepare_v2(db_, "DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?", -1, &borra, nullptr);
            sqlite3_bind_text(borra, 1, clave.constData(), int(clave.size()), SQLITE_STATIC);
            sqlite3_step(borra);
            sqlite3_finalize(borra);
            sqlite3_stmt* inserta = nullptr;
            if (sqlite3_prepare_v2(db_, sql_.constData(), -1, &inserta, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db_));
                std::exit(1);
            }
            for (const auto& fila : filas) {
                for (int i = 0; i < kCantidadColumnas; ++i) {
                    const auto& v = fila[size_t(i)];
                    if (v)
                        sqlite3_bind_text(inserta, i + 1, v->constData(), int(v->size()), SQLITE_STATIC);
                    else
                        sqlite3_bind_null(inserta, i + 1);
                }
                if (sqlite3_step(inserta) != SQLITE_DONE) {
                    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db_));
                    std::exit(1);
                }
                sqlite3_reset(inserta);
            }
            sqlite3_finalize(inserta);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

private:
    sqlite3* db_ = nullptr;
    QByteArray sql_;
};

} // namespace

int main(int argc, char** argv) {
    memoria::ajustaAsignador();   // as the program starts
    QCoreApplication app(argc, argv);
    int items = 2000, rondas = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--items") == 0) items = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--rondas") == 0) rondas = std::atoi(argv[i + 1]);
    }
    QTemporaryDir carpeta;
    Rutas::estableceCarpetaPrograma(carpeta.path() + QStringLiteral("/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);
    const QString base = carpeta.filePath(QStringLiteral("lineas.db"));
    ado::creaBaseDatos(base, false);
    if (!abreBaseSQLite(base, QStringLiteral("bench"))) return 1;
    DB_Dll& db = gBaseDatos();
    gCantidadDecimales = QStringLiteral("2");
    llenaFactura(db.gCnn(), items);
    const QString clave = entorno().NombreEquipo() + QLatin1Char('|') + entorno().UsuarioWindows();

    generaLineas();   // warm-up, and the rows the floor writes
    const auto filas = filasEscritas(clave);
    BucleDirecto directo(base);
    directo.corre(clave.toUtf8(), filas);   // warm-up: the schema read once
    std::vector<double> cpuG, cpuD, paredG, paredD, razonCpu, razonPared;
    for (int r = 0; r < rondas; ++r) {
        Tiempo g, d;
        if (r % 2 == 0) {
            g = generaLineas();
            d = directo.corre(clave.toUtf8(), filas);
        } else {
            d = directo.corre(clave.toUtf8(), filas);
            g = generaLineas();
        }
        cpuG.push_back(g.cpu);
        cpuD.push_back(d.cpu);
        paredG.push_back(g.pared);
        paredD.push_back(d.pared);
        razonCpu.push_back(g.cpu / d.cpu);
        razonPared.push_back(g.pared / d.pared);
    }
    if (dialogos.cantidadMensajes() > 0) {
        std::fprintf(stderr, "the builder said: %s\n", qPrintable(dialogos.ultimoMensaje()->texto));
        return 1;
    }
    const double x = mediana(razonCpu);
    std::printf("print lines of a %d-item invoice with batches (%zu rows), median of %d paired rounds\n", items,
                filas.size(), rondas);
    std::printf("                               CPU          wall\n");
    std::printf("  GeneraAuxiliarComprobantes  %8.1f ms  %8.1f ms\n", mediana(cpuG) * 1e3, mediana(paredG) * 1e3);
    std::printf("  bare sqlite3 loop           %8.1f ms  %8.1f ms\n", mediana(cpuD) * 1e3, mediana(paredD) * 1e3);
    std::printf("  ratio                       %8.2fx    %8.2fx\n", x, mediana(razonPared));
    std::printf("  verdict by CPU time: %.2fx (target at most 4x) %s\n", x, x <= 4.0 ? "MET" : "NOT MET");
    estableceDialogos(nullptr);
    return 0;
}
