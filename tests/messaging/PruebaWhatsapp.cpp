// The WhatsApp panel: switching the method, the send link, the send log and
// the web upload of the attachment.
#include "ftp/EjecutaComandoFTP.h"
#include "messaging/BaseWhatsapp.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture for the WhatsApp panel. It adds three helpers over BaseWhatsapp: reading the send log
// back, opening the window already in WhatsApp mode, and turning an opened link into comparable
// text.
class Whatsapp : public BaseWhatsapp {
protected:
    // Each logged message comes back as a row of recipient, subject, message, status and account,
    // ordered by ID so rows follow the order of sending. The tests index these columns by
    // position: 2 is the message and 3 is the status.
    std::vector<QStringList> registro() {
        return filas(QStringLiteral("SELECT Para, Asunto, Mensaje, Status, CuentaEmail FROM V_MA_EMAILMOV ORDER BY ID"));
    }
    // The window in WhatsApp mode, shown.
    FrmEnviar& enWhatsapp() {
        FrmEnviar& v = muestra();
        // Index 1 of optMetodoEnvio is WhatsApp and index 0 is e-mail, as the window titles
        // checked in CambioDeMetodoSinAdjunto show. Clicking runs the same path as the user, and
        // the upload tests show that this path also uploads any attachment.
        v.optMetodoEnvio[1]->click();
        return v;
    }
    // Links are compared in fully encoded form so that escapes such as %2B, %0A and %C3%A1 are
    // checked exactly as they are sent.
    static QString abierto(const AperturaDocumento& a) { return a.url.toString(QUrl::FullyEncoded); }
};

} // namespace

// Switching to WhatsApp with no attachment hides the e-mail frames and the wait frame, and turns
// the trimmed subject into the message. Switching back restores the e-mail title and frames. The
// height is 709 in both modes.
TEST_F(Whatsapp, CambioDeMetodoSinAdjunto) {
    FrmEnviar& v = muestra();
    v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("  Reporte de Choferes  "));
    v.optMetodoEnvio[1]->click();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Formulario Envio de Whatsapp"));
    EXPECT_EQ(v.height(), 709);
    EXPECT_TRUE(v.frameWhatsapp->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(v.Frame5), static_cast<QWidget*>(v.Frame3),
                       static_cast<QWidget*>(v.Frame4), static_cast<QWidget*>(v.frmEspera)})
        EXPECT_FALSE(w->isVisible());
    // Nothing to upload: the subject alone, and no message about the upload.
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Reporte de Choferes"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // Going back to e-mail must undo both the title and every visibility change made by the
    // WhatsApp mode.
    v.optMetodoEnvio[0]->click();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Formulario Envio de eMail"));
    EXPECT_EQ(v.height(), 709);
    EXPECT_FALSE(v.frameWhatsapp->isVisible());
    EXPECT_TRUE(v.Frame5->isVisible() && v.Frame3->isVisible() && v.Frame4->isVisible());
}

