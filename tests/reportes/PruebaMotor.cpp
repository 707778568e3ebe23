// The report engine as the program calls it: destinations, options and
// formulas of one print and of a run, printer choice, failures.

#include "common/Entorno.h"
#include "reportes/MotorErrores.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <QFile>
#include <QPrinter>
#include <QSet>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

// Connection string passed to every print. Its user and credential parts are what FallasClaras and
// LaCadenaDeConexionNoLlegaALaSalida look for in error texts, output files and queries, so they
// must stay distinctive.
const QString kConexion = QStringLiteral("DSN=empresa; UID=operador; PWD=secreto123");

// Fixture that wires one engine to a SQLite source holding five drivers and to a definition
// written as LX_PRUEBA.rpt. Previews and printer requests are captured into vectors instead of
// being shown or sent.
class PruebaMotor : public PruebaConEntorno {
protected:
    // The source, hooks and printer factory are set before any test body runs. Each test therefore
    // starts on the screen destination with no preview and no printer request recorded.
    void SetUp() override {
        origen = std::make_shared<OrigenSqlite>();
        llenaChoferes(*origen, 5);
        entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
        motor.EstableceOrigenDatos(origen);
        // The preview hook copies each document into vistos, so tests can count previews and
        // inspect their rows and formulas afterwards.
        motor.EstableceVistaPrevia([this](const DocumentoReporte& d) { vistos.push_back(d); });
        // The factory records each request, then returns a high-resolution QPrinter writing PDF to
        // impresoraN.pdf, where N is the number of requests so far. The first print writes
        // impresora1.pdf, which the printer test reads back.
        motor.EstableceFabricaImpresora([this](const PedidoImpresora& p) {
            pedidos.push_back(p);
            auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
            impresora->setOutputFormat(QPrinter::PdfFormat);
            impresora->setOutputFileName(entorno.archivo(QStringLiteral("impresora%1.pdf").arg(pedidos.size())));
            return impresora;
        });
    }

    // Prints LX_PRUEBA with one empty entry in the second argument and the fixture's connection
    // string. The selection formula and one formula passed with the print are both optional.
    void imprime(const QString& seleccion = {}, const QString& formula1 = {}) {
        motor.ImprimeReporte(QStringLiteral("LX_PRUEBA"), {QString()}, seleccion, kConexion, formula1);
    }

    // Value of a formula in the engine's last document. It yields "<nada>" when no document exists
    // yet, which tells "no print" apart from an undeclared formula, which yields an empty string.
    QString formula(const QString& nombre) const {
        return motor.UltimoDocumento() ? motor.UltimoDocumento()->formulas.value(nombre) : QStringLiteral("<nada>");
    }

    MotorReportes motor;
    std::shared_ptr<OrigenSqlite> origen;
    std::vector<DocumentoReporte> vistos;
    std::vector<PedidoImpresora> pedidos;
};

TEST_F(PruebaMotor, VistaPreviaComoLaPideLaVentanaDeChoferes) {
    // instancia hands back the same object on each call.
    EXPECT_EQ(&MotorReportes::instancia(), &MotorReportes::instancia());
    EXPECT_EQ(motor.DestinoActual(), motor.DestinoPantalla());
    const QList<int> destinos{motor.DestinoPantalla(), motor.DestinoImpresora(), motor.DestinoArchivo(), motor.DestinoCorreo()};
    // The four destination codes must be distinct, or setting one destination would select
    // another.
    EXPECT_EQ(QSet<int>(destinos.begin(), destinos.end()).size(), 4);

    motor.DestinoActual(motor.DestinoPantalla());
    // Five formulas are set for the run, but only those the report declares reach the document:
    // the assertions below find exactly two.
    motor.EstableceFormulas({QStringLiteral("parametros= 'Chofer:0002 - 0004'"), QStringLiteral("Telefono = '1'"),
                             QStringLiteral("Direccion = 'x'"), QStringLiteral("Localidad = 'y'"), QString()}, 5);
    motor.ImprimeReporte(QStringLiteral("LX_PRUEBA"), {QString()},
                         QStringLiteral(" {ma_choferes.codigo} >= '0002' AND  {ma_choferes.codigo} <= '0004'"), kConexion,
                         QStringLiteral("NombreEmpresa = 'Transportes Sur'"));
    // The selection keeps codes 0002 through 0004 of the five drivers, so there are three rows in
    // code order.
    ASSERT_EQ(vistos.size(), 1u);
    const DocumentoReporte& d = vistos[0];
    ASSERT_EQ(d.filas.size(), 3u);
    EXPECT_EQ(d.filas[0].value(0), QStringLiteral("0002"));
    EXPECT_EQ(d.filas[2].value(0), QStringLiteral("0004"));
    EXPECT_EQ(d.formulas.value(QStringLiteral("parametros")), QStringLiteral("Chofer:0002 - 0004"));
    EXPECT_EQ(d.formulas.value(QStringLiteral("NombreEmpresa")), QStringLiteral("Transportes Sur"));
    EXPECT_EQ(d.formulas.size(), 2);   // formulas of the run the report does not declare are left out
    ASSERT_NE(motor.UltimoDocumento(), nullptr);
    EXPECT_EQ(motor.UltimoDocumento()->filas, d.filas);
    // A screen print leaves the destination as it was.
    EXPECT_EQ(motor.DestinoActual(), motor.DestinoPantalla());
}

