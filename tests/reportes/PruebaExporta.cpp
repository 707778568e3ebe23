#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "common/LimiteArchivos.h"
#include "platform/Error.h"
#include "reportes/Salidas.h"

#include <QDir>
#include <QFileInfo>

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

// The file written cannot grow past a file-size limit (as on a full disk):
// the print stops saying so, naming the file, and leaves the file that was
// there before as it was, whether the write fails as it goes or only when
// the last bytes leave the buffer. The scratch of RTF and XLS stays in
// memory here (no temporary folder), so that the file written is the one
// that meets the limit.
TEST_F(PruebaExporta, SinEspacioParaElArchivoLoDiceComoUnDiscoLleno) {
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), entorno.archivo(QStringLiteral("archivo")));
    DocumentoReporte doc = documentoChoferes();
    for (int i = 0; i < 400; ++i) doc.filas.push_back(doc.filas[size_t(i % 5)]);
    for (Pagina& p : doc.paginas)
        for (int i = 0; i < 200; ++i)
            p.elementos.push_back(texto(QStringLiteral("Renglón %1").arg(i), 36, 100 + i, 200, QStringLiteral("Detalle")));
    for (int tipo : {reportes::TipoArchivo::Reporte, reportes::TipoArchivo::Pdf, reportes::TipoArchivo::Html,
                     reportes::TipoArchivo::Rtf, reportes::TipoArchivo::Xls}) {
        SCOPED_TRACE(tipo);
        const QString nombre = QStringLiteral("salida.%1").arg(tipo);
        const QString ruta = entorno.archivo(nombre);
        reportes::exporta(doc, tipo, ruta);
        const qint64 tamano = QFileInfo(ruta).size();
        entorno.escribe(nombre, "lo escrito antes");
        {
            const LimiteArchivos limite(tamano / 2);
            ASSERT_TRUE(limite.activo());
            try {
                reportes::exporta(doc, tipo, ruta);
                ADD_FAILURE() << "no error, " << tamano << " bytes";
            } catch (const ErrorSistema& e) {
                EXPECT_TRUE(e.Description.startsWith(QStringLiteral("No se pudo escribir el archivo ")) &&
                            e.Description.endsWith(QStringLiteral(": No hay espacio en el disco para guardar %1.").arg(ruta)))
                    << e.Description.toStdString();
            }
        }
        EXPECT_EQ(leeArchivo(ruta), QByteArray("lo escrito antes"));
    }
}
