// Uploads a folder of small files through the FTP command runner ("every
// file" mode: ARCHIVO=TODOS) and through bare libcurl loops over one
// connection that do the same uploads, against a loopback FTP server the
// program starts itself (tests/ftp/servidor_ftp.py: Debian's pyftpdlib
// under /usr/bin/python3), into an empty remote folder and into one that
// already holds 5,000 files. What is measured is the CPU time of this
// process (user + system, every thread) while each side runs: far less
// swayed by the load of the machine than wall time, and without the
// server's time; wall time is printed too.
//
// Sides, each logging in on a connection of its own and uploading into a
// folder of its own (made beforehand, empty or with the 5,000 files):
//   libcurl            one STOR per file
//   libcurl+SIZE       the same, asking each file's size after its upload
//                      and checking it
//   libcurl+nombre     what the runner asks and does for each file: SIZE
//                      of the name and, where SIZE does not settle it, STAT
//                      of the name; then the STOR straight under the name
//                      when STAT's answer is empty, or when both were
//                      refused with 550 in a folder the account may list
//                      (FEAT, once a connection, and MLST of the folder,
//                      once, say so: "perm" holding "l"), else under a
//                      temporary name renamed once its size is checked: the
//                      floor of the target (runner <= 2x). It asks about
//                      the name only, never for the folder's list.
//   cFTP               the FTP class alone (connection, folder, uploads),
//                      no window
//   runner             EjecutaComandoFTP, notification window included
// Rounds are paired and interleaved: every round runs each side once into
// each folder, in an order that turns from round to round, and the ratios
// are taken within a round; the medians of the rounds are printed. Then
// where the runner's time goes: the connection and the uploads from the
// cFTP side, the notification window from three more runs of the runner
// that count the events it gets (counting costs, so the paired rounds do
// not).
// Usage: bench_ftp_comando [files] [bytes each] [rounds] [--server options]
//   (options of tests/ftp/servidor_ftp.py: --vacio-si-no-existe answers a
//   missing name with an empty listing; --sin-mlsd offers no MLST, so the
//   server no longer tells that the account may list the folder and new
//   files go through a temporary name)

#include "../comun/Mediana.h"
#include "ServidorFTP.h"
#include "ftp/EjecutaComandoFTP.h"
#include "ftp/ModNotificacion.h"
#include "ftp/VentanasFTP.h"
#include "ftp/cFTP.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <map>