TEST_F(PruebaMotor, ArchivoPdfYOpcionesQueNoPasanALaImpresionSiguiente) {
    const QString ruta = entorno.archivo(QStringLiteral("salida.pdf"));
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
    // The property name is given in lower case here and still takes effect, so names are matched
    // without regard to case.
    motor.EstablecePropiedad(QStringLiteral("printfiletype"), QStringLiteral("31"));
    imprime();
    EXPECT_TRUE(textoPdf(ruta).contains(QStringLiteral("Apellido 5")));
    EXPECT_EQ(motor.DestinoActual(), motor.DestinoArchivo());   // read back by the caller
    // After a print the requested file name and type are cleared; they apply to that one print
    // only.
    EXPECT_TRUE(motor.ArchivoPedido().isEmpty());
    EXPECT_FALSE(motor.TipoArchivoPedido().has_value());

    // The next print to a file must name its own file: the last one is not overwritten.
    const QByteArray antes = [&] { QFile f(ruta); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Without a new PrintFileName the second print fails with DestinoInvalido, naming the
    // property, and the earlier file's bytes stay as they were.
    try {
        imprime(QStringLiteral("{ma_choferes.codigo} = '0001'"));
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroErrorReporte::DestinoInvalido);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("PrintFileName")));
    }
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), antes);
}

// The HTML output must contain the last driver's surname. The saved report file, read back with
// leeReporte, holds the same rows as the engine's last document.
TEST_F(PruebaMotor, LosDemasTiposDeArchivoPasanPorLaExportacion) {
    motor.DestinoActual(motor.DestinoArchivo());
    const QString html = entorno.archivo(QStringLiteral("salida.htm"));
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), html);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), QStringLiteral("22"));
    imprime();
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Apellido 5")));

    const QString guardado = entorno.archivo(QStringLiteral("salida.RPT"));
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), guardado);
    // The file type may be given as a number rather than as text.
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 7);
    imprime(QStringLiteral("{ma_choferes.codigo} = '0002'"));
    EXPECT_EQ(leeReporte(guardado).filas, motor.UltimoDocumento()->filas);
}

