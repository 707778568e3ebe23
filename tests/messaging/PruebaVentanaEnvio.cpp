// The sending window itself: attachment chooser, address lookups, keys,
// closing and the status area.
#include "lookup/apoyo/BaseConsultas.h"
#include "messaging/BaseEnvio.h"

#include <QGroupBox>
#include <QLabel>
#include <QTextBrowser>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// No members: every helper comes from BaseEnvio.
class VentanaEnvio : public BaseEnvio {};

// Ticks (check mode) or chooses (single choice) the rows of the list whose
// column `c` reads one of `textos`, and accepts.
void marca(Lib_FrmCons3& v, int c, const QStringList& textos) {
    for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = v.ListView1->topLevelItem(i);
        // Cells are trimmed before comparing, so padded values still match.
        if (!textos.contains(Lib_FrmCons3::TextoColumna(fila, c).trimmed())) continue;
        // In check mode every matching row is ticked. In single choice each match becomes the
        // current item, so the last match is the one chosen.
        if (v.CheckBoxes) fila->setCheckState(0, Qt::Checked);
        else v.ListView1->setCurrentItem(fila);
    }
    // Accepting after marking hands the choice back to the window that opened the list.
    v.CmdAceptar_Click();
}

// Texts of column c of the list, in its order.
QStringList columna(Lib_FrmCons3& v, int c) {
    QStringList r;
    for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i)
        r << Lib_FrmCons3::TextoColumna(v.ListView1->topLevelItem(i), c).trimmed();
    return r;
}

} // namespace

TEST_F(VentanaEnvio, ControlesAlCargar) {
    FrmEnviar& v = muestra();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Formulario Envio de eMail"));
    EXPECT_TRUE(v.optMetodoEnvio[0]->isChecked());
    EXPECT_FALSE(v.frameWhatsapp->isVisible());
    EXPECT_FALSE(v.frmEspera->isVisible());
    // The panels lie over the e-mail groups: 960 and 1920 twips down, 120 in.
    EXPECT_EQ(v.frameWhatsapp->pos(), QPoint(8, 64));
    EXPECT_EQ(v.frmEspera->pos(), QPoint(8, 128));
    // Boxes by data field: the "Para" box is element 1, the message element 3.
    EXPECT_EQ(v.IndiceCampo(QStringLiteral("De")), 0);
    // The field name is looked up regardless of case: "para" finds element 1.
    EXPECT_EQ(v.IndiceCampo(QStringLiteral("para")), 1);
    EXPECT_EQ(v.IndiceCampo(QStringLiteral("Asunto")), 2);
    EXPECT_EQ(v.IndiceCampo(QStringLiteral("Mensaje")), 3);
    EXPECT_EQ(v.IndiceCampo(QStringLiteral("RutaImagen")), 74);
    // The first three boxes (De, Para, Asunto) each accept at most 150 characters.
    for (int i : {0, 1, 2}) EXPECT_EQ(static_cast<QLineEdit*>(v.txtfields()[size_t(i)])->maxLength(), 150);
    // No page: no preview, and the message box takes its place (5460 twips).
    EXPECT_FALSE(v.WebBrowser1->isVisible());
    // 5460 twips divided by 15 gives 364 pixels.
    EXPECT_EQ(v.txtfields()[3]->height(), 364);
    // Before any lookup the recipient list holds only its empty element 0.
    EXPECT_EQ(gDestinatarios, QStringList{QString()});
    // Texts keep CR LF line ends.
    v.PonTexto(QStringLiteral("Mensaje"), QStringLiteral("uno\r\ndos"));
    EXPECT_EQ(v.Texto(QStringLiteral("Mensaje")), QStringLiteral("uno\r\ndos"));

    // The percentage is shown as the number followed by "%".
    v.MuestraProgreso(45);
    EXPECT_EQ(v.lblProgress->text(), QStringLiteral("45%"));
    v.AgregaEstado(QStringLiteral("Conectando"));
    v.AgregaEstado(QStringLiteral("Enviando"));
    ASSERT_EQ(v.lstStatus->count(), 2);
    EXPECT_EQ(v.lstStatus->item(1)->text(), QStringLiteral("Enviando"));
    // The last status line becomes current without being selected.
    EXPECT_EQ(v.lstStatus->currentRow(), 1);
    EXPECT_TRUE(v.lstStatus->selectedItems().isEmpty());
}

