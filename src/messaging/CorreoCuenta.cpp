// Prepared e-mail for an account, and the opening of the attachment.
#include "messaging/ArchivosCorreo.h"
#include "messaging/FrmEnviar.h"

#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QLineEdit>

namespace {

// The row's column `campo` when `Tabla` has a row whose `Campo` holds
// `valor` (both trimmed); nothing when there is none.
std::optional<QString> valorDeFila(const QString& Tabla, const QString& Campo, const QString& valor,
                                   const QString& campo) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    std::optional<QString> r;
    if (base.ExisteEnTabla(Tabla, valor, Campo, &rs, TipoDato::Texto, {}, true)) r = utiles().NoNulo(rs[campo]);
    base.CierraRecordset(rs);
    return r;
}

// The text of a Windows-1252 file with its line breaks dropped.
QString textoUnido(const QString& archivo) {
    QFile f(Rutas::normaliza(archivo));
    if (!f.exists())
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado, QStringLiteral("No se encontro el archivo ") + archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("No se puede leer el archivo ") + archivo);
    QString texto = Utiles::DesdeWindows1252(f.readAll());
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

} // namespace

void FrmEnviar::EnviarMail_Especial(const QString& Cuenta, const QString& Arch) {
    // The style sheet has a fixed name: it goes in the program's private
    // folder, not in the shared temporary folder.
    CarpetaTrabajo = Rutas::carpetaTemporalPrograma();
    // Seen by the load step, so they are set before any control is used.
    MostrarAntes = true;
    ArchivoWeb = Arch;

    const QString para =
        valorDeFila(QStringLiteral("MA_CUENTASADIC"), QStringLiteral("CODIGO"), Cuenta, QStringLiteral("Mail"))
            .value_or(QString());
    if (const auto de = valorDeFila(QStringLiteral("ta_usuarios"), QStringLiteral("nombre"), gBaseDatos().gUsuario,
                                    QStringLiteral("email_usuario")))
        PonTexto(QStringLiteral("De"), *de);

    if (Arch.isEmpty()) return;

    const QString mensaje = textoUnido(Arch);
    if (CarpetaTrabajo.isEmpty()) Rutas::faltaCarpetaTemporal();
    CreaHojaEstilos(CarpetaTrabajo);
    Carga();
    txtAttach->setText(Arch + QLatin1Char(';') + gRutaHojaEstilos);
    PonTexto(QStringLiteral("Mensaje"), mensaje);
    PonTexto(QStringLiteral("Para"), para);
    setWindowModality(Qt::NonModal);
    show();
}

void FrmEnviar::AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana) {
    AbrirArchivo(QueArchivo, MostrarVentana);
}

QString FrmEnviar::ColorARGB(const QString& Color) { return ColorAHTML(Color); }

void FrmEnviar::CmdAbrir_Click() { AbrirAdjunto(txtAttach->text(), 2); }
