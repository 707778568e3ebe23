/*
 * Tests RutaArchivoTemporal and ExportarArchivo against the fixture's environment variables, clock
 * and scripted dialogs. RutaArchivoTemporal must do several things: put files in a private folder
 * derived from TEMP/TMP or the system temporary folder, avoid a planted link, open folder or file
 * at that folder's name, name files after the clock, and add the dot to the extension in the
 * caller's variable. It must also remove an old file at the path it returns. ExportarArchivo must
 * turn a saved report into each format without a database and warn when the report is missing. On
 * failure it shows each error and follows the scripted Abort, Retry or Ignore answer.
 * DialogosConAccion lets a case mend files while a message is up, and the fixture's dialogs are
 * set back right after each call.
 */
#include "reportes/ArchivosReporte.h"

#include "common/Entorno.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "reportes/PruebaExportaComun.h"
#include "reportes/Salidas.h"

#include <QDir>
#include <QJsonObject>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace prueba_salidas;

namespace {

class PruebaArchivosReporte : public PruebaConEntorno {
protected:
    // Gives the expected private folder for a base folder, to compare with the paths
    // RutaArchivoTemporal returns.
    QString carpetaTemporalDe(const QString& base) { return Rutas::carpetaTemporalPrivada(base); }
};

// Scripted answers that can also change the world when a message is shown
// (the operator mending things before answering Retry).
class DialogosConAccion : public DialogosGuion {
public:
    // Runs once, at the first message, before the scripted answer is given; std::exchange clears
    // it, so later messages only answer.
    std::function<void()> alPreguntar;
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        if (auto accion = std::exchange(alPreguntar, nullptr)) accion();
        return DialogosGuion::MsgBox(texto, estilo, titulo);
    }
};

} // namespace

TEST_F(PruebaArchivosReporte, CarpetaTemporalSegunLasVariables) {
    const QString sistema = entorno.ambiente.temporal;
    const QString otra = entorno.dir.path() + QStringLiteral("/otra");
    struct Caso {
        std::optional<QString> temp, tmp;
        QString base;
    };
    // TMP, trimmed, is used only when TEMP is set and not empty and TMP is not blank. Every other
    // combination falls back to the system folder, and the TEMP value itself never becomes the
    // path.
    const std::vector<Caso> casos = {
        {std::nullopt, std::nullopt, sistema},
        {QStringLiteral("C:\\TEMP"), otra, otra},
        {QStringLiteral("C:\\TEMP"), QStringLiteral("  ") + otra + QStringLiteral("  "), otra},
        {std::nullopt, otra, sistema},   // TMP alone does not count
        {QString(), otra, sistema},
        {QStringLiteral("x"), QStringLiteral("   "), sistema},
        {QStringLiteral("x"), std::nullopt, sistema},
    };
    for (const Caso& c : casos) {
        // Variables are cleared for each case so nothing carries over from the case before.
        entorno.ambiente.variables.clear();
        if (c.temp) entorno.ambiente.variables.insert(QStringLiteral("TEMP"), *c.temp);
        if (c.tmp) entorno.ambiente.variables.insert(QStringLiteral("TMP"), *c.tmp);
        const QString ruta = RutaArchivoTemporal(QString(), QStringLiteral(".RPT"));
        const QString carpeta = carpetaTemporalDe(c.base);
        ASSERT_FALSE(carpeta.isEmpty());
        // An empty name becomes the fixture clock's time as hhmmss, as in NombreYExtension.
        EXPECT_EQ(ruta, carpeta + QStringLiteral("103015.RPT")) << c.base.toStdString();
        // The private folder must not be readable by group or others, nor writable by others.
        EXPECT_EQ(QFileInfo(carpeta).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
    }
}

// A temporary folder that cannot be made: the one error of every user of
// the program's temporary folder.
TEST_F(PruebaArchivosReporte, SinCarpetaTemporalElErrorDeTodos) {
    entorno.escribe(QStringLiteral("archivo"), "x");
    // TEMP is set so that TMP counts, and TMP names an ordinary file, under which no folder can be
    // made.
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), entorno.archivo(QStringLiteral("archivo")));
    try {
        RutaArchivoTemporal(QStringLiteral("informe"), QStringLiteral(".RPT"));
        FAIL() << "se esperaba un error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::RutaNoEncontrada);
        EXPECT_EQ(e.Description, QStringLiteral("No se puede crear la carpeta temporal privada del programa; "
                                                "revise la carpeta temporal (TMP)."));
        EXPECT_EQ(e.Source, QStringLiteral("RutaArchivoTemporal"));
    }
}

