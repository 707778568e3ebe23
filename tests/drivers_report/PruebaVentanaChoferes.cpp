// The drivers report window on the demo database: what it hands the report
// engine for each range, which drivers come out, the checks of codes and
// plates, keys, focus and lookups, the report file for sending, the
// printer and the end of the program.

#include "drivers_report/BaseVentana.h"
#include "common/PlanSQLite.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/apoyo/BaseConsultas.h"
#include "reportes/ArchivosReporte.h"
#include "session/Apariencia.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

namespace {

class VentanaChoferes : public BaseVentana {};

// Chooses the first row of the list that shows `texto` in some column.
void eligeFila(Lib_FrmCons3& v, const QString& texto) {
    for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = v.ListView1->topLevelItem(i);
        for (int c = 1; c <= v.CantidadColumnas(); ++c) {
            if (Lib_FrmCons3::TextoColumna(fila, c).trimmed() == texto) {
                v.ListView1->setCurrentItem(fila);
                v.CmdAceptar_Click();
                return;
            }
        }
    }
    v.CmdCancelar_Click();
}

} // namespace

TEST_F(VentanaChoferes, CargaAbreLaSesionYPreparaLaVentana) {
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Reporte de Choferes"));
    EXPECT_EQ(mensajesAlCargar, 0);
    // The session was opened on the connection: report connect string,
    // program folder for the reports, the settings loaded.
    EXPECT_TRUE(gConexionReportes.startsWith(QStringLiteral("DSN=") + archivoBase));
    EXPECT_EQ(motor().CarpetaAplicacion(), entorno.carpeta());
    EXPECT_EQ(gColorFondo, 12648447);
    EXPECT_FALSE(ventana->SkinFramework1->hojaEstilo().isEmpty());
    // The toolbar style is given before the session reads it: raised buttons.
    EXPECT_EQ(ventana->TBarRep1->styleBar(), 0);

    struct Caja {
        int indice;
        const char* campo;
        const char* tag;
        int largo;
        QGroupBox* marco;
    } cajas[] = {
        {2, "Codigo_Hasta", "ma_choferes", 4, ventana->FraCodigo},
        {3, "Codigo_Desde", "ma_choferes", 4, ventana->FraCodigo},
        {4, "Vehiculo_Desde", "ma_Vehiculos", 7, ventana->FraVehiculo},
        {5, "Vehiculo_Hasta", "ma_vehiculos", 7, ventana->FraVehiculo},
        {6, "Apellido_Desde", "", 50, ventana->FraApellido},
        {7, "Apellido_Hasta", "", 50, ventana->FraApellido},
    };
    EXPECT_EQ(ventana->TxtFields[0], nullptr);
    EXPECT_EQ(ventana->TxtFields[1], nullptr);
    for (const Caja& c : cajas) {
        QLineEdit* t = caja(c.indice);
        EXPECT_EQ(t->property("DataField").toString(), QLatin1String(c.campo));
        EXPECT_EQ(t->property(frmLX_TRANSP::PropiedadTag).toString(), QLatin1String(c.tag));
        EXPECT_EQ(t->maxLength(), c.largo) << c.campo;
        EXPECT_EQ(t->parentWidget(), static_cast<QWidget*>(c.marco)) << c.campo;
    }
    // The first box has the focus, and with it the lookup.
    EXPECT_EQ(QApplication::focusWidget(), caja(3));
    EXPECT_TRUE(ventana->TBarRep1->consultaHabilitada());
}

TEST_F(VentanaChoferes, SinConexionLaCargaTerminaElPrograma) {
    ventana.reset();
    reiniciaBasesDatos();
    // The test program's command line holds no session: the connection
    // dialog asks for one, and nothing is given.
    frmLX_TRANSP otra;
    EXPECT_THROW(otra.Form_Load(), FinPrograma);
    EXPECT_EQ(entorno.salida.llamadas, 1);
}

