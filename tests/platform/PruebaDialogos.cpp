#include "common/DialogosGuion.h"
#include "common/Entorno.h"
#include "platform/Entorno.h"
#include "platform/Ventanas.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Dialogos, GuionRespondeEnOrdenYRegistra) {
    GuionDialogos g;
    g->respuestas = {Respuesta::Retry, Respuesta::No};
    EXPECT_EQ(dialogos().MsgBox("uno", Estilo::AbortRetryIgnore + Estilo::Critical, "t1"), Respuesta::Retry);
    EXPECT_EQ(dialogos().MsgBox("dos", Estilo::YesNo, "t2"), Respuesta::No);
    ASSERT_EQ(g->cantidadMensajes(), 2);
    EXPECT_EQ(g->ultimoMensaje()->texto, "dos");
    EXPECT_EQ(g->mostrados[0].estilo, 18);
}

TEST(Dialogos, SinGuionTomaElBotonPorDefecto) {
    struct Caso { int estilo; int esperado; };
    for (auto c : {Caso{0, Respuesta::OK}, Caso{18, Respuesta::Abort}, Caso{20, Respuesta::Yes},
                   Caso{34, Respuesta::Abort}, Caso{Estilo::YesNo + Estilo::DefaultButton2, Respuesta::No},
                   Caso{Estilo::RetryCancel, Respuesta::Retry}}) {
        EXPECT_EQ(DialogosGuion::respuestaPorDefecto(c.estilo), c.esperado) << c.estilo;
    }
}

TEST(Dialogos, EntradaYArchivoCanceladosPorDefecto) {
    GuionDialogos g;
    EXPECT_EQ(dialogos().InputBox("?"), QString());
    EXPECT_FALSE(dialogos().ElegirArchivo({}).has_value());
    g->entradas = {"abc"};
    g->archivos = {QString("/x/y.txt")};
    EXPECT_EQ(dialogos().InputBox("?"), "abc");
    EXPECT_EQ(dialogos().ElegirArchivo({}).value(), "/x/y.txt");
}

// The Qt boxes and the desktop come with the widgets: a program that shows
// windows installs them. Until it does, a box or a link to open stops the
// program naming what is missing and what was asked, rather than answer or
// refuse in the operator's place; once installed, they are the default
// that a test's own dialogs fall back to.
TEST(Dialogos, SinInstalarLasVentanasDetieneYAlInstalarlasSonLasDeQt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    estableceDialogosPorDefecto(nullptr);
    estableceEscritorio(nullptr);
    EXPECT_DEATH(dialogos().MsgBox("Guardar los cambios", Estilo::YesNo), "instalaVentanasQt.*Guardar los cambios");
    EXPECT_DEATH(dialogos().InputBox("Cantidad de copias"), "instalaVentanasQt.*Cantidad de copias");
    EXPECT_DEATH(::entorno().AbreDocumento(0, "open", "https://wa.me/549"), "instalaVentanasQt.*wa.me/549");

    instalaVentanasQt();
    EXPECT_NE(dynamic_cast<DialogosQt*>(&dialogos()), nullptr);
    {
        GuionDialogos g;
        EXPECT_EQ(&dialogos(), &g.guion);
    }
    EXPECT_NE(dynamic_cast<DialogosQt*>(&dialogos()), nullptr);
    estableceDialogosPorDefecto(nullptr);
    estableceEscritorio(nullptr);
}

// The Qt file chooser tells which filter the operator left chosen: the
// dialog is driven as an operator would, choosing "RTF" and typing a name.
TEST(Dialogos, ElegirArchivoDiceElFiltroElegido) {
    QTemporaryDir dir;
    PedidoArchivo pedido;
    pedido.filtro = QStringLiteral("PDF|*.pdf|RTF|*.rtf|Excel|*.xls");
    pedido.guardar = true;
    pedido.carpetaInicial = dir.path();
    QTimer operador;
    operador.setInterval(10);
    QObject::connect(&operador, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        operador.stop();
        d->selectNameFilter(QStringLiteral("RTF (*.rtf)"));
        d->selectFile(dir.filePath(QStringLiteral("informe")));
        static_cast<QDialog*>(d)->accept();   // the "Guardar" button
    });
    operador.start();
    DialogosQt qt;
    int filtro = 0;
    const std::optional<QString> r = qt.ElegirArchivo(pedido, &filtro);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(QFileInfo(*r).completeBaseName(), QStringLiteral("informe"));
    EXPECT_EQ(filtro, 2);
}