// F2 opens the send link; the number gets "+549" in front of its digits,
// and number and message are percent-encoded in UTF-8.
TEST_F(Whatsapp, F2AbreElEnlaceExacto) {
    struct Caso {
        QString numero, mensaje, enlace;
    };
    const QString base = QStringLiteral("https://web.whatsapp.com/send?phone=");
    // Number rule shown by the cases: only digits are kept, and 549 is put in front unless the
    // digits already start with it ("549 11/1234" gives +549111234, not +549549...); "-/-" leaves
    // just +549. In the message, "&", "=", "#", "+" and "," are escaped, "á" becomes its UTF-8
    // bytes %C3%A1, and each newline becomes %0A, so a blank line gives %0A%0A.
    const Caso casos[] = {
        {"291 455-1240", "Hola mundo", base + "%2B5492914551240&text=Hola%20mundo"},
        {"+54 9 291 455-1240", "x", base + "%2B5492914551240&text=x"},
        {"549 11/1234", "x", base + "%2B549111234&text=x"},
        {"-/-", "x", base + "%2B549&text=x"},
        {"11 1234", "a & b=c#d", base + "%2B549111234&text=a%20%26%20b%3Dc%23d"},
        {"11", "Tomás, año 2026 +1", base + "%2B54911&text=Tom%C3%A1s%2C%20a%C3%B1o%202026%20%2B1"},
        {"11", "a\nb", base + "%2B54911&text=a%0Ab"},
        {"11", "uno\n\ndos", base + "%2B54911&text=uno%0A%0Ados"},
    };
    FrmEnviar& v = enWhatsapp();
    for (const Caso& c : casos) {
        v.txtParaWhatsapp->setText(c.numero);
        v.txtMensajeWhatsapp->setPlainText(c.mensaje);
        // pSalir is cleared before each key press so that the check after it proves this press set
        // it.
        v.pSalir = false;
        // The F2 key event is sent to the number box, so it needs focus there.
        v.txtParaWhatsapp->setFocus();
        QTest::keyClick(v.txtParaWhatsapp, Qt::Key_F2);
        // ASSERT stops the loop before back() could be called on an empty list.
        ASSERT_FALSE(abridor.abiertos.empty());
        EXPECT_EQ(abierto(abridor.abiertos.back()), c.enlace) << c.numero.toStdString();
        // A successful send sets pSalir but leaves the window open.
        EXPECT_TRUE(v.pSalir);
        EXPECT_TRUE(v.isVisible());
    }
    // Exactly one link is opened per F2, with no extra openings.
    EXPECT_EQ(abridor.abiertos.size(), std::size(casos));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // One row per message, read back.
    const auto r = registro();
    // Each F2 adds exactly one log row.
    ASSERT_EQ(r.size(), std::size(casos));
    // The log keeps only the digits of the number, without the +549 prefix ("291 455-1240" gives
    // "2914551240"). It records a fixed subject, status "OK" and the account "Whatsapp".
    EXPECT_EQ(r[0], (QStringList{"2914551240", "Enviado Via Whatsapp", "Hola mundo", "OK", "Whatsapp"}));
    // Row 6 is the "a\nb" case: the log stores the newline as CR LF, while the link carried it as
    // %0A.
    EXPECT_EQ(r[6][2], QStringLiteral("a\r\nb"));
}

TEST_F(Whatsapp, ChequeosAntesDeEnviar) {
    FrmEnviar& v = enWhatsapp();
    struct Caso {
        QString numero, mensaje, aviso;
    };
    // A number of only blanks, and a message of only blanks and a newline, each count as missing.
    // Each case gets its own Information box titled "Aviso".
    const Caso casos[] = {
        {"   ", "Hola", "Debe informar el número de contacto"},
        {"11 1234", " \n ", "Debe informar el mensaje a enviar"},
    };
    for (const Caso& c : casos) {
        v.txtParaWhatsapp->setText(c.numero);
        v.txtMensajeWhatsapp->setPlainText(c.mensaje);
        v.cmdEnviarWhatsapp->click();
        // Guards the dereferences on the lines that follow.
        ASSERT_NE(entorno.dialogos.ultimoMensaje(), nullptr);
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, c.aviso);
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso"));
        EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::Information);
    }
    // Without the service's host nothing is opened or logged.
    GrabaDfg(QStringLiteral("HostWhatsappWeb"), QString());
    v.txtParaWhatsapp->setText(QStringLiteral("11 1234"));
    v.txtMensajeWhatsapp->setPlainText(QStringLiteral("Hola"));
    v.cmdEnviarWhatsapp->click();
    // The notice names the missing configuration key.
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("HostWhatsappWeb")));
    // Three messages in all: the two warnings from the loop plus this notice.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 3);
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_TRUE(registro().empty());
    // pSalir stays false because nothing was sent.
    EXPECT_FALSE(v.pSalir);
}

