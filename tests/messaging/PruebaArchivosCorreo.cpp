// Work files of e-mail sending: the temporary body file, the footer page,
// the style sheet, pages from texts, HTML colours and opening files.
#include "messaging/AbridorPrueba.h"
#include "messaging/ArchivosCorreo.h"
#include "messaging/BaseEnvio.h"

#include "platform/Entorno.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

QByteArray lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

QByteArray esperado(const QString& nombre) {
    return lee(carpetaFuentes() + QStringLiteral("/tests/messaging/esperados/") + nombre);
}

// The program's private folder inside a temporary folder.
QString privada(const QString& base) { return base + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid()) + '/'; }

class ArchivosCorreo : public BaseEnvio {
protected:
    void TearDown() override {
        QString r;
        ArchivoTemporal(4, {}, {}, r);   // no body file left open for the next test
        BaseEnvio::TearDown();
    }
    AbridorPrueba abridor;
    std::vector<AperturaDocumento>& abiertos = abridor.abiertos;
};

// The body file, action by action, under each arrangement of TEMP and TMP.
TEST_F(ArchivosCorreo, ArchivoTemporalPorAcciones) {
    const QString t = entorno.dir.path() + QStringLiteral("/T");
    const QString sistema = entorno.ambiente.temporal;
    struct Caso {
        const char* nombre;
        std::optional<QString> temp, tmp;
        QString carpeta;
    };
    const std::vector<Caso> casos = {
        {"TEMP y TMP", t, t, privada(t)},
        {"TMP con blancos", t, QStringLiteral("  ") + t + QStringLiteral("  "), privada(t)},
        {"TEMP sin TMP", t, QString(), privada(sistema)},
        {"solo TMP", std::nullopt, t, privada(sistema)},
        {"ninguna", std::nullopt, std::nullopt, privada(sistema)},
    };
    entorno.reloj.momento = QDateTime(QDate(2026, 12, 14), QTime(9, 3, 7));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        entorno.ambiente.variables.clear();
        if (c.temp) entorno.ambiente.variables[QStringLiteral("TEMP")] = *c.temp;
        if (c.tmp) entorno.ambiente.variables[QStringLiteral("TMP")] = *c.tmp;

        QString ruta;
        ArchivoTemporal(1, QStringLiteral("Hola"), QStringLiteral("htm"), ruta);
        EXPECT_EQ(ruta, c.carpeta + QStringLiteral("090307.htm"));
        EXPECT_EQ(QFile(c.carpeta).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
        QString otra;
        ArchivoTemporal(2, QStringLiteral("Año"), {}, otra);
        ArchivoTemporal(2, {}, {}, otra);
        EXPECT_EQ(otra, ruta);
        ArchivoTemporal(7, {}, {}, otra);   // no action: the path only
        EXPECT_EQ(otra, ruta);
        // A ".htm" line ends in CR CR LF; the text is Windows-1252.
        ArchivoTemporal(3, {}, {}, otra);
        EXPECT_EQ(lee(ruta), QByteArray("Hola\r\r\nA\xF1o\r\r\n\r\r\n"));
        ASSERT_FALSE(abiertos.empty());
        EXPECT_EQ(abiertos.back().url, QUrl::fromLocalFile(ruta));
        ArchivoTemporal(4, {}, {}, otra);
        EXPECT_FALSE(QFile::exists(ruta));
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// A given path is used as it is; lines of a spreadsheet end in CR LF; a
// blank first line gives an empty file.
TEST_F(ArchivosCorreo, ArchivoTemporalConRutaDada) {
    const QString planilla = entorno.archivo(QStringLiteral("datos.XLS"));
    QString ruta = planilla;
    ArchivoTemporal(1, QStringLiteral("uno"), QStringLiteral(".htm"), ruta);
    EXPECT_EQ(ruta, planilla);
    ArchivoTemporal(2, QStringLiteral("dos"), {}, ruta);
    QString r;
    ArchivoTemporal(3, {}, {}, r);
    EXPECT_EQ(lee(planilla), QByteArray("uno\r\ndos\r\n"));

    const QString vacio = entorno.archivo(QStringLiteral("vacio.txt"));
    ruta = vacio;
    ArchivoTemporal(1, QStringLiteral("   "), QStringLiteral("txt"), ruta);
    ArchivoTemporal(3, {}, {}, ruta);
    EXPECT_TRUE(QFile::exists(vacio));
    EXPECT_EQ(lee(vacio), QByteArray());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// The file still open is closed and made again; a write without a file
// leaves silently; any other failure goes to the error dialog.
TEST_F(ArchivosCorreo, ArchivoTemporalErrores) {
    const QString a = entorno.archivo(QStringLiteral("a.htm"));
    QString ruta = a;
    ArchivoTemporal(1, QStringLiteral("primero"), {}, ruta);
    ruta = a;
    ArchivoTemporal(1, QStringLiteral("segundo"), {}, ruta);
    EXPECT_EQ(ruta, a);
    ArchivoTemporal(3, {}, {}, ruta);
    EXPECT_EQ(lee(a), QByteArray("segundo\r\r\n"));

    QString sinCambio = QStringLiteral("sin cambio");
    ArchivoTemporal(2, QStringLiteral("x"), {}, sinCambio);   // closed: bad file number
    EXPECT_EQ(sinCambio, QStringLiteral("sin cambio"));
    EXPECT_EQ(lee(a), QByteArray("segundo\r\r\n"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // A folder that does not exist: the dialog, and Abort leaves.
    QString falta = entorno.archivo(QStringLiteral("no/hay/b.htm"));
    entorno.dialogos.respuestas = {Respuesta::Abort};
    const QString pedida = falta;
    ArchivoTemporal(1, QStringLiteral("x"), {}, falta);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("(76)")));
    EXPECT_EQ(falta, pedida);
    // Retry tries the step again; Ignore goes on, and the write without a
    // file then leaves.
    entorno.dialogos.respuestas = {Respuesta::Retry, Respuesta::Ignore};
    ArchivoTemporal(1, QStringLiteral("x"), {}, falta);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 3);
    EXPECT_EQ(falta, pedida);
}

TEST_F(ArchivosCorreo, PiePaginaIgualAlEsperado) {
    entorno.ambiente.variables[QStringLiteral("TEMP")] = QStringLiteral("x");
    entorno.ambiente.variables[QStringLiteral("TMP")] = entorno.dir.path() + QStringLiteral("/T");
    QString ruta = QStringLiteral("antes");
    CreaPiePagina(ruta);
    EXPECT_EQ(ruta, privada(entorno.dir.path() + QStringLiteral("/T")) + QStringLiteral("PiePag.htm"));
    EXPECT_EQ(lee(ruta), esperado(QStringLiteral("PiePag.htm")));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(ArchivosCorreo, HojaDeEstilosIgualAlEsperado) {
    ejecuta(QStringLiteral("DELETE FROM ta_clasificaciones"));
    CreaHojaEstilos(entorno.carpeta());
    EXPECT_EQ(gRutaHojaEstilos, entorno.carpeta() + QStringLiteral("Style_CtrlDIFF.css"));
    EXPECT_EQ(lee(gRutaHojaEstilos), esperado(QStringLiteral("Style_CtrlDIFF_vacia.css")));

    // Two coloured rows (codes trimmed); a row without colour gives no line.
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('   3', ' 255 ')"));
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('   7', NULL)"));
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('  12', '13395507')"));
    const QString otra = entorno.archivo(QStringLiteral("estilos"));
    QDir().mkpath(otra);
    CreaHojaEstilos(otra);   // without a final "/"
    EXPECT_EQ(gRutaHojaEstilos, otra + QStringLiteral("/Style_CtrlDIFF.css"));
    EXPECT_EQ(lee(gRutaHojaEstilos), esperado(QStringLiteral("Style_CtrlDIFF_dos.css")));

    // A colour that is not a number reaches the caller.
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('  13', 'rojo')"));
    try {
        CreaHojaEstilos(otra);
        ADD_FAILURE() << "sin error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 13);
    }
}

TEST_F(ArchivosCorreo, TextoAHTML) {
    EXPECT_EQ(TextoAHTML(QStringLiteral("Hola\r\nMundo")), QStringLiteral("<HTML><BODY>Hola<BR>\nMundo</BODY></HTML>"));
    EXPECT_EQ(TextoAHTML(QString()), QStringLiteral("<HTML><BODY></BODY></HTML>"));
    EXPECT_EQ(TextoAHTML(QStringLiteral("<b>1 < 2</b> & más")),
              QStringLiteral("<HTML><BODY><b>1 < 2</b> & más</BODY></HTML>"));
}

TEST_F(ArchivosCorreo, ColorAHTML) {
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"255", "#FF0000"},      {"65280", "#00FF00"},   {"16711680", "#0000FF"}, {"0", "#000000"},
        {"16777215", "#FFFFFF"}, {"305419896", "#785634"}, {" 13395507 ", "#3366CC"},
    };
    for (const auto& [color, html] : casos) {
        EXPECT_EQ(ColorAHTML(QString::fromLatin1(color)), QString::fromLatin1(html)) << color;
        EXPECT_EQ(frmEnviar().ColorARGB(QString::fromLatin1(color)), QString::fromLatin1(html)) << color;
    }
    for (const char* malo : {"rojo", "", "12.5", "#FF0000"}) {
        try {
            ColorAHTML(QString::fromLatin1(malo));
            ADD_FAILURE() << "sin error: " << malo;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, 13) << malo;
        }
    }
}

