// Times receipts built and printed one after another: 1,000 collection
// receipts (five applied documents and five value lines each: cash,
// cheque, debit, card and a retention) have their print lines built
// (GeneraAuxiliarRecibo_PagoCobranza, two copies of ten items) and are
// printed to a PDF file through the document print driver with the shipped
// receipt form. Prints the time per receipt for build and print, and for
// the print alone; the target is under 100 ms per receipt.
//
// Usage: bench_recibo [--recibos N] [--carpeta DIR]

#include "../comun/BaseSQLite.h"
#include "EntornoImpresion.h"
#include "common/SistemaFijo.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "printing/ImprimirComprobante.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Eight digits, zero-padded: 42 gives "00000042"; used for receipt and invoice numbers alike.
QString numero(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }

// Accounts, the receipt form, and `recibos` receipts CB 0001-0000000nX,
// each applying five invoices and paid with five entry lines.
void llena(int recibos) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    // Every insert below runs in this one transaction, committed at the end.
    cnn.BeginTrans();
    // Document codes are padded to four characters, matching the TC values of the rows below.
    cnn.Execute(QStringLiteral("INSERT INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES ('FC  ', 'Factura', 'Ventas'), "
                               "('CB  ', 'Recibo', 'Ventas')"));
    // Links the receipt to Recibo.rpt, the form EntornoImpresion copies into the program folder.
    cnn.Execute(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('CB-X', 'Recibo.rpt')"));
    cnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Comercial del Sur S.A.'), "
                               "('INCLUIRCUITLIBRADOR', 'SI')"));
    // Bank 007 is the one the cheque and debit value lines name.
    cnn.Execute(QStringLiteral("INSERT INTO TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('007', 'Banco Uno')"));
    // One account per payment kind; the five value lines of each receipt name them in this order.
    cnn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, TipoVista) VALUES "
                               "('CAJA', 'Caja', 'EF', NULL), ('CHEQ', 'Valores a depositar', 'CH', 'BC'), "
                               "('BANCO', 'Banco cuenta corriente', 'DB', 'BC'), ('VISA', 'Tarjeta Visa', 'TJ', NULL), "
                               "('RETIB', 'Retención IIBB', 'RB', NULL)"));
    const QString cpte = QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, "
                                        "Importe) VALUES ");
    const QString apl = QStringLiteral("INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, "
                                       "IDCOMPROBANTE_PRINT, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, "
                                       "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ");
    const QString asi = QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "
                                       "\"DEBE-HABER\", Detalle, ChPropio, NROCOMPROBANTEBANCARIO, tj_observaciones, "
                                       "IdBanco, Vencimiento, TJ_NroCupon, TJ_NroSocio, TJ_cuotas) VALUES ");
    QStringList c, a, s;
    for (int i = 1; i <= recibos; ++i) {
        // Receipt ids are 0001, the number and X: receipt 3 gives 000100000003X, the id imprime
        // asks for.
        const QString n = numero(i), id = QStringLiteral("0001") + n + u'X';
        c << QStringLiteral("('CB  ', '%1', 0, '2026-12-01', 'CLI%2', 'Cliente %2', 500)").arg(id).arg(i);
        lote(cnn, cpte, c, false);
        for (int j = 1; j <= 5; ++j) {
            // Invoice numbers i*10+j keep the five invoices of each receipt apart from every other
            // receipt's: receipt 3 applies 31 to 35.
            const QString f = numero(i * 10 + j);
            c << QStringLiteral("('FC  ', '0001%1A', 0, '2026-11-01', 'CLI%2', 'Cliente %2', 100)").arg(f).arg(i);
            lote(cnn, cpte, c, false);
            // Each application is 100, so the five add up to the receipt's 500.
            a << QStringLiteral("('CB  ', '0001', '%1', 'X', '%2', 'CB  ', '%2', 'CLI%3', 'FC  ', '0001%4A', '0001', "
                                "'%4', 'A', 100)")
                     .arg(n, id)
                     .arg(i)
                     .arg(f);
            lote(cnn, apl, a, false);
        }
        const QString linea = QStringLiteral("('CB  ', '0001', '%1', 'X', ").arg(n);
        // The value lines add up to the same 500: 150 + 200 + 100 + 40 + 10.
        s << linea + QStringLiteral("'CAJA', 150, 'D', 'Cobranza', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
          << linea + QStringLiteral("'CHEQ', 200, 'D', NULL, 1, 'A%1', '20-12345678-9', '007', '2026-12-20', NULL, "
                                    "NULL, NULL)")
                         .arg(i)
          << linea + QStringLiteral("'BANCO', 100, 'D', NULL, 0, 'T%1', NULL, '007', '2026-12-02', NULL, NULL, NULL)")
                         .arg(i)
          << linea + QStringLiteral("'VISA', 40, 'D', NULL, 0, NULL, NULL, NULL, NULL, 'C%1', '555', 3)").arg(i)
          << linea + QStringLiteral("'RETIB', 10, 'D', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        lote(cnn, asi, s, false);
    }
    lote(cnn, cpte, c, true);
    lote(cnn, apl, a, true);
    lote(cnn, asi, s, true);
    cnn.CommitTrans();
}

// Builds receipt `i` (false when the build failed).
bool construye(int i, QStringList& formulas) {
    // The formulas start over as one empty entry on every call, so none from the previous receipt
    // are handed to the builder.
    formulas = QStringList{QString()};
    return GeneraAuxiliarRecibo_PagoCobranza(QStringLiteral("CB"), QStringLiteral("0001"), numero(i), QStringLiteral("X"),
                                             QString(), formulas, 2, 10);
}

// Prints receipt `i` to a PDF file (false when it failed).
bool imprime(int i, const QStringList& formulas, const QString& pdf) {
    // destinoPdf removes the file first, so the existence check below only passes when this print
    // wrote it.
    int destino = destinoPdf(pdf);
    QStringList orden{QString()};
    QString seleccion;
    bool contable = false;
    // The id is built as in llena, so the print finds the receipt just built.
    const bool ok = ImprimirComprobante(QStringLiteral("CB"), QStringLiteral("0001") + numero(i) + u'X',
                                        QStringLiteral("0"), QStringLiteral("CB"), orden, seleccion, formulas, destino,
                                        false, {}, QStringLiteral("Todos"), contable, true);
    return ok && QFile::exists(pdf);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int recibos = 1000;
    QTemporaryDir temporal;
    QString carpeta = temporal.path();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Kept at least 1, so the per-receipt averages never divide by zero.
        if (a == "--recibos" && i + 1 < argc) recibos = std::max(1, std::atoi(argv[++i]));
        else if (a == "--carpeta" && i + 1 < argc) carpeta = QString::fromLocal8Bit(argv[++i]);
        else {
            // Any unknown or incomplete argument stops the run with status 2.
            std::fprintf(stderr, "usage: bench_recibo [--recibos N] [--carpeta DIR]\n");
            return 2;
        }
    }
    // EntornoImpresion expects the folder to end with "/".
    carpeta += u'/';
    EntornoImpresion entorno(carpeta, QStringLiteral("Recibo.rpt"));
    RegionalFijo regional;
    // Fixed regional settings for the session; cleared again before `regional` goes out of scope.
    estableceRegional(&regional);
    gPuesto = QStringLiteral("BENCH|OPERADOR");
    gCantidadDecimales = QStringLiteral("2");

    const QString archivo = carpeta + QStringLiteral("recibos.db");
    ado::creaBaseDatos(archivo, false);
    reiniciaBasesDatos();
    if (!abreBaseSQLite(archivo, QStringLiteral("bench"))) return 1;
    // Filled once; every receipt of the loop below reads from these rows.
    llena(recibos);

    const QString pdf = carpeta + QStringLiteral("recibo.pdf");
    // One receipt before the rounds, so that the times pay for no font loading.
    QStringList formulas;
    // Receipt 1 is built and printed again as the first timed one; the PDF file is overwritten on
    // each print.
    if (!construye(1, formulas) || !imprime(1, formulas, pdf)) return 1;
    qint64 total = 0, impresion = 0;
    for (int i = 1; i <= recibos; ++i) {
        QElapsedTimer t;
        t.start();
        // t covers build and print, p starts after the build and covers the print only; a receipt
        // of 30 ms build and 50 ms print adds 80 ms to total and 50 ms to impresion.
        const bool construido = construye(i, formulas);
        QElapsedTimer p;
        p.start();
        // The print is skipped when the build failed, and the failure is reported below.
        const bool impreso = construido && imprime(i, formulas, pdf);
        impresion += p.nsecsElapsed();
        total += t.nsecsElapsed();
        // Any message shown counts as a failure, even when the PDF was written.
        if (!impreso || !entorno.dialogos.mostrados.empty()) {
            std::fprintf(stderr, "receipt %d failed%s\n", i, qPrintable(entorno.ultimoMensaje()));
            return 1;
        }
    }
    // Nanoseconds to milliseconds per receipt: 90,000,000,000 ns over 1,000 receipts is 90.0 ms.
    std::printf("%d receipts (5 applied documents, 5 value lines, 2 copies of 10 items) built and printed to PDF:\n"
                "  build and print: %.1f ms per receipt (target under 100 ms)\n"
                "  print alone:     %.1f ms per receipt\n",
                recibos, total / 1e6 / recibos, impresion / 1e6 / recibos);
    // Undone before `regional` is destroyed; EntornoImpresion undoes its own settings when it goes
    // away at the end of main.
    estableceRegional(nullptr);
    return 0;
}
