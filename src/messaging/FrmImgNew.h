#pragma once
// "Ver imagen": one image file shown fitted to the window, refitted
// whenever the window is resized. The caller sets pImagen (absolute, or
// relative to the program folder) and shows the window modally; each
// showing loads the picture again. A picture that cannot be loaded goes to
// the error dialog of the support library (Retry loads it again); the
// window is then shown without a picture.

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

class FrmImgNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmImgNew(QWidget* padre = nullptr);

    QString pImagen;

    QLabel* Picture1 = nullptr;   // the picture is painted here, filling the window
    QImage Image1;                // the loaded picture

    void Form_Load();
    // Paints the picture fitted and centred in the box.
    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);

protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool cargada_ = false;
};