// A link the desktop refuses is told and logged as failed, not "OK".
TEST_F(Whatsapp, EnlaceRechazadoSeRegistraComoFallido) {
    // The opener installed here reports failure for every request.
    estableceAbridor([](const AperturaDocumento&) { return false; });
    FrmEnviar& v = enWhatsapp();
    v.txtParaWhatsapp->setText(QStringLiteral("11 1234"));
    v.txtMensajeWhatsapp->setPlainText(QStringLiteral("Hola"));
    v.cmdEnviarWhatsapp->click();
    // Exactly one dialog: the failure notice, with no second warning after it.
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const QString fallo = entorno.dialogos.ultimoMensaje()->texto;
    EXPECT_EQ(fallo, QStringLiteral("No se pudo abrir el enlace de WhatsApp Web en el navegador."));
    const auto r = registro();
    ASSERT_EQ(r.size(), 1u);
    // The status column stores the same failure text instead of "OK".
    EXPECT_EQ(r[0][3], fallo);
}

// Exiting hides the window, sets pSalir and clears EnvioManual, without emitting
// limpiezaAlDescargar.
TEST_F(Whatsapp, SalirCierraSinLimpieza) {
    FrmEnviar& v = enWhatsapp();
    bool limpieza = false;
    // The handler is connected before the click so that any emission during the exit would be
    // caught.
    QObject::connect(&v, &FrmEnviar::limpiezaAlDescargar, [&] { limpieza = true; });
    // Set beforehand so the check after the click shows that the exit clears it.
    v.EnvioManual = true;
    v.cmdSalir->click();
    EXPECT_TRUE(v.pSalir);
    EXPECT_FALSE(v.EnvioManual);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(limpieza);
}

// ---- Web upload -------------------------------------------------------------

TEST_F(Whatsapp, SubeElPdfDelDocumentoYPoneElLink) {
    arrancaServidor();
    // A PDF header followed by 5000 more bytes, so the byte-for-byte comparison on the server
    // covers more than a tiny file.
    const QByteArray contenido = QByteArray("%PDF-1.4 factura\n") + QByteArray(5000, 'x');
    entorno.escribe(QStringLiteral("salida/FC.pdf"), contenido);
    FrmEnviar& v = frmEnviar();
    v.archAdjunto = entorno.archivo(QStringLiteral("salida/FC.pdf"));
    // tc has trailing blanks, and the expected name "FC0001000012345_" shows they are trimmed
    // before tc and IdComprobante are joined.
    v.tc = QStringLiteral("FC  ");
    v.IdComprobante = QStringLiteral("0001000012345");
    v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Factura"));
    // The upload is started by the switch to WhatsApp alone; no upload call is made.
    muestra().optMetodoEnvio[1]->click();

    // Remote name: trimmed tc plus IdComprobante, then "_", the stamp and ".PDF".
    const QString nombre = QStringLiteral("FC0001000012345_") + sello() + QStringLiteral(".PDF");
    EXPECT_EQ(bytes(servidor->ruta(carpetaRemota() + nombre)), contenido);
    const QString link = QStringLiteral("http://127.0.0.1/Clientes/1234/202612/") + nombre;
    EXPECT_EQ(v.LinkDocumentoActual(), link);
    // The message is the subject, a newline, "Link del documento : " and the link.
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Factura\nLink del documento : ") + link);
    // The list names the dated copy alone; the copy is gone.
    EXPECT_EQ(bytes(entorno.archivo(QStringLiteral("ComandosI.txt"))), (nombre + QStringLiteral("\r\n")).toLatin1());
    // After a successful upload the local dated copy is removed.
    EXPECT_FALSE(QFileInfo::exists(entorno.archivo(nombre)));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    // The wait frame is hidden again once the upload ends.
    EXPECT_FALSE(v.frmEspera->isVisible());
}