// Each range through "PANTALLA": the formulas handed to the engine, and the
// drivers printed, read back from the PDF, against the database.
TEST_F(VentanaChoferes, RangosFormulasYChoferesImpresos) {
    struct Caso {
        const char* nombre;
        QString cd, ch, ad, ah, vd, vh;
        QString seleccion, parametros, donde;
    };
    const QString b = QStringLiteral("   ");
    const std::vector<Caso> casos = {
        {"vacías", {}, {}, {}, {}, {}, {}, QString(), "parametros= ''", "1 = 1"},
        {"solo blancos", b, b, b, b, b, b, QString(), "parametros= ''", "1 = 1"},
        {"solo código hasta", {}, "7", {}, {}, {}, {},
         " {ma_choferes.codigo} <= '   7'", "parametros= 'Chofer:  - 7'", "codigo <= '   7'"},
        {"códigos y patente", " 1", "5 ", {}, {}, "AD789GH", {},
         " {ma_choferes.codigo} >= '   1' AND  {ma_choferes.codigo} <= '   5' AND  {ma_choferes.Vehiculo} >= 'AD789GH'",
         "parametros= 'Chofer:1 - 5Vehiculo:AD789GH'", "codigo >= '   1' AND codigo <= '   5' AND Vehiculo >= 'AD789GH'"},
        {"apellidos de A a M", {}, {}, "A", "M", {}, {},
         " {ma_choferes.apellido} >='A' and  {ma_choferes.apellido} <= 'M'", "parametros= ''",
         "apellido >= 'A' AND apellido <= 'M'"},
        {"apellido con apóstrofo", {}, {}, "O'Brien", "O'Brien", {}, {},
         " {ma_choferes.apellido} >='O''Brien' and  {ma_choferes.apellido} <= 'O''Brien'", "parametros= ''",
         "apellido = 'O''Brien'"},
        {"solo patente hasta", {}, {}, {}, {}, {}, "KLM345",
         " {ma_choferes.Vehiculo} <= 'KLM345'", "parametros= 'Vehiculo:  - KLM345'", "Vehiculo <= 'KLM345'"},
        {"todo junto", "10", "150", "d", "s", "ab123cd", "AD789GH",
         " {ma_choferes.codigo} >= '  10' AND  {ma_choferes.codigo} <= ' 150' AND  {ma_choferes.apellido} >='d' and "
         " {ma_choferes.apellido} <= 's' AND  {ma_choferes.Vehiculo} >= 'ab123cd' AND  {ma_choferes.Vehiculo} <= 'AD789GH'",
         "parametros= 'Chofer:10 - 150Vehiculo:ab123cd - AD789GH'",
         "codigo >= '  10' AND codigo <= ' 150' AND apellido >= 'd' AND apellido <= 's' AND Vehiculo >= 'AB123CD' "
         "AND Vehiculo <= 'AD789GH'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        vistos.clear();
        llena(c.cd, c.ch, c.ad, c.ah, c.vd, c.vh);
        pulsa("PANTALLA");
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar);
        ASSERT_EQ(vistos.size(), 1u);
        const frmLX_TRANSP::PedidoReporte& p = ventana->UltimoPedido();
        EXPECT_EQ(p.seleccion, c.seleccion);
        EXPECT_EQ(p.formulas, (QStringList{c.parametros, {}, {}, {}, {}}));
        EXPECT_EQ(motor().FormulasDeLaCorrida(), p.formulas);

        const std::vector<Chofer> esperados = choferesDeLaBase(c.donde);
        ASSERT_FALSE(esperados.empty());
        QString texto;
        EXPECT_EQ(choferesImpresos(vistos[0], &texto), esperados);
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Cantidad de choferes:\\s+%1\\s").arg(esperados.size()))))
            << texto.toStdString();
    }
}

