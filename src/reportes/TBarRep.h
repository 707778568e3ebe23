#pragma once
// The report toolbar: the buttons of a report window. Each button, and its
// shortcut key, raises ComandoBarra with a command word:
//
//   "PANTALLA"  preview                  F2
//   "IMPRESORA" printer                  F3
//   "MENSAJE"   send by e-mail/WhatsApp  F4
//   "CONSULTAR" look the field up        F5 (only while enabled)
//   "CERRAR"    close the window         Esc
//
// The window hands every key pressed in its fields to ProcesaTecla; keys
// are Qt key codes (Qt::Key).

#include <QString>
#include <QWidget>

class QToolButton;

class TBarRep : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ConsultaHabilitada READ consultaHabilitada WRITE ConsultaHabilitada)
    Q_PROPERTY(int StyleBar READ styleBar WRITE StyleBar)

public:
    explicit TBarRep(QWidget* padre = nullptr);

    // Enables the lookup button (and its key).
    void ConsultaHabilitada(bool habilitada);
    bool consultaHabilitada() const;

    // A key pressed in the window's fields: its command, when it has one.
    void ProcesaTecla(int tecla);

    // Toolbar style: 0 raised buttons, any other value flat buttons.
    void StyleBar(int estilo);
    int styleBar() const { return estilo_; }

    // The button of a command word (tests, window layout); nullptr when none.
    QToolButton* boton(const QString& comando) const;

signals:
    void ComandoBarra(const QString& comando);

private:
    QToolButton* agregaBoton(const QString& comando, const QString& texto, const QString& ayuda,
                             const QString& iconoTema, int iconoQt);
    QList<QToolButton*> botones_;
    QToolButton* consultar_ = nullptr;
    int estilo_ = 1;
};
