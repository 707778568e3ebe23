#include "messaging/ArchivosCorreo.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "db/ado/Ado.h"
#include "platform/Colores.h"
#include "platform/Entorno.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

QString gRutaHojaEstilos;

namespace {

// File errors of the body file's protocol.
constexpr long kNombreArchivoIncorrecto = 52;
constexpr long kArchivoYaAbierto = 55;
constexpr long kErrorEntradaSalida = 57;
constexpr long kAccesoRutaArchivo = 75;

const QString kCrLf = QStringLiteral("\r\n");

// An open file that cannot be made: the error its cause calls for.
[[noreturn]] void fallaApertura(const QFile& f) {
    const QFileInfo info(f.fileName());
    if (!QFileInfo(info.absolutePath()).isDir())
        throw ErrorSistema(NumeroError::RutaNoEncontrada, QStringLiteral("No se encuentra la ruta de acceso ") + f.fileName());
    if (f.error() == QFileDevice::PermissionsError)
        throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("Permiso denegado ") + f.fileName());
    throw ErrorSistema(kAccesoRutaArchivo, QStringLiteral("Error de acceso a la ruta o al archivo ") + f.fileName());
}

// Creates (or empties) a file for writing.
std::unique_ptr<QFile> creaArchivo(const QString& ruta) {
    auto f = std::make_unique<QFile>(Rutas::normaliza(ruta));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) fallaApertura(*f);
    return f;
}

void escribe(QFile& f, const QString& texto) {
    const QByteArray datos = Utiles::AWindows1252(texto);
    if (f.write(datos) != datos.size())
        throw ErrorSistema(kErrorEntradaSalida, QStringLiteral("Error de entrada/salida en ") + f.fileName());
}

void cierra(QFile& f) {
    if (!f.isOpen()) return;
    const bool bien = f.flush();
    f.close();
    if (!bien) throw ErrorSistema(kErrorEntradaSalida, QStringLiteral("Error de entrada/salida en ") + f.fileName());
}

// The body file: the one open file and the path it was given.
struct ArchivoCuerpo {
    std::unique_ptr<QFile> archivo;
    QString ruta;

    bool abierto() const { return archivo && archivo->isOpen(); }
    // Closing as a recovery never fails.
    void suelta() {
        if (archivo) archivo->close();
    }
};

ArchivoCuerpo& cuerpo() {
    static ArchivoCuerpo c;
    return c;
}

void escribeLineaCuerpo(const QString& linea) {
    ArchivoCuerpo& c = cuerpo();
    if (!c.abierto())
        throw ErrorSistema(kNombreArchivoIncorrecto, QStringLiteral("Nombre o numero de archivo incorrecto"));
    const bool planilla = c.ruta.endsWith(QStringLiteral("xls"), Qt::CaseInsensitive);
    escribe(*c.archivo, linea + (planilla ? kCrLf : QStringLiteral("\r") + kCrLf));
}

} // namespace

QString CarpetaTrabajoCorreo() { return Rutas::carpetaTemporalPrograma(); }

void ArchivoTemporal(int Accion, const QString& Linea, const QString& Extension, QString& Ruta) {
    ArchivoCuerpo& c = cuerpo();
    std::vector<std::function<bool()>> pasos;
    QString extension = Extension;
    switch (Accion) {
    case 1:
        pasos = {
            [&] {
                c.ruta.clear();
                if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
                if (!Ruta.isEmpty()) {
                    c.ruta = Ruta;
                } else {
                    const QString carpeta = CarpetaTrabajoCorreo();
                    if (carpeta.isEmpty()) Rutas::faltaCarpetaTemporal();
                    c.ruta = carpeta + reloj().ahora().time().toString(QStringLiteral("hhmmss")) + extension;
                }
                return true;
            },
            [&] {
                if (c.abierto()) {
                    // The same file still open cannot be opened again.
                    if (QFileInfo(c.archivo->fileName()).absoluteFilePath() ==
                        QFileInfo(Rutas::normaliza(c.ruta)).absoluteFilePath())
                        throw ErrorSistema(kArchivoYaAbierto, QStringLiteral("El archivo ya esta abierto"));
                    c.suelta();
                }
                c.archivo = creaArchivo(c.ruta);
                return true;
            },
            [&] {
                if (!texto_db::recorta(Linea).isEmpty()) escribeLineaCuerpo(Linea);
                return true;
            },
        };
        break;
    case 2:
        pasos = {[&] {
            escribeLineaCuerpo(Linea);
            return true;
        }};
        break;
    case 3:
    case 4: {
        const auto cierraCuerpo = [&] {
            if (c.archivo) cierra(*c.archivo);
            return true;
        };
        const auto abre = [&] {
            AbrirArchivo(c.ruta, true);
            return true;
        };
        const auto borra = [&] {
            const QString ruta = Rutas::normaliza(c.ruta);
            const QFileInfo info(ruta);
            if (!info.exists() && !info.isSymLink())
                throw ErrorSistema(NumeroError::ArchivoNoEncontrado, QStringLiteral("No se encontro el archivo ") + c.ruta);
            if (!QFile::remove(ruta))
                throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("Permiso denegado ") + c.ruta);
            return true;
        };
        pasos = {cierraCuerpo};
        if (Accion == 3) pasos.push_back(abre);
        else pasos.push_back(borra);
        break;
    }
    default:
        break;
    }

    bool salio = false;
    int yaAbierto = 0;
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        if (e.Number == kArchivoYaAbierto) {
            c.suelta();
            if (++yaAbierto < 3) return TrasError::Reintentar;
            salio = true;
            return TrasError::Salir;
        }
        if (e.Number == kNombreArchivoIncorrecto) {
            c.suelta();
            salio = true;
            return TrasError::Salir;
        }
        const TrasError t = trasRespuesta(ProcesaError(e));
        salio = t == TrasError::Salir;
        return t;
    });
    if (!salio) Ruta = c.ruta;
}

