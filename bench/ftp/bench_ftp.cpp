// Uploads and downloads a 50 MB file through cFTP against the loopback
// test server, and the same file with a bare libcurl transfer; prints MB/s
// each way and the ratio of the times (target: at most 1.2 each way).
// Usage: bench_ftp [megabytes]

#include "ServidorFTP.h"
#include "ftp/cFTP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <curl/curl.h>
#include <functional>

namespace {

// Returns the shortest wall time in seconds over `veces` runs, or -1 as soon as any run fails.
// With `veces` at zero the 1e300 start value comes back unchanged.
double mejorDe(int veces, const std::function<bool()>& f) {
    double mejor = 1e300;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f()) return -1;
        mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    }
    return mejor;
}

// One plain libcurl transfer of the same file, passive, image type.
bool curlDesnudo(int puerto, const QString& local, bool sube) {
    CURL* c = curl_easy_init();
    const QByteArray url = "ftp://127.0.0.1:" + QByteArray::number(puerto) + "/bench.bin";
    // "wb" truncates the local copy before a download, and "rb" opens the source for an upload.
    FILE* f = std::fopen(local.toLocal8Bit().constData(), sube ? "rb" : "wb");
    if (!c || !f) return false;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // libcurl copies string options, so the temporaries from toUtf8 may end once each call
    // returns.
    curl_easy_setopt(c, CURLOPT_USERNAME, ServidorFTP::usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, ServidorFTP::clave.toUtf8().constData());
    if (sube) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // With no read callback set, libcurl reads the upload from this FILE* with fread.
        curl_easy_setopt(c, CURLOPT_READDATA, f);
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    }
    const CURLcode r = curl_easy_perform(c);
    std::fclose(f);
    curl_easy_cleanup(c);
    return r == CURLE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    // Keeps a platform the caller already set, else runs offscreen so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Megabytes are decimal: 50 gives 50,000,000 bytes, and a non-numeric argument gives 0.
    const qint64 megas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    const qint64 bytes = megas * 1000 * 1000;

    ServidorFTP servidor;
    if (!servidor.listo()) {
        std::fprintf(stderr, "no arrancó el servidor FTP: %s\n", qPrintable(servidor.error));
        return 1;
    }
    QTemporaryDir local;
    const QString origen = local.filePath(QStringLiteral("origen.bin"));
    {
        QFile f(origen);
        f.open(QIODevice::WriteOnly);
        QByteArray bloque(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < bloque.size(); ++i) bloque[i] = static_cast<char>(i * 131 + 7);
        // The last write is clipped: 50,000,000 bytes are 47 full 1,048,576-byte blocks plus
        // 716,928 bytes.
        for (qint64 escrito = 0; escrito < bytes; escrito += bloque.size())
            f.write(bloque.constData(), std::min<qint64>(bloque.size(), bytes - escrito));
    }

    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave, servidor.puerto)) {
        std::fprintf(stderr, "%s\n", qPrintable(ftp.GetLastErrorMessage()));
        return 1;
    }
    const QString copia = local.filePath(QStringLiteral("copia.bin"));
    const int veces = 3;
    // Order matters: the cFTP upload puts bench.bin on the server before either download reads it,
    // and the timings then fill copia.bin.
    const double subeFtp = mejorDe(veces, [&] { return ftp.FTPUploadFile(origen, QStringLiteral("bench.bin")); });
    const double bajaFtp = mejorDe(veces, [&] { return ftp.FTPDownloadFile(copia, QStringLiteral("bench.bin")); });
    const double subeCurl = mejorDe(veces, [&] { return curlDesnudo(servidor.puerto, origen, true); });
    const double bajaCurl = mejorDe(veces, [&] { return curlDesnudo(servidor.puerto, copia, false); });
    // A negative time is mejorDe's failure mark for any run.
    if (subeFtp < 0 || bajaFtp < 0 || subeCurl < 0 || bajaCurl < 0) {
        std::fprintf(stderr, "falló una transferencia: %s\n", qPrintable(ftp.GetLastErrorMessage()));
        return 1;
    }
    const double mb = bytes / 1e6;
    std::printf("archivo: %lld MB, mejor de %d\n", static_cast<long long>(megas), veces);
    // A ratio above 1 means cFTP was slower: 0.5 s against libcurl's 0.4 s gives 1.25, over the
    // 1.2 target.
    std::printf("subida:  cFTP %8.1f MB/s   libcurl %8.1f MB/s   razón %.2f (objetivo <= 1.2)\n", mb / subeFtp,
                mb / subeCurl, subeFtp / subeCurl);
    std::printf("bajada:  cFTP %8.1f MB/s   libcurl %8.1f MB/s   razón %.2f (objetivo <= 1.2)\n", mb / bajaFtp,
                mb / bajaCurl, bajaFtp / bajaCurl);
    return 0;
}
