#include "printing/ReportesFormulario.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A form named relative to the program ("FC-A.rpt", "otros/FC.RPT"),
// found as every file shipped with the program is found, and as the print
// driver and the report engine find it (Rutas::archivoPrograma): in the
// program folder first, then among the installed files, without regard to
// case; found nowhere, its place in the program folder.
QString formulario(const QString& nombre) { return Rutas::archivoPrograma(nombre); }

// The file as it is on disk, every part matched without regard to case;
// "" when there is none.
QString enDisco(const QString& ruta) {
    const QString r = Rutas::normaliza(ruta);
    if (r.isEmpty()) return {};
    if (QFileInfo::exists(r)) return r;
    return QDir::isAbsolutePath(r) ? Rutas::buscaSinMayusculas(QStringLiteral("/"), r) : QString();
}

// A normal file: not a folder, not hidden.
bool esArchivoNormal(const QString& ruta) {
    const QFileInfo f(enDisco(ruta));
    return !f.filePath().isEmpty() && f.isFile() && !f.isHidden();
}

bool existe(const QString& ruta) {
    const QString r = enDisco(ruta);
    return !r.isEmpty() && ExisteArchivo(r);
}

// The SISTEMA of a document type, trimmed.
QString sistemaDe(const QString& codigo) {
    return utiles()
        .NoNulo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("SISTEMA"),
                                        QStringLiteral("Codigo"), TipoDato::Texto, {}, true))
        .trimmed();
}

bool esCompras(const QString& codigo) {
    return sistemaDe(codigo).compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0;
}

// The common form of the form's document type, or "".
QString sustituto(const QString& nombre) {
    const qsizetype n = nombre.size();
    const QString compras = formulario(QStringLiteral("CpteCompras.RPT"));
    QString respuesta;
    int tipo = 0;
    if (n == 4 && nombre[2] == u'-') tipo = 2;
    else if (n == 5 && nombre[3] == u'-') tipo = 3;
    else if (n == 6 && nombre[4] == u'-') tipo = 4;
    if (tipo > 0) {
        const QString archivo = formulario(nombre.left(tipo) + QStringLiteral(".RPT"));
        if (esArchivoNormal(archivo)) respuesta = archivo;
    } else if (esCompras(nombre)) {
        respuesta = compras;
    }
    if (respuesta.isEmpty()) {
        const qsizetype guion = nombre.indexOf(u'-');
        if (esCompras(guion < 0 ? nombre : nombre.left(guion))) respuesta = compras;
    }
    return respuesta;
}

// A text between apostrophes, every apostrophe inside doubled.
QString literal(const QString& texto) { return gBaseDatos().SQLValue(QVariant(texto)); }

} // namespace

QString ValidaArchivoReporte(QString& Archivo, const QString& Formulario) {
    const QString porOmision = formulario(Formulario + QStringLiteral(".rpt"));
    QString archivo = Archivo;
    if (archivo.isEmpty()) {
        archivo = porOmision;
        if (!esArchivoNormal(archivo)) archivo = sustituto(Formulario);
    }
    if (archivo.trimmed().right(4).compare(QLatin1String(".RPT"), Qt::CaseInsensitive) != 0) {
        archivo = formulario(archivo + QStringLiteral(".rpt"));
    } else if (!Rutas::normaliza(archivo).contains(u'/')) {
        // A name without folder is one of the program's forms, never a
        // file of the process's working folder.
        archivo = formulario(archivo);
    }
    if (!existe(archivo)) {
        dialogos().MsgBox(QStringLiteral("No se encuentra el Archivo ") + archivo + QStringLiteral(" (") + Formulario +
                              QStringLiteral(")") + QStringLiteral(" por favor verifique la configuración de Reportes") +
                              QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ") + porOmision,
                          Estilo::OKOnly + Estilo::Critical, QStringLiteral("Aviso al Operador"));
        archivo = porOmision;
    }
    Archivo = archivo;
    return archivo;
}

