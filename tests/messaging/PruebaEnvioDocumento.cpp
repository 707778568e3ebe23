// Document e-mailing by template: the real builders, print driver and
// report engine write the files into the work folder; the mail goes to the
// loopback SMTP server and is read back with Python's e-mail parser.
#include "messaging/BaseEnvio.h"
#include "messaging/ServidorSMTP.h"
#include "printing/BaseMotorImpresion.h"

#include "db/BusquedasEmpresa.h"
#include "reportes/ArchivosReporte.h"
#include "reportes/Salidas.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextBrowser>
#include <QXmlStreamReader>

namespace {

QByteArray bytes(const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()); }

class EnvioDocumento : public BaseEnvio {
protected:
    static reportes::MotorReportes& motor() { return reportes::MotorReportes::instancia(); }

    void SetUp() override {
        BaseEnvio::SetUp();
        Rutas::estableceCarpetaInstalada(carpetaFuentes() + QStringLiteral("/data/"));
        // The shipped report definitions, as installed in the program folder.
        for (const QFileInfo& f : QDir(carpetaFuentes() + QStringLiteral("/data/")).entryInfoList({QStringLiteral("*.rpt")})) {
            QFile rpt(f.absoluteFilePath());
            ASSERT_TRUE(rpt.open(QIODevice::ReadOnly));
            entorno.escribe(f.fileName(), rpt.readAll());
        }
        motor().EstableceOrigenDatos(std::make_shared<OrigenDatosBase>());
        motor().EstableceVistaPrevia([this](const reportes::DocumentoReporte& d) { vistos.push_back(d); });
        motor().FinalizaImpresion(0);
        motor().DestinoActual(motor().DestinoPantalla());
        fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
        QFile guion(carpetaFuentes() + QStringLiteral("/tests/messaging/datos/envio_documentos.sql"));
        ASSERT_TRUE(guion.open(QIODevice::ReadOnly));
        ejecuta(QString::fromUtf8(guion.readAll()));
        ASSERT_TRUE(servidor.listo()) << servidor.error.toStdString();
        ajuste(QStringLiteral("EMAIL_SERVER"), QStringLiteral("Otro"));
        ajuste(QStringLiteral("EMAIL_USUARIO"), ServidorSMTP::usuario);
        ajuste(QStringLiteral("EMAIL_PASSWORD"), ServidorSMTP::clave);
        ajuste(QStringLiteral("EMAIL_NOMBRE"), QStringLiteral("Transportes del Sur"));
        ajuste(QStringLiteral("EMAIL_OTROSERVER"), QStringLiteral("127.0.0.1"));
        ajuste(QStringLiteral("EMAIL_PUERTO"), QString::number(servidor.puerto));
        ajuste(QStringLiteral("EMAIL_DE"), QStringLiteral("ventas@transportesdelsur.com.ar"));
        // The loopback server is an internal one, without TLS.
        ajuste(QStringLiteral("EMAIL_CLAVE_SIN_TLS"), QStringLiteral("SI"));
    }
    void TearDown() override {
        reiniciaFrmEnviar();
        fuenteConfiguracion().Cfg = {};
        motor().EstableceVistaPrevia({});
        motor().EstableceOrigenDatos(nullptr);
        motor().FinalizaImpresion(0);
        motor().DestinoActual(motor().DestinoPantalla());
        Rutas::estableceCarpetaInstalada({});
        BaseEnvio::TearDown();
    }

