#pragma once
// The platform's parts that need the widget toolkit: the Qt boxes of the
// dialog seam, the desktop that opens links and documents, and the placing
// of windows (Utiles::PreparaFormulario). They are in platform_widgets_lib;
// the rest of the platform, the data layer and the console tools load Qt
// Core only. A program that shows windows installs them at start.

#include "platform/Dialogos.h"

// The operator's boxes as Qt dialogs.
class DialogosQt : public Dialogos {
public:
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    QString InputBox(const QString& texto, const QString& titulo,
                     const QString& valorInicial) override;
    std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido = nullptr) override;
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) override;
};

// Makes the Qt boxes the default of dialogos() and QDesktopServices the
// desktop of Entorno::AbreDocumento. Called once, after the QApplication.
void instalaVentanasQt();
