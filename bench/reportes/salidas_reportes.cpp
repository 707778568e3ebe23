// Every report of data/ printed to a file in the five types (the engine's
// report file, PDF, HTML, RTF, XLS) over an embedded database, through the
// program's path (the database class, the report engine), with a fixed
// clock: two builds run on copies of the same database write files that
// can be compared byte for byte (a PDF but for its creation date and id).
// Not a benchmark: the tool for comparing the outputs of two versions of
// the engine. The regional settings are the process's (LC_ALL).
//
//   salidas_reportes --crea BASE [--choferes N]
//       makes BASE with the demo data; with --choferes, N drivers in place
//       of the demo's (every hundredth with its date of entry written as
//       text "dd/mm/yyyy", the others as dates).
//   salidas_reportes BASE CARPETA
//       prints each report of data/ in the five types into CARPETA
//       (<report>.<type>; a print that fails leaves <report>.<type>.error
//       with its message), and the drivers list sorted by the date of entry.

#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "drivers_report/OrigenDatosBase.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"

#include "../comun/BaseSQLite.h"
#include "common/DialogosGuion.h"
#include "common/SistemaFijo.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// The code of driver `i` (1-based): four characters, in the order of `i`.
QString codigo(int i) {
    static const char digitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString c(4, u'0');
    for (int k = 3; k >= 0; --k, i /= 36) c[k] = QLatin1Char(digitos[i % 36]);
    return c;
}

int crea(const QString& base, int choferes) {
    QFile::remove(base);
    ado::creaBaseDatos(base, true);
    if (choferes <= 0) return 0;
    static const char* const apellidos[] = {"Acosta", "Benítez", "D'Angelo", "Fernández", "Gómez", "López",
                                            "O'Brien", "Pereyra", "Ruiz", "Sosa", "Zárate"};
    static const char* const patentes[] = {"AB123CD", "AC456EF", "KLM345", "AD789GH", "NOP678"};
    ado::Connection cnn;
    cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(base));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("DELETE FROM ma_choferes"));
    QStringList filas;
    const QDate inicio(2000, 1, 1);
    for (int i = 1; i <= choferes; ++i) {
        const QDate ingreso = inicio.addDays(qint64((quint64(i) * 2654435761u) % 9000));
        const QString fecha = i % 100 == 0 ? ingreso.toString(QStringLiteral("dd/MM/yyyy"))
                                           : ingreso.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        filas << QStringLiteral("('%1', '%2', 'Nombre %3', '%4', '%5')")
                     .arg(codigo(i), QString::fromUtf8(apellidos[i % 11]).replace(u'\'', QStringLiteral("''")))
                     .arg(i)
                     .arg(QLatin1String(patentes[i % 5]), fecha);
        lote(cnn, QStringLiteral("INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo, FechaIngreso) VALUES "),
             filas, i == choferes);
    }
    cnn.CommitTrans();
    cnn.Close();
    return 0;
}

struct Tipo {
    int numero;
    const char* extension;
};
constexpr Tipo kTipos[] = {{reportes::TipoArchivo::Reporte, "rpt"}, {reportes::TipoArchivo::Pdf, "pdf"},
                           {reportes::TipoArchivo::Html, "html"},   {reportes::TipoArchivo::Rtf, "rtf"},
                           {reportes::TipoArchivo::Xls, "xls"}};

int imprime(const QString& base, const QString& carpeta) {
    Rutas::estableceCarpetaPrograma(QFileInfo(base).absolutePath() + QStringLiteral("/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);
    RelojFijo reloj;
    estableceReloj(&reloj);
    if (!abreBaseSQLite(base, QStringLiteral("salidas"))) return 1;
    InstalaOrigenDatosReportes();
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    motor.CarpetaAplicacion(QStringLiteral(DATOS_DIR "/"));
    const QStringList formulas = {QStringLiteral("NombreEmpresa= 'Transportes Sur S.A.'"),
                                  QStringLiteral("Direccion= 'Av. Siempreviva 742'"),
                                  QStringLiteral("Localidad= 'Rosario'"), QStringLiteral("Telefono= '0341-4000000'"),
                                  QStringLiteral("parametros= 'Chofer:0001 - ZZZZ'")};
    auto imprimeUno = [&](const QString& reporte, const QString& nombre, const QStringList& orden) {
        for (const Tipo& t : kTipos) {
            const QString ruta = carpeta + QLatin1Char('/') + nombre + QLatin1Char('.') + QLatin1String(t.extension);
            motor.DestinoActual(motor.DestinoArchivo());
            motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
            motor.EstablecePropiedad(QStringLiteral("PrintFileType"), t.numero);
            motor.EstableceFormulas(formulas, int(formulas.size()));
            try {
                motor.ImprimeReporte(reporte, orden, QString(), QStringLiteral("DSN=salidas"));
            } catch (const ErrorSistema& e) {
                QFile error(ruta + QStringLiteral(".error"));
                if (error.open(QIODevice::WriteOnly))
                    error.write(QStringLiteral("%1 %2\n").arg(e.Number).arg(e.Description).toUtf8());
            }
            motor.FinalizaImpresion(0);
        }
    };
    const QStringList reportes = QDir(QStringLiteral(DATOS_DIR)).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    for (const QString& r : reportes) imprimeUno(QFileInfo(r).completeBaseName(), QFileInfo(r).completeBaseName(), {});
    imprimeUno(QStringLiteral("LX_TRANSPES"), QStringLiteral("LX_TRANSPES_por_ingreso"),
               {QStringLiteral("+{ma_choferes.FechaIngreso}"), QStringLiteral("+{ma_choferes.codigo}")});
    estableceReloj(nullptr);
    estableceDialogos(nullptr);
    std::printf("%lld reports printed\n", qlonglong(reportes.size()) + 1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--crea") == 0) {
        const int choferes = argc >= 5 && std::strcmp(argv[3], "--choferes") == 0 ? std::atoi(argv[4]) : 0;
        return crea(QString::fromLocal8Bit(argv[2]), choferes);
    }
    if (argc == 3) return imprime(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: salidas_reportes --crea BASE [--choferes N] | salidas_reportes BASE CARPETA\n");
    return 2;
}
