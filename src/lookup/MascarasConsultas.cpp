#include "lookup/MascarasConsultas.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>

namespace mascaras {

namespace {

QByteArray campoFijo(const QString& texto, int ancho) {
    QByteArray b = Utiles::AWindows1252(texto);
    if (b.size() > ancho) b.truncate(ancho);
    if (b.size() < ancho) b.append(ancho - b.size(), ' ');
    return b;
}

QString leeCampo(const QByteArray& bytes, int desde, int ancho) {
    return Utiles::DesdeWindows1252(bytes.mid(desde, ancho));
}

constexpr long kErrorAccesoArchivo = 75;

} // namespace

ErrorSistema errorCatalogo(const QString& ruta, const QString& detalle) {
    return ErrorSistema(kErrorAccesoArchivo,
                        QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta + QStringLiteral(" (") +
                            detalle + QLatin1Char(')'),
                        QStringLiteral("CreaMascaraConsultas"));
}

const std::vector<RegMascaraConsulta>& MascarasPorDefecto() {
    static const std::vector<RegMascaraConsulta> lista = {
        {QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|DESCRIPCION|IDARTICULO|"), {}},
        {QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"), {}},
        {QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"), {}},
        {QStringLiteral("CONTACTOS"), QStringLiteral("MA_CONTACTOS"),
         QStringLiteral("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"), {}},
        {QStringLiteral("VENDEDORES"), QStringLiteral("V_TA_VENDEDORES"), QStringLiteral("|NOMBRE|IDVENDEDOR|"), {}},
        {QStringLiteral("TECNICOS"), QStringLiteral("V_TA_TECNICOS"), QStringLiteral("|NOMBRE|IDTECNICO|"), {}},
        {QStringLiteral("MANTENIMIENTOS"), QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas"), QStringLiteral("|Descripcion|IdTarea|"), {}},
        {QStringLiteral("UnidadNegocio"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("|Descripcion|Codigo|"), {}},
        {QStringLiteral("DEPOSITO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Descripcion|IdDeposito|"), {}},
    };
    return lista;
}

QByteArray ArmaRegistro(const RegMascaraConsulta& r) {
    QByteArray b;
    b.reserve(kLargoRegistro);
    b += campoFijo(r.Titulo, kAnchoTitulo);
    b += campoFijo(r.Tabla, kAnchoTabla);
    b += campoFijo(r.Campos, kAnchoCampos);
    b += campoFijo(r.Filtro, kAnchoFiltro);
    b += "\r\n";
    return b;
}

RegMascaraConsulta LeeRegistro(const QByteArray& bytes) {
    QByteArray b = bytes.left(kLargoRegistro);
    if (b.size() < kLargoRegistro) b.append(kLargoRegistro - b.size(), '\0');
    RegMascaraConsulta r;
    r.Titulo = leeCampo(b, 0, kAnchoTitulo);
    r.Tabla = leeCampo(b, kAnchoTitulo, kAnchoTabla);
    r.Campos = leeCampo(b, kAnchoTitulo + kAnchoTabla, kAnchoCampos);
    r.Filtro = leeCampo(b, kAnchoTitulo + kAnchoTabla + kAnchoCampos, kAnchoFiltro);
    return r;
}

QString Limpia(const QString& campo) {
    QString r = campo;
    r.remove(QChar(0));
    r.remove(QChar(0xFF));
    return r.trimmed();
}

std::optional<RegMascaraConsulta> BuscaMascara(const QString& ruta, const QString& tabla) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString buscada = tabla.trimmed();
    while (!f.atEnd()) {
        const QByteArray bytes = f.read(kLargoRegistro);
        if (bytes.isEmpty()) break;  // a read error ends the loop
        RegMascaraConsulta r = LeeRegistro(bytes);
        if (Limpia(r.Tabla).compare(buscada, Qt::CaseInsensitive) == 0) return r;
    }
    return std::nullopt;
}

} // namespace mascaras

void CreaMascaraConsultas() {
    const QString ruta = Rutas::normaliza(gConsulta().gRutaMascaraConsultas);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite, Rutas::kPermisosPrivados)) throw mascaras::errorCatalogo(ruta, f.errorString());
    for (const RegMascaraConsulta& m : mascaras::MascarasPorDefecto()) {
        const RegMascaraConsulta r{m.Titulo.trimmed(), m.Tabla, m.Campos.trimmed(), m.Filtro.trimmed()};
        const qint64 numero = f.size() / mascaras::kLargoRegistro;  // whole records already there
        const QByteArray bytes = mascaras::ArmaRegistro(r);
        if (!f.seek(numero * mascaras::kLargoRegistro) || f.write(bytes) != bytes.size())
            throw mascaras::errorCatalogo(ruta, f.errorString());
    }
    if (!f.flush()) throw mascaras::errorCatalogo(ruta, f.errorString());
}
