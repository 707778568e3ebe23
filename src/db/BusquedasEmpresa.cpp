#include "db/BusquedasEmpresa.h"

#include "db/DB_Dll.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kAnchoUnidad = 4;

QString cfg(const QString& clave) {
    const FuenteConfiguracion& f = fuenteConfiguracion();
    return f.Cfg ? f.Cfg(clave) : QString();
}

QString sentenciaCuenta(bool porOpcional, const QString& codigo) {
    return QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") +
           (porOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo")) + QStringLiteral(" =  ") +
           gBaseDatos().SQLValue(codigo, QStringLiteral("'"));
}

// Opens the search on the working recordset; true when a row came.
bool buscaCuenta(ado::Recordset& rs, bool porOpcional, const QString& codigo, bool soloLectura) {
    QString sql = sentenciaCuenta(porOpcional, codigo);
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, soloLectura ? ado::Cursor::ForwardOnly : ado::Cursor::Dynamic,
                                soloLectura ? ado::Bloqueo::ReadOnly : ado::Bloqueo::Optimistic, -1, true);
    // A search that could not be opened is no account missing: the failure
    // reaches the caller.
    ExigeConsultaAbierta(rs);
    return !rs.EOF_();
}

} // namespace

FuenteConfiguracion& fuenteConfiguracion() {
    static FuenteConfiguracion f;
    return f;
}

void DatosEmpresaUnidadNegocio(const QString& Unidad, QString& Nombre, QString& Cuit) {
    const Utiles& u = utiles();
    if (!Unidad.isEmpty()) {
        ado::Recordset rs;
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), u.NormalizaCodigo(Unidad, kAnchoUnidad),
                                       QStringLiteral("codigo"), &rs, TipoDato::Texto, {}, true)) {
            Nombre = u.NoNulo(rs.Fields(QStringLiteral("razon_social")).Value());
            Cuit = u.NoNulo(rs.Fields(QStringLiteral("Cuit")).Value());
            if (Cuit.isEmpty()) Nombre.clear();
        }
        if (rs.State() != ado::Estado::Closed) rs.Close();
    }
    if (Nombre.isEmpty()) Nombre = cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty()) Cuit = cfg(QStringLiteral("cuit"));
}

bool BuscaCuenta(QString& Codigo, ado::Recordset* Lrcs, bool SoloLectura, bool& PorOpcional) {
    ado::Recordset propio;
    ado::Recordset& rs = Lrcs ? *Lrcs : propio;
    const Utiles& u = utiles();
    if (buscaCuenta(rs, PorOpcional, Codigo, SoloLectura)) {
        Codigo = u.NoNulo(rs.Fields(QStringLiteral("Codigo")).Value());
        return true;
    }
    if (PorOpcional) return buscaCuenta(rs, false, Codigo, SoloLectura);
    if (!buscaCuenta(rs, true, Codigo, SoloLectura)) return false;
    PorOpcional = true;
    Codigo = u.NoNulo(rs.Fields(QStringLiteral("Codigo")).Value());
    return true;
}

bool ExisteArchivoLiteral(const QString& Ruta) {
    const QString ruta = Rutas::normaliza(Ruta);
    if (ruta.isEmpty()) return false;
    // Asked of the file system, never by opening: opening a named pipe or a
    // device could wait for ever. A link counts as the file it leads to.
    const QFileInfo info(ruta);
    return info.isFile() && info.isReadable();
}