TEST_F(VentanaChoferes, ListaCompletaEnVariasPaginasConLosDatosDeLaEmpresa) {
    llena({}, {});
    pulsa("PANTALLA");
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_GE(vistos[0].paginas.size(), 3u);
    QString texto;
    EXPECT_EQ(choferesImpresos(vistos[0], &texto).size(), 160u);
    const frmLX_TRANSP::PedidoReporte& p = ventana->UltimoPedido();
    EXPECT_EQ(p.nombreEmpresa, QStringLiteral("NombreEmpresa = 'Transportes del Sur S.A.'"));
    EXPECT_EQ(p.direccion, QStringLiteral("Direccion = 'Av. San Martín 1450 2° B'"));
    EXPECT_EQ(p.localidad, QStringLiteral("Localidad = 'Bahía Blanca'"));
    EXPECT_EQ(p.telefono, QStringLiteral("Telefono = '(0291) 455-1234'"));
    const int paginas = int(vistos[0].paginas.size());
    for (const QString& t : {QStringLiteral("Transportes del Sur S.A."), QStringLiteral("Av. San Martín 1450 2° B"),
                             QStringLiteral("Bahía Blanca"), QStringLiteral("(0291) 455-1234"),
                             QStringLiteral("Listado de Choferes"), QStringLiteral("14/12/2026"),
                             QStringLiteral("Página %1 de %1").arg(paginas), QStringLiteral("O'Brien")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
}

// A company name with an apostrophe still prints; a missing setting reads
// as a blank.
TEST_F(VentanaChoferes, FormulasDeLaEmpresaConApostrofos) {
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'Transportes D''Angelo' WHERE CLAVE = 'NOMBRE'"));
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'Pje. O''Higgins' WHERE CLAVE = 'CALLE'"));
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LOCALIDAD'"));
    llena(QStringLiteral("1"), QStringLiteral("3"));
    pulsa("PANTALLA");
    ASSERT_EQ(vistos.size(), 1u);
    const frmLX_TRANSP::PedidoReporte& p = ventana->UltimoPedido();
    EXPECT_EQ(p.nombreEmpresa, QStringLiteral("NombreEmpresa = 'Transportes D''Angelo'"));
    EXPECT_EQ(p.direccion, QStringLiteral("Direccion = 'Pje. O''Higgins 1450 2° B'"));
    EXPECT_EQ(p.localidad, QStringLiteral("Localidad = ' '"));
    EXPECT_EQ(vistos[0].formulas.value(QStringLiteral("NombreEmpresa")), QStringLiteral("Transportes D'Angelo"));
    QString texto;
    EXPECT_EQ(choferesImpresos(vistos[0], &texto).size(), 3u);
    EXPECT_TRUE(texto.contains(QStringLiteral("Transportes D'Angelo")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pje. O'Higgins 1450 2° B")));
}

// "PANTALLA" checks the boxes from index 2 to 7 and stops at the first
// that fails: its message, and the focus on that box; nothing is printed.
TEST_F(VentanaChoferes, CodigosYPatentesInexistentes) {
    const QString chofer = QStringLiteral("El Chofer Informado no Existe");
    const QString patente = QStringLiteral("La Patente Informada no Existe");
    struct Caso {
        const char* nombre;
        QString cd, ch, vd, vh;
        QString mensaje;
        int foco;
    };
    const std::vector<Caso> casos = {
        {"hasta antes que desde", "998", "999", {}, {}, chofer, 2},
        {"código desde", "O'B", "7", {}, {}, chofer, 3},
        {"patente desde", "1", "7", "ZZZ999", {}, patente, 4},
        {"patente hasta", "1", "7", "AB123CD", "AB 123", patente, 5},
        {"código con ceros", "01", {}, {}, {}, chofer, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        vistos.clear();
        const int antes = entorno.dialogos.cantidadMensajes();
        caja(6)->setFocus();
        llena(c.cd, c.ch, {}, {}, c.vd, c.vh);
        pulsa("PANTALLA");
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), antes + 1);
        const auto* m = entorno.dialogos.ultimoMensaje();
        EXPECT_EQ(m->texto, c.mensaje);
        EXPECT_EQ(m->titulo, QStringLiteral("Aviso al operador..."));
        EXPECT_EQ(m->estilo, Estilo::Information);
        EXPECT_TRUE(ventana->CampoInvalido());
        EXPECT_EQ(QApplication::focusWidget(), caja(c.foco));
        EXPECT_TRUE(vistos.empty());
    }
    // Codes and plates that exist, typed with blanks around them, pass.
    llena(QStringLiteral(" 7 "), QStringLiteral("AB"), {}, {}, QStringLiteral(" nop678"), {});
    const int antes = entorno.dialogos.cantidadMensajes();
    pulsa("PANTALLA");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), antes);
    EXPECT_FALSE(ventana->CampoInvalido());
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(choferesImpresos(vistos[0]),
              choferesDeLaBase(QStringLiteral("codigo >= '   7' AND codigo <= 'AB' AND Vehiculo >= 'NOP678'")));
    // The checks find the code and the plate by their index, without
    // reading every driver or vehicle.
    const QString choferes =
        planDeSentenciaGuardada(gBaseDatos(), archivoBase, {QStringLiteral("MA_CHOFERES"), QStringLiteral("TRIM")});
    EXPECT_TRUE(choferes.contains(QLatin1String("USING INDEX IX_MA_CHOFERES_CODIGO_RECORTADO"))) << choferes.toStdString();
    const QString vehiculos =
        planDeSentenciaGuardada(gBaseDatos(), archivoBase, {QStringLiteral("MA_VEHICULOS"), QStringLiteral("TRIM")});
    EXPECT_TRUE(vehiculos.contains(QLatin1String("USING INDEX IX_MA_VEHICULOS_PATENTE_RECORTADA"))) << vehiculos.toStdString();
}

TEST_F(VentanaChoferes, TeclasDeAvanceValidanYMuevenElFoco) {
    caja(3)->setFocus();
    QTest::keyClicks(caja(3), QStringLiteral("7"));
    QTest::keyClick(caja(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), caja(2));   // code from, then code to
    EXPECT_EQ(caja(3)->text(), QStringLiteral("7"));    // Enter is not typed into the box

    QTest::keyClicks(caja(2), QStringLiteral("999"));
    QTest::keyClick(caja(2), Qt::Key_Tab);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar + 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("El Chofer Informado no Existe"));
    EXPECT_EQ(QApplication::focusWidget(), caja(2));

    caja(2)->setText(QStringLiteral("12"));
    const QLineEdit* orden[] = {caja(6), caja(7), caja(4), caja(5), caja(3)};
    for (const QLineEdit* siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente);
    }
    // The toolbar's keys arrive from the boxes: F2 shows the report.
    QTest::keyClick(caja(3), Qt::Key_F2);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(choferesImpresos(vistos[0]).size(), choferesDeLaBase(QStringLiteral("codigo >= '   7' AND codigo <= '  12'")).size());
}

