// Pictures of the WhatsApp panel: pasted or picked, reduced, uploaded and
// linked in the message; "Abrir" shows them in the viewer.
#include "messaging/BaseWhatsapp.h"
#include "messaging/FrmImgNew.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A one-pixel GIF.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

class ImagenesEnvio : public BaseWhatsapp {
protected:
    void SetUp() override {
        BaseWhatsapp::SetUp();
        arrancaServidor();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        BaseWhatsapp::TearDown();
    }

    FrmEnviar& enWhatsapp() {
        FrmEnviar& v = muestra();
        v.optMetodoEnvio[1]->click();
        v.txtMensajeWhatsapp->setPlainText(QStringLiteral("Fotos"));
        return v;
    }

    static QImage imagen(int ancho, int alto, QColor color) {
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(color);
        return i;
    }

    QString programa() const { return entorno.carpeta(); }
    QString miniatura() const { return programa() + "IMAGENES/thumbs5/" + sello() + ".bmp"; }
    QString subida() const { return servidor->ruta(carpetaRemota() + "DOCUMENTO_IMAGEN_" + sello() + ".bmp"); }
    QString link() const {
        return "http://127.0.0.1/Clientes/1234/202612/DOCUMENTO_IMAGEN_" + sello() + ".bmp";
    }
};

} // namespace

// The image folder does not exist yet: the paste makes it.
TEST_F(ImagenesEnvio, PegarSubeLaMiniaturaYAgregaElLink) {
    ASSERT_FALSE(QFileInfo::exists(programa() + "IMAGENES"));
    FrmEnviar& v = enWhatsapp();
    QGuiApplication::clipboard()->setImage(imagen(2200, 1000, Qt::blue));
    v.cmdPegar->click();
    EXPECT_EQ(QImageReader(miniatura()).size(), QSize(1100, 500));
    EXPECT_EQ(bytes(subida()), bytes(miniatura()));
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), "Fotos\nLink del documento : " + link());
    EXPECT_EQ(v.Texto("RutaImagen"), miniatura());
    // The temporary picture is gone; the copy (a bitmap named .jpg) stays.
    EXPECT_FALSE(QFileInfo::exists(programa() + "IMAGENES/TMP_" + sello() + ".jpg"));
    EXPECT_EQ(QImageReader(programa() + "IMAGENES/" + sello() + ".jpg").format(), "bmp");
    EXPECT_FALSE(v.PicLogo->pixmap().isNull());
    EXPECT_FALSE(v.frmEspera->isVisible());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // A second paste in the same second: same stamp, so its local files
    // replace the first ones; its upload gets a name of its own, and each
    // link line shows its own picture.
    const QByteArray primera = bytes(subida());
    QGuiApplication::clipboard()->setImage(imagen(500, 1900, Qt::green));
    v.cmdPegar->click();
    EXPECT_EQ(QImageReader(miniatura()).size(), QSize(250, 950));
    const QString segunda = servidor->ruta(carpetaRemota() + "DOCUMENTO_IMAGEN_" + sello() + "_2.bmp");
    EXPECT_EQ(bytes(segunda), bytes(miniatura()));
    EXPECT_EQ(bytes(subida()), primera);
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(),
              "Fotos\nLink del documento : " + link() + "\nLink del documento : " +
                  link().replace(QStringLiteral(".bmp"), QStringLiteral("_2.bmp")));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// What the panel keeps in the program folder is the user's alone: the
// picture folders, the pasted picture's copy, its thumbnail, and the
// upload list and copy of an attachment whose upload failed.
TEST_F(ImagenesEnvio, LoQueElPanelGuardaEsSoloDelUsuario) {
    const MascaraUsual mascara;
    FrmEnviar& v = enWhatsapp();
    QGuiApplication::clipboard()->setImage(imagen(300, 200, Qt::blue));
    v.cmdPegar->click();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    entorno.escribe(QStringLiteral("a.pdf"), "%PDF");
    servidor.reset();  // the attachment's upload fails: its copy stays
    entorno.dialogos.respuestas = {Respuesta::Ignore, Respuesta::Ignore};
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("a.pdf")), QStringLiteral("LISTA"), QStringLiteral("PDF"));

    const struct {
        QString ruta;
        int modo;
    } esperados[] = {
        {programa() + "IMAGENES", 0700},
        {programa() + "IMAGENES/thumbs5", 0700},
        {programa() + "IMAGENES/" + sello() + ".jpg", 0600},
        {miniatura(), 0600},
        {programa() + "ComandosI.txt", 0600},
        {programa() + "LISTA_" + sello() + ".PDF", 0600},
    };
    for (const auto& e : esperados) EXPECT_EQ(modoArchivo(e.ruta), e.modo) << e.ruta.toStdString();
}