    void ajuste(const QString& clave, const QString& valor) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                    .arg(clave, QString(valor).replace(u'\'', QStringLiteral("''"))));
    }

    // The work folder of the fixed clock (14/12/2026 10:30:15).
    QString carpetaEnvio() const {
        return Rutas::carpetaTemporalPrograma() + QStringLiteral("E-MAILS/ENVIOS/14-12-2026/10.30.15/");
    }

    struct Llamada {
        QString cuenta = QStringLiteral("000123");
        QString tc = QStringLiteral("FC");
        QString id = QStringLiteral("000100000123A");
        bool porPantalla = false;
        bool forzar = false;
    };
    Llamada& verifica(Llamada& l) {
        frmEnviar().VerificaeMail(l.cuenta, l.tc, QVariant(l.id), l.porPantalla, l.forzar);
        return l;
    }
    Llamada verifica(const QString& tc, const QString& id = QStringLiteral("000100000123A")) {
        Llamada l;
        l.tc = tc;
        l.id = id;
        return verifica(l);
    }

    QString mostrado() const {
        QString t;
        for (const auto& m : entorno.dialogos.mostrados) t += m.titulo + QLatin1Char('\n') + m.texto + QLatin1Char('\n');
        return t;
    }

    ServidorSMTP servidor;
    std::vector<reportes::DocumentoReporte> vistos;
};

TEST_F(EnvioDocumento, PlantillaSinConfirmacionEnviaElComprobanteEnPdf) {
    const Llamada l = verifica(QStringLiteral("FC"));
    EXPECT_EQ(l.tc, QStringLiteral("FC  "));
    ASSERT_EQ(servidor.cantidad(), 1) << mostrado().toStdString();
    const QJsonObject m = servidor.lee(1);
    EXPECT_EQ(m[u"asunto"].toString(), QStringLiteral("Factura (FC   000100000123A)"));
    EXPECT_EQ(m[u"para"].toString(), QStringLiteral("ana.ruiz@cerealesoeste.com.ar"));
    EXPECT_EQ(servidor.sobre(1)[u"de"].toString(), QStringLiteral("ventas@transportesdelsur.com.ar"));
    const QJsonArray adjuntos = m[u"adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos[0][u"nombre"].toString(), QStringLiteral("0001231.PDF"));
    entorno.escribe(QStringLiteral("recibido.pdf"), bytes(adjuntos[0][u"datos"]));
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("recibido.pdf"))).contains(QStringLiteral("Filtro de aceite para cosechadora")));

    // The work folder: every level owner-only, the HTML work file gone,
    // the saved report and the attachment kept.
    const QString carpeta = carpetaEnvio();
    EXPECT_FALSE(QFileInfo::exists(carpeta + QStringLiteral("000123.htm")));
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("0001231.PDF")).isFile());
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("0001231.RPT")).isFile());
    QDir nivel(carpeta);
    const QFile::Permissions otros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions dueno = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* nombre : {"10.30.15", "14-12-2026", "ENVIOS", "E-MAILS"}) {
        const QFileInfo info(nivel.absolutePath());
        EXPECT_EQ(info.fileName(), QLatin1String(nombre));
        EXPECT_EQ(info.permissions() & otros, QFile::Permissions()) << nombre;
        EXPECT_EQ(info.permissions() & dueno, dueno) << nombre;
        nivel.cdUp();
    }
    // Logged with the document's key.
    const auto registro = filas(QStringLiteral("SELECT tc, IdComprobante, Cuenta, Status FROM V_MA_EMAILMOV"));
    ASSERT_EQ(registro.size(), 1u);
    EXPECT_EQ(registro[0], (QStringList{QStringLiteral("FC  "), QStringLiteral("000100000123A"), QStringLiteral("000123"),
                                        QStringLiteral("OK")}));
}

// The type must be one of the template's codes (any case, blanks around
// it ignored); the lowest ID in use wins; a code merely inside another one
// ("FC" in "FCC", "F" in "FC") activates nothing.
TEST_F(EnvioDocumento, PlantillaPorCodigoExactoYMenorClave) {
    struct Caso {
        const char* tc;
        const char* id;
        const char* asunto;   // nullptr: nothing at all
    };
    const Caso casos[] = {
        {"FC", "000100000123A", "Factura (FC   000100000123A)"},
        {" fc ", "000100000123A", "Factura (fc   000100000123A)"},
        {"FCC", "000200000456A", "Factura de compra (FCC  000200000456A)"},
        {"F", "000100000123A", nullptr},
        {"ND", "000100000123A", nullptr},   // its only template is out of use
        {"C", "000100000123A", nullptr},
    };
    int esperados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        const int mostradosAntes = int(entorno.dialogos.mostrados.size());
        verifica(QString::fromUtf8(c.tc), QString::fromUtf8(c.id));
        if (c.asunto) {
            ++esperados;
            ASSERT_EQ(servidor.cantidad(), esperados) << mostrado().toStdString();
            EXPECT_EQ(servidor.lee(esperados)[u"asunto"].toString(), QString::fromUtf8(c.asunto));
        } else {
            EXPECT_EQ(servidor.cantidad(), esperados);
            EXPECT_EQ(int(entorno.dialogos.mostrados.size()), mostradosAntes);
            EXPECT_FALSE(frmEnviar().isVisible());
        }
    }
}

