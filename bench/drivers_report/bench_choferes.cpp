// Times the drivers report ("LX_TRANSPES") through the report window's own
// path, as the operator waits for it: the window's command, the checks of
// the code boxes, the selection, heading and company formulas, the engine
// reading the rows through the data layer, and the file written (PDF or
// HTML). Against it, the floors:
// - PDF: a bare program that reads the same rows (the same range of codes and
//   vehicles, in the order of the codes) with a sqlite3 step loop and draws
//   them straight into QPdfWriter with the same texts, fonts, lines and
//   pages, written through QSaveFile;
// - HTML: the sqlite3 shell's "-html" output of the same rows in the same
//   order, its file written.
// Both floors read the table as the program does: through the SQLSERVER
// collation of its columns (plain C, colacion_sqlserver.c; the shell loads it
// as an extension), so the rows come in the order of the codes' index,
// sorted by nobody.
// Each side is a whole process (this program started again, or the shell),
// timed from its start to its end by this one: start-up, reading, layout and
// the file written, all that the operator waits for. The figures are the
// CPU time the process used (user and system, from its resource use) and
// its wall time; the verdicts are taken on the CPU time, which another
// program's load changes little. Each measure has its own peak memory
// (maximum resident set); the database is filled by another process, as a
// started process counts its starter's peak as its own. Paired rounds (5
// by default): in each, the window and its floor run one after the other,
// which goes first alternating from round to round; printed: the medians,
// and the median of the ratios taken within each round.
//
// The window's side starts as the program does (heap thresholds of
// memoria::ajustaAsignador); --sin-ajuste leaves the C library's defaults,
// to see what the thresholds change.
//
// The window's print goes to the file as a print to a file does (pages
// written as they are laid out); --vista renders it whole for the preview
// and writes that document, as the preview's "Guardar como..." does. After
// the rounds of each size, the same print goes once to RTF and once to XLS,
// for their peak memory.
//
// --f2 times the preview instead (the F2 key of the window): from the command
// to the first page drawn in the preview window (the window counts the pages
// right after), then from there to the last page drawn (Ctrl+End, the count
// included), with the peak memory of the whole; the window runs on Qt's
// "minimal" platform, which draws without a screen.
//
// Usage: bench_choferes [--millon] [--rondas N] [--filas N[,N...]] [--carpeta DIR] [--sin-ajuste] [--vista] [--f2]
//   sizes 10,000 and 100,000 drivers; --millon adds 1,000,000.

#include "common/DialogosGuion.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "drivers_report/frmLX_TRANSP.h"
#include "platform/Memoria.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/RegistroImpresion.h"
#include "reportes/Salidas.h"
#include "reportes/VistaPrevia.h"

#include "../comun/BaseSQLite.h"
#include "../comun/Mediana.h"
#include "../comun/Tiempos.h"
#include "colacion_sqlserver.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The floors' query: the rows and order of the window's selection (codes
// from `desde` to `hasta`, vehicles "A" to "ZZ", by code).
std::string consultaPiso(const std::string& desde, const std::string& hasta) {
    auto literal = [](const std::string& t) {
        std::string r = "'";
        for (char ch : t) r += ch == '\'' ? std::string("''") : std::string(1, ch);
        return r + "'";
    };
    return "SELECT codigo, apellido, nombre, Vehiculo FROM ma_choferes WHERE codigo >= " + literal(desde) +
           " AND codigo <= " + literal(hasta) + " AND Vehiculo >= 'A' AND Vehiculo <= 'ZZ' ORDER BY codigo";
}