// Without a document: the date as the name; a page and its style sheet
// upload the page as HTML.
TEST_F(Whatsapp, SinDocumentoLaFechaNombraLaSubida) {
    arrancaServidor();
    entorno.escribe(QStringLiteral("pagina.htm"), "<html>hola</html>");
    entorno.escribe(QStringLiteral("estilo.css"), "p{}");
    FrmEnviar& v = frmEnviar();
    // Two attachments joined by ";": the page and its style sheet.
    v.archAdjunto = entorno.archivo(QStringLiteral("pagina.htm")) + QLatin1Char(';') + entorno.archivo(QStringLiteral("estilo.css"));
    muestra().optMetodoEnvio[1]->click();
    // Only the page stays as the attachment.
    EXPECT_EQ(v.archAdjunto, entorno.archivo(QStringLiteral("pagina.htm")));
    // With no tc or IdComprobante, the name starts with the date, and the page goes up with the
    // extension .HTML.
    const QString nombre = QStringLiteral("20261214_") + sello() + QStringLiteral(".HTML");
    EXPECT_EQ(bytes(servidor->ruta(carpetaRemota() + nombre)), QByteArray("<html>hola</html>"));
    EXPECT_TRUE(v.txtMensajeWhatsapp->toPlainText().endsWith(QStringLiteral("/202612/") + nombre));

    // Default name and extension; ".PDF" given loses its dot.
    entorno.escribe(QStringLiteral("otro.bin"), "123");
    // With no name or extension given, the name is DOCUMENTO_TMP and the extension is a lowercase
    // pdf.
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("otro.bin")));
    EXPECT_TRUE(QFileInfo(servidor->ruta(carpetaRemota() + "DOCUMENTO_TMP_" + sello() + ".pdf")).isFile());
    // Every dot is removed from the given extension before one dot is put in front: ".P.DF" gives
    // ".PDF".
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("otro.bin")), QStringLiteral("X"), QStringLiteral(".P.DF"));
    EXPECT_TRUE(QFileInfo(servidor->ruta(carpetaRemota() + "X_" + sello() + ".PDF")).isFile());

    // The password as typed also works; a name with a blank and an accent
    // keeps them on the server and is percent-encoded in the link.
    GrabaDfg(QStringLiteral("ClaveFtpDocumentos"), kClaveWeb);
    // The blank and "º" are kept in the server's file name, while the link encodes them as %20 and
    // %C2%BA.
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("otro.bin")), QStringLiteral("Remito Nº1"));
    EXPECT_TRUE(QFileInfo(servidor->ruta(carpetaRemota() + "Remito Nº1_" + sello() + ".pdf")).isFile());
    EXPECT_EQ(v.LinkDocumentoActual(),
              "http://127.0.0.1/Clientes/1234/202612/Remito%20N%C2%BA1_" + sello() + ".pdf");
}

// A login the server refuses: no link, the copy stays; the password is not shown.
TEST_F(Whatsapp, LoginRechazadoDejaLaCopiaYNingunLink) {
    arrancaServidor();
    // The server's port with a password the server does not accept, so the login is refused.
    configuraAreaWeb(servidor->puerto, QStringLiteral("equivocada"));
    entorno.escribe(QStringLiteral("a.pdf"), "%PDF");
    FrmEnviar& v = frmEnviar();
    v.archAdjunto = entorno.archivo(QStringLiteral("a.pdf"));
    v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Listado"));
    muestra().optMetodoEnvio[1]->click();
    EXPECT_TRUE(v.LinkDocumentoActual().isEmpty());
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Listado"));
    EXPECT_TRUE(QFileInfo(entorno.archivo(QStringLiteral("20261214_") + sello() + QStringLiteral(".PDF"))).isFile());
    // The customer folder tree is never created on the server.
    EXPECT_FALSE(QDir(servidor->ruta(QStringLiteral("DOC_ONLINE"))).exists());
    // Every dialog shown is checked, so the wrong password appears in none of them.
    for (const auto& m : entorno.dialogos.mostrados) EXPECT_FALSE(m.texto.contains(QStringLiteral("equivocada")));
}