TEST_F(EnvioDocumento, SinPlantillaNoGeneraNada) {
    ejecuta(QStringLiteral("UPDATE MA_EMAIL SET baja = 1 WHERE ID <> 50"));
    ejecuta(QStringLiteral("UPDATE MA_EMAIL SET codigoactivador = 'FC' WHERE ID = 50"));
    reportes::RegistroImpresiones registro;
    verifica(QStringLiteral("FC"));
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(entorno.dialogos.mostrados.empty());
    EXPECT_FALSE(frmEnviar().isVisible());
    EXPECT_FALSE(QFileInfo::exists(Rutas::carpetaTemporalPrograma() + QStringLiteral("E-MAILS")));
}

// Each format setting: the attachment's name, and a file its reader reads.
TEST_F(EnvioDocumento, FormatosDelAdjunto) {
    struct Caso {
        const char* ajuste;
        const char* nombre;
    };
    const Caso casos[] = {
        {"", "0001231.PDF"},  {"PDF", "0001231.PDF"}, {"pdf", "0001231.pdf"},   {"RPT", "0001231.RPT"},
        {"HTML", "0001231.HTML"}, {"RTF", "0001231.RTF"}, {"XLS", "0001231.XLS"},
    };
    const QString articulo = QStringLiteral("Filtro de aceite para cosechadora");
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        ajuste(QStringLiteral("eMail_formatoadjunto"), QString::fromUtf8(c.ajuste));
        verifica(QStringLiteral("FC"));
        ASSERT_EQ(servidor.cantidad(), ++n) << mostrado().toStdString();
        const QJsonArray adjuntos = servidor.lee(n)[u"adjuntos"].toArray();
        ASSERT_EQ(adjuntos.size(), 1);
        const QString nombre = QString::fromUtf8(c.nombre);
        EXPECT_EQ(adjuntos[0][u"nombre"].toString(), nombre);
        const QString ruta = entorno.archivo(QStringLiteral("leido_") + nombre);
        entorno.escribe(QStringLiteral("leido_") + nombre, bytes(adjuntos[0][u"datos"]));
        const QString ext = nombre.section(u'.', -1).toUpper();
        QString texto;
        if (ext == QLatin1String("PDF")) {
            texto = textoPdf(ruta);
        } else if (ext == QLatin1String("RPT")) {
            ASSERT_TRUE(ExportarArchivo(ruta, ruta + QStringLiteral(".pdf"), reportes::TipoArchivo::Pdf));
            texto = textoPdf(ruta + QStringLiteral(".pdf"));
        } else if (ext == QLatin1String("HTML")) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&f);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters()) texto += xml.text();
            }
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        } else {
            QProcess p;
            if (ext == QLatin1String("RTF"))
                p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), ruta});
            else
                p.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                                        "for s in b.sheets():\n    for r in range(s.nrows):\n"
                                        "        print(' '.join(str(v) for v in s.row_values(r)))"),
                         ruta});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            texto = QString::fromUtf8(p.readAllStandardOutput());
        }
        EXPECT_TRUE(texto.contains(articulo)) << texto.left(2000).toStdString();
    }
}