// A page to see before sending is previewed over the lower part of the
// message box; a page not to be seen leaves the preview empty.
TEST_F(VentanaEnvio, VistaPreviaDeLaPagina) {
    entorno.escribe(QStringLiteral("pagina.htm"), "<html><body><p>Factura adjunta</p></body></html>");
    FrmEnviar& v = frmEnviar();
    // ArchivoWeb and MostrarAntes are set before muestra so the preview is built when the window
    // loads.
    v.ArchivoWeb = entorno.archivo(QStringLiteral("pagina.htm"));
    v.MostrarAntes = true;
    muestra();
    EXPECT_TRUE(v.WebBrowser1->isVisible());
    EXPECT_TRUE(v.WebBrowser1->toPlainText().contains(QStringLiteral("Factura adjunta")));
    // The preview spans the window width less 17 pixels, and the message box shrinks to 84 pixels
    // above it.
    EXPECT_EQ(v.WebBrowser1->width(), v.width() - 17);
    EXPECT_EQ(v.txtfields()[3]->height(), 84);
    // Exit closes the window so the second muestra loads it again.
    v.cmdExit->click();

    v.MostrarAntes = false;
    muestra();
    // Even a page not to be seen keeps the preview box visible; it is only left empty.
    EXPECT_TRUE(v.WebBrowser1->isVisible());
    EXPECT_TRUE(v.WebBrowser1->toPlainText().isEmpty());
}

TEST_F(VentanaEnvio, ElegirAdjuntos) {
    struct Caso {
        const char* nombre;
        QString antes;
        // std::nullopt scripts a cancelled dialog, while an empty list scripts a dialog accepted
        // with nothing chosen.
        std::optional<QStringList> elegidos;
        QString despues;
        bool error;
    };
    const std::vector<Caso> casos = {
        {"uno en la caja vacía", {}, QStringList{"/datos/a.pdf"}, "/datos/a.pdf", false},
        {"uno tras otro", "/datos/viejo.pdf", QStringList{"/datos/b.pdf"}, "/datos/viejo.pdf;/datos/b.pdf", false},
        {"dos de una carpeta", {}, QStringList{"/datos/a.pdf", "/datos/b.pdf"}, "/datos/a.pdf;/datos/b.pdf", false},
        {"nada elegido", "/datos/viejo.pdf", QStringList{}, "/datos/viejo.pdf", false},
        {"cancelado", "/datos/viejo.pdf", std::nullopt, "/datos/viejo.pdf", true},
    };
    FrmEnviar& v = muestra();
    for (const Caso& c : casos) {
        // Each case queues exactly one dialog answer and clears what earlier cases recorded.
        entorno.dialogos.listasArchivos = {c.elegidos};
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.pedidosArchivo.clear();
        v.txtAttach->setText(c.antes);
        v.cmdBrowse->click();
        // Chosen files are appended to the existing text, joined by ";". Nothing chosen leaves the
        // text as it was.
        EXPECT_EQ(v.txtAttach->text(), c.despues) << c.nombre;
        ASSERT_EQ(entorno.dialogos.pedidosArchivo.size(), 1u) << c.nombre;
        const PedidoArchivo& p = entorno.dialogos.pedidosArchivo[0];
        EXPECT_EQ(p.titulo, QStringLiteral("Select File Attachment(s)"));
        EXPECT_EQ(p.filtro, QStringLiteral("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;"
                                           "*.shtml|Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"));
        EXPECT_EQ(p.indiceFiltro, 1);
        EXPECT_TRUE(p.opcion);
        // Only the cancelled dialog produces a message, the critical "Error".
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), c.error ? 1 : 0) << c.nombre;
        if (c.error) {
            const auto* m = entorno.dialogos.ultimoMensaje();
            EXPECT_EQ(m->titulo, QStringLiteral("Error"));
            EXPECT_EQ(m->estilo, Estilo::Critical);
            EXPECT_EQ(m->texto, QStringLiteral("Se canceló la elección de archivos adjuntos."));
        }
    }
}