namespace {

const char* const kColumnasArchivo[4] = {"Archivo", "Archivo2", "Archivo3", "Archivo4"};

// One look-up of a form's report files: the row of the workstation, of the
// form, of the payment order, or the defaults, then the files of a
// business unit's delivery notes and of electronic documents. Each step
// runs under ProcesaError ("NombreReporte$").
class BusquedaReporte {
public:
    BusquedaReporte(const QString& formulario, const QString& puesto, std::array<QString, 4>* archivos,
                    const QString& idComprobante)
        : Formulario(formulario), Puesto(puesto), Archivos(archivos), plano(formulario), id(idComprobante) {}

    QString busca();

private:
    void leeTipo();
    void leeElectronico();
    void filaDelPuesto();
    void filaDelFormulario();
    void filaOrdenDePago();
    void porOmision();
    void remitoDeUnidad();
    void documentoElectronico();

    QString columna(const char* nombre) { return u.NoNulo(rs[QString::fromLatin1(nombre)]); }
    // A workstation row (or the payment-order fallback): each copy its own
    // column, validated as it is.
    void cadaColumna();
    bool abre(const QString& sql);

    const QString& Formulario;
    const QString& Puesto;
    std::array<QString, 4>* const Archivos;
    const QString plano;
    const QString id;
    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    QString resultado, tipo, buscado;
    bool electronico = false, encontrado = false;
    ado::Recordset rs;
    const QString consulta = QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = ");
};

QString BusquedaReporte::busca() {
    const auto paso = [this](void (BusquedaReporte::*hacer)()) {
        return [this, hacer] {
            (this->*hacer)();
            return true;
        };
    };
    EjecutaPasos({paso(&BusquedaReporte::leeTipo), paso(&BusquedaReporte::leeElectronico),
                  [this] {
                      buscado = Puesto.trimmed().isEmpty() ? entorno().EquipoYUsuario() + u'|' + Formulario : plano;
                      return true;
                  },
                  paso(&BusquedaReporte::filaDelPuesto), paso(&BusquedaReporte::filaDelFormulario),
                  paso(&BusquedaReporte::filaOrdenDePago), paso(&BusquedaReporte::porOmision),
                  paso(&BusquedaReporte::remitoDeUnidad), paso(&BusquedaReporte::documentoElectronico)},
                 [](const ErrorSistema& e) {
                     return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("NombreReporte$")));
                 });
    base.CierraRecordset(rs);
    return resultado;
}

void BusquedaReporte::cadaColumna() {
    QString archivo = columna("Archivo");
    resultado = ValidaArchivoReporte(archivo, plano);
    if (Archivos)
        for (int i = 0; i < 4; ++i) {
            QString a = columna(kColumnasArchivo[i]);
            (*Archivos)[i] = ValidaArchivoReporte(a, plano);
        }
}

bool BusquedaReporte::abre(const QString& sql) {
    base.CierraRecordset(rs);
    QString s = sql;
    base.AbrirRecordset(s, rs);
    return !rs.EOF_();
}

void BusquedaReporte::leeTipo() {
    const qsizetype guion = Formulario.indexOf(u'-');
    tipo = guion < 0 ? QString() : Formulario.left(guion);
}

void BusquedaReporte::leeElectronico() {
    electronico = base.ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), tipo, QStringLiteral("TC"), nullptr, TipoDato::Texto,
                                     QStringLiteral(" TC=") + literal(tipo) + QStringLiteral(" AND IDCOMPROBANTE=") +
                                         literal(id.trimmed()),
                                     true);
}

void BusquedaReporte::filaDelPuesto() {
    if (abre(consulta + literal(buscado.trimmed()))) {
        cadaColumna();
        encontrado = true;
    }
}

