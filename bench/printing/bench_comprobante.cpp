// Times one invoice of 50 lines printed to a PDF file through the document
// print driver (ImprimirComprobante with the shipped sales form), from a
// database holding 100,000 documents with their print lines and from one
// holding only that invoice. Prints both times (best of the rounds, the two
// databases alternated) and their ratio; the target is at most 1.5.
//
// Usage: bench_comprobante [--documentos N] [--rondas N] [--carpeta DIR]

#include "../comun/BaseSQLite.h"
#include "EntornoImpresion.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "printing/ImprimirComprobante.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const QString kClave = QStringLiteral("bench|operador");
const QString kId = QStringLiteral("000100000001A");

// The invoice 0001-00000001 A with 50 print lines, and `otros` more invoices
// with 10 print lines each under other workstations.
void llena(int otros) {
    DB_Dll& db = gBaseDatos();
    ado::Connection& cnn = db.gCnn();
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES ('FC  ', 'Factura', 'Ventas')"));
    cnn.Execute(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('FC-A', 'CpteVentas.rpt')"));
    cnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Comercial del Sur S.A.')"));
    const QString cpte = QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, Importe) VALUES ");
    const QString aux = QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, "
                                       "COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6) VALUES ");
    QStringList c, a;
    const auto renglones = [&](const QString& clave, const QString& id, int n) {
        for (int j = 1; j <= n; ++j) {
            a << QStringLiteral("('%1', 'FC  ', '%2', 0, 'IN', 'ART-%3', 'Artículo número %3 del comprobante', 'UN', "
                                "'%3', '100,00', '%4,00')")
                     .arg(clave, id)
                     .arg(j)
                     .arg(j * 100);
            lote(cnn, aux, a, false);
        }
    };
    for (int i = 1; i <= otros + 1; ++i) {
        const QString id = QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0'));
        c << QStringLiteral("('FC  ', '%1', 0, '2026-12-01', '    15', 'Cliente %2', %3)").arg(id).arg(i).arg(i * 10);
        lote(cnn, cpte, c, false);
        if (i == 1) renglones(kClave, id, 50);
        else renglones(QStringLiteral("puesto%1|usuario").arg(i % 40), id, 10);
    }
    lote(cnn, cpte, c, true);
    lote(cnn, aux, a, true);
    cnn.CommitTrans();
}

bool abre(const QString& archivo) {
    reiniciaBasesDatos();
    return abreBaseSQLite(archivo, QStringLiteral("bench"));
}

// One print of the invoice to a PDF file; seconds, or -1 when it failed.
double imprime(const QString& pdf) {
    QElapsedTimer t;
    t.start();
    int destino = destinoPdf(pdf);
    QStringList orden{QString()}, formulas{QString()};
    QString seleccion;
    bool contable = false;
    const bool ok = ImprimirComprobante(QStringLiteral("FC  "), kId, QStringLiteral("0"), QStringLiteral("FC"), orden,
                                        seleccion, formulas, destino, false, {}, QStringLiteral("Todos"), contable, true);
    const double s = t.nsecsElapsed() / 1e9;
    return ok && QFile::exists(pdf) ? s : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int documentos = 100000, rondas = 3;
    QTemporaryDir temporal;
    QString carpeta = temporal.path();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--documentos" && i + 1 < argc) documentos = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rondas" && i + 1 < argc) rondas = std::max(1, std::atoi(argv[++i]));
        else if (a == "--carpeta" && i + 1 < argc) carpeta = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_comprobante [--documentos N] [--rondas N] [--carpeta DIR]\n");
            return 2;
        }
    }
    carpeta += u'/';
    EntornoImpresion entorno(carpeta, QStringLiteral("CpteVentas.rpt"));

    const QString grande = carpeta + QStringLiteral("grande.db"), sola = carpeta + QStringLiteral("sola.db");
    for (const auto& [archivo, otros] : {std::pair{grande, documentos - 1}, std::pair{sola, 0}}) {
        QElapsedTimer t;
        t.start();
        ado::creaBaseDatos(archivo, false);
        if (!abre(archivo)) return 1;
        llena(otros);
        std::printf("%s: %d documents, %d print lines (filled in %.1f s)\n", qPrintable(QFileInfo(archivo).fileName()),
                    otros + 1, 50 + otros * 10, t.nsecsElapsed() / 1e9);
    }
    // One print before the rounds, so that neither side pays for loading fonts.
    if (!abre(sola) || imprime(carpeta + QStringLiteral("previa.pdf")) < 0) return 1;
    std::vector<double> tiempos[2];
    for (int r = 0; r < rondas; ++r)
        for (int k = 0; k < 2; ++k) {
            if (!abre(k == 0 ? grande : sola)) return 1;
            const double s = imprime(carpeta + QStringLiteral("factura%1.pdf").arg(k));
            if (s < 0 || !entorno.dialogos.mostrados.empty()) {
                std::fprintf(stderr, "the print failed%s\n", qPrintable(entorno.ultimoMensaje()));
                return 1;
            }
            tiempos[k].push_back(s);
        }
    const double g = *std::min_element(tiempos[0].begin(), tiempos[0].end());
    const double s = *std::min_element(tiempos[1].begin(), tiempos[1].end());
    std::printf("invoice of 50 lines to PDF, best of %d:\n  %d documents: %.3f s\n  only the invoice: %.3f s\n"
                "  ratio %.2f (target at most 1.5)\n",
                rondas, documentos, g, s, s > 0 ? g / s : 0.0);
    return 0;
}
