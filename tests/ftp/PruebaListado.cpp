// Remote folder listings: names, sizes, folder flag and times, with MLSD
// and with the LIST lines of servers that lack it; the listing's lookups.

#include "apoyo/ConexionPrueba.h"
#include "ftp/cDirList.h"
#include "ftp/modFTP.h"
#include "platform/Error.h"

#include <QDir>
#include <QTimeZone>
#include <fstream>
#include <string>

namespace {

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
qint64 KilobytesProceso(const std::string& clave) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(clave + ":", 0) == 0) return std::stoll(linea.substr(clave.size() + 1));
    return -1;
}

// Starts the peak of resident memory afresh (Linux: "5" into clear_refs).
bool ReiniciaPicoMemoria() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return f.good();
}

}  // namespace

TEST_F(ConexionPrueba, ListadoConNombresTamaniosCarpetasYFechas) {
    for (const bool conMlsd : {true, false}) {
        SCOPED_TRACE(conMlsd);
        Conecta(conMlsd ? QStringList{} : QStringList{QStringLiteral("--sin-mlsd")});
        EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr);  // empty folder
        EXPECT_EQ(ftp.Directory().Count(), 0);

        QDir(servidor->carpeta.path()).mkdir(QStringLiteral("una carpeta"));
        EscribeArchivo(servidor->ruta("Leeme.txt"), "12345");
        EscribeArchivo(servidor->ruta("leeme.txt"), "123");
        EscribeArchivo(servidor->ruta("datos.bin"), "b");
        {
            // 3 GiB without writing them (a sparse file).
            QFile enorme(servidor->ruta("enorme.bin"));
            ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
            ASSERT_TRUE(enorme.resize(3LL << 30));
        }
        const QDateTime hora(QDate(2025, 3, 4), QTime(5, 6), QTimeZone::utc());
        {
            QFile f(servidor->ruta("Leeme.txt"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
        }

        const cDirList* lista = ftp.GetDirectoryListing(QStringLiteral("*.*"));
        ASSERT_NE(lista, nullptr) << ftp.GetLastErrorMessage().toStdString();
        ASSERT_EQ(lista, &ftp.Directory());
        EXPECT_EQ(lista->Count(), 5);
        QStringList nombres;
        for (const cDirItem& it : *lista) nombres << it.Filename;
        nombres.sort();
        EXPECT_EQ(nombres, (QStringList{"Leeme.txt", "datos.bin", "enorme.bin", "leeme.txt", "una carpeta"}));

        EXPECT_EQ(lista->Item("Leeme.txt").FileSize, 5);
        EXPECT_EQ(lista->Item("leeme.txt").FileSize, 3);
        EXPECT_EQ(lista->Item("enorme.bin").FileSize, 3LL << 30);
        EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("enorme.bin")), 3LL << 30);
        EXPECT_TRUE(lista->Item("una carpeta").Directory);
        EXPECT_FALSE(lista->Item("datos.bin").Directory);
        EXPECT_TRUE(lista->Item("datos.bin").Normal);
        const cDirItem& leeme = lista->Item("Leeme.txt");
        // LIST gives only the day for a file older than six months.
        EXPECT_EQ(leeme.LastWriteTime.toUTC(), conMlsd ? hora : QDateTime(hora.date(), QTime(0, 0), QTimeZone::utc()));
        EXPECT_EQ(leeme.LastWriteTime.timeSpec(), Qt::LocalTime);

        const cDirList* soloBin = ftp.GetDirectoryListing(QStringLiteral("*.bin"));
        ASSERT_NE(soloBin, nullptr);
        EXPECT_EQ(soloBin->Count(), 2);
    }
}