namespace {

// The runner's grammar takes no ";" inside a value.
const QString Clave = QStringLiteral("clave de banco");

double cpu(clockid_t reloj) {
    timespec t{};
    clock_gettime(reloj, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
double cpuProceso() { return cpu(CLOCK_PROCESS_CPUTIME_ID); }

// While `mide` is set, counts the CPU time of the process during the
// events the notification window (or a widget of it) receives: layout,
// painting (the threads Qt paints with included), moves and resizes. Off
// during the paired rounds: the count itself costs.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool mide = false;
    double cpuVentana = 0;

    bool notify(QObject* receptor, QEvent* evento) override {
        if (!mide || profundidad_ > 0 || !deLaVentana(receptor)) return QApplication::notify(receptor, evento);
        ++profundidad_;
        const double antes = cpuProceso();
        const bool r = QApplication::notify(receptor, evento);
        cpuVentana += cpuProceso() - antes;
        --profundidad_;
        return r;
    }

private:
    int profundidad_ = 0;
    static bool deLaVentana(QObject* o) {
        if (!frmNotificacionRecepcioonCargada()) return false;
        const QObject* ventana = &frmNotificacionRecepcioon();
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window() == ventana;
        return o->isWindowType() && static_cast<QWindow*>(o) == static_cast<const QWidget*>(ventana)->windowHandle();
    }
};

QStringList archivosDe(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

size_t leeArchivo(char* destino, size_t tam, size_t n, void* f) {
    return static_cast<size_t>(static_cast<QFile*>(f)->read(destino, static_cast<qint64>(tam * n)));
}

// The server's replies of one request, as libcurl hands their lines.
struct Replicas {
    qint64 tamanio = -1;  // of the last "213 <n>" reply
    QByteArray ultima;    // the last reply, its lines joined by LF
    bool enCurso = false;
};

size_t anotaReplica(char* datos, size_t tam, size_t n, void* usuario) {
    auto* r = static_cast<Replicas*>(usuario);
    QByteArray linea(datos, static_cast<qsizetype>(tam * n));
    while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
    const bool codigo = linea.size() >= 3 && std::isdigit(static_cast<unsigned char>(linea[0]));
    if (!r->enCurso) {
        if (!codigo) return tam * n;  // a line libcurl makes up
        r->ultima = linea;
    } else {
        r->ultima += '\n' + linea;
    }
    r->enCurso = !(codigo && (linea.size() == 3 || linea[3] == ' ') && r->ultima.startsWith(linea.left(3)));
    if (!r->enCurso && linea.startsWith("213 ")) r->tamanio = linea.mid(4).trimmed().toLongLong();
    return tam * n;
}

enum class Lazo { Stor, Size, Nombre };

// Every file of the folder with one easy handle (its connection kept).
// Stor and Size: each file stored and, with Size, its size checked. Nombre:
// as the runner does, SIZE of the name, STAT of it when SIZE does not
// settle it, then the file straight under its name when that answer is an
// empty listing or both refused it with 550 in a folder the account may
// list (FEAT and MLST of the folder, asked the first time it matters),
// else under a temporary name renamed once its size is checked. Only what
// changes from one request to the next is set again.
bool curlDesnudo(Lazo modo, int puerto, const QString& carpeta, const QString& remota) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    const QByteArray raiz = "ftp://127.0.0.1:" + QByteArray::number(puerto) + "/";
    const QByteArray base = raiz + remota.toUtf8() + "/";
    const QByteArray usuario = ServidorFTP::usuario.toUtf8();
    const QByteArray clave = Clave.toUtf8();
    Replicas replicas;
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leeArchivo);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, anotaReplica);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &replicas);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    // Commands on the control connection alone.
    const auto comandos = [&](std::initializer_list<QByteArray> lista) {
        curl_slist* q = nullptr;
        for (const QByteArray& l : lista) q = curl_slist_append(q, l.constData());
        // The root as a full path: no CWD of libcurl's own after them.
        const QByteArray url = raiz + "/";
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_QUOTE, q);
        const bool ok = curl_easy_perform(c) == CURLE_OK;
        curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_slist_free_all(q);
        return ok;
    };
    // Whether the account may list the folder: unknown (-1) until asked.
    int listable = -1;
    const auto carpetaListable = [&] {
        if (listable < 0) {
            const bool feat = comandos({"*FEAT"}) && replicas.ultima.contains("perm");
            listable = feat && comandos({"*MLST /" + remota.toUtf8()}) && replicas.ultima.startsWith("250-") &&
                       replicas.ultima.contains(";perm=el");
        }
        return listable > 0;
    };
    bool ok = true;
    for (const QString& n : archivosDe(carpeta)) {
        QFile f(carpeta + QLatin1Char('/') + n);
        if (!f.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        const QByteArray nombre = n.toUtf8();
        const QByteArray ruta = "/" + remota.toUtf8() + "/" + nombre;
        bool directo = modo != Lazo::Nombre;
        if (modo == Lazo::Nombre) {
            const QByteArray url = base + nombre;
            curl_easy_setopt(c, CURLOPT_URL, url.constData());
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
            replicas.tamanio = -1;
            const CURLcode r = curl_easy_perform(c);
            curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
            if (r == CURLE_OK) {
                ok = false;  // these files are new
                break;
            }
            if (!comandos({"*STAT " + ruta})) {
                ok = false;
                break;
            }
            directo = (replicas.ultima.startsWith("213-") && replicas.ultima.count('\n') == 1) ||
                      (replicas.ultima.startsWith("550") && carpetaListable());
        }
        const QByteArray remoto = directo ? nombre : "." + nombre + ".tmp";
        const QByteArray url = base + remoto;
        const QByteArray size = "SIZE /" + remota.toUtf8() + "/" + remoto;
        curl_slist* tras = modo == Lazo::Stor ? nullptr : curl_slist_append(nullptr, size.constData());
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READDATA, &f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(f.size()));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, tras);
        replicas.tamanio = -1;
        ok = curl_easy_perform(c) == CURLE_OK && ok;
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(tras);
        if (modo != Lazo::Stor && replicas.tamanio != f.size()) ok = false;
        if (!directo && ok) ok = comandos({"RNFR /" + remota.toUtf8() + "/" + remoto, "RNTO " + ruta});
    }
    curl_easy_cleanup(c);
    return ok;
}

struct Partes {
    double conexion = 0;  // cFTP: connection, login and folder
};

bool claseSola(int puerto, const QString& carpeta, const QString& remota, Partes& partes) {
    gModoNotificacion = false;
    const double inicio = cpuProceso();
    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, Clave, puerto)) return false;
    ftp.FtpCreaArbolDirectorios(QStringLiteral("/") + remota);
    if (!ftp.SetFTPDirectory(QStringLiteral("/") + remota)) return false;
    partes.conexion = cpuProceso() - inicio;
    bool ok = true;
    for (const QString& n : archivosDe(carpeta)) ok = ftp.FTPUploadFile(carpeta + QLatin1Char('/') + n, n) && ok;
    return ok;
}

