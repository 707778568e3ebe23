// RTF and XLS of reports of every shape, printed to a file through the
// engine as the program does: the bytes stay exactly those the writers gave
// when they held the whole document (their digests below were taken from
// that code), past the size where the rows go to the temporary file and
// past the rows of one sheet too.

#include "common/Entorno.h"
#include "common/LimiteArchivos.h"
#include "platform/Rutas.h"
#include "reportes/MotorErrores.h"
#include "reportes/MotorReportes.h"
#include "reportes/Render.h"
#include "reportes/RenderDatos.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/SinRaiz.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace reportes;

namespace {

const QString kConexion = QStringLiteral("DSN=empresa; UID=operador; PWD=secreto123");

// Drivers grouped by town, each group with its header and its footer (the
// town, how many so far, the page), amounts and dates (typed columns of
// the sheet), a report header and footer, a coloured text in another font.
const char* const kDefinicionAgrupada =
    "REPORTE \"Choferes por localidad\"\n"
    "PAGINA A4 APAISADA\n"
    "FORMATO NUMERO \"#,##0.00\"\n"
    "TABLA ma_choferes\n"
    "ORDEN +{ma_choferes.localidad} +{ma_choferes.codigo}\n"
    "BANDA EncabezadoReporte alto=20\n"
    "  TEXTO 0 0 300 16 \"Choferes por localidad\" negrita tamano=14 color=#1F3A93\n"
    "BANDA EncabezadoPagina alto=15\n"
    "  ESPECIAL 0 0 100 15 FechaImpresion\n"
    "  ESPECIAL 400 0 100 15 PaginaDeTotal alinea=derecha\n"
    "BANDA Titulos alto=14\n"
    "  TEXTO 20 0 40 14 \"Código\" negrita\n"
    "  TEXTO 60 0 150 14 \"Apellido\" negrita\n"
    "  TEXTO 210 0 80 14 \"Sueldo\" negrita alinea=derecha\n"
    "  TEXTO 300 0 70 14 \"Alta\" negrita\n"
    "BANDA EncabezadoGrupo {ma_choferes.localidad} alto=14\n"
    "  CAMPO 0 0 200 14 {ma_choferes.localidad} fuente=\"DejaVu Serif\" cursiva\n"
    "BANDA Detalle alto=12\n"
    "  CAMPO 20 0 40 12 {ma_choferes.codigo} titulo=\"Código\"\n"
    "  CAMPO 60 0 150 12 {ma_choferes.apellido} titulo=\"Apellido\"\n"
    "  CAMPO 210 0 80 12 {ma_choferes.sueldo} alinea=derecha titulo=\"Sueldo\"\n"
    "  CAMPO 300 0 70 12 {ma_choferes.alta} formato=\"dd/MM/yyyy\" titulo=\"Alta\"\n"
    "BANDA PieGrupo {ma_choferes.localidad} alto=14\n"
    "  TEXTO 10 0 60 14 \"Subtotal\" subrayada\n"
    "  CAMPO 70 0 100 14 {ma_choferes.localidad}\n"
    "  ESPECIAL 170 0 40 14 CantidadRegistros\n"
    "BANDA PieReporte alto=14\n"
    "  TEXTO 0 0 60 14 \"Total\" negrita\n"
    "  ESPECIAL 60 0 60 14 CantidadRegistros\n";

void llenaAgrupados(OrigenSqlite& origen, int cantidad) {
    static const char* const localidades[] = {"Rosario", "Córdoba", "Salta", "San Luis", "Tandil"};
    origen.ejecuta(QStringLiteral("CREATE TABLE ma_choferes (codigo CHAR(5), apellido VARCHAR(50), localidad VARCHAR(20),"
                                  " sueldo NUMERIC(12,2), alta DATETIME)"));
    origen.ejecuta(QStringLiteral("BEGIN"));
    for (int i = 1; i <= cantidad; ++i)
        origen.ejecuta(QStringLiteral("INSERT INTO ma_choferes VALUES ('%1', '%2', '%3', %4, %5)")
                           .arg(i, 5, 10, QLatin1Char('0'))
                           .arg(i % 7 == 0 ? QStringLiteral("Peña {%1} \\ Ω").arg(i) : QStringLiteral("Apellido %1").arg(i % 97))
                           .arg(QString::fromUtf8(localidades[(i * 7) % 5]))
                           .arg(i % 11 == 0 ? QStringLiteral("NULL") : QString::number((i * 37 % 100000) / 4.0 - 500, 'f', 2))
                           .arg(i % 3 == 0 ? QStringLiteral("NULL")
                                           : QStringLiteral("'20%1-0%2-1%3 00:00:00'").arg(10 + i % 15).arg(1 + i % 9).arg(i % 10)));
    origen.ejecuta(QStringLiteral("COMMIT"));
}

// A report without detail: its pages' lines fill the sheet.
const char* const kDefinicionSinDetalle =
    "PAGINA 300 200\n"
    "TABLA ma_choferes\n"
    "BANDA EncabezadoPagina alto=15\n"
    "  TEXTO 0 0 100 15 \"Resumen\" negrita\n"
    "  ESPECIAL 150 0 100 15 PaginaDeTotal\n"
    "BANDA EncabezadoGrupo {ma_choferes.Vehiculo} alto=30\n"
    "  CAMPO 0 0 100 15 {ma_choferes.Vehiculo}\n"
    "  CAMPO 100 0 100 15 {ma_choferes.codigo} alinea=centro\n"
    "BANDA PieGrupo {ma_choferes.Vehiculo} alto=15\n"
    "  CAMPO 0 0 200 15 {ma_choferes.apellido}\n";

// The first text in another font than the default, in colour.
const char* const kDefinicionOtraFuente =
    "REPORTE \"Otra fuente\"\n"
    "PAGINA A5\n"
    "TABLA ma_choferes\n"
    "BANDA EncabezadoPagina alto=20\n"
    "  TEXTO 20 0 200 16 \"Choferes\" fuente=\"DejaVu Serif\" color=#AA0000\n"
    "BANDA Detalle alto=14\n"
    "  CAMPO 30 0 60 14 {ma_choferes.codigo} fuente=\"DejaVu Sans Mono\"\n"
    "  CAMPO 90 0 200 14 {ma_choferes.apellido}\n";

std::string huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "<no se pudo leer>";
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return (h.result().toHex().left(24) + ' ' + QByteArray::number(f.size())).toStdString();
}