// The stored codes of `cantidad` drivers, 4 characters each: 1 to 9999 as
// digits right-aligned, then a letter and three digits, two letters and two
// digits, and beyond those (up to about 1.2 million) a letter followed by
// any three letters or digits not already taken by the forms before.
std::vector<QString> codigos(int cantidad) {
    std::vector<QString> c;
    c.reserve(size_t(cantidad));
    for (int i = 1; i <= 9999 && int(c.size()) < cantidad; ++i) c.push_back(QStringLiteral("%1").arg(i, 4));
    for (int i = 0; i < 26000 && int(c.size()) < cantidad; ++i)
        c.push_back(QChar(u'A' + i / 1000) + QStringLiteral("%1").arg(i % 1000, 3, 10, QChar(u'0')));
    for (int i = 0; i < 67600 && int(c.size()) < cantidad; ++i)
        c.push_back(QString(QChar(u'A' + i / 2600)) + QChar(u'A' + (i / 100) % 26) +
                    QStringLiteral("%1").arg(i % 100, 2, 10, QChar(u'0')));
    static const char alfanum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto digito = [](char ch) { return ch >= '0' && ch <= '9'; };
    for (int i = 0; i < 26 * 36 * 36 * 36 && int(c.size()) < cantidad; ++i) {
        const char k[4] = {char('A' + i / 46656), alfanum[(i / 1296) % 36], alfanum[(i / 36) % 36], alfanum[i % 36]};
        const bool tomado = digito(k[2]) && digito(k[3]);   // "A123" and "AB12" forms
        if (!tomado) c.push_back(QString::fromLatin1(k, 4));
    }
    return c;
}

void llenaChoferes(ado::Connection& cnn, const std::vector<QString>& codigo) {
    static const char* const apellidos[] = {"Acosta", "Benítez", "D'Angelo", "Fernández", "Gómez", "López",
                                            "O'Brien", "Pereyra", "Ruiz", "Sosa", "Zárate"};
    static const char* const nombres[] = {"Juan", "María", "Raúl", "Ana", "Héctor", "Silvina", "Carlos"};
    static const char* const patentes[] = {"AB123CD", "AC456EF", "KLM345", "AD789GH", "NOP678"};
    cnn.BeginTrans();
    QStringList filas;
    const int cantidad = int(codigo.size());
    for (int i = 1; i <= cantidad; ++i) {
        filas << QStringLiteral("('%1', '%2', '%3', '%4')")
                     .arg(codigo[size_t(i - 1)],
                          QString::fromUtf8(apellidos[i % 11]).replace(u'\'', QStringLiteral("''")),
                          QString::fromUtf8(nombres[i % 7]), QLatin1String(patentes[i % 5]));
        if (filas.size() == 500 || i == cantidad) {
            cnn.Execute(QStringLiteral("INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo) VALUES ") +
                        filas.join(u','));
            filas.clear();
        }
    }
    cnn.CommitTrans();
}

// ---- child: the window's path -------------------------------------------

// The window loaded and filled as the operator does: drivers from `desde`
// to `hasta`, vehicles "A" to "ZZ".
void llenaVentana(frmLX_TRANSP& ventana, const QString& desde, const QString& hasta) {
    ventana.Form_Load();
    ventana.TxtFields[3]->setText(desde.trimmed());
    ventana.TxtFields[2]->setText(hasta.trimmed());
    ventana.TxtFields[6]->setText(QStringLiteral("A"));
    ventana.TxtFields[7]->setText(QStringLiteral("ZZ"));
}