// F5 with "Email" selected: the addresses of vt_e_mail with check boxes.
TEST_F(VentanaEnvio, F5ConsultaDireccionesDeCorreo) {
    FrmEnviar& v = muestra();
    QLineEdit* para = static_cast<QLineEdit*>(v.txtfields()[1]);
    int colEmail = 0;
    QStringList enLista;
    // AlMostrarLista runs the callback while the lookup list is shown. The callback records the
    // list, then ticks the given addresses or cancels when none are given.
    const auto consulta = [&](const QStringList& marcar) {
        AlMostrarLista al([&](Lib_FrmCons3& lista) {
            // Columns are numbered from 1 here, but header texts are indexed from 0, hence c - 1.
            for (int c = 1; c <= lista.CantidadColumnas(); ++c)
                if (lista.ListView1->headerItem()->text(c - 1).compare(u"email", Qt::CaseInsensitive) == 0) colEmail = c;
            EXPECT_TRUE(lista.CheckBoxes);
            enLista = columna(lista, colEmail);
            if (marcar.isEmpty()) lista.CmdCancelar_Click();
            else marca(lista, colEmail, marcar);
        });
        para->setFocus();
        // F5 in the "Para" box opens the address lookup because the e-mail method is selected.
        QTest::keyClick(para, Qt::Key_F5);
        EXPECT_TRUE(al.mostrada());
        EXPECT_TRUE(v.isVisible());
    };

    // One address: itself in "Para".
    consulta({QStringLiteral("mibanez@launion.coop")});
    // A zero column would mean no "email" header was found and every later check would be empty.
    ASSERT_GT(colEmail, 0);
    EXPECT_EQ(para->text(), QStringLiteral("mibanez@launion.coop"));
    // One ticked address goes into "Para" itself and also fills element 1 of the list.
    EXPECT_EQ(gDestinatarios, (QStringList{QString(), QStringLiteral("mibanez@launion.coop")}));
    // Clients' and contacts' addresses, by name.
    EXPECT_TRUE(enLista.contains(QStringLiteral("compras@agropampeanos.com.ar")));
    EXPECT_TRUE(enLista.contains(QStringLiteral("guardia@transportesdelsur.com.ar")));
    // Rows without an address are left out of the list.
    EXPECT_FALSE(enLista.contains(QString()));

    // Three: "Seleccion Multiple", in the list's order.
    const QStringList tres = {QStringLiteral("pagos@dohiggins.com.ar"), QStringLiteral("compras@agropampeanos.com.ar"),
                              QStringLiteral("hrios@saucegrande.com.ar")};
    consulta(tres);
    EXPECT_EQ(para->text(), QStringLiteral("Seleccion Multiple"));
    QStringList enOrden;
    // The expected order follows the list's rows, not the order of tres.
    for (const QString& e : enLista)
        if (tres.contains(e)) enOrden << e;
    EXPECT_EQ(gDestinatarios, QStringList{QString()} + enOrden);

    // None: "Para" empties, the chosen addresses stay.
    const QStringList antes = gDestinatarios;
    // Cancelling empties "Para" but leaves the earlier choice in gDestinatarios.
    consulta({});
    EXPECT_TRUE(para->text().isEmpty());
    EXPECT_EQ(gDestinatarios, antes);
}

// F5 with "Whatsapp" selected: the phone of a contact of the account.
TEST_F(VentanaEnvio, F5ConsultaContactosDeLaCuenta) {
    // The doubled quotes store account O'H and name Ana O'Hara, which tests quoting in the lookup
    // query.
    ejecuta(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_y_Apellido, Telefono) "
                           "VALUES ('O''H', 'Ana O''Hara', '291 555-0001')"));
    FrmEnviar& v = muestra();
    // Selecting the second method makes F5 in the WhatsApp box list contacts instead of addresses.
    v.optMetodoEnvio[1]->setChecked(true);
    struct Caso {
        QString cuenta, elegir, telefono;
        QStringList nombres;
    };
    // An empty account still opens the list; here it shows two rows of the demo data.
    const std::vector<Caso> casos = {
        {QStringLiteral("     1"), QStringLiteral("Sofía Carrizo"), QStringLiteral("291 4561202"),
         {QStringLiteral("Luis Medina"), QStringLiteral("Sofía Carrizo")}},
        {QStringLiteral("O'H"), QStringLiteral("Ana O'Hara"), QStringLiteral("291 555-0001"), {QStringLiteral("Ana O'Hara")}},
        {QString(), QStringLiteral("Taller propio"), QStringLiteral("291 455-1250"),
         {QStringLiteral("Base Bahía Blanca (guardia)"), QStringLiteral("Taller propio")}},
    };
    for (const Caso& c : casos) {
        v.Cuenta = c.cuenta;
        QStringList nombres;
        QString sql;
        AlMostrarLista al([&](Lib_FrmCons3& lista) {
            EXPECT_FALSE(lista.CheckBoxes);
            // The list's SQL is kept only to explain a mismatch in the names.
            sql = lista.SQL;
            nombres = columna(lista, 1);
            // Single choice: the chosen contact's phone goes into the WhatsApp box.
            marca(lista, 1, {c.elegir});
        });
        v.txtParaWhatsapp->setFocus();
        QTest::keyClick(v.txtParaWhatsapp, Qt::Key_F5);
        EXPECT_TRUE(al.mostrada()) << c.cuenta.toStdString();
        EXPECT_EQ(nombres, c.nombres) << sql.toStdString();
        EXPECT_EQ(v.txtParaWhatsapp->text(), c.telefono);
    }
}

