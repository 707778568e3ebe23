// What dates written as text cost a grouped report: a DATETIME column of
// "dd/mm/yyyy" texts, grouped by it (sorted by the engine, each row
// against the one before at the group break, on both layout passes),
// against the same dates stored as dates, which the database hands over
// as dates and orders itself. Same rows, same report, same HTML file (its
// digest is printed for both sides); the program's own path: the embedded
// database through the database class, the report engine, the file
// written. Each side runs as a fresh process; the figure is the print
// alone (from the request to the file written), as instructions counted
// by callgrind (valgrind --tool=callgrind, collecting inside the print
// only) and as CPU time of the printing thread, median of paired rounds in
// turns. Target: the text side within 1.3 times the date side by
// instruction count.
//
//   bench_fechas_texto [--filas N] [--filas-valgrind N] [--rondas N] [--carpeta DIR]
//   defaults: 1,000,000 rows timed, 100,000 rows counted, 5 rounds; the
//   databases, files and callgrind's outputs in DIR (kept) when given.

#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "drivers_report/OrigenDatosBase.h"
#include "platform/Memoria.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"

#include "../comun/BaseSQLite.h"
#include "../comun/Mediana.h"
#include "../comun/Tiempos.h"
#include "common/DialogosGuion.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The same definition over either table: grouped by the date, the date
// printed in the group's header and in each row.
QByteArray definicion(const char* tabla) {
    return QByteArray("REPORTE \"Viajes por fecha\"\n"
                      "PAGINA A4\n"
                      "TABLA ") + tabla + "\n"
           "ORDEN +{" + tabla + ".id}\n"
           "BANDA EncabezadoPagina alto=20\n"
           "  TEXTO 0 0 300 16 \"Viajes por fecha\" negrita\n"
           "  ESPECIAL 400 0 130 16 PaginaDeTotal alinea=derecha\n"
           "BANDA EncabezadoGrupo {" + tabla + ".fecha} alto=14\n"
           "  CAMPO 0 0 120 14 {" + tabla + ".fecha} formato=\"dd/MM/yyyy\" negrita\n"
           "BANDA Detalle alto=12\n"
           "  CAMPO 20 0 60 12 {" + tabla + ".id}\n"
           "  CAMPO 80 0 100 12 {" + tabla + ".fecha} formato=\"dd/MM/yyyy\"\n"
           "BANDA PieGrupo {" + tabla + ".fecha} alto=14\n"
           "  ESPECIAL 20 0 60 14 CantidadRegistros\n";
}

// Two tables of `filas` rows with the same dates, in an order of their
// own (ids do not follow the dates): ~ 3,650 days, about filas / 3,650
// rows a day. VIAJES_FECHA stores them as the database stores dates,
// VIAJES_TEXTO as the operator writes them.
void llena(const QString& base, int filas) {
    ado::creaBaseDatos(base, false);
    ado::Connection cnn;
    cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(base));
    cnn.Execute(QStringLiteral("CREATE TABLE VIAJES_FECHA (id INTEGER PRIMARY KEY, fecha DATETIME)"));
    cnn.Execute(QStringLiteral("CREATE TABLE VIAJES_TEXTO (id INTEGER PRIMARY KEY, fecha DATETIME)"));
    cnn.BeginTrans();
    QStringList enFecha, enTexto;
    const QDate inicio(2015, 1, 1);
    for (int i = 1; i <= filas; ++i) {
        const QDate d = inicio.addDays(qint64((quint64(i) * 2654435761u) % 3650));
        enFecha << QStringLiteral("(%1,'%2 00:00:00')").arg(i).arg(d.toString(QStringLiteral("yyyy-MM-dd")));
        enTexto << QStringLiteral("(%1,'%2')").arg(i).arg(d.toString(QStringLiteral("dd/MM/yyyy")));
        const bool fin = i == filas;
        lote(cnn, QStringLiteral("INSERT INTO VIAJES_FECHA VALUES "), enFecha, fin);
        lote(cnn, QStringLiteral("INSERT INTO VIAJES_TEXTO VALUES "), enTexto, fin);
    }
    cnn.CommitTrans();
    cnn.Close();
}