int hijoVentana(const QString& formato, const QString& base, const QString& salida, const QString& desde,
                const QString& hasta, bool porVista) {
    const QString carpeta = QFileInfo(base).absolutePath();
    Rutas::estableceCarpetaPrograma(carpeta + QStringLiteral("/"));
    Rutas::estableceCarpetaInstalada(QStringLiteral(DATOS_DIR "/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);
    if (!abreBaseSQLite(base, QStringLiteral("bench"))) return 1;
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    const int tipo = formato == u"html" ? reportes::TipoArchivo::Html
                     : formato == u"rtf"  ? reportes::TipoArchivo::Rtf
                     : formato == u"xls"  ? reportes::TipoArchivo::Xls
                                          : reportes::TipoArchivo::Pdf;
    size_t paginas = 0;
    if (porVista) {
        // The document rendered whole for the preview, then written out.
        motor.EstableceVistaPrevia([&](const reportes::DocumentoReporte& doc) {
            paginas = doc.paginas.size();
            reportes::exporta(doc, tipo, salida);
        });
    } else {
        // The window's print request, sent to the file as a print to a file
        // goes: the pages written as they are laid out.
        reportes::estableceRegistroImpresion([&](const reportes::SolicitudImpresion&) {
            motor.DestinoActual(motor.DestinoArchivo());
            motor.EstablecePropiedad(QStringLiteral("PrintFileName"), salida);
            motor.EstablecePropiedad(QStringLiteral("PrintFileType"), tipo);
        });
    }
    frmLX_TRANSP ventana;
    llenaVentana(ventana, desde, hasta);
    QElapsedTimer t;
    t.start();
    ventana.TBarRep1_ComandoBarra(QStringLiteral("PANTALLA"));
    const double s = t.nsecsElapsed() / 1e9;
    if (dialogos.cantidadMensajes() > 0) {
        std::fprintf(stderr, "the window said: %s\n", qPrintable(dialogos.ultimoMensaje()->texto));
        return 1;
    }
    if (!porVista && motor.UltimoDocumento()) paginas = motor.UltimoDocumento()->paginas.size();
    std::printf("%.6f %zu\n", s, paginas);
    reportes::estableceRegistroImpresion({});
    estableceDialogos(nullptr);
    return 0;
}

// ---- child: the preview (F2) ---------------------------------------------

// Notes when the preview's page is first drawn: right after that drawing
// (a zero timer started before the page's own, which counts the pages),
// `alPintar` runs.
class VigiaPintado : public QObject {
public:
    explicit VigiaPintado(std::function<void()> alPintar) : alPintar_(std::move(alPintar)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && alPintar_ && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            auto* vista = qobject_cast<reportes::VistaPrevia*>(w->window());
            if (vista && w == vista->findChild<QScrollArea*>()->widget())
                QTimer::singleShot(0, std::exchange(alPintar_, std::function<void()>()));
        }
        return false;
    }

private:
    std::function<void()> alPintar_;
};

int hijoVistaPrevia(const QString& base, const QString& desde, const QString& hasta) {
    const QString carpeta = QFileInfo(base).absolutePath();
    Rutas::estableceCarpetaPrograma(carpeta + QStringLiteral("/"));
    Rutas::estableceCarpetaInstalada(QStringLiteral(DATOS_DIR "/"));
    DialogosGuion dialogos;
    estableceDialogos(&dialogos);
    if (!abreBaseSQLite(base, QStringLiteral("bench"))) return 1;
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    reportes::estableceRegistroImpresion(
        [&](const reportes::SolicitudImpresion&) { motor.DestinoActual(motor.DestinoPantalla()); });
    frmLX_TRANSP ventana;
    llenaVentana(ventana, desde, hasta);
    QElapsedTimer t;
    double primera = -1, ultima = -1;
    int paginas = 0;
    // The first page: the time when the window has drawn it.
    VigiaPintado pintado([&] { primera = t.nsecsElapsed() / 1e9; });
    qApp->installEventFilter(&pintado);
    // Watches for the preview window: once its first page is drawn (drawn
    // here should the platform not draw it on its own), its last page is
    // drawn (the pages counted first), and it is closed.
    bool pedida = false;
    QTimer vigia;
    vigia.setInterval(1);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* vista = qobject_cast<reportes::VistaPrevia*>(w);
            if (!vista || !vista->isVisible()) continue;
            QWidget* hoja = vista->findChild<QScrollArea*>()->widget();
            if (primera < 0) {
                if (!std::exchange(pedida, true)) hoja->grab();
                return;
            }
            vigia.stop();
            paginas = vista->cantidadPaginas();
            vista->muestraPagina(paginas - 1);
            const QElapsedTimer u = [] { QElapsedTimer e; e.start(); return e; }();
            if (hoja->grab().isNull()) return;
            ultima = u.nsecsElapsed() / 1e9;
            vista->accept();
            return;
        }
    });
    vigia.start();
    t.start();
    ventana.TBarRep1_ComandoBarra(QStringLiteral("PANTALLA"));
    if (dialogos.cantidadMensajes() > 0) {
        std::fprintf(stderr, "the window said: %s\n", qPrintable(dialogos.ultimoMensaje()->texto));
        return 1;
    }
    if (primera < 0 || ultima < 0) return 1;
    std::printf("%.6f %d %.6f\n", primera, paginas, ultima);
    qApp->removeEventFilter(&pintado);
    reportes::estableceRegistroImpresion({});
    estableceDialogos(nullptr);
    return 0;
}

