#pragma once
// Fixture of the drivers report window: the demo database opened as the
// session's main database, the program's report definitions, the report
// engine's preview and printer replaced by ones that keep what they get,
// and the real window loaded and shown (offscreen).

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "drivers_report/frmLX_TRANSP.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Rutas.h"
#include "reportes/EnvioReporte.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"
#include "reportes/TBarRep.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

// One printed (or stored) driver: code without blanks, surname, name, plate.
struct Chofer {
    QString codigo, apellido, nombre, vehiculo;
    bool operator==(const Chofer&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Chofer& c) {
    return o << "[" << c.codigo.toStdString() << "|" << c.apellido.toStdString() << "|" << c.nombre.toStdString()
             << "|" << c.vehiculo.toStdString() << "]";
}

// The text of a PDF file as pdftotext reads it, the layout kept.
inline QString textoPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falló>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The detail lines of the drivers list read back from its PDF text: a code
// (digits or letters) and then surname, name and plate, two or more blanks
// apart.
inline std::vector<Chofer> choferesDelTexto(const QString& texto) {
    static const QRegularExpression linea(
        QStringLiteral(R"(^\s*([0-9A-Z]{1,4})\s{2,}(\S.*?)\s{2,}(\S.*?)(?:\s{2,}([A-Z0-9]{6,7}))?\s*$)"));
    std::vector<Chofer> r;
    for (QString l : texto.split(u'\n')) {
        l.remove(u'\f');
        const auto m = linea.match(l);
        if (m.hasMatch()) r.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    return r;
}

class BaseVentana : public PruebaConEntorno {
protected:
    static reportes::MotorReportes& motor() { return reportes::MotorReportes::instancia(); }

    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceFuenteCfg({});
        reiniciaConsulta();
        estableceVentanaEnvio({});
        gArchivoExportado.clear();
        archivoBase = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivoBase, true);
        // The session's connection is open before the window loads: its
        // load opens the rest of the session on it.
        DB_Dll& b = abreBasePrincipal(archivoBase);
        ASSERT_TRUE(b.gOpenFlag);
        Rutas::estableceCarpetaInstalada(carpetaFuentes() + QStringLiteral("/data/"));

        motor().DestinoActual(motor().DestinoPantalla());
        motor().FinalizaImpresion(0);
        motor().EstableceVistaPrevia([this](const reportes::DocumentoReporte& d) { vistos.push_back(d); });
        motor().EstableceFabricaImpresora([this](const reportes::PedidoImpresora&) {
            auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
            impresora->setOutputFormat(QPrinter::PdfFormat);
            impresora->setOutputFileName(entorno.archivo(QStringLiteral("impresora%1.pdf").arg(++impresiones)));
            return impresora;
        });

        InstalaEnlaceConsultas();   // as main does
        ventana = std::make_unique<frmLX_TRANSP>();
        ventana->Form_Load();
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get(), 5000));
        mensajesAlCargar = entorno.dialogos.cantidadMensajes();
    }

    void TearDown() override {
        ventana.reset();
        motor().EstableceVistaPrevia({});
        motor().EstableceFabricaImpresora({});
        motor().EstableceOrigenDatos(nullptr);
        motor().FinalizaImpresion(0);
        motor().DestinoActual(motor().DestinoPantalla());
        estableceVentanaEnvio({});
        reiniciaConsulta();
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        Rutas::estableceCarpetaInstalada({});
    }

    QLineEdit* caja(int indice) const { return ventana->TxtFields.at(size_t(indice)); }

    // The six boxes: code from and to, surname from and to, plate from and to.
    void llena(const QString& codigoDesde, const QString& codigoHasta, const QString& apellidoDesde = {},
               const QString& apellidoHasta = {}, const QString& vehiculoDesde = {}, const QString& vehiculoHasta = {}) {
        caja(3)->setText(codigoDesde);
        caja(2)->setText(codigoHasta);
        caja(6)->setText(apellidoDesde);
        caja(7)->setText(apellidoHasta);
        caja(4)->setText(vehiculoDesde);
        caja(5)->setText(vehiculoHasta);
    }

    // A toolbar button pressed.
    void pulsa(const char* comando) { ventana->TBarRep1->boton(QLatin1String(comando))->click(); }

    // Drivers of the database that meet `donde`, in code order.
    std::vector<Chofer> choferesDeLaBase(const QString& donde) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT codigo, apellido, nombre, Vehiculo FROM ma_choferes WHERE ") + donde +
                    QStringLiteral(" ORDER BY codigo"),
                gBaseDatos().gCnn());
        std::vector<Chofer> r;
        for (; !rs.EOF_(); rs.MoveNext())
            r.push_back({rs.Fields(0).Value().toString().trimmed(), rs.Fields(1).Value().toString(),
                         rs.Fields(2).Value().toString(), rs.Fields(3).Value().toString()});
        return r;
    }

    // The drivers a rendered report holds, through its PDF.
    std::vector<Chofer> choferesImpresos(const reportes::DocumentoReporte& doc, QString* texto = nullptr) {
        const QString ruta = entorno.archivo(QStringLiteral("vista%1.pdf").arg(++pdfs));
        reportes::escribePdf(doc, ruta);
        const QString t = textoPdf(ruta);
        if (texto) *texto = t;
        return choferesDelTexto(t);
    }

    void ejecuta(const QString& sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

    std::unique_ptr<frmLX_TRANSP> ventana;
    std::vector<reportes::DocumentoReporte> vistos;
    int impresiones = 0;
    int pdfs = 0;
    int mensajesAlCargar = 0;
    QString archivoBase;
};