// Escape runs the exit of the panel in sight; every close unloads the
// window, and all but the WhatsApp exit run the unload clean-up.
TEST_F(VentanaEnvio, CierreConEscapeYBotonesDeSalida) {
    struct Caso {
        const char* nombre;
        bool whatsapp;
        std::function<void(FrmEnviar&)> cierra;
        bool limpia;
    };
    const std::vector<Caso> casos = {
        {"Escape en el correo", false, [](FrmEnviar& v) { QTest::keyClick(v.txtfields()[2], Qt::Key_Escape); }, true},
        {"Salir del correo", false, [](FrmEnviar& v) { v.cmdExit->click(); }, true},
        {"cuadro de cierre", false, [](FrmEnviar& v) { v.close(); }, true},
        {"Escape en WhatsApp", true, [](FrmEnviar& v) { QTest::keyClick(v.txtParaWhatsapp, Qt::Key_Escape); }, false},
        {"Salir de WhatsApp", true, [](FrmEnviar& v) { v.cmdSalir->click(); }, false},
    };
    for (const Caso& c : casos) {
        FrmEnviar& v = muestra();
        // ArchivoWeb is set so the clean-up signal, when sent, carries this page name.
        v.ArchivoWeb = QStringLiteral("pagina.htm");
        v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Algo"));
        if (c.whatsapp) {
            v.frameWhatsapp->show();
            v.txtParaWhatsapp->setFocus();
        }
        // Each close is expected to set pSalir and clear EnvioManual, so both start opposite.
        v.pSalir = false;
        v.EnvioManual = true;
        QStringList limpiezas;
        // The connection records each page the unload clean-up reports. It is undone before the
        // next case so counts do not add up.
        auto enlace = QObject::connect(&v, &FrmEnviar::limpiezaAlDescargar,
                                       [&](const QString& pagina) { limpiezas << pagina; });
        c.cierra(v);
        QObject::disconnect(enlace);
        EXPECT_FALSE(v.isVisible()) << c.nombre;
        EXPECT_FALSE(v.Cargada()) << c.nombre;
        EXPECT_TRUE(v.pSalir) << c.nombre;
        EXPECT_FALSE(v.EnvioManual) << c.nombre;
        EXPECT_EQ(limpiezas, c.limpia ? QStringList{QStringLiteral("pagina.htm")} : QStringList{}) << c.nombre;
        // The next use finds the window as new.
        EXPECT_TRUE(v.Texto(QStringLiteral("Asunto")).isEmpty()) << c.nombre;
        // Clearing ArchivoWeb and unloading again leaves the next case a freshly unloaded window.
        v.ArchivoWeb.clear();
        v.Descarga();
    }
}

// A ticked row without an address does not count: the next address is
// taken as the only one.
TEST_F(VentanaEnvio, F5PrimeraDireccionVacia) {
    ejecuta(QStringLiteral("DROP VIEW vt_e_mail"));
    // Two rows, the first with an empty address, stand in for the addresses of the lookup.
    ejecuta(QStringLiteral("CREATE VIEW vt_e_mail AS SELECT '' AS email, 'A sin correo' AS razonsocial "
                           "UNION ALL SELECT 'b@x.com', 'B con correo'"));
    FrmEnviar& v = muestra();
    AlMostrarLista al([](Lib_FrmCons3& lista) {
        // Every row is ticked, the blank one included.
        for (int i = 0; i < lista.ListView1->topLevelItemCount(); ++i)
            lista.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        lista.CmdAceptar_Click();
    });
    QTest::keyClick(v.txtfields()[1], Qt::Key_F5);
    EXPECT_TRUE(al.mostrada());
    EXPECT_EQ(v.Texto(QStringLiteral("Para")), QStringLiteral("b@x.com"));
    // The blank row still takes slot 1 of gDestinatarios. Only one real address remains, so "Para"
    // shows it instead of "Seleccion Multiple".
    EXPECT_EQ(gDestinatarios, (QStringList{QString(), QString(), QStringLiteral("b@x.com")}));
}