TEST_F(ImagenesEnvio, PegarSinImagenEsImagenNoValida) {
    FrmEnviar& v = enWhatsapp();
    QGuiApplication::clipboard()->setText(QStringLiteral("solo texto"));
    v.cmdPegar->click();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("Imagen no válida"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::Critical);
    EXPECT_FALSE(v.frmEspera->isVisible());
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Fotos"));
    EXPECT_FALSE(QFileInfo::exists(miniatura()));
}

TEST_F(ImagenesEnvio, BuscarUnGifConDialogoGuionado) {
    FrmEnviar& v = enWhatsapp();
    const QString gif = entorno.archivo("fotos/logo.gif");
    entorno.escribe("fotos/logo.gif", kGif);
    // Cancelled: nothing changes.
    v.CmdBuscar->click();
    ASSERT_EQ(entorno.dialogos.pedidosArchivo.size(), 1u);
    const PedidoArchivo& pedido = entorno.dialogos.pedidosArchivo[0];
    EXPECT_EQ(pedido.titulo, QStringLiteral("Buscar Archivos"));
    EXPECT_EQ(pedido.filtro, QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"));
    EXPECT_EQ(pedido.indiceFiltro, 1);
    EXPECT_TRUE(v.Texto("RutaImagen").isEmpty());
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Fotos"));

    entorno.dialogos.archivos = {gif};
    v.CmdBuscar->click();
    EXPECT_EQ(QImageReader(programa() + "IMAGENES/" + sello() + ".jpg").format(), "bmp");
    EXPECT_EQ(QImageReader(miniatura()).size(), QSize(1, 1));
    EXPECT_EQ(bytes(subida()), bytes(miniatura()));
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), "Fotos\nLink del documento : " + link());
    EXPECT_EQ(v.Texto("RutaImagen"), miniatura());
    // The picture box shows the GIF itself.
    EXPECT_EQ(v.imglogo->toolTip(), gif);
    EXPECT_EQ(v.ImagenLogo().size(), QSize(1, 1));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// A file gone since it was chosen: told in the tooltip, and the picture
// held before is not sent again.
TEST_F(ImagenesEnvio, ArchivoDesaparecidoNoReenviaLaImagenAnterior) {
    FrmEnviar& v = enWhatsapp();
    QGuiApplication::clipboard()->setImage(imagen(300, 200, Qt::blue));
    v.cmdPegar->click();
    const QString mensaje = v.txtMensajeWhatsapp->toPlainText();
    QFile::remove(subida());
    entorno.dialogos.archivos = {entorno.archivo("fotos/no_esta.jpg")};
    v.CmdBuscar->click();
    EXPECT_EQ(v.imglogo->toolTip(), QStringLiteral("No existe el archivo..."));
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), mensaje);
    EXPECT_FALSE(QFileInfo::exists(subida()));
}

TEST_F(ImagenesEnvio, AbrirMuestraLaMiniaturaEnElVisor) {
    FrmEnviar& v = enWhatsapp();
    // Nothing chosen yet: nothing opens.
    v.cmdAbrirImg->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QGuiApplication::clipboard()->setImage(imagen(400, 300, Qt::red));
    v.cmdPegar->click();
    QString titulo;
    QSize imagenVista;
    AlMostrar al([] { return qobject_cast<QWidget*>(QApplication::activeModalWidget()); },
                 [&] {
                     auto* visor = qobject_cast<FrmImgNew*>(QApplication::activeModalWidget());
                     if (!visor) return;
                     titulo = visor->windowTitle();
                     imagenVista = visor->Image1.size();
                     visor->close();
                 },
                 [] {
                     if (QWidget* w = QApplication::activeModalWidget()) w->close();
                 });
    v.cmdAbrirImg->click();
    EXPECT_TRUE(al.mostrada());
    EXPECT_EQ(titulo, miniatura());
    EXPECT_EQ(imagenVista, QSize(400, 300));
}
