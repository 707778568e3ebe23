// Images of the WhatsApp panel: pasted or picked, shown fitted, reduced to
// a thumbnail that is uploaded and linked in the message.
#include "messaging/FrmEnviar.h"

#include "db/BusquedasEmpresa.h"
#include "db/ProcesaError.h"
#include "messaging/AjusteImagen.h"
#include "messaging/FrmImgNew.h"
#include "messaging/Rt_ImgThumbs.h"
#include "platform/DialogoArchivo.h"
#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "session/Formatos.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr long kValorNoValido = 380;
const QString kCarpetaImagenes = QStringLiteral("IMAGENES/");

// {program folder}/IMAGENES/TMP_{stamp}.jpg. The picture is written as a
// bitmap whatever the name says. In the program folder, not the temporary
// one: the copies and thumbnails made from it live in IMAGENES/ beside it.
QString rutaTemporal(const QString& sello) {
    return Rutas::carpetaPrograma() + kCarpetaImagenes + QStringLiteral("TMP_") + sello + QStringLiteral(".jpg");
}

QImage cargaImagen(const QString& ruta) { return CargaImagen(ruta, QStringLiteral("FrmEnviar")); }

// Saves the picture as the temporary picture of the stamp; the image folder
// is made first when missing.
void guardaTemporal(const QImage& imagen, const QString& ruta) {
    if (imagen.isNull())
        throw ErrorSistema(kValorNoValido, QStringLiteral("Valor de propiedad no válido"), QStringLiteral("FrmEnviar"));
    Rutas::creaCarpetaPrivada(Rutas::carpetaPrograma() + kCarpetaImagenes);
    if (!imagen.save(ruta, "BMP"))
        throw ErrorSistema(NumeroError::PermisoDenegado, QStringLiteral("No se pudo guardar la imagen \"%1\"").arg(ruta),
                           QStringLiteral("FrmEnviar"));
    QFile::setPermissions(ruta, Rutas::kPermisosPrivados);
}

} // namespace

void FrmEnviar::Escalar_Imagen(const QImage& Img1, QLabel* Destino) { ::Escalar_Imagen(Img1, Destino); }

void FrmEnviar::cmdPegar_Click() {
    Carga();
    QString sello, tmp;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            muestraEspera(true);
            return true;
        },
        [&] {
            sello = SelloServidor();
            tmp = rutaTemporal(sello);
            return true;
        },
        [&] {
            imagenLogo_ = QGuiApplication::clipboard()->image();
            return true;
        },
        [&] {
            guardaTemporal(imagenLogo_, tmp);
            return true;
        },
        [&] {
            imagenLogo_ = cargaImagen(tmp);
            return true;
        },
        [&] {
            Escalar_Imagen(imagenLogo_, PicLogo);
            return true;
        },
        [&] {
            GeneraThumb(tmp, sello);
            return true;
        },
        [&] {
            agregaLinkAlMensaje();
            return true;
        },
    };
    EjecutaPasos(pasos, [this](const ErrorSistema& e) {
        muestraEspera(false);
        if (e.Number == kValorNoValido) {
            dialogos().MsgBox(QStringLiteral("Imagen no válida"), Estilo::Critical, QStringLiteral("Aviso"));
            return TrasError::Salir;
        }
        return trasRespuesta(utiles().DialogoError(e));
    });
    muestraEspera(false);
}

void FrmEnviar::CmdBuscar_Click() {
    Carga();
    try {
        DialogoArchivo dialogo;
        dialogo.FiltroArchivos(QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"));
        dialogo.TituloDialogo(QStringLiteral("Buscar Archivos"));
        dialogo.IndiceFiltro(1);
        dialogo.OpcionDialogo(true);
        dialogo.MuestraAbrir();
        const QString elegido = dialogo.ArchivoElegido();
        if (elegido.isEmpty()) return;
        PonTexto(QStringLiteral("RutaImagen"), elegido.trimmed());
        AsignarFoto(elegido);
        // A file gone since it was chosen ends the pick: the picture held
        // before is not sent again as if it were the chosen one.
        if (!ExisteArchivoLiteral(elegido)) return;
        const QString sello = SelloServidor();
        QString tmp = rutaTemporal(sello);
        guardaTemporal(imagenLogo_, tmp);
        imagenLogo_ = cargaImagen(tmp);
        Escalar_Imagen(imagenLogo_, PicLogo);
        GeneraThumb(tmp, sello);
        agregaLinkAlMensaje();
        AsignarFoto(elegido);
    } catch (const ErrorSistema&) {
        // A pick that cannot go on ends where it stands.
    }
    muestraEspera(false);
}

void FrmEnviar::GeneraThumb(QString& Tmp, const QString& id) {
    muestraEspera(true);
    const QString error = QStringLiteral("Error al subir la imagen. Intente nuevamente.");
    QString copia;
    if (!GeneraMiniatura(kCarpetaImagenes, Tmp, id, 0, copia, 1100, 950)) {
        muestraEspera(false);
        dialogos().MsgBox(error, Estilo::Information, QStringLiteral("Aviso"));
        return;
    }
    LinkDocumento.clear();
    Tmp = RutaMiniatura(kCarpetaImagenes, id);
    if (ExisteArchivo(Tmp)) {
        uploadAdjuntoWeb(Tmp, QStringLiteral("DOCUMENTO_IMAGEN"), QStringLiteral("bmp"));
        PonTexto(QStringLiteral("RutaImagen"), Tmp);
        QFile::remove(rutaTemporal(id));
        muestraEspera(false);
    } else {
        muestraEspera(false);
        dialogos().MsgBox(error, Estilo::Information, QStringLiteral("Aviso"));
    }
}

void FrmEnviar::AsignarFoto(const QString& Imagen) {
    try {
        if (ExisteArchivoLiteral(Imagen)) {
            imagenLogo_ = cargaImagen(Imagen);
            imglogo->setToolTip(Imagen);
            Escalar_Imagen(imagenLogo_, PicLogo);
        } else {
            imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        }
        imglogo->update();
    } catch (const ErrorSistema& e) {
        dialogos().MsgBox(e.Description, Estilo::Critical, QStringLiteral("Aviso al operador!!!"));
        imagenLogo_ = QImage();
    }
}

void FrmEnviar::cmdAbrirImg_Click() {
    const QString ruta = Texto(QStringLiteral("RutaImagen"));
    if (ruta.isEmpty()) return;
    FrmImgNew visor(this);
    visor.pImagen = ruta;
    visor.exec();
}