// The database server named (in another case) among the internal ones
// sends the file to the internal host; the link still names the public one.
TEST_F(Whatsapp, ServidorInternoEligeElHostInterno) {
    arrancaServidor();
    ServidorFTP interno({QStringLiteral("--clave"), kClaveWeb, QStringLiteral("--direccion"), QStringLiteral("127.0.0.2"),
                         QStringLiteral("--puerto"), QString::number(servidor->puerto)});
    ASSERT_TRUE(interno.listo()) << interno.error.toStdString();
    GrabaDfg(QStringLiteral("HostDocumentosInterno"), QStringLiteral("127.0.0.2"));
    // The list mixes commas, semicolons and blanks, and "sqlite" matches this run's database
    // server regardless of letter case.
    GrabaDfg(QStringLiteral("ServidoresBaseInternos"), QStringLiteral("SRV-CENTRAL, sqlite ;otro"));
    entorno.escribe(QStringLiteral("a.pdf"), "%PDF interno");
    FrmEnviar& v = frmEnviar();
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("a.pdf")), QStringLiteral("A"));
    const QString nombre = QStringLiteral("A_") + sello() + QStringLiteral(".pdf");
    EXPECT_EQ(bytes(interno.ruta(carpetaRemota() + nombre)), QByteArray("%PDF interno"));
    // Nothing reaches the public server when the internal host is chosen.
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta(carpetaRemota() + nombre)));
    EXPECT_EQ(v.LinkDocumentoActual(), QStringLiteral("http://127.0.0.1/Clientes/1234/202612/") + nombre);

    // Not in the list: the public host.
    GrabaDfg(QStringLiteral("ServidoresBaseInternos"), QStringLiteral("SRV-CENTRAL;SQLITE2"));
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("a.pdf")), QStringLiteral("B"));
    EXPECT_TRUE(QFileInfo(servidor->ruta(carpetaRemota() + "B_" + sello() + ".pdf")).isFile());
}

// Values that cannot travel in the command, or that would leave the
// customer's folder, are refused before anything is copied.
TEST_F(Whatsapp, ValoresRechazadosAntesDeCopiar) {
    // No server is started, so each case has to be rejected by the checks on the values
    // themselves.
    configuraAreaWeb(21);
    entorno.escribe(QStringLiteral("a.pdf"), "%PDF");
    struct Caso {
        QString codigo, clave, usuario, host, aviso;
    };
    // A blank code gets a fixed notice. Codes containing "..", "/" or ";" name FTP_CODIGOCTA. A
    // password or user containing ";" names its own key. An empty host names HostDocumentosWeb.
    const Caso casos[] = {
        {" ", "k", "u", "127.0.0.1", "Debe configurar el codigo de cliente!\r\nComuniquese con Omra Vel Taro."},
        {"../otro", "k", "u", "127.0.0.1", "FTP_CODIGOCTA"},
        {"12/34", "k", "u", "127.0.0.1", "FTP_CODIGOCTA"},
        {"12;34", "k", "u", "127.0.0.1", "FTP_CODIGOCTA"},
        {"1234", "se;creta", "u", "127.0.0.1", "ClaveFtpDocumentos"},
        {"1234", "k", "u;DIRWEB=/", "127.0.0.1", "UsuarioFtpDocumentos"},
        {"1234", "k", "u", "", "HostDocumentosWeb"},
    };
    FrmEnviar& v = frmEnviar();
    // Snapshot of the program folder, used to show that no copy is made for a rejected case.
    const QStringList archivos = archivosPrograma();
    for (const Caso& c : casos) {
        GrabaCfgKV(QStringLiteral("FTP_CODIGOCTA"), c.codigo, {}, false, QStringLiteral("WEB"), false);
        // The password is stored encoded through Codifica; SinDocumentoLaFechaNombraLaSubida shows
        // the plain form is accepted too.
        GrabaDfg(QStringLiteral("ClaveFtpDocumentos"), utiles().Codifica(c.clave));
        GrabaDfg(QStringLiteral("UsuarioFtpDocumentos"), c.usuario);
        GrabaDfg(QStringLiteral("HostDocumentosWeb"), c.host);
        const int antes = entorno.dialogos.cantidadMensajes();
        v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("a.pdf")));
        // Exactly one new dialog per case.
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), antes + 1) << c.codigo.toStdString();
        const QString aviso = entorno.dialogos.ultimoMensaje()->texto;
        EXPECT_TRUE(aviso.contains(c.aviso)) << aviso.toStdString();
        // The password is never echoed back in the notice.
        EXPECT_FALSE(aviso.contains(QStringLiteral("se;creta")));
        EXPECT_EQ(archivosPrograma(), archivos) << c.codigo.toStdString();
    }
}

