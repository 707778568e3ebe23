// Uploads a folder of small files through the FTP command runner ("every
// file" mode: ARCHIVO=TODOS) and through bare libcurl loops over one
// connection that do the same uploads, against a loopback FTP server the
// program starts itself (tests/ftp/servidor_ftp.py: Debian's pyftpdlib
// under /usr/bin/python3). What is measured is the CPU time of this
// process (user + system, every thread) while each side runs: far less
// swayed by the load of the machine than wall time, and without the
// server's time.
//
// Sides, each logging in on a connection of its own and uploading into a
// folder of its own that it makes:
//   libcurl            one STOR per file
//   libcurl+SIZE       the same, asking each file's size after its upload
//                      and checking it, as the runner does
//   libcurl+STAT+SIZE  the same, asking first the folder's list on the
//                      control connection (STAT), as the runner does to
//                      know a name is free before it stores a file under
//                      it: the floor of the target (runner <= 2x)
//   libcurl+SIZE+ren   the same under a temporary name, renamed once
//                      checked, as the runner does when it replaces a file
//                      already there (these files are new: the runner asks
//                      whether each is there and stores it under its
//                      name); shown for information
//   cFTP               the FTP class alone (connection, folder, uploads),
//                      no window
//   runner             EjecutaComandoFTP, notification window included
// Rounds are paired and interleaved: every round runs each side once, in
// an order that turns from round to round, and the ratios are taken within
// a round; the medians of the rounds are printed. Then where the runner's
// time goes: the connection and the uploads from the cFTP side, the
// notification window from three more runs of the runner that count the
// events it gets (counting costs, so the paired rounds do not).
// Usage: bench_ftp_comando [files] [bytes each] [rounds]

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

// The size in the last "213" reply of a request.
size_t anotaTamanio(char* datos, size_t tam, size_t n, void* usuario) {
    const QByteArray linea(datos, static_cast<qsizetype>(tam * n));
    if (linea.startsWith("213 ")) *static_cast<qint64*>(usuario) = linea.mid(4).trimmed().toLongLong();
    return tam * n;
}

enum class Lazo { Stor, Size, SizeRenombre, StatSize };

