#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "platform/Error.h"
#include "reportes/Salidas.h"

#include <QDir>

using namespace prueba_salidas;

namespace {
class PruebaExporta : public PruebaConEntorno {};
} // namespace

TEST_F(PruebaExporta, CadaNumeroDeFormatoEscribeSuFormato) {
    struct Caso {
        int tipo;
        QByteArray comienzo;
    };
    const std::vector<Caso> casos = {
        {reportes::TipoArchivo::Reporte, QByteArray("\x89RPT\r\n\x1A\n")},
        {reportes::TipoArchivo::Pdf, QByteArray("%PDF-")},
        {reportes::TipoArchivo::Html, QByteArray("<!DOCTYPE html>")},
        {reportes::TipoArchivo::Rtf, QByteArray("{\\rtf1")},
        {reportes::TipoArchivo::Xls, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")},
    };
    const DocumentoReporte doc = documentoChoferes();
    for (const Caso& c : casos) {
        const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(c.tipo));
        reportes::exporta(doc, c.tipo, ruta);
        EXPECT_TRUE(leeArchivo(ruta).startsWith(c.comienzo)) << c.tipo;
    }
}

TEST_F(PruebaExporta, FormatoDesconocidoEsErrorYNoEscribeNada) {
    const QString ruta = entorno.archivo(QStringLiteral("salida.doc"));
    for (int tipo : {0, 1, 30, -7}) {
        EXPECT_THROW(reportes::exporta(documentoChoferes(), tipo, ruta), ErrorSistema) << tipo;
        EXPECT_FALSE(QFile::exists(ruta));
    }
}

TEST_F(PruebaExporta, UnErrorAlEscribirDejaElArchivoAnteriorIntacto) {
    // The target is replaced only once the new file is complete: a workbook
    // that cannot be written leaves the old file as it was.
    const QString ruta = entorno.archivo(QStringLiteral("anterior.xls"));
    entorno.escribe(QStringLiteral("anterior.xls"), "contenido anterior");
    DocumentoReporte malo;
    malo.filas = {{QString(40000, QLatin1Char('x'))}};
    EXPECT_THROW(reportes::exporta(malo, reportes::TipoArchivo::Xls, ruta), ErrorSistema);
    EXPECT_EQ(leeArchivo(ruta), QByteArray("contenido anterior"));
    EXPECT_EQ(QDir(entorno.carpeta()).entryList(QDir::Files), QStringList{QStringLiteral("anterior.xls")});
}