TEST_F(PruebaMotor, ImpresoraOpcionesDeUnaImpresionYFormulasDeLaCorrida) {
    motor.DestinoActual(motor.DestinoImpresora());
    // Formulas set for the run stay for every print until FinalizaImpresion clears them.
    motor.EstableceFormulas({QStringLiteral("NombreEmpresa = 'Corrida SA'"), QString()}, 0);
    motor.NombreImpresora(QStringLiteral("Laser"));
    motor.DriverImpresora(QStringLiteral("Laser"));
    motor.PuertoImpresora(QStringLiteral("LPT1"));
    motor.EstablecePropiedad(QStringLiteral("PrintCopies"), 2);
    motor.ActivaOpcion(true);
    imprime();
    // ActivaOpcion also lasts for one print only: it reads back as off after the print.
    EXPECT_FALSE(motor.OpcionActiva());
    imprime();   // a second copy of the same run
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].nombre, QStringLiteral("Laser"));
    EXPECT_EQ(pedidos[0].puerto, QStringLiteral("LPT1"));
    EXPECT_EQ(pedidos[0].copias, 2);
    // The second request has no name and one copy, because printer name, driver, port and copies
    // are cleared after each print.
    EXPECT_EQ(pedidos[1].nombre, QString());   // the printer parts were for one print
    EXPECT_EQ(pedidos[1].copias, 1);
    EXPECT_EQ(formula(QStringLiteral("NombreEmpresa")), QStringLiteral("Corrida SA"));   // the run's formulas stay
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("impresora1.pdf"))).contains(QStringLiteral("Corrida SA")));

    // FinalizaImpresion ends the run and empties its formulas, so the next print shows
    // NombreEmpresa empty.
    motor.FinalizaImpresion(30);
    EXPECT_TRUE(motor.FormulasDeLaCorrida().isEmpty());
    imprime();
    EXPECT_EQ(formula(QStringLiteral("NombreEmpresa")), QString());
    // The formulas passed with the print win over those of the run.
    motor.EstableceFormulas({QStringLiteral("NombreEmpresa = 'Corrida SA'"), QStringLiteral("parametros= 'p'")}, 1);
    // A formula passed with the print overrides the run's value under the same name.
    imprime({}, QStringLiteral("NombreEmpresa = 'Directa'"));
    EXPECT_EQ(formula(QStringLiteral("NombreEmpresa")), QStringLiteral("Directa"));
    EXPECT_EQ(formula(QStringLiteral("parametros")), QString());   // beyond the count given
}

TEST_F(PruebaMotor, UnaImpresionFallidaTambienLimpiaSusOpciones) {
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), entorno.archivo(QStringLiteral("x.pdf")));
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
    motor.NombreImpresora(QStringLiteral("Laser"));
    // Even a print that fails because the report file is missing clears the per-print file and
    // printer options. It also creates no output file.
    EXPECT_THROW(motor.ImprimeReporte(QStringLiteral("NO_EXISTE"), {}, {}, kConexion), ErrorSistema);
    EXPECT_TRUE(motor.ArchivoPedido().isEmpty());
    EXPECT_TRUE(motor.ImpresoraPedida().nombre.isEmpty());
    EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("x.pdf"))));
}

TEST_F(PruebaMotor, FallasClaras) {
    // falla runs a call that must throw ErrorSistema, checks that the description never carries
    // the connection string's credential, and returns the error. If nothing is thrown it records a
    // failure and returns a zero error.
    auto falla = [&](const std::function<void()>& f) -> ErrorSistema {
        try {
            f();
        } catch (const ErrorSistema& e) {
            EXPECT_FALSE(e.Description.contains(QStringLiteral("secreto123"))) << e.Description.toStdString();
            return e;
        }
        ADD_FAILURE() << "sin error";
        return ErrorSistema(0, {});
    };
    // An unknown property name is rejected when it is set. A non-numeric file type is rejected as
    // an invalid destination.
    EXPECT_EQ(falla([&] { motor.EstablecePropiedad(QStringLiteral("PrintFormat"), 1); }).Number,
              NumeroErrorReporte::PropiedadDesconocida);
    EXPECT_EQ(falla([&] { motor.EstablecePropiedad(QStringLiteral("PrintFileType"), QStringLiteral("PDF")); }).Number,
              NumeroErrorReporte::DestinoInvalido);
    // The mail destination in this fixture and the undefined code 9 both fail with DestinoInvalido
    // at print time.
    motor.DestinoActual(motor.DestinoCorreo());
    EXPECT_EQ(falla([&] { imprime(); }).Number, NumeroErrorReporte::DestinoInvalido);
    motor.DestinoActual(9);
    EXPECT_EQ(falla([&] { imprime(); }).Number, NumeroErrorReporte::DestinoInvalido);
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), entorno.archivo(QStringLiteral("a.doc")));
    // File type 0 is accepted when set but fails at print time, with a message naming
    // PrintFileType.
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 0);
    EXPECT_TRUE(falla([&] { imprime(); }).Description.contains(QStringLiteral("PrintFileType")));
    motor.DestinoActual(motor.DestinoPantalla());
    // A missing report gives the file-not-found number. An empty report name counts as an invalid
    // destination instead.
    EXPECT_EQ(falla([&] { motor.ImprimeReporte(QStringLiteral("no_existe"), {}, {}, kConexion); }).Number,
              NumeroError::ArchivoNoEncontrado);
    EXPECT_EQ(falla([&] { motor.ImprimeReporte(QString(), {}, {}, kConexion); }).Number,
              NumeroErrorReporte::DestinoInvalido);
    // An incomplete selection formula fails as FormulaInvalida.
    EXPECT_EQ(falla([&] { imprime(QStringLiteral("{ma_choferes.codigo} = ")); }).Number,
              NumeroErrorReporte::FormulaInvalida);
    // A fresh engine with a preview hook but no data source fails before previewing. vistos stays
    // empty, showing the fixture's engine previewed nothing through all these failures.
    MotorReportes sinBase;
    sinBase.EstableceVistaPrevia([](const DocumentoReporte&) {});
    EXPECT_EQ(falla([&] { sinBase.ImprimeReporte(QStringLiteral("LX_PRUEBA"), {}, {}, kConexion); }).Number,
              NumeroErrorReporte::SinOrigenDatos);
    EXPECT_TRUE(vistos.empty());
}