TEST(ListaDirectorio, BuscaPorNombreExactoPrimeroYPorPosicion) {
    cDirList l;
    l.Add(AtributoFTP::Normal, {}, {}, {}, 10, QStringLiteral("Leeme.txt"));
    l.Add(AtributoFTP::Normal, {}, {}, {}, 20, QStringLiteral("leeme.txt"));
    l.Add(AtributoFTP::Carpeta | AtributoFTP::SoloLectura | AtributoFTP::Oculto, {}, {}, {}, 0,
          QStringLiteral("dir") + QChar(0) + QStringLiteral("basura"));
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Item(QStringLiteral("leeme.txt")).FileSize, 20);
    EXPECT_EQ(l.Item(QStringLiteral("Leeme.txt")).FileSize, 10);
    EXPECT_EQ(l.Item(QStringLiteral("LEEME.TXT")).FileSize, 10);
    EXPECT_EQ(l.Item(2).FileSize, 20);
    const cDirItem& dir = l.Item(QStringLiteral("dir"));
    EXPECT_TRUE(dir.Directory && dir.ReadOnly && dir.Hidden);
    EXPECT_FALSE(dir.Normal || dir.System || dir.Archive);
    for (const int i : {0, 4}) {
        try {
            l.Item(i);
            ADD_FAILURE() << i;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroError::SubindiceFueraDeRango);
        }
    }
    try {
        l.Item(QStringLiteral("otro"));
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ArgumentoInvalido);
    }
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