// A second upload started while one runs (its yields keep the window
// live) is refused: both would share the upload list.
TEST_F(Whatsapp, SegundaSubidaMientrasCorreLaPrimera) {
    arrancaServidor();
    entorno.escribe(QStringLiteral("a.pdf"), "%PDF primero");
    entorno.escribe(QStringLiteral("b.pdf"), "%PDF segundo");
    FrmEnviar& v = frmEnviar();
    bool intentada = false;
    // The observer runs during the first upload's FTP notices and starts a second upload from
    // there, the first time only.
    EstableceObservadorAvisosFTP([&](const QString&, const QString&) {
        // intentada makes sure only one nested attempt is made, even if more notices arrive.
        if (intentada) return;
        intentada = true;
        v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("b.pdf")), QStringLiteral("B"));
    });
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("a.pdf")), QStringLiteral("A"));
    // Cleared so that later uploads do not run the observer.
    EstableceObservadorAvisosFTP({});
    ASSERT_TRUE(intentada);
    // The only dialog is the refusal of the nested upload.
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith(QStringLiteral("Ya se está subiendo un archivo")));
    EXPECT_TRUE(v.LinkDocumentoActual().endsWith(QStringLiteral("/A_") + sello() + QStringLiteral(".pdf")));
    // The server folder holds the first file alone.
    EXPECT_EQ(QDir(servidor->ruta(carpetaRemota())).entryList(QDir::Files),
              QStringList{QStringLiteral("A_") + sello() + QStringLiteral(".pdf")});
    // Once it ended, the next upload runs.
    v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("b.pdf")), QStringLiteral("B"));
    EXPECT_TRUE(v.LinkDocumentoActual().endsWith(QStringLiteral("/B_") + sello() + QStringLiteral(".pdf")));
}