TEST_F(PruebaArchivosReporte, UnaCarpetaPrivadaAjenaNoSeUsaNiSeEscribeEnLaCompartida) {
    const QString base = entorno.ambiente.temporal;
    // The name this user's private folder would take in the shared base; each case plants
    // something there first.
    const QString nombre = base + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid());
    const QString ajena = entorno.dir.path() + QStringLiteral("/ajena");
    ASSERT_TRUE(QDir().mkpath(ajena));
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"un enlace", [&] { ASSERT_TRUE(QFile::link(ajena, nombre)); }},
        {"permisos abiertos", [&] {
             ASSERT_TRUE(QDir().mkpath(nombre));
             ASSERT_EQ(::chmod(nombre.toLocal8Bit().constData(), 0777), 0);
         }},
        {"un archivo", [&] {
             QFile f(nombre);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
    };
    for (const auto& [caso, planta] : casos) {
        SCOPED_TRACE(caso);
        // Removes whatever the previous case planted, first as a file or link and then as a
        // folder.
        QFile::remove(nombre);
        QDir(nombre).removeRecursively();
        planta();
        const QString ruta = RutaArchivoTemporal(QStringLiteral("informe"), QStringLiteral(".RPT"));
        const QString carpeta = QFileInfo(ruta).absolutePath();
        // The returned folder must be neither the shared base, nor the planted name, nor the
        // link's target. It must instead be another folder named after the planted one plus a
        // dash, with no group or other access.
        EXPECT_NE(carpeta, QFileInfo(base).absoluteFilePath());
        EXPECT_NE(carpeta, QFileInfo(nombre).absoluteFilePath());
        EXPECT_NE(QFileInfo(carpeta).canonicalFilePath(), QFileInfo(ajena).canonicalFilePath());
        EXPECT_TRUE(carpeta.startsWith(nombre + QStringLiteral("-"))) << carpeta.toStdString();
        EXPECT_EQ(QFileInfo(carpeta).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther |
                                                      QFile::WriteGroup), 0);
    }
    // The last planted item lies in the shared base rather than the test folder, so it is removed
    // here.
    QFile::remove(nombre);
}

TEST_F(PruebaArchivosReporte, NombreYExtension) {
    entorno.reloj.momento = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7));
    const QString carpeta = carpetaTemporalDe(entorno.ambiente.temporal);
    struct Caso {
        QString nombre, extension, ruta, extensionDespues;
    };
    // The extension gets a leading dot when it lacks one and keeps its case, and an empty one
    // becomes "." alone. A given name replaces the time.
    const std::vector<Caso> casos = {
        {QString(), QStringLiteral(".RPT"), QStringLiteral("090507.RPT"), QStringLiteral(".RPT")},
        {QString(), QStringLiteral("PDF"), QStringLiteral("090507.PDF"), QStringLiteral(".PDF")},
        {QStringLiteral("cuenta"), QStringLiteral("xls"), QStringLiteral("cuenta.xls"), QStringLiteral(".xls")},
        {QString(), QString(), QStringLiteral("090507."), QStringLiteral(".")},
    };
    for (const Caso& c : casos) {
        QString extension = c.extension;
        EXPECT_EQ(RutaArchivoTemporal(c.nombre, extension), carpeta + c.ruta);
        EXPECT_EQ(extension, c.extensionDespues);   // the caller's variable changes too
    }
    // 21:00:00 gives "210000": a 24-hour clock with two digits for each part.
    entorno.reloj.momento = QDateTime(QDate(2026, 3, 1), QTime(21, 0, 0));
    EXPECT_EQ(RutaArchivoTemporal(QString(), QStringLiteral(".RPT")), carpeta + QStringLiteral("210000.RPT"));
}