// A word outside the format table: the operator is told the setting and
// its value; nothing is printed, written or sent.
TEST_F(EnvioDocumento, FormatoDesconocidoNoImprimeNiEnvia) {
    ajuste(QStringLiteral("eMail_formatoadjunto"), QStringLiteral("DOC"));
    reportes::RegistroImpresiones registro;
    verifica(QStringLiteral("FC"));
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(registro.solicitudes.empty());
    ASSERT_EQ(entorno.dialogos.mostrados.size(), 1u);
    EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.contains(QStringLiteral("eMail_formatoadjunto")));
    EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.contains(QStringLiteral("\"DOC\"")));
    EXPECT_FALSE(QFileInfo::exists(carpetaEnvio()));
    EXPECT_FALSE(frmEnviar().isVisible());
}

// The driver prints nothing for a "Selectivo" configuration: the operator
// is told, no missing file reaches the window, nothing is sent.
TEST_F(EnvioDocumento, SinArchivoImpresoNoEnvia) {
    ejecuta(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET DestinoDefault = 'Selectivo' WHERE TC = 'FC' AND LETRA = 'A'"));
    verifica(QStringLiteral("FC"));
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(mostrado().contains(QStringLiteral("No se generó el archivo"))) << mostrado().toStdString();
    EXPECT_TRUE(frmEnviar().archAdjunto.isEmpty());
    EXPECT_FALSE(frmEnviar().isVisible());
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MA_EMAILMOV")).empty());
}

// The PDF cannot be written (a folder holds its name): the operator is
// told, the window gets no path, nothing is sent.
TEST_F(EnvioDocumento, SinPdfConvertidoNoEnvia) {
    ASSERT_TRUE(QDir().mkpath(carpetaEnvio() + QStringLiteral("0001231.PDF")));
    verifica(QStringLiteral("FC"));
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(mostrado().contains(QStringLiteral("No se pudo convertir a PDF el comprobante FC  "))) << mostrado().toStdString();
    EXPECT_TRUE(frmEnviar().archAdjunto.isEmpty());
    EXPECT_FALSE(frmEnviar().isVisible());
}

// Print lines that cannot be built (the database refuses the builder's
// reading): the operator is told, nothing is printed or sent.
TEST_F(EnvioDocumento, SinLineasDeImpresionNoEnvia) {
    ejecuta(QStringLiteral("DROP VIEW V_MV_CPTE"));
    reportes::RegistroImpresiones registro;
    verifica(QStringLiteral("FC"));
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(mostrado().contains(QStringLiteral("No se pudieron preparar las líneas de impresión del comprobante FC  ")))
        << mostrado().toStdString();
    EXPECT_FALSE(frmEnviar().isVisible());
}

// The account's contacts cannot be read: the database's box is the only
// one (Abort and Ignore alike), and nothing is sent to anybody.
TEST_F(EnvioDocumento, ContactosIlegiblesUnaSolaCajaYNadaEnviado) {
    ejecuta(QStringLiteral("ALTER TABLE MA_CONTACTOS RENAME TO MA_CONTACTOS_X"));
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        SCOPED_TRACE(respuesta);
        entorno.dialogos.mostrados.clear();
        // Every box gets the answer (the OK-only notices of the form
        // files ignore it).
        entorno.dialogos.respuestas.assign(20, respuesta);
        verifica(QStringLiteral("FC"));
        QStringList errores;
        for (const auto& m : entorno.dialogos.mostrados)
            if (m.titulo.contains(QLatin1String("Aviso al operador!!!"))) errores << m.titulo;
        EXPECT_EQ(errores.size(), 1) << mostrado().toStdString();
        EXPECT_TRUE(errores.value(0).contains(QLatin1String(" - AbrirRecordset "))) << mostrado().toStdString();
        EXPECT_FALSE(frmEnviar().isVisible());
    }
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MA_EMAILMOV")).empty());
}

