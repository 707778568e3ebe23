/*
 * Dialog that shows the picture at pImagen fitted to its window. The constructor makes a white,
 * sizable window of 506 x 481 pixels with one label covering it. The first show loads the picture
 * once. Every resize stretches the label to the window and fits the picture again. pImagen has to
 * be set before the dialog is shown.
 */
#include "messaging/FrmImgNew.h"

#include "db/ProcesaError.h"
#include "messaging/AjusteImagen.h"
#include "platform/Error.h"
#include "platform/Utiles.h"
#include "session/Apariencia.h"

#include <QLabel>
#include <QResizeEvent>
#include <functional>
#include <vector>

FrmImgNew::FrmImgNew(QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Ver imagen"));
    setObjectName(QStringLiteral("FrmImgNew"));
    // 7590 x 7215 twips, sizable.
    resize(7590 / 15, 7215 / 15);
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, width(), height());
}

void FrmImgNew::Escalar_Imagen(const QImage& Img1, QLabel* Destino) { ::Escalar_Imagen(Img1, Destino); }

// Sets the icon, titles the window with the path, loads the picture from RutaCompleta(pImagen) and
// fits it into the label; an error in any step goes to the error dialog.
void FrmImgNew::Form_Load() {
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            AsignaIcono(this);
            return true;
        },
        [&] {
            setWindowTitle(pImagen);
            return true;
        },
        [&] {
            Image1 = CargaImagen(RutaCompleta(pImagen), QStringLiteral("FrmImgNew"));
            return true;
        },
        [&] {
            Escalar_Imagen(Image1, Picture1);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema& e) { return trasRespuesta(utiles().DialogoError(e)); });
}

void FrmImgNew::showEvent(QShowEvent* evento) {
    // cargada_ limits the load to the first show, so later shows keep Image1 as loaded.
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
}

void FrmImgNew::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // The label follows the new window size, so the picture is fitted again to the whole window.
    Picture1->setGeometry(0, 0, width(), height());
    Escalar_Imagen(Image1, Picture1);
}