TEST_F(PruebaArchivosReporte, DosVecesEnElMismoSegundoBorraElArchivoAnterior) {
    const QString primera = RutaArchivoTemporal(QString(), QStringLiteral(".RPT"));
    QFile f(primera);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("reporte anterior");
    f.close();
    // The same second gives the same path. The earlier file is deleted and no new one is created.
    EXPECT_EQ(RutaArchivoTemporal(QString(), QStringLiteral(".RPT")), primera);
    EXPECT_FALSE(QFile::exists(primera));   // the path is given, the file is not made
}

TEST_F(PruebaArchivosReporte, ElReporteGuardadoPasaATodosLosFormatosSinBaseDeDatos) {
    const DocumentoReporte doc = documentoChoferes();
    const QString origen = RutaArchivoTemporal(QString(), QStringLiteral(".RPT"));
    reportes::guardaReporte(doc, origen);
    // Asking for ".rpt" when the file was saved as ".RPT" checks that the lookup ignores case.
    QString pedido = origen;
    pedido.replace(QStringLiteral(".RPT"), QStringLiteral(".rpt"));   // names are matched without regard to case

    const QString pdf = RutaArchivoTemporal(QString(), QStringLiteral("PDF"));
    // Format 31 is paired with the .PDF path. The text must keep the apostrophe, ampersand and
    // angle brackets and the accents, and show the footer of the second of two pages.
    ASSERT_TRUE(ExportarArchivo(pedido, pdf, 31));
    const QString textoPdf = prueba_salidas::textoPdf(pdf);
    for (const QString& t : {QStringLiteral("O'Brien & <Hijos>"), QStringLiteral("Último"), QStringLiteral("Página 2 de 2")})
        EXPECT_TRUE(textoPdf.contains(t)) << t.toStdString() << "\n" << textoPdf.toStdString();

    const QString html = RutaArchivoTemporal(QStringLiteral("r"), QStringLiteral("htm"));
    ASSERT_TRUE(ExportarArchivo(pedido, html, 22));
    // In the HTML output the same name carries entities for the apostrophe, ampersand and
    // brackets.
    EXPECT_TRUE(leeArchivo(html).contains("<td>O&#39;Brien &amp; &lt;Hijos&gt;</td>"));

    const QString rtf = RutaArchivoTemporal(QStringLiteral("r"), QStringLiteral("rtf"));
    ASSERT_TRUE(ExportarArchivo(pedido, rtf, 15));
    EXPECT_TRUE(textoRtf(rtf).contains(QStringLiteral("Núñez \"el Ñandú\"")));

    const QString xls = RutaArchivoTemporal(QStringLiteral("r"), QStringLiteral("xls"));
    ASSERT_TRUE(ExportarArchivo(pedido, xls, 25));
    const QJsonObject hoja = hojasXls(xls)[0].toObject();
    // The first sheet written with format 25 must hold 6 rows.
    EXPECT_EQ(hoja[QLatin1String("filas")].toArray().size(), 6);

    const QString copia = RutaArchivoTemporal(QStringLiteral("copia"), QStringLiteral("RPT"));
    ASSERT_TRUE(ExportarArchivo(pedido, copia, 7));
    // Format 7 writes a report file again, whose rows read back equal to the source's.
    EXPECT_EQ(reportes::leeReporte(copia).filas, doc.filas);

    // None of the exports above may have shown a message.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(PruebaArchivosReporte, ReporteInexistenteAvisaYNoCreaNada) {
    const QString origen = entorno.archivo(QStringLiteral("no-esta.RPT"));
    const QString destino = entorno.archivo(QStringLiteral("no-esta.PDF"));
    EXPECT_FALSE(ExportarArchivo(origen, destino, 31));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    // Text, title and style are checked exactly, with CR LF before the path.
    EXPECT_EQ(m->texto, QStringLiteral("No se encontró el Reporte: \r\n") + origen);
    EXPECT_EQ(m->titulo, QStringLiteral("Aviso al Operador!!!"));
    EXPECT_EQ(m->estilo, 64);
    EXPECT_FALSE(QFile::exists(destino));
}