// ---- child: one print ----------------------------------------------------

// The whole print, as the program asks for it: the callgrind side collects
// inside this function only.
__attribute__((noinline)) void imprimeElReporte(reportes::MotorReportes& motor, const QString& reporte) {
    motor.ImprimeReporte(reporte, {QString()}, QString(), QStringLiteral("DSN=bench"));
}

int hijo(const QString& lado, const QString& base, const QString& salida) {
    Rutas::estableceCarpetaPrograma(QFileInfo(base).absolutePath() + QStringLiteral("/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);
    if (!abreBaseSQLite(base, QStringLiteral("bench"))) return 1;
    // No time limit on the query: under callgrind the database's own sort
    // of a million rows takes minutes.
    gBaseDatos().gCnn().CommandTimeout = 0;
    InstalaOrigenDatosReportes();
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), salida);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), reportes::TipoArchivo::Html);
    const Tiempo t = mideTiempo([&] { imprimeElReporte(motor, lado == u"texto" ? QStringLiteral("VIAJES_TEXTO")
                                                                             : QStringLiteral("VIAJES_FECHA")); });
    QFile f(salida);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    std::printf("%.6f %lld %s\n", t.cpu, f.size(), h.result().toHex().left(16).constData());
    estableceDialogos(nullptr);
    return 0;
}

// ---- parent --------------------------------------------------------------

struct Medida {
    bool bien = false;
    double cpu = 0;        // the print's thread
    long long bytes = 0;
    std::string huella;
    std::string salida;    // what the child printed on stderr
};