// An account that would lead the files out of the work folder is refused.
TEST_F(EnvioDocumento, CuentaConBarrasNoEnvia) {
    for (const char* cuenta : {"../../fuera", "a\\b"}) {
        SCOPED_TRACE(cuenta);
        reportes::RegistroImpresiones registro;
        Llamada l;
        l.cuenta = QString::fromUtf8(cuenta);
        verifica(l);
        EXPECT_TRUE(registro.solicitudes.empty());
        EXPECT_TRUE(mostrado().contains(QStringLiteral("no puede nombrar un archivo"))) << mostrado().toStdString();
    }
    EXPECT_EQ(servidor.cantidad(), 0);
}

// A collection receipt goes through the receipt builder: its formulas
// reach the print driver, and the mail carries the printed receipt.
TEST_F(EnvioDocumento, ReciboPorElConstructorDeRecibos) {
    gPuesto = QStringLiteral("PUESTO1|OPERADOR");
    entorno.escribe(QStringLiteral("CBCT-X.rpt"),
                    "REPORTE \"Recibo\"\nTABLA AUX_MV_CPTE\nFORMULA Encabezado ''\nBANDA EncabezadoPagina alto=16\n"
                    "  TEXTO 0 0 300 14 \"Recibo de cobranza\"\nBANDA Detalle alto=13\n"
                    "  CAMPO 0 0 200 12 {AUX_MV_CPTE.IDCOMPROBANTE}\n");
    ejecuta(QStringLiteral("UPDATE MA_EMAIL SET codigoactivador = 'CBCT', SinConfirmacion = 1 WHERE ID = 40"));
    // The form this test writes, in place of the shipped one.
    ejecuta(QStringLiteral("UPDATE TA_REPORTES SET Archivo = 'CBCT-X.rpt' WHERE NOMBRE = 'CBCT-X'"));
    reportes::RegistroImpresiones registro;
    Llamada l;
    l.cuenta = QStringLiteral("     1");
    l.tc = QStringLiteral("CBCT");
    l.id = QStringLiteral("000100000077X");
    verifica(l);
    ASSERT_GE(registro.solicitudes.size(), 2u) << mostrado().toStdString();
    EXPECT_TRUE(registro.solicitudes[1].formulasCorrida.filter(QStringLiteral("Prm_")).size() > 0)
        << registro.solicitudes[1].formulasCorrida.join(u'|').toStdString();
    ASSERT_EQ(servidor.cantidad(), 1) << mostrado().toStdString();
    const QJsonArray adjuntos = servidor.lee(1)[u"adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos[0][u"nombre"].toString(), QStringLiteral("11.PDF"));
    entorno.escribe(QStringLiteral("recibo.pdf"), bytes(adjuntos[0][u"datos"]));
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("recibo.pdf"))).contains(QStringLiteral("Recibo de cobranza")));
}

// What the print driver receives: purchase documents select the account;
// work orders go with their type in the stored form.
TEST_F(EnvioDocumento, SeleccionYTipoQueRecibeLaImpresion) {
    {
        reportes::RegistroImpresiones registro;
        Llamada l;
        l.tc = QStringLiteral("FCC");
        l.id = QStringLiteral("000200000456A");
        verifica(l);
        ASSERT_GE(registro.solicitudes.size(), 2u) << mostrado().toStdString();
        EXPECT_TRUE(registro.solicitudes[0].seleccion.startsWith(QStringLiteral("{C_MV_CPTE.CUENTA}= '000123'")))
            << registro.solicitudes[0].seleccion.toStdString();
        EXPECT_EQ(registro.solicitudes[0].archivo, carpetaEnvio() + QStringLiteral("000123.htm"));
        EXPECT_EQ(registro.solicitudes[0].tipoArchivo, std::optional<int>(22));
        EXPECT_EQ(registro.solicitudes[1].archivo, carpetaEnvio() + QStringLiteral("0001231.RPT"));
        EXPECT_EQ(registro.solicitudes[1].tipoArchivo, std::optional<int>(7));
    }
    {
        reportes::RegistroImpresiones registro;
        Llamada l;
        l.tc = QStringLiteral("OT");
        l.id = QStringLiteral("000100000050X");
        l.porPantalla = true;
        verifica(l);
        EXPECT_EQ(l.tc, QStringLiteral("OT  "));
        ASSERT_FALSE(registro.solicitudes.empty());
        EXPECT_TRUE(registro.solicitudes[0].seleccion.contains(QStringLiteral("'OT  '")))
            << registro.solicitudes[0].seleccion.toStdString();
    }
}