struct Forma {
    const char* nombre;
    const char* definicion;
    void (*llena)(OrigenSqlite&, int);
    int filas;
    const char* seleccion;
    const char* rtf;   // digest and size of each file
    const char* xls;
};

const Forma kFormas[] = {
    {"choferes", kDefinicionChoferes, llenaChoferes, 3000, "",
     "a07db11e0d63872b73917731 525598", "77f514866648184534128e06 228352"},
    {"choferes en varias hojas", kDefinicionChoferes, llenaChoferes, 70000, "",
     "27ce5741a2a915e8ec756d09 12488593", "1d23a96904fdf260061913d8 5475840"},
    {"agrupado", kDefinicionAgrupada, llenaAgrupados, 3000, "",
     "b83dcc5a4ace4bcfcebc74ce 824620", "2a68814bd66cef20fff65776 213504"},
    {"vacío", kDefinicionAgrupada, llenaAgrupados, 20, "{ma_choferes.codigo} > 'z'",
     "64f1f5b1a2c98614ea3298f2 561", "259142866f1423e79acb8729 5632"},
    {"otra fuente", kDefinicionOtraFuente, llenaChoferes, 200, "",
     "bb8edf26b0d63bffdc6e31e9 30280", "3be8e0def3a59ceac283d180 12800"},
    {"sin detalle", kDefinicionSinDetalle, llenaChoferes, 40, "",
     "3820d20e80b176ebad61efe0 5650", "a6850081d98e0d90ff025b6d 6144"},
};

class PruebaRtfXlsGrandes : public PruebaConEntorno {
protected:
    // The report of `f`, its rows and an engine that prints it to a file.
    void prepara(const Forma& f) {
        origen = std::make_shared<OrigenSqlite>();
        f.llena(*origen, f.filas);
        entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), f.definicion);
        motor = std::make_unique<MotorReportes>();
        motor->EstableceOrigenDatos(origen);
        motor->DestinoActual(motor->DestinoArchivo());
    }

    // Prints it to `ruta` as the type `tipo`.
    void imprime(int tipo, const QString& ruta, const char* seleccion = "") {
        motor->EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
        motor->EstablecePropiedad(QStringLiteral("PrintFileType"), tipo);
        motor->ImprimeReporte(QStringLiteral("LX_PRUEBA"), {QString()}, QString::fromUtf8(seleccion), kConexion);
    }

    // With less memory allowed for scratch than RTF and XLS take, each
    // print stops with `mensaje` and writes no file.
    void sinMemoriaSuficiente(const QString& mensaje) {
        const qint64 limite = limiteBorradoresEnMemoria();
        fijaLimiteBorradoresEnMemoria(64 * 1024);
        for (int tipo : {TipoArchivo::Rtf, TipoArchivo::Xls}) {
            SCOPED_TRACE(tipo);
            const QString ruta = entorno.archivo(QStringLiteral("grande.%1").arg(tipo));
            try {
                imprime(tipo, ruta);
                ADD_FAILURE() << "no error";
            } catch (const ErrorSistema& e) {
                EXPECT_EQ(e.Number, NumeroErrorReporte::Salida);
                EXPECT_EQ(e.Description, mensaje);
            }
            EXPECT_FALSE(QFile::exists(ruta));
        }
        fijaLimiteBorradoresEnMemoria(limite);
    }

    std::shared_ptr<OrigenSqlite> origen;
    std::unique_ptr<MotorReportes> motor;
};