TEST_F(VentanaChoferes, FocoColoresYConsultaHabilitada) {
    const QString fondo = QColor(0xFF, 0xFF, 0xC0).name();   // CFONDO 12648447 (&HC0FFFF)
    caja(4)->setFocus();
    EXPECT_EQ(ventana->UltimoIndice(), 4);
    EXPECT_TRUE(ventana->TBarRep1->consultaHabilitada());
    EXPECT_TRUE(caja(4)->styleSheet().contains(fondo));
    caja(6)->setFocus();
    EXPECT_EQ(ventana->UltimoIndice(), 6);
    EXPECT_FALSE(ventana->TBarRep1->consultaHabilitada());
    EXPECT_TRUE(caja(6)->styleSheet().contains(fondo));
    EXPECT_TRUE(caja(4)->styleSheet().contains(QStringLiteral("#ffffff")));
    EXPECT_FALSE(caja(4)->styleSheet().contains(fondo));
    // The lookup key does nothing while the lookup is disabled.
    QTest::keyClick(caja(6), Qt::Key_F5);
    EXPECT_EQ(gConsulta().VentanaLista(), nullptr);
}

TEST_F(VentanaChoferes, ConsultaDeCodigosYPatentes) {
    // A surname box has no lookup: the right button shows nothing.
    {
        AlMostrarLista nada([](Lib_FrmCons3& v) { v.CmdCancelar_Click(); });
        QTest::mouseClick(caja(7), Qt::RightButton);
        QTest::qWait(50);
        EXPECT_FALSE(nada.mostrada());
        EXPECT_EQ(QApplication::focusWidget(), caja(7));
    }
    // The right button on the code box: the chosen driver's code, trimmed.
    {
        AlMostrarLista elige([](Lib_FrmCons3& v) { eligeFila(v, QStringLiteral("O'Brien")); });
        QTest::mouseClick(caja(2), Qt::RightButton);
        EXPECT_TRUE(elige.mostrada());
        EXPECT_EQ(caja(2)->text(), QStringLiteral("7"));
    }
    // F5 in a plate box: the plate.
    {
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get(), 5000));
        caja(5)->setFocus();
        AlMostrarLista elige([](Lib_FrmCons3& v) { eligeFila(v, QStringLiteral("NOP678")); });
        QTest::keyClick(caja(5), Qt::Key_F5);
        EXPECT_TRUE(elige.mostrada());
        EXPECT_EQ(caja(5)->text(), QStringLiteral("NOP678"));
    }
    // A lookup closed without a choice leaves the box as it was.
    {
        caja(4)->setText(QStringLiteral("ZZ"));
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get(), 5000));
        caja(4)->setFocus();
        AlMostrarLista cancela([](Lib_FrmCons3& v) { v.CmdCancelar_Click(); });
        pulsa("CONSULTAR");
        EXPECT_TRUE(cancela.mostrada());
        EXPECT_EQ(caja(4)->text(), QStringLiteral("ZZ"));
    }
}