Medida corre(const std::vector<std::string>& args) {
    Medida r;
    int tubo[2], errores[2];
    if (pipe(tubo) != 0 || pipe(errores) != 0) return r;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, errores[1], 2);
    for (int d : {tubo[0], tubo[1], errores[0], errores[1]}) posix_spawn_file_actions_addclose(&acciones, d);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int e = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    close(errores[1]);
    if (e != 0) {
        close(tubo[0]);
        close(errores[0]);
        return r;
    }
    std::string leido;
    char buf[4096];
    for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, size_t(n));
    for (ssize_t n; (n = read(errores[0], buf, sizeof buf)) > 0;) r.salida.append(buf, size_t(n));
    close(tubo[0]);
    close(errores[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    char huella[64] = {};
    r.bien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0 &&
             std::sscanf(leido.c_str(), "%lf %lld %63s", &r.cpu, &r.bytes, huella) == 3;
    r.huella = huella;
    return r;
}

// The instructions callgrind counted in its output file (its "summary:" line); -1 when none.
long long instrucciones(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression resumen(QStringLiteral("^(?:summary|totals): (\\d+)"), QRegularExpression::MultilineOption);
    const auto m = resumen.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool preparaBase(const QString& base, int filas) {
    QFile::remove(base);
    std::fflush(stdout);
    // Filled by a process of its own, so the printing processes do not
    // start from the filler's memory.
    const pid_t llenador = fork();
    if (llenador == 0) {
        llena(base, filas);
        _exit(0);
    }
    int estado = 0;
    return llenador > 0 && waitpid(llenador, &estado, 0) == llenador && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], "--hijo") == 0) {
        memoria::ajustaAsignador();
        QApplication app(argc, argv);
        return hijo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QCoreApplication app(argc, argv);
    int filas = 1000000, filasValgrind = 100000, rondas = 5;
    QTemporaryDir temporal;
    QString carpeta = temporal.path();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--filas" && i + 1 < argc) filas = std::atoi(argv[++i]);
        else if (a == "--filas-valgrind" && i + 1 < argc) filasValgrind = std::atoi(argv[++i]);
        else if (a == "--rondas" && i + 1 < argc) rondas = std::max(1, std::atoi(argv[++i]));
        else if (a == "--carpeta" && i + 1 < argc) carpeta = QDir(QString::fromLocal8Bit(argv[++i])).absolutePath();
        else {
            std::fprintf(stderr, "usage: bench_fechas_texto [--filas N] [--filas-valgrind N] [--rondas N] [--carpeta DIR]\n");
            return 2;
        }
    }
    const std::string yo = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
    if (!QDir().mkpath(carpeta)) return 1;
    const std::string c = carpeta.toStdString();
    for (const char* tabla : {"VIAJES_FECHA", "VIAJES_TEXTO"}) {
        QFile f(carpeta + QStringLiteral("/%1.rpt").arg(QLatin1String(tabla)));
        if (!f.open(QIODevice::WriteOnly) || f.write(definicion(tabla)) < 0) return 1;
    }
    std::printf("A report grouped by a date column: the dates written as text (\"dd/mm/yyyy\") against the same\n"
                "dates stored as dates; the print alone (request to HTML file written), each side a fresh process.\n");

    // Instructions, one run a side under callgrind.
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("\nvalgrind not found: no instruction counts (apt-get install valgrind)\n");
    } else if (filasValgrind > 0) {
        const QString base = carpeta + QStringLiteral("/valgrind.db");
        if (!preparaBase(base, filasValgrind)) return 1;
        long long cuenta[2] = {-1, -1};
        std::string huellas[2];
        for (int lado = 0; lado < 2; ++lado) {
            const std::string nombre = lado == 0 ? "fecha" : "texto";
            const std::string salidaCallgrind = c + "/callgrind." + nombre;
            const Medida m = corre({valgrind.toStdString(), "--tool=callgrind", "--toggle-collect=*imprimeElReporte*",
                                    "--callgrind-out-file=" + salidaCallgrind, yo, "--hijo", nombre,
                                    base.toStdString(), c + "/valgrind_" + nombre + ".html"});
            if (!m.bien) {
                std::fprintf(stderr, "the %s side failed under valgrind:\n%s\n", nombre.c_str(), m.salida.c_str());
                return 1;
            }
            cuenta[lado] = instrucciones(QString::fromStdString(salidaCallgrind));
            huellas[lado] = m.huella + " " + std::to_string(m.bytes);
        }
        const double razon = double(cuenta[1]) / double(cuenta[0]);
        std::printf("\n%d rows, instructions (callgrind, the print only):\n", filasValgrind);
        std::printf("  dates stored as dates: %lld   HTML %s\n", cuenta[0], huellas[0].c_str());
        std::printf("  dates written as text: %lld   HTML %s\n", cuenta[1], huellas[1].c_str());
        std::printf("  text / dates: %.3f (target 1.3)   %s%s\n", razon, razon <= 1.3 ? "MET" : "NOT MET",
                    huellas[0] == huellas[1] ? "" : "   (the HTML files differ!)");
    }

    // CPU time of the printing thread, paired rounds in turns.
    if (filas > 0) {
        const QString base = carpeta + QStringLiteral("/tiempos.db");
        if (!preparaBase(base, filas)) return 1;
        std::vector<double> cpu[2], razones;
        std::string huellas[2];
        for (int r = 0; r < rondas; ++r) {
            double ronda[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const int lado = (r + k) % 2;
                const std::string nombre = lado == 0 ? "fecha" : "texto";
                const Medida m = corre({yo, "--hijo", nombre, base.toStdString(), c + "/" + nombre + ".html"});
                if (!m.bien) {
                    std::fprintf(stderr, "the %s side failed:\n%s\n", nombre.c_str(), m.salida.c_str());
                    return 1;
                }
                ronda[lado] = m.cpu;
                cpu[lado].push_back(m.cpu);
                huellas[lado] = m.huella + " " + std::to_string(m.bytes);
            }
            razones.push_back(ronda[1] / ronda[0]);
        }
        std::printf("\n%d rows, CPU time of the print (median of %d paired rounds):\n", filas, rondas);
        std::printf("  dates stored as dates: %.3f s   HTML %s\n", mediana(cpu[0]), huellas[0].c_str());
        std::printf("  dates written as text: %.3f s   HTML %s\n", mediana(cpu[1]), huellas[1].c_str());
        std::printf("  text / dates: %.3f (median of the rounds' ratios)%s\n", mediana(razones),
                    huellas[0] == huellas[1] ? "" : "   (the HTML files differ!)");
    }
    return 0;
}