TEST_F(PruebaRtfXlsGrandes, LosArchivosSonLosDeSiempreEnCadaForma) {
    const size_t limite = limiteFilasEnMemoria(), limiteTextos = limiteTextosXlsEnMemoria();
    fijaLimiteFilasEnMemoria(1000);   // the larger reports read their rows from the temporary file
    fijaLimiteTextosXlsEnMemoria(100);   // and the sheet's later texts wait in a scratch file
    for (const Forma& f : kFormas) {
        SCOPED_TRACE(f.nombre);
        prepara(f);
        for (const auto& [tipo, esperado] : {std::pair{TipoArchivo::Rtf, f.rtf}, std::pair{TipoArchivo::Xls, f.xls}}) {
            const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(tipo));
            imprime(tipo, ruta, f.seleccion);
            EXPECT_EQ(huella(ruta), esperado) << "type " << tipo;
            // The whole document (the preview's "save as") writes the same file.
            PedidoReporte pedido;
            pedido.reporte = QStringLiteral("LX_PRUEBA");
            pedido.seleccion = QString::fromUtf8(f.seleccion);
            const QString entera = entorno.archivo(QStringLiteral("entera.%1").arg(tipo));
            exporta(generaReporte(pedido, *origen), tipo, entera);
            EXPECT_EQ(huella(entera), esperado) << "type " << tipo << ", whole document";
        }
    }
    fijaLimiteFilasEnMemoria(limite);
    fijaLimiteTextosXlsEnMemoria(limiteTextos);
}

// With no temporary folder to be had (TMP names a file) the scratch files
// stay in memory: the same files come out; with less memory allowed than
// they take, the print stops saying why.
TEST_F(PruebaRtfXlsGrandes, SinCarpetaTemporalLosBorradoresQuedanEnMemoria) {
    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("x"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), entorno.archivo(QStringLiteral("archivo")));
    ASSERT_TRUE(Rutas::carpetaTemporalPrograma().isEmpty());
    const Forma& f = kFormas[0];
    prepara(f);
    for (const auto& [tipo, esperado] : {std::pair{TipoArchivo::Rtf, f.rtf}, std::pair{TipoArchivo::Xls, f.xls}}) {
        const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(tipo));
        imprime(tipo, ruta);
        EXPECT_EQ(huella(ruta), esperado) << "type " << tipo;
    }
    sinMemoriaSuficiente(QStringLiteral("No se puede crear la carpeta temporal privada del programa y el reporte no "
                                        "cabe en memoria; revise la carpeta temporal (TMP)."));
}