TEST_F(PruebaArchivosReporte, FallasConAbortarReintentarEIgnorar) {
    const QString valido = entorno.archivo(QStringLiteral("valido.RPT"));
    reportes::guardaReporte(documentoChoferes(), valido);
    const QString danado = entorno.archivo(QStringLiteral("danado.RPT"));
    const QString destino = entorno.archivo(QStringLiteral("salida.PDF"));
    const QString prefijo = QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ");
    // The damaged report is the first 100 bytes of a valid one.
    auto estropea = [&] {
        QFile::remove(danado);
        entorno.escribe(QStringLiteral("danado.RPT"), leeArchivo(valido).left(100));
    };

    struct Caso {
        const char* que;
        std::deque<int> respuestas;
        std::function<void()> antes, alPreguntar;
        QString destino;
        int formato;
        bool escrito;
        QStringList errores;   // number and start of each description shown
    };
    const QString sinCarpeta = entorno.archivo(QStringLiteral("nueva/salida.xls"));
    // Answers are given in order, and the messages shown must match the expected errors one for
    // one. With Ignore the export goes on and fails again at each later step. With Retry,
    // alPreguntar mends the cause while the message is up, so the second attempt writes the file
    // after a single message. Format 99 fails twice, first as an export format and then as a file
    // format.
    const std::vector<Caso> casos = {
        {"abort", {Respuesta::Abort}, estropea, nullptr, destino, 31, false,
         {QStringLiteral("321 El archivo de reporte")}},
        {"ignore goes on to the next steps", {Respuesta::Ignore, Respuesta::Ignore, Respuesta::Ignore}, estropea,
         nullptr, destino, 31, false,
         {QStringLiteral("321 El archivo de reporte"), QStringLiteral("424 Se requiere un objeto"),
          QStringLiteral("424 Se requiere un objeto")}},
        {"retry once the file is mended", {Respuesta::Retry}, estropea,
         [&] {
             QFile::remove(danado);
             QFile::copy(valido, danado);
         },
         destino, 31, true, {QStringLiteral("321 El archivo de reporte")}},
        {"retry once the folder exists", {Respuesta::Retry}, nullptr,
         [&] { QDir().mkpath(entorno.archivo(QStringLiteral("nueva"))); }, sinCarpeta, 25, true,
         {QStringLiteral("76 No se encontró la carpeta")}},
        {"unknown format", {Respuesta::Ignore, Respuesta::Ignore}, nullptr, nullptr, destino, 99, false,
         {QStringLiteral("5 Formato de exportación desconocido: 99"), QStringLiteral("5 Formato de archivo desconocido: 99")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case starts from a fresh copy of the valid report and with no output file.
        QFile::remove(destino);
        QFile::remove(danado);
        QFile::copy(valido, danado);
        if (c.antes) c.antes();
        DialogosConAccion guion;
        guion.respuestas = c.respuestas;
        guion.alPreguntar = c.alPreguntar;
        // The scripted dialogs are installed only around the call and set back right after it,
        // before any ASSERT could leave the test with the local guion still installed.
        estableceDialogos(&guion);
        const bool escrito = ExportarArchivo(danado, c.destino, c.formato);
        estableceDialogos(&entorno.dialogos);

        EXPECT_EQ(escrito, c.escrito);
        // The returned flag must agree with whether the output file exists.
        EXPECT_EQ(QFile::exists(c.destino), c.escrito);
        ASSERT_EQ(guion.mostrados.size(), static_cast<size_t>(c.errores.size()));
        for (qsizetype i = 0; i < c.errores.size(); ++i) {
            const auto& m = guion.mostrados[static_cast<size_t>(i)];
            // Each message is the common prefix, then the error number and the start of its
            // description.
            EXPECT_TRUE(m.texto.startsWith(prefijo + c.errores[i])) << m.texto.toStdString();
            EXPECT_EQ(m.titulo, QStringLiteral("ExportarArchivo"));
            EXPECT_EQ(m.estilo, 34);
        }
    }
}