// Every file of the folder with one easy handle (its connection kept):
// the folder made when missing, each file stored and, as asked, its size
// checked and its temporary name changed to its own. Only what changes
// from one request to the next is set again.
bool curlDesnudo(Lazo modo, int puerto, const QString& carpeta, const QString& remota) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    const QByteArray base = "ftp://127.0.0.1:" + QByteArray::number(puerto) + "/" + remota.toUtf8() + "/";
    const QByteArray usuario = ServidorFTP::usuario.toUtf8();
    const QByteArray clave = Clave.toUtf8();
    qint64 informado = -1;
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leeArchivo);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, 1L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, anotaTamanio);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &informado);
    bool ok = true;
    for (const QString& n : archivosDe(carpeta)) {
        QFile f(carpeta + QLatin1Char('/') + n);
        if (!f.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        const QByteArray nombre = n.toUtf8();
        const QByteArray remoto = modo == Lazo::SizeRenombre ? "." + nombre + ".tmp" : nombre;
        const QByteArray url = base + remoto;
        const QByteArray size = "SIZE " + remoto;
        curl_slist* tras = modo == Lazo::Stor ? nullptr : curl_slist_append(nullptr, size.constData());
        const QByteArray stat = "*STAT /" + remota.toUtf8();  // "*": the folder is made by the first STOR
        curl_slist* antes = modo == Lazo::StatSize ? curl_slist_append(nullptr, stat.constData()) : nullptr;
        curl_easy_setopt(c, CURLOPT_QUOTE, antes);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READDATA, &f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(f.size()));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, tras);
        informado = -1;
        ok = curl_easy_perform(c) == CURLE_OK && ok;
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(tras);
        curl_slist_free_all(antes);
        if (modo != Lazo::Stor && informado != f.size()) ok = false;
        if (modo == Lazo::SizeRenombre && ok) {
            const QByteArray rnfr = "RNFR " + remoto, rnto = "RNTO " + nombre;
            curl_slist* q = curl_slist_append(curl_slist_append(nullptr, rnfr.constData()), rnto.constData());
            curl_easy_setopt(c, CURLOPT_URL, base.constData());
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(c, CURLOPT_QUOTE, q);
            ok = curl_easy_perform(c) == CURLE_OK;
            curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
            curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
            curl_slist_free_all(q);
        }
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Aplicacion app(argc, argv);
    const int archivos = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int bytes = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    const int rondas = argc > 3 ? QByteArray(argv[3]).toInt() : 5;
    if (archivos < 1 || bytes < 0 || rondas < 1) {
        std::fprintf(stderr, "uso: bench_ftp_comando [archivos] [bytes de cada uno] [rondas]\n");
        return 2;
    }
    qInstallMessageHandler(sinAvisosDePlataforma);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    ServidorFTP servidor({QStringLiteral("--clave"), Clave});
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

    const char* nombres[] = {"libcurl", "libcurl+SIZE", "libcurl+SIZE+ren", "cFTP", "runner", "libcurl+STAT+SIZE"};
    constexpr int Lados = 6;
    constexpr int Runner = 4;
    constexpr int Piso = 5;
    std::vector<double> cpuLado[Lados];
    std::vector<double> razonPiso, razonSize, razonStor, razonRen, conexion, paredRunner;
    std::map<int, QStringList> registroLado;
    // One side once, into a folder of its own; false when a file is missing.
    const auto corre = [&](int lado, const QString& remota, Partes& partes) {
        const int antesRegistro = int(servidor.registro().size());
        bool ok = false;
        switch (lado) {
        case 0: ok = curlDesnudo(Lazo::Stor, servidor.puerto, local.path(), remota); break;
        case 1: ok = curlDesnudo(Lazo::Size, servidor.puerto, local.path(), remota); break;
        case 2: ok = curlDesnudo(Lazo::SizeRenombre, servidor.puerto, local.path(), remota); break;
        case Piso: ok = curlDesnudo(Lazo::StatSize, servidor.puerto, local.path(), remota); break;
        case 3: ok = claseSola(servidor.puerto, local.path(), remota, partes); break;
        default: ok = runner(servidor.puerto, local.path(), remota); break;
        }
        registroLado[lado] = servidor.registro().mid(antesRegistro);
        if (ok && QDir(servidor.ruta(remota)).entryList(QDir::Files | QDir::Hidden).size() == archivos) return true;
        std::fprintf(stderr, "%s no subió todos los archivos a %s\n", nombres[lado], qPrintable(remota));
        return false;
    };

    std::printf("servidor: pyftpdlib %s (python3-pyftpdlib de Debian, /usr/bin/python3) en 127.0.0.1:%d;"
                " su CPU no se cuenta\n",
                qPrintable(versionServidor()), servidor.puerto);
    std::printf("%d archivos de %d bytes, modo ARCHIVO=TODOS; CPU de este proceso (usuario + sistema, todos los"
                " hilos) en ms\n",
                archivos, bytes);
    std::printf("ronda %10s %13s %17s %18s %8s %8s   runner/+STAT+SIZE runner/+SIZE\n", nombres[0], nombres[1],
                nombres[2], nombres[Piso], nombres[3], nombres[4]);
    for (int ronda = 0; ronda < rondas; ++ronda) {
        double cpuRonda[Lados] = {};
        Partes partes;
        for (int k = 0; k < Lados; ++k) {
            const int lado = (k + ronda) % Lados;
            QElapsedTimer pared;
            pared.start();
            const double inicio = cpuProceso();
            if (!corre(lado, QStringLiteral("r%1_%2").arg(ronda).arg(lado), partes)) return 1;
            cpuRonda[lado] = cpuProceso() - inicio;
            if (lado == Runner) paredRunner.push_back(pared.nsecsElapsed() / 1e9);
        }
        for (int l = 0; l < Lados; ++l) cpuLado[l].push_back(cpuRonda[l]);
        conexion.push_back(partes.conexion);
        razonPiso.push_back(cpuRonda[Runner] / cpuRonda[Piso]);
        razonStor.push_back(cpuRonda[Runner] / cpuRonda[0]);
        razonSize.push_back(cpuRonda[Runner] / cpuRonda[1]);
        razonRen.push_back(cpuRonda[Runner] / cpuRonda[2]);
        std::printf("%5d %10.1f %13.1f %17.1f %18.1f %8.1f %8.1f   %17.2f %12.2f\n", ronda + 1, cpuRonda[0] * 1e3,
                    cpuRonda[1] * 1e3, cpuRonda[2] * 1e3, cpuRonda[Piso] * 1e3, cpuRonda[3] * 1e3, cpuRonda[4] * 1e3,
                    razonPiso.back(), razonSize.back());
    }
    std::printf("mediana %8.1f %13.1f %17.1f %18.1f %8.1f %8.1f   %17.2f %12.2f\n", mediana(cpuLado[0]) * 1e3,
                mediana(cpuLado[1]) * 1e3, mediana(cpuLado[2]) * 1e3, mediana(cpuLado[Piso]) * 1e3,
                mediana(cpuLado[3]) * 1e3, mediana(cpuLado[4]) * 1e3, mediana(razonPiso), mediana(razonSize));
    std::printf("\nrunner / libcurl con STAT y SIZE  %5.2f  (objetivo <= 2; mediana de %d rondas pareadas): %s\n",
                mediana(razonPiso), rondas, mediana(razonPiso) <= 2 ? "CUMPLIDO" : "NO CUMPLIDO");
    std::printf("runner / libcurl con SIZE         %5.2f  (informativo)\n", mediana(razonSize));
    std::printf("runner / libcurl sin SIZE         %5.2f\n", mediana(razonStor));
    std::printf("runner / libcurl+SIZE+renombre    %5.2f  (informativo)\n", mediana(razonRen));

    // The notification window's share, from three more runs of the runner
    // that count it.
    std::vector<double> ventana;
    app.mide = true;
    for (int vez = 0; vez < 3; ++vez) {
        Partes partes;
        app.cpuVentana = 0;
        if (!corre(Runner, QStringLiteral("perfil%1").arg(vez), partes)) return 1;
        ventana.push_back(app.cpuVentana);
    }
    app.mide = false;

    const double runnerMs = mediana(cpuLado[Runner]) * 1e3;
    const double claseMs = mediana(cpuLado[3]) * 1e3;
    const double conexionMs = mediana(conexion) * 1e3;
    const double ventanaMs = mediana(ventana) * 1e3;
    const auto parte = [&](const char* que, double ms) {
        std::printf("  %-58s %8.1f ms %7.0f us/archivo %5.0f %%\n", que, ms, ms * 1e3 / archivos,
                    100 * ms / runnerMs);
    };
    std::printf("\nA dónde va el CPU del runner (medianas; la ventana, de 3 corridas aparte que la miden):\n");
    parte("conexión, login y carpeta remota (cFTP)", conexionMs);
    parte("subidas por cFTP (STAT y SIZE previos, subida, SIZE, barra)", claseMs - conexionMs);
    parte("ventana de notificación (disposición, pintado, movimientos)", ventanaMs);
    parte("resto (runner, bucle de eventos)", runnerMs - claseMs - ventanaMs);
    std::printf("  cFTP sobre libcurl+SIZE+renombre: %+.0f us/archivo\n",
                (claseMs - mediana(cpuLado[2]) * 1e3) * 1e3 / archivos);
    std::printf("\nconexiones/logins de cada lado (última corrida):");
    for (int l = 0; l < Lados; ++l)
        std::printf(" %s %lld/%lld", nombres[l],
                    static_cast<long long>(registroLado[l].filter(QStringLiteral("CONEXION")).size()),
                    static_cast<long long>(registroLado[l].filter(QStringLiteral("LOGIN")).size()));
    std::printf("\nreloj del runner (mediana, informativo): %.3f s\n", mediana(paredRunner));
    return 0;
}