bool runner(int puerto, const QString& carpeta, const QString& remota) {
    const QString comando =
        QStringLiteral("SERVER=127.0.0.1;USUARIO=%1;PASSWORD=%2;PUERTO=%3;DOWNLOAD=NO;ARCHIVO=TODOS;DIRWEB=%4;"
                       "DIRDESTINO=%5/;")
            .arg(ServidorFTP::usuario, Clave)
            .arg(puerto)
            .arg(remota, carpeta);
    bool resultado = true;
    int fallidos = 0;
    EjecutaComandoFTP(comando, resultado, &fallidos);
    return fallidos == 0;
}

QString versionServidor() {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import pyftpdlib; print(pyftpdlib.__ver__)")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Quiets what the offscreen platform says on every raise of a window.
void sinAvisosDePlataforma(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo != QtWarningMsg && tipo != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(texto));
}

constexpr int Piso = 2;
constexpr int Clase = 3;
constexpr int Runner = 4;

// One side once (`Llena`: into the full folder; 2: the runs that measure
// the notification window). Each side and folder has a symbol of its own,
// so that an instruction count tells them apart (valgrind
// --tool=callgrind, then callgrind_annotate --inclusive=yes: lado<side, folder>).
template <int Lado, int Llena>
[[gnu::noinline]] bool lado(int puerto, const QString& carpeta, const QString& remota, Partes& partes) {
    switch (Lado) {
    case 0: return curlDesnudo(Lazo::Stor, puerto, carpeta, remota);
    case 1: return curlDesnudo(Lazo::Size, puerto, carpeta, remota);
    case Piso: return curlDesnudo(Lazo::Nombre, puerto, carpeta, remota);
    case Clase: return claseSola(puerto, carpeta, remota, partes);
    default: return runner(puerto, carpeta, remota);
    }
}

using Lado = bool (*)(int, const QString&, const QString&, Partes&);
constexpr int Lados = 5;
const Lado LadosPorCarpeta[3][Lados] = {
    {lado<0, 0>, lado<1, 0>, lado<2, 0>, lado<3, 0>, lado<4, 0>},
    {lado<0, 1>, lado<1, 1>, lado<2, 1>, lado<3, 1>, lado<4, 1>},
    {lado<0, 2>, lado<1, 2>, lado<2, 2>, lado<3, 2>, lado<4, 2>},
};

// Files already in a remote folder before the uploads of a run.
constexpr int EnLaCarpetaLlena = 5000;

