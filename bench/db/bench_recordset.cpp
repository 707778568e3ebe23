// The recordset walk as a caller does it: Open (forward-only, read-only:
// the default), every field of every row (MoveNext up to EOF, Value of each
// field), Close; against a bare sqlite3 prepare/step loop that reads every
// field of the same query on the same file (integers, reals, the bytes of
// the texts) and finalizes: bench_recordset_c, a C program linked with
// SQLite alone. Each side runs as a fresh process (the walk as this
// program, which links the data layer and so loads what any program of it
// loads), so its time and its peak memory (maximum resident set) are its
// own. Two times per side: the work itself inside the process, from
// opening the connection to closing it (CPU time of its thread), and the
// process from start to exit (CPU time of the whole process, its start-up
// and the libraries it loads included: all a user of a fresh program waits
// for). Each round runs both sides, in turns (the recordset first in even
// rounds); printed: median CPU and wall times, median peak memory, and the
// medians of the ratios taken within each round. The verdict is the ratio
// of the whole process's CPU time: the walk at most 2 times the bare loop
// at 100,000 rows; at 1,000,000 rows (--millon) the walk peaks under 40 MB
// above the bare loop.
//
//   bench_recordset [--millon] [--rondas N] [--filas N[,N...]]
//   sizes 10,000 and 100,000 rows; --millon adds 1,000,000.

#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "platform/Memoria.h"

#include "../comun/Mediana.h"
#include "../comun/Tiempos.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kConsulta = "SELECT id, codigo, apellido, importe, fecha, activo FROM BENCH ORDER BY id";

QString cadena(const QString& archivo) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(archivo);
}

long preparaBase(const QString& archivo, int filas) {
    ado::creaBaseDatos(archivo, false);
    ado::Connection cnn;
    cnn.Open(cadena(archivo));
    cnn.Execute(QStringLiteral("CREATE TABLE BENCH (id INTEGER PRIMARY KEY, codigo VARCHAR(10) COLLATE SQLSERVER, "
                               "apellido VARCHAR(50) COLLATE SQLSERVER, importe MONEY, fecha DATETIME, activo BIT)"));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "INSERT INTO BENCH (id, codigo, apellido, importe, fecha, activo) "
        "SELECT x, substr('          ' || x, -10, 10), 'Apellido ' || x, x * 1.25, "
        "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (x * 37) || ' minutes'), x % 2 FROM n")
                    .arg(filas));
    cnn.CommitTrans();
    return filas;
}

// Open, every field of every row, Close. Returns the rows walked.
long recorre(const QString& archivo) {
    ado::Connection cnn;
    cnn.Open(cadena(archivo));
    ado::Recordset rs;
    rs.Open(QString::fromLatin1(kConsulta), cnn);
    const int campos = rs.FieldCount();
    long filas = 0, suma = 0;
    while (!rs.EOF_()) {
        for (int c = 0; c < campos; ++c) {
            const QVariant v = rs.Fields(c).Value();
            suma += v.isValid() ? 1 : 0;
        }
        ++filas;
        rs.MoveNext();
    }
    rs.Close();
    cnn.Close();
    if (suma < 0) std::puts("");
    return filas;
}

// The child's work: "--hijo recordset|prepara <file> <rows>". It writes
// the time of its work to its standard output.
int hijo(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string que = argv[2];
    const QString archivo = QString::fromLocal8Bit(argv[3]);
    const long filas = std::atol(argv[4]);
    long leidas = -1;
    Tiempo t;
    if (que == "prepara") {
        QCoreApplication app(argc, argv);
        t = mideTiempo([&] { leidas = preparaBase(archivo, int(filas)); });
    } else if (que == "recordset") {
        t = mideTiempo([&] { leidas = recorre(archivo); });
    }
    const double envio[2] = {t.cpu, t.pared};
    if (write(STDOUT_FILENO, envio, sizeof envio) != ssize_t(sizeof envio)) return 3;
    return leidas == filas ? 0 : 1;
}

struct Medida {
    bool ok = false;
    Tiempo trabajo;   // from opening the connection to closing it
    Tiempo proceso;   // from start to exit
    double megas = 0;
};

// `programa` run as a child with `argumentos`; it writes the time of its
// work to its standard output.
Medida corre(const char* programa, const std::vector<std::string>& argumentos) {
    Medida r;
    std::vector<char*> argv{const_cast<char*>(programa)};
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    std::fflush(stdout);
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        dup2(tubo[1], STDOUT_FILENO);
        execv(programa, argv.data());
        _exit(127);
    }
    close(tubo[1]);
    double trabajo[2] = {0, 0};
    const bool leido = pid > 0 && read(tubo[0], trabajo, sizeof trabajo) == ssize_t(sizeof trabajo);
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    if (pid < 0 || wait4(pid, &estado, 0, &uso) != pid) return r;
    r.proceso.pared = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    r.proceso.cpu = cpuDeUso(uso);
    r.trabajo = {trabajo[1], trabajo[0]};
    r.megas = double(uso.ru_maxrss) / 1024.0;
    r.ok = leido && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return r;
}