void CreaPiePagina(QString& Ruta) {
    QString ruta;
    std::unique_ptr<QFile> f;
    const QStringList lineas = {QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("</HEAD>"),
                                QStringLiteral("<BODY>"), QStringLiteral("<BR>"), QString(),
                                QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"),
                                QStringLiteral("</HTML>")};
    std::vector<std::function<bool()>> pasos = {
        [&] {
            const QString carpeta = CarpetaTrabajoCorreo();
            if (carpeta.isEmpty()) Rutas::faltaCarpetaTemporal();
            ruta = carpeta + QStringLiteral("PiePag.htm");
            return true;
        },
        [&] {
            f = creaArchivo(ruta);
            return true;
        },
    };
    for (int i = 0; i < lineas.size(); ++i) {
        pasos.push_back([&, i] {
            if (!f) throw ErrorSistema(kNombreArchivoIncorrecto, QStringLiteral("Nombre o numero de archivo incorrecto"));
            const QString linea = i == 5 ? QStringLiteral("<B>") + Cfg(QStringLiteral("NOMBRE")) + QStringLiteral("</B><BR>")
                                         : lineas[i];
            escribe(*f, linea + kCrLf);
            return true;
        });
    }
    pasos.push_back([&] {
        if (f) cierra(*f);
        return true;
    });
    pasos.push_back([&] {
        Ruta = ruta;
        return true;
    });
    EjecutaPasos(pasos, [](const ErrorSistema& e) { return trasRespuesta(ProcesaError(e)); });
}

void CreaHojaEstilos(const QString& Carpeta) {
    const QString ruta = utiles().AgregaBarra(Rutas::normaliza(Carpeta)) + QStringLiteral("Style_CtrlDIFF.css");
    gRutaHojaEstilos = ruta;
    std::unique_ptr<QFile> f = creaArchivo(ruta);

    QString texto;
    const auto linea = [&](const QString& l) { texto += l + kCrLf; };
    for (const char* l : {
             "/* Control de Diferencias: style sheet */",
             "/* Define colores, fuentes y atributos de estilo  */",
             "/* Background de página */",
             "body { background-color: #FFFFFF }",
             "/* Colores de los enlaces */",
             "A:active { COLOR: red; text-decoration: none}",
             "A:link { COLOR: black; text-decoration: none }",
             "A:visited { COLOR: black; text-decoration: none }",
             "A {COLOR: black; text-decoration: none }",
             "/* Colores generales */",
             ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
             ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
             "/* Colores de tabla */",
             ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
             ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
             ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
             ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
             ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
             ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
             ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
             ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
             ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
         })
        linea(QString::fromUtf8(l));

    DB_Dll& base = gBaseDatos();
    QString sql = QStringLiteral("select * from ta_clasificaciones");
    ado::Recordset rs;
    base.AbrirRecordset(sql, rs, nullptr, 0, 1);
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext()) {
        const QVariant color = rs[QStringLiteral("Color")];
        if (!color.isValid() || color.isNull()) continue;
        linea(QStringLiteral(".TableRowClasificacion") + texto_db::recorta(utiles().NoNulo(rs[QStringLiteral("Codigo")])) +
              QStringLiteral("{ background: ") + ColorAHTML(texto_db::recorta(utiles().NoNulo(color))) +
              QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
    }
    base.CierraRecordset(rs);

    for (const char* l : {
             ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
             ".TableRowColor { background: #FFFFFF; }",
             ".RowHeader { background: #EEEEFF;}",
             ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
             ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
             ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
             ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
             ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
             "/* Barra de navegación */",
             ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
             ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
         })
        linea(QString::fromUtf8(l));

    escribe(*f, texto);
    cierra(*f);
}

QString TextoAHTML(const QString& Texto) {
    QString cuerpo = Texto;
    cuerpo.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
    return QStringLiteral("<HTML><BODY>") + cuerpo + QStringLiteral("</BODY></HTML>");
}

QString ColorAHTML(const QString& Color) {
    bool numero = false;
    const qlonglong n = texto_db::recorta(Color).toLongLong(&numero);
    if (!numero) throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("No coinciden los tipos"));
    return ColorWindows(n).name().toUpper();
}

void AbrirArchivo(const QString& Ruta, const QVariant& Mostrar) {
    // The file the opener would open: without its quotes, "\" read as "/".
    QString destino = Ruta.trimmed();
    destino.remove(QLatin1Char('"'));
    destino = Rutas::normaliza(destino);
    const QFileInfo info(destino);
    if (destino.isEmpty() || !info.isFile() || info.isExecutable()) return;

    QString ruta = Ruta;
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
        ruta = QLatin1Char('"') + ruta + QLatin1Char('"');
    entorno().AbreDocumento(0, QString(), ruta, QString(), QString(), Mostrar.toBool() ? 6 : 0);
}