// Preview mode: the document twice on the preview window, no conversion,
// nothing shown to the operator, nothing sent.
TEST_F(EnvioDocumento, VistaPreviaMuestraDosVecesYNoEnvia) {
    // Any format word: the preview writes no file.
    for (const char* formato : {"", "DOC"}) {
        SCOPED_TRACE(formato);
        ajuste(QStringLiteral("eMail_formatoadjunto"), QString::fromUtf8(formato));
        vistos.clear();
        entorno.dialogos.mostrados.clear();
        Llamada l;
        l.porPantalla = true;
        verifica(l);
        EXPECT_EQ(vistos.size(), 2u);
        EXPECT_EQ(servidor.cantidad(), 0);
        EXPECT_FALSE(mostrado().contains(QStringLiteral("No se encontró el Reporte"), Qt::CaseInsensitive));
        EXPECT_FALSE(mostrado().contains(QStringLiteral("No se envía")));
        EXPECT_FALSE(frmEnviar().isVisible());
    }
}

// A blank account becomes the identifier, in the caller's variable and in
// the file names; the template's recipients stand in for the account's.
TEST_F(EnvioDocumento, CuentaEnBlancoTomaElIdentificador) {
    Llamada l;
    l.cuenta = QStringLiteral("   ");
    verifica(l);
    EXPECT_EQ(l.cuenta, QStringLiteral("000100000123A"));
    ASSERT_EQ(servidor.cantidad(), 1) << mostrado().toStdString();
    const QJsonObject m = servidor.lee(1);
    EXPECT_EQ(m[u"para"].toString(), QStringLiteral("facturacion@transportesdelsur.com.ar"));
    EXPECT_EQ(m[u"adjuntos"].toArray()[0][u"nombre"].toString(), QStringLiteral("000100000123A1.PDF"));
    EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta FROM V_MA_EMAILMOV"))[0][0], QStringLiteral("000100000123A"));
}