// The form's own row: a blank copy column repeats the one before it.
void BusquedaReporte::filaDelFormulario() {
    if (encontrado || !abre(consulta + literal(plano.trimmed()))) return;
    QString archivo = columna("Archivo");
    resultado = ValidaArchivoReporte(archivo, plano);
    if (Archivos) {
        QString primero = columna("Archivo");
        (*Archivos)[0] = ValidaArchivoReporte(primero, plano);
        for (int i = 1; i < 4; ++i) {
            QString a = columna(kColumnasArchivo[i]);
            (*Archivos)[i] = a.isEmpty() ? (*Archivos)[i - 1] : ValidaArchivoReporte(a, plano);
        }
    }
    encontrado = true;
}

void BusquedaReporte::filaOrdenDePago() {
    if (encontrado) return;
    // With both rows, the payment order's own form "OPG-X" is used.
    if (plano.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0 &&
        abre(QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X' "
                            "ORDER BY CASE WHEN NOMBRE = 'OPG-X' THEN 0 ELSE 1 END"))) {
        cadaColumna();
        encontrado = true;
    }
}

void BusquedaReporte::porOmision() {
    if (encontrado) return;
    QString vacio;
    resultado = ValidaArchivoReporte(vacio, plano);
    if (Archivos)
        for (QString& a : *Archivos) {
            QString v;
            a = ValidaArchivoReporte(v, plano);
        }
}

// A delivery note "R" of a business unit: the unit's folder, else the
// electronic forms' folder of the settings.
void BusquedaReporte::remitoDeUnidad() {
    base.CierraRecordset(rs);
    if (tipo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0 ||
        id.right(1).compare(QLatin1String("R"), Qt::CaseInsensitive) != 0)
        return;
    const QString unidad = u.NoNulo(base.DatosTabla(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("UNEGOCIO"),
                                                    QStringLiteral("IDCOMPROBANTE"), TipoDato::Texto,
                                                    QStringLiteral(" TC='RM' AND IDCOMPROBANTE=") + literal(id), true));
    if (unidad.trimmed().isEmpty()) return;
    const bool hayUnidad =
        abre(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO=") + literal(u.NormalizaCodigo(unidad, 4)));
    const QString ruta = hayUnidad ? columna("ruta_reporte").trimmed() : QString();
    base.CierraRecordset(rs);
    if (!ruta.isEmpty()) {
        const QString archivo = u.AgregaBarra(ruta) + QStringLiteral("RM-R.rpt");
        if (existe(archivo) && Archivos) Archivos->fill(archivo);
        return;
    }
    const QString ajuste = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
    if (!ajuste.isEmpty() && existe(u.AgregaBarra(ajuste) + QStringLiteral("RM-R.rpt"))) {
        resultado = u.AgregaBarra(ajuste) + QStringLiteral("RM-R.rpt");
        if (Archivos) Archivos->fill(resultado);
    }
}

// An electronic document prints its "e" form: from the folder of the
// point of sale's unit when it uses them, else from the settings' folder.
void BusquedaReporte::documentoElectronico() {
    if (!electronico) return;
    QString carpeta;
    bool porUnidad = false;
    if (!id.trimmed().isEmpty() &&
        abre(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)=") + literal(id.left(4).trimmed()))) {
        const QString usa = columna("usaefc");
        const QString ruta = columna("ruta_reporte").trimmed();
        if ((usa == u"1" || usa.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) && !ruta.isEmpty()) {
            carpeta = ruta;
            porUnidad = true;
        }
    }
    base.CierraRecordset(rs);
    if (!porUnidad) carpeta = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
    if (carpeta.isEmpty()) return;
    QString archivo = u.AgregaBarra(carpeta) + u'e' + plano + QStringLiteral(".RPT");
    resultado = ValidaArchivoReporte(archivo, plano);
    if (Archivos) Archivos->fill(resultado);
}

} // namespace

QString NombreReporte(const QString& Formulario, const QString& Puesto, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante) {
    BusquedaReporte busqueda(Formulario, Puesto, Archivos, IdComprobante);
    return busqueda.busca();
}