// The measures of one side over the rounds.
struct Lado {
    std::vector<double> cpu, pared, cpuProceso, paredProceso, megas;
    void agrega(const Medida& m) {
        cpu.push_back(m.trabajo.cpu);
        pared.push_back(m.trabajo.pared);
        cpuProceso.push_back(m.proceso.cpu);
        paredProceso.push_back(m.proceso.pared);
        megas.push_back(m.megas);
    }
    void imprime(const char* nombre) const {
        std::printf("  %-16s %8.3f s %8.3f s    %8.3f s %8.3f s  %7.1f MB\n", nombre, mediana(cpu), mediana(pared),
                    mediana(cpuProceso), mediana(paredProceso), mediana(megas));
    }
};

// The medians of the ratios within each round of two series.
double razon(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return mediana(r);
}

// This program again, as the walk or to make the database.
Medida hijo(const std::vector<std::string>& argumentos) { return corre("/proc/self/exe", argumentos); }

// The bare loop (bench_recordset_c) over the same file and query.
Medida bare(const std::string& archivo, const std::string& filas) {
    return corre(BENCH_RECORDSET_C, {archivo, filas, kConsulta});
}

} // namespace

int main(int argc, char** argv) {
    // The heap as the program sets it at start-up (both sides run under it).
    memoria::ajustaAsignador();
    if (argc > 1 && std::strcmp(argv[1], "--hijo") == 0) return hijo(argc, argv);
    std::vector<int> tamanos = {10000, 100000};
    int rondas = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--millon") tamanos.push_back(1000000);
        else if (a == "--rondas" && i + 1 < argc) rondas = std::max(1, std::atoi(argv[++i]));
        else if (a == "--filas" && i + 1 < argc) {
            tamanos.clear();
            for (const QString& n : QString::fromLatin1(argv[++i]).split(u',')) tamanos.push_back(n.toInt());
        } else {
            std::fprintf(stderr, "usage: bench_recordset [--millon] [--rondas N] [--filas N[,N...]]\n");
            return 2;
        }
    }
    std::printf("Recordset walk (forward-only Open, every field of every row, Close) against a bare C\n"
                "sqlite3 step loop (no Qt) reading every field of the same query; each side a fresh\n"
                "process of its own; %d paired rounds in turns; medians; ratio = median of the ratios\n"
                "within each round.\n", rondas);
    QTemporaryDir carpeta;
    for (int filas : tamanos) {
        if (filas < 1) continue;
        const std::string archivo = carpeta.filePath(QStringLiteral("bench_%1.db").arg(filas)).toStdString();
        const std::string n = std::to_string(filas);
        if (!hijo({"--hijo", "prepara", archivo, n}).ok) {
            std::fprintf(stderr, "the database of %d rows could not be made\n", filas);
            return 1;
        }
        Lado rs, desnudo;
        std::vector<double> sobra;
        for (int r = 0; r < rondas; ++r) {
            Medida a, b;
            if (r % 2 == 0) {
                a = hijo({"--hijo", "recordset", archivo, n});
                b = bare(archivo, n);
            } else {
                b = bare(archivo, n);
                a = hijo({"--hijo", "recordset", archivo, n});
            }
            if (!a.ok || !b.ok) {
                std::fprintf(stderr, "a measure failed at %d rows\n", filas);
                return 1;
            }
            rs.agrega(a);
            desnudo.agrega(b);
            sobra.push_back(a.megas - b.megas);
        }
        const double x = razon(rs.cpu, desnudo.cpu);
        const double xp = razon(rs.cpuProceso, desnudo.cpuProceso);
        std::printf("\n%d rows          work: CPU      wall    process: CPU      wall       peak\n", filas);
        rs.imprime("recordset walk");
        desnudo.imprime("bare C sqlite3");
        std::printf("  ratio walk / bare: work CPU %.2fx, wall %.2fx; process CPU %.2fx, wall %.2fx; "
                    "peak above the bare loop %.1f MB\n",
                    x, razon(rs.pared, desnudo.pared), xp,
                    razon(rs.paredProceso, desnudo.paredProceso), mediana(sobra));
        if (filas == 100000)
            std::printf("  verdict by the whole process's CPU time: %.2fx (target at most 2x) %s\n", xp,
                        xp <= 2.0 ? "MET" : "NOT MET");
        if (filas == 1000000)
            std::printf("  verdict by peak memory: %.1f MB above the bare loop (target under 40 MB) %s\n",
                        mediana(sobra), mediana(sobra) < 40.0 ? "MET" : "NOT MET");
        std::fflush(stdout);
    }
    return 0;
}