// The connection string's user and credential appear neither in the PDF bytes, nor in its
// extracted text, nor in any SQL sent to the source.
TEST_F(PruebaMotor, LaCadenaDeConexionNoLlegaALaSalida) {
    const QString ruta = entorno.archivo(QStringLiteral("c.pdf"));
    motor.DestinoActual(motor.DestinoArchivo());
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
    imprime();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("secreto123"));
    EXPECT_FALSE(bytes.contains("operador"));
    EXPECT_FALSE(textoPdf(ruta).contains(QStringLiteral("secreto123")));
    for (const QString& sql : origen->consultas) EXPECT_FALSE(sql.contains(QStringLiteral("secreto123")));
}

// A definition in the application folder wins over the one in the test folder. It is found
// although the folder is named with different case and a trailing backslash. Clearing the folder
// brings back the fixture's "Listado de Choferes".
TEST_F(PruebaMotor, CarpetaAplicacionPrimero) {
    entorno.escribe(QStringLiteral("formularios/lx_prueba.RPT"),
                    "REPORTE \"Otra\"\nTABLA ma_choferes\nBANDA Detalle alto=10\nCAMPO 0 0 50 10 {ma_choferes.codigo}\n");
    motor.CarpetaAplicacion(entorno.carpeta() + QStringLiteral("Formularios\\"));
    imprime();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("Otra"));
    motor.CarpetaAplicacion(QString());
    imprime();
    EXPECT_EQ(vistos[1].titulo, QStringLiteral("Listado de Choferes"));
}

TEST(PruebaImpresoras, EligeLaNombradaLaPredeterminadaOLaPrimera) {
    const QStringList instaladas{QStringLiteral("HP_Laser"), QStringLiteral("Epson"), QStringLiteral("PDF")};
    // A requested name matches an installed printer ignoring case and surrounding blanks. An
    // unknown name falls back to the default, and an empty default falls back to the first
    // installed printer.
    EXPECT_EQ(eligeImpresora(QStringLiteral("epson"), instaladas, QStringLiteral("PDF")), QStringLiteral("Epson"));
    EXPECT_EQ(eligeImpresora(QStringLiteral(" HP_LASER "), instaladas, QStringLiteral("PDF")), QStringLiteral("HP_Laser"));
    EXPECT_EQ(eligeImpresora(QStringLiteral("\\\\SERVIDOR\\Otra"), instaladas, QStringLiteral("PDF")), QStringLiteral("PDF"));
    EXPECT_EQ(eligeImpresora(QString(), instaladas, QStringLiteral("Epson")), QStringLiteral("Epson"));
    EXPECT_EQ(eligeImpresora(QString(), instaladas, QString()), QStringLiteral("HP_Laser"));
    // With no printers installed, eligeImpresora throws SinImpresora whatever name was asked for.
    try {
        eligeImpresora(QStringLiteral("Epson"), {}, QString());
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroErrorReporte::SinImpresora);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("No hay ninguna impresora")));
    }
}

} // namespace