// ---- child: the bare PDF program ----------------------------------------

int hijoPdfDirecto(const QString& base, const QString& salida, const QString& desde, const QString& hasta) {
    QElapsedTimer t;
    t.start();
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        const QDir dir(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
        for (const QString& f : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(dir.filePath(f));
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
    sqlite3_create_collation(db, "SQLSERVER", SQLITE_UTF8, nullptr, colacion_sqlserver);
    const std::string consulta = consultaPiso(desde.toStdString(), hasta.toStdString());
    // The page total first, as the report counts its pages before the first.
    sqlite3_stmt* cuenta = nullptr;
    const std::string sqlCuenta = "SELECT count(*) FROM (" + consulta + ")";
    if (sqlite3_prepare_v2(db, sqlCuenta.c_str(), -1, &cuenta, nullptr) != SQLITE_OK) return 1;
    sqlite3_step(cuenta);
    const long total = sqlite3_column_int64(cuenta, 0);
    sqlite3_finalize(cuenta);

    // The definition's geometry: A4, margins 36; page heading 78, titles 18,
    // detail 13, report footer 20, page footer 14.
    constexpr double m = 36, alto = 842, pie = 14, detalle = 13, pieReporte = 20;
    constexpr double cuerpo = m + 78 + 18, fin = alto - m - pie;
    const long porPagina = long((fin - cuerpo) / detalle);
    long paginas = (total + porPagina - 1) / porPagina;
    if (paginas == 0) paginas = 1;
    const long enUltima = total - (paginas - 1) * porPagina;
    if (cuerpo + enUltima * detalle + pieReporte > fin) ++paginas;

    QSaveFile archivo(salida);
    if (!archivo.open(QIODevice::WriteOnly)) return 1;
    {
        constexpr int resolucion = 1200;
        QPdfWriter pdf(&archivo);
        pdf.setResolution(resolucion);
        pdf.setTitle(QStringLiteral("Listado de Choferes"));
        pdf.setCreator(QStringLiteral("LX_TRANSP"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Point));
        QPainter p(&pdf);
        const double dpi = pdf.logicalDpiY();
        auto fuente = [&](double puntos, bool negrita) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSizeF(puntos * 72.0 / dpi);
            f.setBold(negrita);
            return f;
        };
        const QFont normal = fuente(8, false), negrita = fuente(8, true), titulo = fuente(12, true);
        const QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString parametros = QStringLiteral("Chofer:") + desde.trimmed() + QStringLiteral(" - ") + hasta.trimmed();
        const int izq = int(Qt::AlignLeft | Qt::AlignVCenter), der = int(Qt::AlignRight | Qt::AlignVCenter),
                  cen = int(Qt::AlignHCenter | Qt::AlignVCenter);
        auto texto = [&](double x, double y, double w, double h, int al, const QString& s) {
            p.drawText(QRectF(m + x, y, w, h), al | Qt::TextDontClip, s);
        };
        auto linea = [&](double y) {
            p.setPen(QPen(Qt::black, 0.5));
            p.drawLine(QPointF(m, y), QPointF(m + 523, y));
        };
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, consulta.c_str(), -1, &st, nullptr) != SQLITE_OK) return 1;
        long pagina = 0, enPagina = porPagina;
        double y = 0;
        auto encabezado = [&] {
            if (pagina > 0) pdf.newPage();
            ++pagina;
            p.resetTransform();
            p.scale(resolucion / 72.0, resolucion / 72.0);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::black);
            p.setFont(normal);
            texto(383, m, 140, 12, der, fecha);
            p.setFont(titulo);
            texto(0, m + 50, 523, 16, cen, QStringLiteral("Listado de Choferes"));
            p.setFont(normal);
            texto(0, m + 66, 523, 11, cen, parametros);
            const double yt = m + 78;
            linea(yt + 1);
            p.setPen(Qt::black);
            p.setFont(negrita);
            texto(0, yt + 3, 40, 12, der, QStringLiteral("Código"));
            texto(60, yt + 3, 190, 12, izq, QStringLiteral("Apellido"));
            texto(260, yt + 3, 180, 12, izq, QStringLiteral("Nombre"));
            texto(450, yt + 3, 73, 12, izq, QStringLiteral("Vehículo"));
            linea(yt + 16);
            p.setPen(Qt::black);
            p.setFont(normal);
            texto(0, fin + 2, 523, 12, cen, QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas));
            y = cuerpo;
            enPagina = 0;
        };
        auto columna = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     sqlite3_column_bytes(st, c));
        };
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (enPagina == porPagina) encabezado();
            texto(0, y, 40, 13, der, columna(0).trimmed());
            texto(60, y, 190, 13, izq, columna(1));
            texto(260, y, 180, 13, izq, columna(2));
            texto(450, y, 73, 13, izq, columna(3));
            y += detalle;
            ++enPagina;
        }
        sqlite3_finalize(st);
        if (pagina == 0 || y + pieReporte > fin) encabezado();
        linea(y + 2);
        p.setPen(Qt::black);
        p.setFont(negrita);
        texto(0, y + 5, 120, 12, izq, QStringLiteral("Cantidad de choferes:"));
        texto(120, y + 5, 60, 12, izq, QString::number(total));
        p.end();
    }
    sqlite3_close(db);
    if (!archivo.commit()) return 1;
    std::printf("%.6f %ld\n", t.nsecsElapsed() / 1e9, paginas);
    return 0;
}