// Makes the remote folder of a run on the server's disk, empty or with
// the 5,000 files.
bool preparaCarpeta(const QString& ruta, bool llena) {
    if (!QDir().mkpath(ruta)) return false;
    for (int i = 0; llena && i < EnLaCarpetaLlena; ++i) {
        QFile f(ruta + QStringLiteral("/documento-ya-subido-%1.pdf").arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Aplicacion app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // From the first "--" on, the server's options.
    qsizetype primeraOpcion = 0;
    while (primeraOpcion < args.size() && !args[primeraOpcion].startsWith(QStringLiteral("--"))) ++primeraOpcion;
    const QStringList opcionesServidor = args.mid(primeraOpcion);
    args = args.first(primeraOpcion);
    const int archivos = args.size() > 0 ? args[0].toInt() : 200;
    const int bytes = args.size() > 1 ? args[1].toInt() : 2000;
    const int rondas = args.size() > 2 ? args[2].toInt() : 5;
    if (archivos < 1 || bytes < 0 || rondas < 1) {
        std::fprintf(stderr, "uso: bench_ftp_comando [archivos] [bytes de cada uno] [rondas] [--opciones del servidor]\n");
        return 2;
    }
    qInstallMessageHandler(sinAvisosDePlataforma);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    QStringList opciones{QStringLiteral("--clave"), Clave};
    opciones += opcionesServidor;
    ServidorFTP servidor(opciones);
    if (!servidor.listo()) {
        std::fprintf(stderr, "no arrancó el servidor FTP: %s\n", qPrintable(servidor.error));
        return 1;
    }
    QTemporaryDir local;
    for (int i = 0; i < archivos; ++i) {
        QFile f(local.filePath(QStringLiteral("archivo%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, static_cast<char>('a' + i % 26)));
    }

    const char* nombres[] = {"libcurl", "libcurl+SIZE", "libcurl+nombre", "cFTP", "runner"};
    // Every side into the empty folder (0) and into the full one (1).
    std::vector<double> cpuLado[2][Lados];
    std::vector<double> paredLado[2][Lados];
    std::vector<double> razonPiso[2], razonLlena, razonLlenaClase, razonLlenaPared, conexion;
    std::map<int, QStringList> registroLado;
    // One side once into a folder of its own, timed apart from what is
    // looked at before and after it (the folder's files, the server's
    // log): false when a file is missing.
    const auto mide = [&](int lado, int llena, const QString& remota, Partes& partes, double& cpuUsado,
                          double& paredUsada) {
        const int antesRegistro = int(servidor.registro().size());
        const int antes = int(QDir(servidor.ruta(remota)).entryList(QDir::Files | QDir::Hidden).size());
        QElapsedTimer pared;
        pared.start();
        const double inicio = cpuProceso();
        const bool ok = LadosPorCarpeta[llena][lado](servidor.puerto, local.path(), remota, partes);
        cpuUsado = cpuProceso() - inicio;
        paredUsada = pared.nsecsElapsed() / 1e9;
        registroLado[lado] = servidor.registro().mid(antesRegistro);
        if (ok && QDir(servidor.ruta(remota)).entryList(QDir::Files | QDir::Hidden).size() == antes + archivos)
            return true;
        std::fprintf(stderr, "%s no subió todos los archivos a %s\n", nombres[lado], qPrintable(remota));
        return false;
    };

    std::printf("servidor: pyftpdlib %s (python3-pyftpdlib de Debian, /usr/bin/python3) en 127.0.0.1:%d;"
                " su CPU no se cuenta; opciones: %s\n",
                qPrintable(versionServidor()), servidor.puerto,
                opcionesServidor.isEmpty() ? "ninguna (un nombre que no está: 550, y MLST de la carpeta dice que se "
                                             "puede listar: las subidas nuevas van directo a su nombre)"
                                           : qPrintable(opcionesServidor.join(QLatin1Char(' '))));
    std::printf("%d archivos de %d bytes, modo ARCHIVO=TODOS, a una carpeta vacía y a una de %d archivos;"
                " CPU de este proceso (usuario + sistema, todos los hilos) en ms\n",
                archivos, bytes, EnLaCarpetaLlena);
    std::printf("ronda carpeta %9s %13s %15s %8s %8s   runner/piso\n", nombres[0], nombres[1], nombres[Piso],
                nombres[Clase], nombres[Runner]);
    for (int ronda = 0; ronda < rondas; ++ronda) {
        double cpuRonda[2][Lados] = {};
        Partes partes;
        for (int k = 0; k < 2 * Lados; ++k) {
            const int turno = (k + ronda) % (2 * Lados);
            const int lado = turno % Lados;
            const int llena = (turno / Lados + ronda) % 2;
            const QString remota = QStringLiteral("r%1_%2_%3").arg(ronda).arg(lado).arg(llena ? "llena" : "vacia");
            if (!preparaCarpeta(servidor.ruta(remota), llena)) {
                std::fprintf(stderr, "no se pudo preparar la carpeta %s\n", qPrintable(remota));
                return 1;
            }
            Partes p;
            double pared = 0;
            if (!mide(lado, llena, remota, p, cpuRonda[llena][lado], pared)) return 1;
            paredLado[llena][lado].push_back(pared);
            if (lado == Clase && !llena) partes = p;
        }
        for (int llena = 0; llena < 2; ++llena) {
            for (int l = 0; l < Lados; ++l) cpuLado[llena][l].push_back(cpuRonda[llena][l]);
            razonPiso[llena].push_back(cpuRonda[llena][Runner] / cpuRonda[llena][Piso]);
            std::printf("%5d %7s %9.1f %13.1f %15.1f %8.1f %8.1f   %11.2f\n", ronda + 1, llena ? "llena" : "vacía",
                        cpuRonda[llena][0] * 1e3, cpuRonda[llena][1] * 1e3, cpuRonda[llena][Piso] * 1e3,
                        cpuRonda[llena][Clase] * 1e3, cpuRonda[llena][Runner] * 1e3, razonPiso[llena].back());
        }
        conexion.push_back(partes.conexion);
        razonLlena.push_back(cpuRonda[1][Runner] / cpuRonda[0][Runner]);
        razonLlenaClase.push_back(cpuRonda[1][Clase] / cpuRonda[0][Clase]);
        razonLlenaPared.push_back(paredLado[1][Runner].back() / paredLado[0][Runner].back());
    }
    for (int llena = 0; llena < 2; ++llena)
        std::printf("mediana %5s %9.1f %13.1f %15.1f %8.1f %8.1f   %11.2f\n", llena ? "llena" : "vacía",
                    mediana(cpuLado[llena][0]) * 1e3, mediana(cpuLado[llena][1]) * 1e3,
                    mediana(cpuLado[llena][Piso]) * 1e3, mediana(cpuLado[llena][Clase]) * 1e3,
                    mediana(cpuLado[llena][Runner]) * 1e3, mediana(razonPiso[llena]));

    const auto cumple = [](double r, double tope) { return r <= tope ? "CUMPLIDO" : "NO CUMPLIDO"; };
    std::printf("\nrunner / libcurl+nombre, carpeta vacía       %5.2f  (objetivo <= 2; mediana de %d rondas pareadas): %s\n",
                mediana(razonPiso[0]), rondas, cumple(mediana(razonPiso[0]), 2));
    std::printf("runner / libcurl+nombre, carpeta de %d   %5.2f  (objetivo <= 2): %s\n", EnLaCarpetaLlena,
                mediana(razonPiso[1]), cumple(mediana(razonPiso[1]), 2));
    std::printf("runner, carpeta de %d / vacía, CPU       %5.2f  (objetivo <= 1.5): %s\n", EnLaCarpetaLlena,
                mediana(razonLlena), cumple(mediana(razonLlena), 1.5));
    std::printf("cFTP, carpeta de %d / vacía, CPU         %5.2f  (informativo)\n", EnLaCarpetaLlena,
                mediana(razonLlenaClase));
    std::printf("runner, carpeta de %d / vacía, reloj     %5.2f  (informativo; incluye al servidor)\n",
                EnLaCarpetaLlena, mediana(razonLlenaPared));
    std::printf("por subida del runner: CPU %.0f us (vacía) y %.0f us (llena); reloj %.2f ms y %.2f ms\n",
                mediana(cpuLado[0][Runner]) * 1e6 / archivos, mediana(cpuLado[1][Runner]) * 1e6 / archivos,
                mediana(paredLado[0][Runner]) * 1e3 / archivos, mediana(paredLado[1][Runner]) * 1e3 / archivos);

    // The notification window's share, from three more runs of the runner
    // that count it.
    std::vector<double> ventana;
    app.mide = true;
    for (int vez = 0; vez < 3; ++vez) {
        Partes partes;
        app.cpuVentana = 0;
        const QString remota = QStringLiteral("perfil%1").arg(vez);
        double cpuUsado = 0, pared = 0;
        if (!preparaCarpeta(servidor.ruta(remota), false) || !mide(Runner, 2, remota, partes, cpuUsado, pared)) return 1;
        ventana.push_back(app.cpuVentana);
    }
    app.mide = false;

    const double runnerMs = mediana(cpuLado[0][Runner]) * 1e3;
    const double claseMs = mediana(cpuLado[0][Clase]) * 1e3;
    const double conexionMs = mediana(conexion) * 1e3;
    const double ventanaMs = mediana(ventana) * 1e3;
    const auto parte = [&](const char* que, double ms) {
        std::printf("  %-58s %8.1f ms %7.0f us/archivo %5.0f %%\n", que, ms, ms * 1e3 / archivos,
                    100 * ms / runnerMs);
    };
    std::printf("\nA dónde va el CPU del runner, carpeta vacía (medianas; la ventana, de 3 corridas aparte que la"
                " miden):\n");
    parte("conexión, login y carpeta remota (cFTP)", conexionMs);
    parte("subidas por cFTP (SIZE y STAT del nombre, subida, SIZE...)", claseMs - conexionMs);
    parte("ventana de notificación (disposición, pintado, movimientos)", ventanaMs);
    parte("resto (runner, bucle de eventos)", runnerMs - claseMs - ventanaMs);
    std::printf("  cFTP sobre libcurl+nombre: %+.0f us/archivo\n",
                (claseMs - mediana(cpuLado[0][Piso]) * 1e3) * 1e3 / archivos);
    std::printf("\nconexiones/logins de cada lado (última corrida):");
    for (int l = 0; l < Lados; ++l)
        std::printf(" %s %lld/%lld", nombres[l],
                    static_cast<long long>(registroLado[l].filter(QStringLiteral("CONEXION")).size()),
                    static_cast<long long>(registroLado[l].filter(QStringLiteral("LOGIN")).size()));
    std::printf("\nreloj del runner (mediana, carpeta vacía, informativo): %.3f s\n", mediana(paredLado[0][Runner]));
    return 0;
}