// The stamp is zero-padded: 1 January 01:10:00 and 11 January 10:00:00
// give two names, not one. The same name twice in one second gets a
// counter (in any letter case). Each link shows its own file.
TEST_F(Whatsapp, SubidasDeUnMismoNombreNuncaSeReemplazan) {
    arrancaServidor();
    FrmEnviar& v = frmEnviar();
    struct Caso {
        QDateTime momento;
        QString nombre, ext, contenido, esperado;
    };
    // Stamps are yyyyMMddhhmmss with padding. The third upload falls in the same second as the
    // second, so it gets _2. The fourth, "a" with "PDF", counts as the same name despite the
    // letter case and gets _3. The fifth is one second later and gets no counter.
    const Caso casos[] = {
        {QDateTime(QDate(2027, 1, 1), QTime(1, 10, 0)), "A", "pdf", "%PDF uno", "A_20270101011000.pdf"},
        {QDateTime(QDate(2027, 1, 11), QTime(10, 0, 0)), "A", "pdf", "%PDF dos", "A_20270111100000.pdf"},
        {QDateTime(QDate(2027, 1, 11), QTime(10, 0, 0)), "A", "pdf", "%PDF tres", "A_20270111100000_2.pdf"},
        {QDateTime(QDate(2027, 1, 11), QTime(10, 0, 0)), "a", "PDF", "%PDF cuatro", "a_20270111100000_3.PDF"},
        {QDateTime(QDate(2027, 1, 11), QTime(10, 0, 1)), "A", "pdf", "%PDF cinco", "A_20270111100001.pdf"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        // The clock is set before each upload; its year and month give the folder 202701.
        entorno.reloj.momento = c.momento;
        // The same local file is rewritten with new content each time, so each remote file's bytes
        // tell which upload made it.
        entorno.escribe(QStringLiteral("origen.pdf"), c.contenido.toLatin1());
        v.uploadAdjuntoWeb(entorno.archivo(QStringLiteral("origen.pdf")), c.nombre, c.ext);
        EXPECT_EQ(v.LinkDocumentoActual(), QStringLiteral("http://127.0.0.1/Clientes/1234/202701/") + c.esperado);
    }
    // After all uploads, every remote file still holds its own content.
    for (const Caso& c : casos)
        EXPECT_EQ(bytes(servidor->ruta(QStringLiteral("DOC_ONLINE/1234/202701/") + c.esperado)), c.contenido.toLatin1())
            << c.esperado.toStdString();
}

// A file where the customer's folder should be: the runner's box tells,
// nothing goes up elsewhere, no link is sent and the copy stays.
TEST_F(Whatsapp, CarpetaRemotaImposibleNoDaLinkYDejaLaCopia) {
    arrancaServidor();
    entorno.escribe(QStringLiteral("a.pdf"), "%PDF");
    // A plain file named DOC_ONLINE at the server root, so that folder cannot be created.
    const QString bloqueo = servidor->ruta(QStringLiteral("DOC_ONLINE"));
    {
        // The inner scope closes the file before the window runs.
        QFile f(bloqueo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FrmEnviar& v = frmEnviar();
    v.archAdjunto = entorno.archivo(QStringLiteral("a.pdf"));
    v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Listado"));
    // The box that will be shown is answered with Ignore.
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    enWhatsapp();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Atencion"));
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("carpeta remota")));
    EXPECT_TRUE(v.LinkDocumentoActual().isEmpty());
    EXPECT_EQ(v.txtMensajeWhatsapp->toPlainText(), QStringLiteral("Listado"));
    EXPECT_TRUE(QFileInfo(entorno.archivo(QStringLiteral("20261214_") + sello() + QStringLiteral(".PDF"))).isFile());
    // The server root still holds only the blocking file, so nothing went up anywhere else.
    EXPECT_EQ(QDir(servidor->carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("DOC_ONLINE")});
}

// crearArchivo writes each line as ANSI bytes followed by CR LF; false appends to the file and
// true replaces it.
TEST_F(Whatsapp, CrearArchivoEnAnsiConCrLf) {
    const QString ruta = entorno.archivo(QStringLiteral("lista.txt"));
    // "año" is written as a, byte F1 and o, not as UTF-8.
    FrmEnviar::crearArchivo(ruta, QStringLiteral("año"), false);
    FrmEnviar::crearArchivo(ruta, QStringLiteral("dos"), false);
    EXPECT_EQ(bytes(ruta), QByteArray("a\xF1o\r\ndos\r\n"));
    // true replaces the two earlier lines.
    FrmEnviar::crearArchivo(ruta, QStringLiteral("nuevo"), true);
    EXPECT_EQ(bytes(ruta), QByteArray("nuevo\r\n"));
    // A folder that does not exist: nothing, and no failure.
    FrmEnviar::crearArchivo(entorno.archivo(QStringLiteral("no/esta/x.txt")), QStringLiteral("x"), true);
    // The missing folder shows no dialog either.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}