// Only an existing regular file that is not a program is opened.
TEST_F(ArchivosCorreo, AbrirArchivo) {
    entorno.escribe(QStringLiteral("Mis documentos/a.pdf"), "pdf");
    entorno.escribe(QStringLiteral("b.pdf"), "pdf");
    entorno.escribe(QStringLiteral("programa"), "#!/bin/sh\n");
    QFile(entorno.archivo(QStringLiteral("programa")))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString conBlancos = entorno.archivo(QStringLiteral("Mis documentos/a.pdf"));
    const QString simple = entorno.archivo(QStringLiteral("b.pdf"));
    struct Caso {
        QString ruta;
        QString abre;   // "" nothing
    };
    const std::vector<Caso> casos = {
        {conBlancos, conBlancos},
        {'"' + conBlancos + '"', conBlancos},
        {simple, simple},
        {QString(conBlancos).replace('/', '\\'), conBlancos},
        {entorno.archivo(QStringLiteral("falta.pdf")), {}},
        {entorno.archivo(QStringLiteral("Mis documentos")), {}},
        {entorno.archivo(QStringLiteral("programa")), {}},
        {simple + ';' + conBlancos, {}},
        {QStringLiteral("https://ejemplo.com/a.pdf"), {}},
        {QString(), {}},
    };
    for (const Caso& c : casos) {
        abiertos.clear();
        AbrirArchivo(c.ruta, true);
        if (c.abre.isEmpty()) {
            EXPECT_TRUE(abiertos.empty()) << c.ruta.toStdString();
        } else {
            ASSERT_EQ(abiertos.size(), 1u) << c.ruta.toStdString();
            EXPECT_EQ(abiertos[0].url, QUrl::fromLocalFile(c.abre));
            EXPECT_TRUE(abiertos[0].programa.isEmpty());
        }
    }
}

} // namespace