// "MENSAJE": no check; the report goes to the saved-report file named by the
// clock in the temporary folder, and the file goes to the sending window.
TEST_F(VentanaChoferes, MensajeGrabaElReporteYLoEntrega) {
    std::vector<EnvioReporte> envios;
    estableceVentanaEnvio([&](const EnvioReporte& e) {
        envios.push_back(e);
        EXPECT_TRUE(QFileInfo(e.archAdjunto).isFile());
    });
    const QString ruta = Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal) + QStringLiteral("103015.RPT");

    const auto convierte = [&](const QString& pdf) {
        EXPECT_TRUE(ExportarArchivo(ruta, entorno.archivo(pdf), reportes::TipoArchivo::Pdf));
        return choferesDelTexto(textoPdf(entorno.archivo(pdf)));
    };

    llena(QStringLiteral("1"), QStringLiteral("999"), QStringLiteral("C"));   // 999 does not exist: not checked
    pulsa("MENSAJE");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar);
    EXPECT_TRUE(vistos.empty());
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(gArchivoExportado, ruta);
    EXPECT_EQ(envios[0].archAdjunto, ruta);
    EXPECT_EQ(envios[0].Asunto, QStringLiteral("Reporte de Choferes"));
    EXPECT_TRUE(envios[0].MostrarAntes);
    EXPECT_EQ(convierte(QStringLiteral("primero.pdf")),
              choferesDeLaBase(QStringLiteral("codigo >= '   1' AND codigo <= ' 999' AND apellido >= 'C'")));

    // Within the same second: the same file, made anew.
    llena(QStringLiteral("1"), QStringLiteral("3"));
    pulsa("MENSAJE");
    ASSERT_EQ(envios.size(), 2u);
    EXPECT_EQ(envios[1].archAdjunto, ruta);
    EXPECT_EQ(convierte(QStringLiteral("segundo.pdf")), choferesDeLaBase(QStringLiteral("codigo <= '   3'")));

    // Without a sending window the operator is told where the file is.
    estableceVentanaEnvio({});
    entorno.reloj.momento = entorno.reloj.momento.addSecs(1);
    pulsa("MENSAJE");
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar + 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.endsWith(QStringLiteral("\r\n") + gArchivoExportado));
    EXPECT_TRUE(gArchivoExportado.endsWith(QStringLiteral("103016.RPT")));
    EXPECT_TRUE(QFileInfo(gArchivoExportado).isFile());
}