// Confirm mode: the window shows the filled boxes and the WhatsApp number;
// sending from it ends the wait.
TEST_F(EnvioDocumento, ConfirmacionEnviaDesdeLaVentana) {
    bool visto = false;
    auto al = alMostrarEnvio([&](FrmEnviar& v) {
        visto = true;
        EXPECT_EQ(v.Texto(QStringLiteral("De")), QString());
        EXPECT_EQ(v.Texto(QStringLiteral("Para")), QStringLiteral("ana.ruiz@cerealesoeste.com.ar"));
        EXPECT_EQ(v.Texto(QStringLiteral("Asunto")), QStringLiteral("Comprobante (OT   000100000050X)"));
        EXPECT_EQ(v.Texto(QStringLiteral("Mensaje")), QString());
        EXPECT_EQ(v.txtParaWhatsapp->text(), QStringLiteral("5492926421000"));
        EXPECT_EQ(v.LblMailWSapp->text(), QStringLiteral("5492926421000"));
        EXPECT_TRUE(v.txtAttach->text().endsWith(QStringLiteral("/0001231.PDF")));
        EXPECT_TRUE(v.WebBrowser1->isVisible());
        QTest::keyClick(&v, Qt::Key_F2);
    });
    const Llamada l = verifica(QStringLiteral("OT"), QStringLiteral("000100000050X"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(servidor.cantidad(), 1) << mostrado().toStdString();
    EXPECT_FALSE(frmEnviar().isVisible());
    EXPECT_FALSE(QFileInfo::exists(carpetaEnvio() + QStringLiteral("000123.htm")));
    EXPECT_TRUE(QFileInfo::exists(carpetaEnvio() + QStringLiteral("0001231.PDF")));
}

// Closing the window ends the wait; an HTML work file already gone at the
// end is no error.
TEST_F(EnvioDocumento, ConfirmacionTerminaAlCerrar) {
    bool visto = false;
    auto al = alMostrarEnvio([&](FrmEnviar& v) {
        visto = true;
        QFile::remove(carpetaEnvio() + QStringLiteral("000123.htm"));
        v.close();
    });
    verifica(QStringLiteral("OT"), QStringLiteral("000100000050X"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(servidor.cantidad(), 0);
    EXPECT_TRUE(entorno.dialogos.mostrados.empty()) << mostrado().toStdString();
}

// Forced mode: no template needed, the subject and recipient already in
// the window are kept, the message is cleared, no preview.
TEST_F(EnvioDocumento, EnvioForzadoConservaAsuntoYDestinatario) {
    ejecuta(QStringLiteral("DELETE FROM MA_EMAIL"));
    FrmEnviar& v = frmEnviar();
    v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Su orden de trabajo"));
    v.PonTexto(QStringLiteral("Para"), QStringLiteral("taller@cerealesoeste.com.ar"));
    v.PonTexto(QStringLiteral("Mensaje"), QStringLiteral("Texto anterior"));
    bool visto = false;
    auto al = alMostrarEnvio([&](FrmEnviar& w) {
        visto = true;
        EXPECT_EQ(w.Texto(QStringLiteral("Asunto")), QStringLiteral("Su orden de trabajo"));
        EXPECT_EQ(w.Texto(QStringLiteral("Para")), QStringLiteral("taller@cerealesoeste.com.ar"));
        EXPECT_EQ(w.Texto(QStringLiteral("Mensaje")), QString());
        w.cmdExit_Click();
    });
    Llamada l;
    l.tc = QStringLiteral("OT");
    l.id = QStringLiteral("000100000050X");
    l.porPantalla = true;
    l.forzar = true;
    verifica(l);
    EXPECT_TRUE(visto);
    EXPECT_FALSE(l.porPantalla);
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(servidor.cantidad(), 0);
}

// The cash closing: its report with the two sub-reports, mailed as the
// attachment; an identifier that is not a whole number is refused.
TEST_F(EnvioDocumento, CierreDeCaja) {
    reportes::RegistroImpresiones registro;
    bool visto = false;
    auto al = alMostrarEnvio([&](FrmEnviar& v) {
        visto = true;
        QTest::keyClick(&v, Qt::Key_F2);
    });
    Llamada l;
    l.cuenta = QString();
    l.tc = QStringLiteral("@CJA");
    l.id = QStringLiteral("7");
    ejecuta(QStringLiteral("UPDATE MA_EMAIL SET codigoactivador = '@CJA' WHERE ID = 40"));
    verifica(l);
    EXPECT_TRUE(visto);
    ASSERT_FALSE(registro.solicitudes.empty());
    EXPECT_EQ(registro.solicitudes[0].seleccion, QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= 7"));
    EXPECT_EQ(registro.solicitudes[0].subreportes,
              (QStringList{QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc"), QString()}));
    ASSERT_EQ(servidor.cantidad(), 1) << mostrado().toStdString();
    const QJsonObject m = servidor.lee(1);
    EXPECT_EQ(m[u"asunto"].toString(), QStringLiteral("Comprobante (@CJA 7)"));
    const QJsonArray adjuntos = m[u"adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos[0][u"nombre"].toString(), QStringLiteral("71.PDF"));
    entorno.escribe(QStringLiteral("cierre.pdf"), bytes(adjuntos[0][u"datos"]));
    const QString texto = textoPdf(entorno.archivo(QStringLiteral("cierre.pdf")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cierre de Caja")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tarjeta Visa")));
    EXPECT_TRUE(texto.contains(QStringLiteral("000100000077X")));

    Llamada mal = l;
    mal.cuenta = QString();
    mal.id = QStringLiteral("7 OR 1=1");
    verifica(mal);
    EXPECT_EQ(servidor.cantidad(), 1);
    EXPECT_TRUE(mostrado().contains(QStringLiteral("no es un número entero"))) << mostrado().toStdString();
}

} // namespace