// ---- parent ---------------------------------------------------------------

struct Medida {
    double segundos = 0;   // the process's wall time (preview: to the first page, as the child measured it)
    double cpu = 0;        // the process's CPU time
    double megas = 0;   // peak resident set
    long paginas = 0;
    double segundosPrimera = 0;  // preview: to the first page drawn
    double segundosUltima = 0;   // preview: to the last page drawn
    bool bien = false;
};

// Starts `args` (stdout to `archivoSalida` when given, else read back) and
// waits for it, with its own resource use: wall time from its start to its
// end, CPU time, peak memory.
Medida corre(const std::vector<std::string>& args, const std::string& archivoSalida) {
    Medida r;
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    if (archivoSalida.empty())
        posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    else
        posix_spawn_file_actions_addopen(&acciones, 1, archivoSalida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    posix_spawn_file_actions_addclose(&acciones, tubo[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int e = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (e != 0) {
        close(tubo[0]);
        return r;
    }
    std::string leido;
    char buf[256];
    for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, size_t(n));
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    r.segundos = t.nsecsElapsed() / 1e9;
    r.cpu = cpuDeUso(uso);
    r.megas = uso.ru_maxrss / 1024.0;
    r.bien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    if (archivoSalida.empty() &&
        std::sscanf(leido.c_str(), "%lf %ld %lf", &r.segundosPrimera, &r.paginas, &r.segundosUltima) < 2)
        r.bien = false;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 7 && std::strcmp(argv[1], "--hijo") == 0) {
        if (argc < 8 || std::strcmp(argv[7], "--sin-ajuste") != 0) memoria::ajustaAsignador();
        // The preview is a window: a platform that draws it without a screen.
        if (std::strcmp(argv[2], "ventana-f2") == 0) qputenv("QT_QPA_PLATFORM", "minimal:fontconfig");
        QApplication app(argc, argv);
        const QString modo = QString::fromLocal8Bit(argv[2]), base = QString::fromLocal8Bit(argv[3]),
                      salida = QString::fromLocal8Bit(argv[4]), desde = QString::fromLocal8Bit(argv[5]),
                      hasta = QString::fromLocal8Bit(argv[6]);
        if (modo == u"pdf-directo") return hijoPdfDirecto(base, salida, desde, hasta);
        if (modo == u"ventana-f2") return hijoVistaPrevia(base, desde, hasta);
        return hijoVentana(modo.mid(modo.indexOf(u'-') + 1), base, salida, desde, hasta,
                           argc >= 9 && std::strcmp(argv[8], "--vista") == 0);
    }
    QCoreApplication app(argc, argv);
    std::vector<int> tamanos = {10000, 100000};
    int rondas = 5;
    bool ajuste = true;
    bool vista = false;
    bool f2 = false;
    QTemporaryDir temporal;
    QString carpeta = temporal.path();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--millon") tamanos.push_back(1000000);
        else if (a == "--sin-ajuste") ajuste = false;
        else if (a == "--vista") vista = true;
        else if (a == "--f2") f2 = true;
        else if (a == "--rondas" && i + 1 < argc) rondas = std::max(1, std::atoi(argv[++i]));
        else if (a == "--carpeta" && i + 1 < argc) carpeta = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--filas" && i + 1 < argc) {
            tamanos.clear();
            for (const QString& n : QString::fromLatin1(argv[++i]).split(u',')) tamanos.push_back(n.toInt());
        } else {
            std::fprintf(stderr, "usage: bench_choferes [--millon] [--rondas N] [--filas N[,N...]] [--carpeta DIR] [--sin-ajuste] [--vista] [--f2]\n");
            return 2;
        }
    }
    std::printf("Drivers report through the window (start-up, command, checks, selection, formulas, engine\n"
                "reading through the data layer, file written) against bare programs; each side a whole\n"
                "process, timed from start to end: CPU time (verdicts) and wall time; median of %d paired\n"
                "rounds; ratio = median of the ratios within each round.\n"
                "Heap thresholds of start-up: %s.\n"
                "The window's print: %s.\n",
                rondas, ajuste ? "set (as the program)" : "C library defaults (--sin-ajuste)",
                vista ? "rendered whole for the preview, then written (--vista)"
                      : "to the file, each page written as it is laid out");
    std::fflush(stdout);
    const std::string yo = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
    for (int cantidad : tamanos) {
        if (cantidad < 2 || cantidad > 1119456) continue;
        const QString base = carpeta + QStringLiteral("/choferes_%1.db").arg(cantidad);
        // The database is filled by a process of its own: a child started
        // from here begins with this process's peak memory as its own, so
        // this one stays small (the codes too are made there). It hands
        // back the first code and the greatest.
        QFile::remove(base);
        std::fflush(stdout);
        int tuboCodigos[2];
        if (pipe(tuboCodigos) != 0) return 1;
        const pid_t llenador = fork();
        if (llenador == 0) {
            close(tuboCodigos[0]);
            const std::vector<QString> codigo = codigos(cantidad);
            ado::creaBaseDatos(base, false);
            ado::Connection cnn;
            cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(base));
            llenaChoferes(cnn, codigo);
            cnn.Close();
            const std::string extremos =
                codigo.front().toStdString() + '\n' + std::max_element(codigo.begin(), codigo.end())->toStdString() + '\n';
            const bool escrito = write(tuboCodigos[1], extremos.data(), extremos.size()) == ssize_t(extremos.size());
            _exit(escrito ? 0 : 1);
        }
        close(tuboCodigos[1]);
        std::string extremos;
        char bufCodigos[64];
        for (ssize_t n; (n = read(tuboCodigos[0], bufCodigos, sizeof bufCodigos)) > 0;) extremos.append(bufCodigos, size_t(n));
        close(tuboCodigos[0]);
        int estado = 0;
        const size_t salto = extremos.find('\n');
        if (llenador < 0 || waitpid(llenador, &estado, 0) != llenador || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0 ||
            salto == std::string::npos || extremos.size() < salto + 2) {
            std::fprintf(stderr, "the database of %d drivers could not be made\n", cantidad);
            return 1;
        }
        const std::string desde = extremos.substr(0, salto), hasta = extremos.substr(salto + 1, extremos.size() - salto - 2);
        const std::string b = base.toStdString(), c = carpeta.toStdString();
        if (f2) {
            std::vector<double> primera, ultima, mb;
            long paginas = 0;
            for (int r = 0; r < rondas; ++r) {
                const Medida x = corre({yo, "--hijo", "ventana-f2", b, c + "/no-se-usa", desde, hasta,
                                        ajuste ? "--con-ajuste" : "--sin-ajuste"},
                                       {});
                if (!x.bien) {
                    std::fprintf(stderr, "the preview failed at %d drivers\n", cantidad);
                    return 1;
                }
                primera.push_back(x.segundosPrimera);
                ultima.push_back(x.segundosUltima);
                mb.push_back(x.megas);
                paginas = x.paginas;
            }
            const double p = mediana(primera), m = mediana(mb);
            std::printf("\n%d drivers, preview (F2): %ld pages\n", cantidad, paginas);
            // Targets: under 1 s at a million drivers, under 0.3 s at 100,000.
            const double meta = cantidad >= 1000000 ? 1.0 : 0.3;
            std::printf("  first page shown: %.3f s (target %.1f s)   %s\n", p, meta, p < meta ? "MET" : "NOT MET");
            std::printf("  last page shown after it: %.3f s\n", mediana(ultima));
            std::printf("  peak memory: %.1f MB (target 300 MB)   %s\n", m, m < 300 ? "MET" : "NOT MET");
            std::fflush(stdout);
            continue;
        }
        const char* const modos[] = {"ventana-pdf", "pdf-directo", "ventana-html", "sqlite3-html"};
        const std::string sqlPiso = consultaPiso(desde, hasta);
        auto mide = [&](const std::string& m) {
            if (m == "sqlite3-html")
                return corre({"sqlite3", "-html", "-readonly", "-cmd", std::string(".load ") + EXTENSION_SQLSERVER, b, sqlPiso},
                             c + "/directo.html");
            const char* extension = m.find("html") != std::string::npos ? ".html"
                                    : m == "ventana-rtf"               ? ".rtf"
                                    : m == "ventana-xls"               ? ".xls"
                                                                       : ".pdf";
            return corre({yo, "--hijo", m, b, c + "/" + m + extension,
                          desde, hasta, ajuste ? "--con-ajuste" : "--sin-ajuste", vista ? "--vista" : "--archivo"},
                         {});
        };
        std::map<std::string, std::vector<Medida>> medidas;
        std::vector<double> razonPdf, razonHtml, razonPdfPared, razonHtmlPared;
        for (int r = 0; r < rondas; ++r) {
            // Two pairs, each the window and its floor back to back; which
            // goes first alternates from round to round.
            for (int par = 0; par < 2; ++par) {
                const std::string ventana = modos[2 * par], piso = modos[2 * par + 1];
                for (const std::string& m : r % 2 == 0 ? std::vector<std::string>{ventana, piso}
                                                       : std::vector<std::string>{piso, ventana}) {
                    const Medida x = mide(m);
                    if (!x.bien) {
                        std::fprintf(stderr, "%s failed at %d drivers\n", m.c_str(), cantidad);
                        return 1;
                    }
                    medidas[m].push_back(x);
                }
            }
            auto razon = [&](const char* v, const char* p, bool cpu) {
                const Medida &x = medidas[v].back(), &y = medidas[p].back();
                return cpu ? x.cpu / y.cpu : x.segundos / y.segundos;
            };
            razonPdf.push_back(razon("ventana-pdf", "pdf-directo", true));
            razonHtml.push_back(razon("ventana-html", "sqlite3-html", true));
            razonPdfPared.push_back(razon("ventana-pdf", "pdf-directo", false));
            razonHtmlPared.push_back(razon("ventana-html", "sqlite3-html", false));
        }
        std::printf("\n%d drivers (whole processes; medians of %d paired rounds)\n", cantidad, rondas);
        std::printf("  %-14s %10s %10s %10s %8s %12s\n", "", "CPU s", "wall s", "peak MB", "pages", "file bytes");
        const char* const archivos[] = {"ventana-pdf.pdf", "pdf-directo.pdf", "ventana-html.html", "directo.html"};
        for (int k = 0; k < 4; ++k) {
            std::vector<double> cpu, pared, mb;
            for (const Medida& x : medidas[modos[k]]) {
                cpu.push_back(x.cpu);
                pared.push_back(x.segundos);
                mb.push_back(x.megas);
            }
            std::printf("  %-14s %10.3f %10.3f %10.1f %8ld %12lld\n", modos[k], mediana(cpu), mediana(pared), mediana(mb),
                        medidas[modos[k]].front().paginas, QFileInfo(carpeta + u'/' + QLatin1String(archivos[k])).size());
        }
        const double rp = mediana(razonPdf), rh = mediana(razonHtml);
        std::printf("  ratio PDF  window / bare PDF program (CPU): %.2fx (wall %.2fx)  target 1.3x  %s\n", rp,
                    mediana(razonPdfPared), rp <= 1.3 ? "MET" : "NOT MET");
        std::printf("  ratio HTML window / sqlite3 -html   (CPU): %.2fx (wall %.2fx)  target 3x    %s\n", rh,
                    mediana(razonHtmlPared), rh <= 3.0 ? "MET" : "NOT MET");
        // RTF and XLS through the same window's print, once: what is
        // measured is their peak memory (and, for the record, their times).
        for (const char* m : {"ventana-rtf", "ventana-xls"}) {
            const Medida x = mide(m);
            if (!x.bien) {
                std::fprintf(stderr, "%s failed at %d drivers\n", m, cantidad);
                return 1;
            }
            const std::string archivo = std::string(m) + (std::strcmp(m, "ventana-rtf") == 0 ? ".rtf" : ".xls");
            std::printf("  %-14s %10.3f %10.3f %10.1f %8ld %12lld  (one run)\n", m, x.cpu, x.segundos, x.megas, x.paginas,
                        QFileInfo(carpeta + u'/' + QString::fromStdString(archivo)).size());
            if (cantidad >= 1000000)
                std::printf("  peak memory of the window: %s %.1f MB (target 256 MB)  %s\n", m + 8, x.megas,
                            x.megas < 256 ? "MET" : "NOT MET");
        }
        if (cantidad >= 1000000) {
            std::vector<double> pdf, html;
            for (const Medida& x : medidas["ventana-pdf"]) pdf.push_back(x.megas);
            for (const Medida& x : medidas["ventana-html"]) html.push_back(x.megas);
            const double mp = mediana(pdf), mh = mediana(html);
            std::printf("  peak memory of the window: PDF %.1f MB, HTML %.1f MB (target 64 MB)  %s\n", mp, mh,
                        mp < 64 && mh < 64 ? "MET" : "NOT MET");
        }
        std::fflush(stdout);
    }
    return 0;
}