// A print that fails is told to the operator, and no file that was never
// written is handed over.
TEST_F(VentanaChoferes, UnReporteQueFallaNoSeEntrega) {
    std::vector<EnvioReporte> envios;
    estableceVentanaEnvio([&](const EnvioReporte& e) { envios.push_back(e); });
    QDir().mkpath(entorno.archivo(QStringLiteral("vacia")));
    Rutas::estableceCarpetaInstalada(entorno.archivo(QStringLiteral("vacia/")));
    llena(QStringLiteral("1"), QStringLiteral("3"));
    for (const char* comando : {"MENSAJE", "PANTALLA"}) {
        const int antes = entorno.dialogos.cantidadMensajes();
        pulsa(comando);
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), antes + 1) << comando;
        EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("LX_TRANSPES"))) << comando;
    }
    EXPECT_TRUE(envios.empty());
    EXPECT_FALSE(QFileInfo::exists(gArchivoExportado));
    EXPECT_TRUE(vistos.empty());
}

TEST_F(VentanaChoferes, ImpresoraSinControlDeCodigos) {
    llena({}, QStringLiteral("999"), QStringLiteral("D"));
    pulsa("IMPRESORA");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar);
    ASSERT_EQ(impresiones, 1);
    EXPECT_TRUE(vistos.empty());
    const std::vector<Chofer> esperados = choferesDeLaBase(QStringLiteral("codigo <= ' 999' AND apellido >= 'D'"));
    ASSERT_GT(esperados.size(), 50u);
    EXPECT_EQ(choferesDelTexto(textoPdf(entorno.archivo(QStringLiteral("impresora1.pdf")))), esperados);
}

TEST_F(VentanaChoferes, CerrarTerminaElPrograma) {
    // Other words do nothing.
    ventana->TBarRep1_ComandoBarra(QStringLiteral("OTRA"));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_THROW(ventana->TBarRep1_ComandoBarra(QStringLiteral("cerrar")), FinPrograma);
    EXPECT_EQ(entorno.salida.llamadas, 1);
    EXPECT_FALSE(ventana->isVisible());
    // Esc in a box is the toolbar's close key.
    ventana->show();
    EXPECT_THROW(ventana->txtfields_KeyDown(3, Qt::Key_Escape, 0), FinPrograma);
    EXPECT_EQ(entorno.salida.llamadas, 2);
}

// With the real ending (not the test's): closing the window quits the
// event loop, so the program's main returns and closes everything in
// order; without a session the load hands the end back to main. Each runs
// in a process of its own.
TEST_F(VentanaChoferes, ElFinVuelveAMainPorElLazoDeEventos) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            estableceSalida(nullptr);
            QTimer::singleShot(0, ventana.get(), [this] { ventana->close(); });
            const int codigo = QApplication::exec();
            std::exit(codigo == 0 && !ventana->isVisible() ? 42 : 1);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EXIT(
        {
            ventana.reset();
            reiniciaBasesDatos();
            estableceSalida(nullptr);
            frmLX_TRANSP otra;
            try {
                otra.Form_Load();
            } catch (const FinPrograma&) {
                std::exit(43);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(43), "");
}

// The window drawn offscreen, kept as a picture of the build (not part of
// the sources) so the layout can be looked at.
TEST_F(VentanaChoferes, CapturaDeLaVentana) {
    llena(QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("AB123CD"),
          QStringLiteral("NOP678"));
    caja(3)->setFocus();
    QApplication::processEvents();
    const QRect ventanaRect = ventana->rect();
    for (size_t i = 2; i < ventana->TxtFields.size(); ++i) {
        const QLineEdit* t = ventana->TxtFields[i];
        const QRect r(t->mapTo(ventana.get(), QPoint(0, 0)), t->size());
        EXPECT_TRUE(ventanaRect.contains(r)) << i;
    }
    for (QToolButton* boton : ventana->TBarRep1->findChildren<QToolButton*>())
        EXPECT_TRUE(ventanaRect.contains(QRect(boton->mapTo(ventana.get(), QPoint(0, 0)), boton->size())))
            << boton->text().toStdString();
    const QString carpeta = QStringLiteral(ARTEFACTOS_DIR);
    QDir().mkpath(carpeta);
    const QString png = carpeta + QStringLiteral("/frmLX_TRANSP.png");
    ASSERT_TRUE(ventana->grab().save(png));
    EXPECT_GT(QFileInfo(png).size(), 0);
}