// Lines of each kind of listing: MLSD, Unix-style LIST, DOS-style LIST
// ("<DIR>": a folder).
TEST(LineasListado, MLSDYLISTDeUnixODOS) {
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    enum Formato { LIST, MLSD, DOS };
    struct Caso {
        const char* linea;
        int formato;
        bool vale;
        const char* nombre;
        qint64 tamanio;
        bool carpeta;
        QDateTime utc;
    };
    const QDateTime t1(QDate(2026, 12, 14), QTime(21, 14, 13), QTimeZone::utc());
    const Caso casos[] = {
        {"modify=20261214211413;perm=radfwMT;size=5;type=file;unique=fe; a b.txt\r\n", MLSD, true, "a b.txt", 5, false, t1},
        {"type=dir;sizd=4096;modify=20261214211413; carpeta", MLSD, true, "carpeta", 0, true, t1},
        {"Type=File;Size=5000000000;Modify=20261214211413.123; grande", MLSD, true, "grande", 5000000000LL, false, t1},
        {"type=cdir;modify=20261214211413; .", MLSD, false, "", 0, false, {}},
        {"type=pdir;modify=20261214211413; ..", MLSD, false, "", 0, false, {}},
        {"sin-nombre", MLSD, false, "", 0, false, {}},
        {"-rw-r--r--   1 root     root      5000000000 Dec 14 21:14 a  b.txt", LIST, true, "a  b.txt", 5000000000LL,
         false, QDateTime(QDate(2026, 12, 14), QTime(21, 14), QTimeZone::utc())},
        // A time of day for a month ahead of today: last year.
        {"-rw-r--r-- 1 u g 7 Dec 20 08:05 x", LIST, true, "x", 7, false,
         QDateTime(QDate(2025, 12, 20), QTime(8, 5), QTimeZone::utc())},
        {"drwxr-xr-x   2 u g 4096 Mar  4  2024 sub", LIST, true, "sub", 0, true,
         QDateTime(QDate(2024, 3, 4), QTime(0, 0), QTimeZone::utc())},
        {"lrwxrwxrwx 1 u 9 Jan 2 2020 enlace -> destino", LIST, true, "enlace", 9, false,
         QDateTime(QDate(2020, 1, 2), QTime(0, 0), QTimeZone::utc())},
        {"total 12", LIST, false, "", 0, false, {}},
        {"drwxr-xr-x 2 u g 4096 Mar 4 2024 ..", LIST, false, "", 0, false, {}},
        {"12-15-25  03:01PM                  100 factura 1.pdf\r\n", DOS, true, "factura 1.pdf", 100, false,
         QDateTime(QDate(2025, 12, 15), QTime(15, 1), QTimeZone::utc())},
        {"01-02-2024  12:05AM       <DIR>          Carpeta Uno", DOS, true, "Carpeta Uno", 0, true,
         QDateTime(QDate(2024, 1, 2), QTime(0, 5), QTimeZone::utc())},
        {"07-04-99  12:30PM 5000000000 viejo.zip", DOS, true, "viejo.zip", 5000000000LL, false,
         QDateTime(QDate(1999, 7, 4), QTime(12, 30), QTimeZone::utc())},
        {"12-15-25  13:01PM  100 hora.txt", DOS, false, "", 0, false, {}},
        {"13-15-25  03:01PM  100 mes.txt", DOS, false, "", 0, false, {}},
        {"12-15-25  03:01PM  <DIR>  ..", DOS, false, "", 0, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        const auto e = c.formato == MLSD  ? LeeLineaMLSD(c.linea)
                       : c.formato == DOS ? LeeLineaDOS(c.linea)
                                          : LeeLineaLIST(c.linea, ahora);
        ASSERT_EQ(e.has_value(), c.vale);
        if (!c.vale) continue;
        EXPECT_EQ(e->nombre, QString::fromUtf8(c.nombre));
        EXPECT_EQ(e->tamanio, c.tamanio);
        EXPECT_EQ((e->atributos & AtributoFTP::Carpeta) != 0, c.carpeta);
        EXPECT_EQ(e->escritura.toUTC(), c.utc);
        EXPECT_EQ(e->escritura.timeSpec(), Qt::LocalTime);
    }
}

// MLSD lines without facts are no entries; a listing of DOS-style lines
// gives its entries.
TEST(LineasListado, MLSDSinHechosYListadoDOS) {
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    EXPECT_EQ(LeeListado("12-15-25  03:01PM  100 a.pdf\r\n12-16-25  04:00AM  <DIR>  sub\r\n", false, ahora).size(), 2u);

    for (const char* linea : {"226 fin.txt", "x fin.txt", "; fin.txt", "=1 fin.txt"}) {
        SCOPED_TRACE(linea);
        EXPECT_FALSE(LeeLineaMLSD(linea).has_value());
    }
    int ilegibles = -1;
    const auto entradas =
        LeeListado("226 fin.txt\r\ntype=file;size=5;modify=20260101000000; bueno.txt\r\n", true, ahora, &ilegibles);
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(entradas[0].nombre, QStringLiteral("bueno.txt"));
    EXPECT_EQ(ilegibles, 1);
}

// A line the client cannot read after a readable entry (a line without
// facts, an EPLF or NetWare-style line, the rest of a name cut by a line
// end) takes no entry away, and is counted.
TEST(LineasListado, LineaIlegibleTrasUnaEntradaNoLaQuita) {
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    struct Caso {
        const char* datos;
        bool mlsd;
    };
    const Caso casos[] = {
        {"type=file;size=2;modify=20260101000000; a.txt\r\n226 fin.txt\r\n", true},
        {"type=file;size=2;modify=20260101000000; a.txt\r\nfin.txt\r\n", true},
        {"-rw-r--r-- 1 u g 2 Jan  1  2026 a.txt\r\n+i8388621.48594,m825718503,r,s280,\tdjb.html\r\n", false},
        {"-rw-r--r-- 1 u g 2 Jan  1  2026 a.txt\r\n- [R----F--] rhesus 214059 Oct 20 15:27 cx.exe\r\n", false},
        {"12-15-25  03:01PM  2 a.txt\r\nd [R----F--] supervisor 512 Jan 16 18:53 login\r\n", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.datos);
        int ilegibles = -1;
        const auto entradas = LeeListado(c.datos, c.mlsd, ahora, &ilegibles);
        ASSERT_EQ(entradas.size(), 1u);
        EXPECT_EQ(entradas[0].nombre, QStringLiteral("a.txt"));
        EXPECT_EQ(entradas[0].tamanio, 2);
        EXPECT_EQ(ilegibles, 1);
    }
}

// Names that hold a line end or a NUL name nothing the server can be asked
// for; "." and ".." are the folder itself and its parent, whatever type a
// server gives them. Neither is an entry. A line end inside a name cuts
// its line in two (libcurl turns a listing's CR and CR LF into LF): the
// piece after it cannot be read, so the listing fails, and keeps every
// entry it read.
TEST_F(ConexionPrueba, NombresConFinesDeLineaONulosNoSonEntradas) {
    const QStringList enDisco = {QStringLiteral("bien.txt"), QStringLiteral("mal\nx"), QStringLiteral("a\rb"),
                                 QStringLiteral("dos\r\nfin.txt"), QStringLiteral("cola\r"), QStringLiteral("ok.txt")};
    for (const bool conMlsd : {true, false}) {
        SCOPED_TRACE(conMlsd);
        Conecta(conMlsd ? QStringList{} : QStringList{QStringLiteral("--sin-mlsd")});
        for (const QString& n : {QStringLiteral("bien.txt"), QStringLiteral("ok.txt")})
            EscribeArchivo(servidor->ruta(n), "x");
        ASSERT_NE(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_FALSE(ftp.ListadoFallido());
        for (const QString& n : enDisco) EscribeArchivo(servidor->ruta(n), "x");
        ASSERT_NE(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_TRUE(ftp.ListadoFallido());
        EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("líneas en un formato desconocido")))
            << ftp.GetLastErrorMessage().toStdString();
        QStringList nombres;
        for (const cDirItem& it : ftp.Directory()) {
            nombres << it.Filename;
            EXPECT_FALSE(it.Filename.contains(QLatin1Char('\r')) || it.Filename.contains(QLatin1Char('\n')));
        }
        EXPECT_TRUE(nombres.contains(QStringLiteral("bien.txt")) && nombres.contains(QStringLiteral("ok.txt")))
            << nombres.join(' ').toStdString();
    }

    // What a server may send besides: a NUL inside a name, "." and ".."
    // as plain entries.
    const QByteArray mlsd = QByteArrayLiteral("type=dir;modify=20260101000000; .\r\n"
                                              "type=dir;modify=20260101000000; ..\r\n"
                                              "type=file;size=3;modify=20260101000000; nul\0fin.txt\r\n"
                                              "type=file;size=5;modify=20260101000000; bueno.txt\r\n");
    const QByteArray list = QByteArrayLiteral("-rw-r--r-- 1 u g 3 Jan  1  2026 nul\0fin.txt\r\n"
                                              "-rw-r--r-- 1 u g 5 Jan  1  2026 bueno.txt\r\n");
    for (const bool conMlsd : {true, false}) {
        SCOPED_TRACE(conMlsd);
        QTemporaryDir crudo;
        const QString archivo = crudo.filePath(QStringLiteral("listado"));
        EscribeArchivo(archivo, conMlsd ? mlsd : list);
        QStringList opciones{QStringLiteral("--listado-crudo"), archivo};
        if (!conMlsd) opciones << QStringLiteral("--sin-mlsd");
        Conecta(opciones);
        ASSERT_NE(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr) << ftp.GetLastErrorMessage().toStdString();
        ASSERT_EQ(ftp.Directory().Count(), 1);
        EXPECT_EQ(ftp.Directory().Item(1).Filename, QStringLiteral("bueno.txt"));
        EXPECT_EQ(ftp.Directory().Item(1).FileSize, 5);
        // A file the client cannot name is one it did not read.
        EXPECT_TRUE(ftp.ListadoFallido());
    }
}

// What an answer about one name says of it. A STAT reply settles the name
// only when it lists exactly that name (present, with its size) or lists
// nothing at all (absent, unless the name is hidden or holds pattern
// characters: a folder's do not count); the name inside other names, in
// the owner column, in another case, among other entries or in a status
// text settles nothing. The same for the names of an NLST.
TEST(RespuestaSobreNombre, SoloElNombreEnteroOUnaRespuestaVaciaDecidenAlgo) {
    using Estado = SobreNombre::Estado;
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    struct Caso {
        const char* respuesta;
        const char* ruta;
        Estado estado;
        qint64 tamanio;  // -1: none given
    };
    const Caso stat[] = {
        {"213-Status follows:\n-rw-------    1 102      106          1000 Dec 16 01:55 existe.pdf\n213 End of status",
         "/s/existe.pdf", Estado::Presente, 1000},
        {"213-Status of \"/s/1.pdf\":\n -rw-r--r--   1 root     root         7 Dec 14 09:00 1.pdf\n213 End.",
         "/s/1.pdf", Estado::Presente, 7},
        {"211-Status:\n12-15-25  03:01PM                  100 /s/factura 1.pdf\n211 End", "/s/factura 1.pdf",
         Estado::Presente, 100},
        {"213-Status follows:\n213 End of status", "/s/no-hay.pdf", Estado::Ausente, -1},
        {"213-Status follows:\ntotal 0\n213 End of status", "/s/no-hay.pdf", Estado::Ausente, -1},
        {"213-Status follows:\n-rw-r--r-- 1 root root 5 Dec 14 09:00 factura_1.pdf\n213 End", "/s/1.pdf",
         Estado::Desconocido, -1},
        {"213-Status follows:\n-rw-r--r-- 1 root root 5 Dec 14 09:00 x.txt\n213 End", "/s/root", Estado::Desconocido,
         -1},
        {"213-Status follows:\n-rw-r--r-- 1 u g 5 Dec 14 09:00 A.PDF\n213 End", "/s/a.pdf", Estado::Desconocido, -1},
        {"213-Status follows:\n-rw-r--r-- 1 u g 5 Dec 14 09:00 a.pdf\n-rw-r--r-- 1 u g 6 Dec 14 09:00 b.pdf\n213 End",
         "/s/a.pdf", Estado::Desconocido, -1},
        {"213-Status follows:\ndrwxr-xr-x 2 u g 4096 Dec 16 01:55 .\ndrwxr-xr-x 3 u g 4096 Dec 16 01:55 ..\n213 End",
         "/s/sub", Estado::Desconocido, -1},
        {"211-Estado del servidor:\n Conectado desde 127.0.0.1\n211 Fin del estado.", "/s/r.bin",
         Estado::Desconocido, -1},
        {"213-Status follows:\n-rw-r--r-- 1 u g 5 Dec 14 09:00 a.pdf", "/s/a.pdf", Estado::Desconocido, -1},
        {"213 a.pdf", "/s/a.pdf", Estado::Desconocido, -1},
        {"550 No such file or directory.", "/s/a.pdf", Estado::Desconocido, -1},
        {"213-Status follows:\n213 End of status", "/s/.oculto", Estado::Desconocido, -1},
        // A name's own pattern characters: the answer may be about the
        // pattern. The folder's never count.
        {"213-Status follows:\n213 End of status", "/s/a*.pdf", Estado::Desconocido, -1},
        {"213-Status follows:\n213 End of status", "/s/c[1].pdf", Estado::Desconocido, -1},
        {"213-Status follows:\n213 End of status", "/mes[12]/n.pdf", Estado::Ausente, -1},
        {"213-Status follows:\n213 End of status", "/2026~12/a{b}/n.pdf", Estado::Ausente, -1},
    };
    for (const Caso& c : stat) {
        SCOPED_TRACE(c.respuesta);
        const SobreNombre s = LeeEstadoDeNombre(c.respuesta, QString::fromUtf8(c.ruta), ahora);
        EXPECT_EQ(s.estado, c.estado);
        EXPECT_EQ(s.tamanio.value_or(-1), c.tamanio);
    }
    const Caso nlst[] = {
        {"/s/existe.pdf\r\n", "/s/existe.pdf", Estado::Presente, -1},
        {"existe.pdf\n", "/s/existe.pdf", Estado::Presente, -1},
        {"", "/s/no-hay.pdf", Estado::Ausente, -1},
        {"factura_1.pdf\r\n", "/s/1.pdf", Estado::Desconocido, -1},
        {"a.pdf\r\nb.pdf\r\n", "/s/a.pdf", Estado::Desconocido, -1},
        {"", "/s/.oculto", Estado::Desconocido, -1},
        {"", "/s/b?.pdf", Estado::Desconocido, -1},
        {"", "/d~x/no-hay.pdf", Estado::Ausente, -1},
    };
    for (const Caso& c : nlst) {
        SCOPED_TRACE(c.respuesta);
        const SobreNombre s = LeeNombresDeNombre(c.respuesta, QString::fromUtf8(c.ruta));
        EXPECT_EQ(s.estado, c.estado);
        EXPECT_FALSE(s.tamanio.has_value());
    }
}

// Whether the account may list a folder: FEAT must offer MLST with the
// "perm" fact, and MLST of the folder give one line of facts, of a folder,
// whose "perm" holds "l"; anything else does not tell.
TEST(RespuestaSobreNombre, DerechoDeListarSoloPorElPermDeLaCarpeta) {
    const auto feat = OfreceMlstConPermisos;
    const auto mlst = CarpetaListable;
    struct Caso {
        bool (*lee)(const QByteArray&);
        const char* respuesta;
        bool dice;
    };
    const Caso casos[] = {
        {feat, "211-Features supported:\n EPRT\n MLST type*;perm*;size*;modify*;\n SIZE\n211 End FEAT.", true},
        {feat, "211-Extensions:\n mlst Type;Perm;Size\n211 END", true},
        {feat, "211-Features supported:\n EPRT\n MLST type*;size*;modify*;\n SIZE\n211 End FEAT.", false},
        {feat, "211-Features supported:\n EPRT\n SIZE\n211 End FEAT.", false},
        {feat, "211-Features supported:\n MLSD perm\n211 End", false},
        {feat, "211 No features.", false},
        {feat, "500 FEAT not understood.", false},
        {mlst, "250-Listing \"/\":\n modify=20261216032344;perm=elc;size=4096;type=dir; /\n250 End MLST.", true},
        {mlst, "250-Listing /s\n type=cdir;Perm=EL; /s\n250 End", true},
        {mlst, "250-Listing /s\nperm=fl; /s\n250 End", true},
        {mlst, "250-Listing /s\n type=dir;perm=ec; /s\n250 End", false},
        {mlst, "250-Listing /s\n type=dir;size=4096; /s\n250 End", false},
        {mlst, "250-Listing /s\n type=file;perm=rl; /s\n250 End", false},
        {mlst, "250-Listing /s\n type=dir;perm=el;\n250 End", false},
        {mlst, "250-Listing /s\n type=dir;perm=el; /s\n type=dir;perm=el; /t\n250 End", false},
        {mlst, "250-Listing /s\n type=dir;perm=el; /s", false},
        {mlst, "250 type=dir;perm=el; /s", false},
        {mlst, "550 Not enough privileges.", false},
        {mlst, "500 Command \"MLST\" not understood.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        EXPECT_EQ(c.lee(c.respuesta), c.dice);
    }
}

// A server that never ends a listing (here: 100 MB of it) gets a failure
// once 16 MB came, and the memory stays near that.
TEST_F(ConexionPrueba, ListadoSinFinFallaPasados16MBConLaMemoriaAcotada) {
    for (const bool conMlsd : {true, false}) {
        SCOPED_TRACE(conMlsd);
        QStringList opciones{QStringLiteral("--listado-sin-fin"), QStringLiteral("100000000")};
        if (!conMlsd) opciones << QStringLiteral("--sin-mlsd");
        Conecta(opciones);
        ASSERT_TRUE(ReiniciaPicoMemoria());
        const qint64 antes = KilobytesProceso("VmRSS");
        EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
        const qint64 pico = KilobytesProceso("VmHWM");
        EXPECT_EQ(ftp.Directory().Count(), 0);
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("FtpFindFirstFile error code: 63 ")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("el listado de la carpeta supera los 16 MB")));
        EXPECT_LT(pico - antes, 64 * 1024) << "kB de más en el pico";
    }
}
