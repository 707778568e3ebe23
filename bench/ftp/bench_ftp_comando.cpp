// Uploads a folder of small files through the FTP command runner ("every
// file" mode) against the loopback test server, and the same files with a
// bare libcurl loop over one connection; prints both times and their ratio
// (target: at most 2). The runner shows each file in its notification
// window; the loop is also timed showing each file in a window of the same
// size (a label and a progress bar, painted before and after each file), so
// that both do the same work.
// Usage: bench_ftp_comando [files] [bytes each]

#include "ServidorFTP.h"
#include "ftp/EjecutaComandoFTP.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>

namespace {

const QString Clave = QStringLiteral("clave de banco");

size_t leeArchivo(char* destino, size_t tam, size_t n, void* f) {
    return static_cast<size_t>(static_cast<QFile*>(f)->read(destino, static_cast<qint64>(tam * n)));
}

// A window that shows the file being sent, as the runner's notification.
struct Aviso {
    QWidget ventana;
    QLabel* texto = new QLabel(&ventana);
    QProgressBar* barra = new QProgressBar(&ventana);
    Aviso() {
        auto* l = new QVBoxLayout(&ventana);
        l->addWidget(texto);
        l->addWidget(barra);
        ventana.resize(425, 146);
        ventana.show();
    }
};

// Every file of the folder with one easy handle (its connection kept);
// with `aviso`, each file shown before it goes and the bar moved after.
bool curlDesnudo(int puerto, const QString& carpeta, const QStringList& nombres, const QString& remota,
                 Aviso* aviso = nullptr) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    bool ok = true;
    int hechos = 0;
    if (aviso) aviso->barra->setRange(0, int(nombres.size()));
    for (const QString& n : nombres) {
        if (aviso) {
            aviso->texto->setText(QStringLiteral("Subiendo ") + n);
            QCoreApplication::processEvents();
        }
        QFile f(carpeta + QLatin1Char('/') + n);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray url = "ftp://127.0.0.1:" + QByteArray::number(puerto) + "/" + remota.toUtf8() + "/" + n.toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, ServidorFTP::usuario.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, Clave.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, leeArchivo);
        curl_easy_setopt(c, CURLOPT_READDATA, &f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(f.size()));
        curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, 1L);
        if (curl_easy_perform(c) != CURLE_OK) ok = false;
        if (aviso) {
            aviso->barra->setValue(++hechos);
            QCoreApplication::processEvents();
        }
    }
    curl_easy_cleanup(c);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int archivos = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int bytes = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    ServidorFTP servidor({QStringLiteral("--clave"), Clave});
    if (!servidor.listo()) {
        std::fprintf(stderr, "no arrancó el servidor FTP: %s\n", qPrintable(servidor.error));
        return 1;
    }
    QTemporaryDir local;
    QStringList nombres;
    for (int i = 0; i < archivos; ++i) {
        const QString n = QStringLiteral("archivo%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(local.filePath(n));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, static_cast<char>('a' + i % 26)));
        nombres << n;
    }

    // Best of three each, in turns, each into a folder of its own (the
    // machine may be busy with other work).
    double runner = 1e300, curl = 1e300, curlAviso = 1e300;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const QString carpetaRunner = QStringLiteral("runner%1").arg(vuelta);
        const QString comando =
            QStringLiteral("SERVER=127.0.0.1;USUARIO=%1;PASSWORD=%2;PUERTO=%3;DOWNLOAD=NO;ARCHIVO=TODOS;DIRWEB=%4;"
                           "DIRDESTINO=%5/;")
                .arg(ServidorFTP::usuario, Clave)
                .arg(servidor.puerto)
                .arg(carpetaRunner, local.path());
        QElapsedTimer t;
        t.start();
        bool resultado = true;
        int fallidos = 0;
        EjecutaComandoFTP(comando, resultado, &fallidos);
        runner = std::min(runner, t.nsecsElapsed() / 1e9);
        if (fallidos != 0 || QDir(servidor.ruta(carpetaRunner)).entryList(QDir::Files).size() != archivos) {
            std::fprintf(stderr, "el runner no subió todo (%d fallidos)\n", fallidos);
            return 1;
        }
        t.restart();
        if (!curlDesnudo(servidor.puerto, local.path(), nombres, QStringLiteral("curl%1").arg(vuelta))) {
            std::fprintf(stderr, "falló la subida con libcurl\n");
            return 1;
        }
        curl = std::min(curl, t.nsecsElapsed() / 1e9);
        {
            Aviso aviso;
            t.restart();
            if (!curlDesnudo(servidor.puerto, local.path(), nombres, QStringLiteral("aviso%1").arg(vuelta), &aviso)) {
                std::fprintf(stderr, "falló la subida con libcurl\n");
                return 1;
            }
            curlAviso = std::min(curlAviso, t.nsecsElapsed() / 1e9);
        }
    }
    std::printf("%d archivos de %d bytes, mejor de 3\n", archivos, bytes);
    std::printf("runner                    %7.3f s\n", runner);
    std::printf("libcurl                   %7.3f s   razón %5.2f\n", curl, runner / curl);
    std::printf("libcurl mostrando cada uno %6.3f s   razón %5.2f (objetivo <= 2)\n", curlAviso, runner / curlAviso);
    return 0;
}