// The program's temporary folder is there but this user may not write it
// (its own folder made read-only; another user's is replaced by a fresh
// one): the scratch stays in memory and the same files come out. With less
// memory allowed than the scratch takes, the print stops naming the folder
// and why no file could be made there.
TEST_F(PruebaRtfXlsGrandes, ConLaCarpetaTemporalSinEscrituraLosBorradoresQuedanEnMemoria) {
    if (!correSinRaiz()) return;
    const QString propia = carpetaTemporalSinEscritura(entorno);
    ASSERT_EQ(Rutas::carpetaTemporalPrograma(), propia + u'/');
    const Forma& f = kFormas[0];
    prepara(f);
    for (const auto& [tipo, esperado] : {std::pair{TipoArchivo::Rtf, f.rtf}, std::pair{TipoArchivo::Xls, f.xls}}) {
        SCOPED_TRACE(tipo);
        const QString ruta = entorno.archivo(QStringLiteral("salida.%1").arg(tipo));
        try {
            imprime(tipo, ruta);
        } catch (const ErrorSistema& e) {
            ADD_FAILURE() << e.Number << " " << e.Description.toStdString();
        }
        EXPECT_EQ(huella(ruta), esperado);
    }
    sinMemoriaSuficiente(QStringLiteral("No se pudo crear el archivo temporal del reporte en la carpeta temporal %1 (su "
                                        "usuario no puede escribir en ella) y el reporte no cabe en memoria; revise la "
                                        "carpeta temporal (TMP).")
                             .arg(propia));
    EXPECT_TRUE(QDir(propia).isEmpty());
    QFile::setPermissions(propia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The temporary folder comes from TMPDIR (TEMP is not set): when the
// scratch can be kept neither there nor in memory, the message sends the
// operator to TMPDIR, whether the program's folder there cannot be written
// or cannot be made at all.
TEST_F(PruebaRtfXlsGrandes, SinMemoriaNiCarpetaTemporalElMensajeNombraLaVariableUsada) {
    if (!correSinRaiz()) return;
    prepara(kFormas[0]);
    const QString base = entorno.archivo(QStringLiteral("tmpdir"));
    const QString propia = base + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid());
    ASSERT_TRUE(QDir().mkpath(propia));
    ASSERT_TRUE(QFile::setPermissions(propia, QFile::ReadOwner | QFile::ExeOwner));
    entorno.ambiente.variables.insert(QStringLiteral("TMPDIR"), base);
    entorno.ambiente.temporal = base;   // the system's folder, as TMPDIR gives it
    ASSERT_EQ(Rutas::carpetaTemporalPrograma(), propia + u'/');
    sinMemoriaSuficiente(QStringLiteral("No se pudo crear el archivo temporal del reporte en la carpeta temporal %1 (su "
                                        "usuario no puede escribir en ella) y el reporte no cabe en memoria; revise la "
                                        "carpeta temporal (TMPDIR).")
                             .arg(propia));
    QFile::setPermissions(propia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    entorno.escribe(QStringLiteral("archivo"), "x");
    entorno.ambiente.variables.insert(QStringLiteral("TMPDIR"), entorno.archivo(QStringLiteral("archivo")));
    entorno.ambiente.temporal = entorno.archivo(QStringLiteral("archivo"));
    ASSERT_TRUE(Rutas::carpetaTemporalPrograma().isEmpty());
    sinMemoriaSuficiente(QStringLiteral("No se puede crear la carpeta temporal privada del programa y el reporte no "
                                        "cabe en memoria; revise la carpeta temporal (TMPDIR)."));
}

// When the scratch files cannot be written (here the process may write no
// file over 64 KB, as on a full disk) the print stops with the engine's
// output error naming the scratch file; the file printed before is kept
// and no scratch file stays behind.
TEST_F(PruebaRtfXlsGrandes, SiElTemporalNoSePuedeEscribirSeDetieneSinDejarNada) {
    prepara(kFormas[0]);
    const QDir temporal(Rutas::carpetaTemporalPrograma());
    ASSERT_TRUE(temporal.exists());
    const QStringList antes = temporal.entryList(QDir::Files);
    for (int tipo : {TipoArchivo::Rtf, TipoArchivo::Xls}) {
        SCOPED_TRACE(tipo);
        const QString ruta = entorno.archivo(QStringLiteral("anterior.%1").arg(tipo));
        entorno.escribe(QStringLiteral("anterior.%1").arg(tipo), "lo impreso antes");
        {
            LimiteArchivos limite(64 * 1024);
            ASSERT_TRUE(limite.activo());
            try {
                imprime(tipo, ruta);
                ADD_FAILURE() << "no error";
            } catch (const ErrorSistema& e) {
                EXPECT_EQ(e.Number, NumeroErrorReporte::Salida);
                EXPECT_TRUE(e.Description.startsWith(QStringLiteral("No se pudo escribir el archivo temporal del reporte (") +
                                                     temporal.absolutePath() + QLatin1String("/reporte_")))
                    << e.Description.toStdString();
                EXPECT_TRUE(e.Description.endsWith(
                    QStringLiteral("): No hay espacio para los archivos temporales en la carpeta temporal %1: libere "
                                   "espacio en su disco o indique otra carpeta temporal (TMPDIR).")
                        .arg(temporal.absolutePath())))
                    << e.Description.toStdString();
            }
        }
        QFile anterior(ruta);
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        EXPECT_EQ(anterior.readAll(), QByteArray("lo impreso antes"));
        EXPECT_EQ(temporal.entryList(QDir::Files), antes);
    }
}

} // namespace
