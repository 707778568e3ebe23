// The send log V_MA_EMAILMOV and the outcome steps of a send.
#include "messaging/BaseEnvio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class RegistroEnvio : public BaseEnvio {
protected:
    // The log's rows, in the order they were written.
    std::vector<QStringList> registro() {
        // Columns come back in this fixed order so tests can index them: 1 Para, 6 FechaHora, 10
        // Status, 12 CuentaEmail. ORDER BY ID makes the vector follow write order.
        return filas(QStringLiteral(
            "SELECT De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, FechaHora, Usuario, tc, IdComprobante, "
            "Status, Cuenta, CuentaEmail, Tipo FROM V_MA_EMAILMOV ORDER BY ID"));
    }

    // Fills the window with one known e-mail, so a log row can be compared column by column with
    // fixed texts.
    FrmEnviar& correo() {
        FrmEnviar& v = frmEnviar();
        // PonTexto fills a box by its data field name, the same name Texto reads back.
        v.PonTexto(QStringLiteral("De"), QStringLiteral("ventas@transportesdelsur.com.ar"));
        v.PonTexto(QStringLiteral("Para"), QStringLiteral("pagos@dohiggins.com.ar"));
        v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Factura A 0001-00001234"));
        v.PonTexto(QStringLiteral("Mensaje"), QStringLiteral("Estimados:\r\nAdjuntamos la factura."));
        // Several attachments travel as one text joined by ";", and the Adjunto column keeps that
        // text unchanged.
        v.txtAttach->setText(QStringLiteral("/tmp/a.pdf;/tmp/b.pdf"));
        // The document type, document id and account set here come back in columns 8, 9 and 11 of
        // every row written from this window.
        v.tc = QStringLiteral("FC");
        v.IdComprobante = QStringLiteral("00010000123A");
        v.Cuenta = QStringLiteral("     3");
        return v;
    }

    // The expected FechaHora is the moment of the environment's clock, in the same text form that
    // iso produces.
    QString fecha() const { return entorno.reloj.momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
};

// The date column read back as the clock's text, whatever form it takes.
QString iso(const QString& valor) {
    // An ISO value with a "T" between date and time comes back with a space instead. A text that
    // does not parse is returned unchanged, so a mismatch still shows the raw column.
    const QDateTime d = QDateTime::fromString(valor, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : valor;
}

} // namespace

TEST_F(RegistroEnvio, CorreoEnviadoUnaFilaYAviso) {
    FrmEnviar& v = correo();
    // The progress label is set first, so the later check proves that a successful send clears it.
    v.MuestraProgreso(100);
    v.RegistraEnvioOK();
    auto r = registro();
    ASSERT_EQ(r.size(), 1u);
    // Only the date column is normalised before the whole row is compared.
    r[0][6] = iso(r[0][6]);
    const QStringList esperada = {
        QStringLiteral("ventas@transportesdelsur.com.ar"), QStringLiteral("pagos@dohiggins.com.ar"),
        QStringLiteral("Factura A 0001-00001234"), QStringLiteral("Estimados:\r\nAdjuntamos la factura."),
        QStringLiteral("/tmp/a.pdf;/tmp/b.pdf"), QString(), fecha(), QStringLiteral("demo"), QStringLiteral("FC"),
        QStringLiteral("00010000123A"), QStringLiteral("OK"), QStringLiteral("     3"),
        r[0][12],   // the sending account's user name
        QStringLiteral("E")};
    EXPECT_EQ(r[0], esperada);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].titulo, QStringLiteral("Aviso del mail"));
    EXPECT_EQ(avisos[0].mensaje, QStringLiteral("Mensaje Enviado correctamente"));
    // The notice carries a wait value of 3 together with its title and text.
    EXPECT_EQ(avisos[0].espera, 3);
    EXPECT_TRUE(v.lblProgress->text().isEmpty());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Three addresses chosen in the lookup: one row each, no notice.
TEST_F(RegistroEnvio, TresDireccionesSinAviso) {
    FrmEnviar& v = correo();
    // Element 0 is left empty and the addresses start at 1, the same shape the address lookup
    // gives this list.
    gDestinatarios = {QString(), QStringLiteral("a@x.com"), QStringLiteral("b@x.com"), QStringLiteral("c@x.com")};
    for (int i = 1; i <= 3; ++i) {
        v.PonTexto(QStringLiteral("Para"), gDestinatarios[i]);
        // Each call writes one row, for whatever address "Para" holds at that moment.
        v.RegistraEnvioOK();
    }
    const auto r = registro();
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[size_t(i)][1], gDestinatarios[i + 1]);
        EXPECT_EQ(r[size_t(i)][10], QStringLiteral("OK"));
    }
    EXPECT_TRUE(avisos.empty());
}

// With an event the window hides (it stays loaded) instead of the notice.
TEST_F(RegistroEnvio, ConEventoSeOcultaSinAviso) {
    FrmEnviar& v = correo();
    v.show();
    // A non-empty IdEvento changes what happens after a successful send.
    v.IdEvento = QStringLiteral("17");
    v.RegistraEnvioOK();
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(v.Cargada());
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(registro().size(), 1u);
}

// A failed send writes the failure's text; the operator is told only when
// the window was shown before sending. A text longer than its column is
// cut: the row is never lost.
TEST_F(RegistroEnvio, EnvioFallido) {
    FrmEnviar& v = correo();
    // The send button is disabled beforehand, so the check below shows that a failure enables it
    // again.
    v.cmdSend->setEnabled(false);
    // With MostrarAntes false, the failure is only logged and no dialog appears.
    v.MostrarAntes = false;
    v.RegistraEnvioFallido(QStringLiteral("No hay conexión a internet."));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_TRUE(v.cmdSend->isEnabled());

    v.MostrarAntes = true;
    // 300 characters is longer than the Status column, which keeps 255.
    const QString largo = QString(300, QLatin1Char('x'));
    v.RegistraEnvioFallido(largo);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_EQ(m->texto, QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + largo);
    EXPECT_EQ(m->estilo, Estilo::OKOnly);
    EXPECT_EQ(m->titulo, QStringLiteral("LX_TRANSP"));

    auto r = registro();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][10], QStringLiteral("No hay conexión a internet."));
    EXPECT_EQ(r[1][10], largo.left(255));
    // Clearing Status and normalising the date leaves only the columns that a failed row and a
    // successful row share.
    for (auto& fila : r) {
        fila[6] = iso(fila[6]);
        fila[10].clear();
    }
    // Otherwise the columns of a successful row.
    v.RegistraEnvioOK();
    auto ok = registro().back();
    ok[6] = iso(ok[6]);
    ok[10].clear();
    EXPECT_EQ(r[0], ok);
    // Only the successful send shows a notice; the two failures add none.
    EXPECT_TRUE(avisos.size() == 1u);
}

TEST_F(RegistroEnvio, MensajeDeWhatsapp) {
    FrmEnviar& v = correo();
    // Spaces, dashes and the slash are dropped from the phone, giving "+5492914551240" in Para.
    v.txtParaWhatsapp->setText(QStringLiteral(" +54 9 291-455/1240 "));
    v.txtMensajeWhatsapp->setPlainText(QStringLiteral("Hola\nva el listado"));
    // The last argument true writes a WhatsApp row. De is the user, Asunto is fixed, LF becomes CR
    // LF, Adjunto stays empty and CuentaEmail reads "Whatsapp".
    v.RegistrarEnvio(false, QString(), QString(), true);
    auto r = registro();
    ASSERT_EQ(r.size(), 1u);
    r[0][6] = iso(r[0][6]);
    EXPECT_EQ(r[0], (QStringList{QStringLiteral("demo"), QStringLiteral("+5492914551240"),
                                 QStringLiteral("Enviado Via Whatsapp"), QStringLiteral("Hola\r\nva el listado"),
                                 QString(), QString(), fecha(), QStringLiteral("demo"), QStringLiteral("FC"),
                                 QStringLiteral("00010000123A"), QStringLiteral("OK"), QStringLiteral("     3"),
                                 QStringLiteral("Whatsapp"), QStringLiteral("E")}));
}

TEST_F(RegistroEnvio, ActualizaContestado) {
    // Two rows share uidl U1, so a single reply is expected to mark both.
    ejecuta(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Para, Status, uidl) VALUES "
                           "('a@x.com', 'OK', 'U1'), ('b@x.com', 'OK', 'U1'), ('c@x.com', 'OK', 'U2')"));
    const QString leer = QStringLiteral("SELECT Para, Status, contestadopor FROM V_MA_EMAILMOV ORDER BY ID");
    const auto antes = filas(leer);
    FrmEnviar& v = frmEnviar();
    // An identifier of only blanks matches no row, and the name with a quote changes nothing.
    v.ActualizaContestado(QStringLiteral("O'Neil"), QStringLiteral("   "), QString());
    EXPECT_EQ(filas(leer), antes);
    // The name is stored trimmed. Only rows with uidl U1 change, to Status "HTML"; the U2 row
    // keeps a null, read back here as "<null>".
    v.ActualizaContestado(QStringLiteral("  O'Neil "), QStringLiteral("U1"), QStringLiteral("cuenta"));
    EXPECT_EQ(filas(leer), (std::vector<QStringList>{
                               {QStringLiteral("a@x.com"), QStringLiteral("HTML"), QStringLiteral("O'Neil")},
                               {QStringLiteral("b@x.com"), QStringLiteral("HTML"), QStringLiteral("O'Neil")},
                               {QStringLiteral("c@x.com"), QStringLiteral("OK"), QStringLiteral("<null>")}}));
}

// A log that cannot be written goes to the error dialog; the window goes on.
TEST_F(RegistroEnvio, SinRegistroElDialogoDeError) {
    // Without the view, writing the log fails.
    ejecuta(QStringLiteral("DROP VIEW V_MA_EMAILMOV"));
    FrmEnviar& v = correo();
    v.RegistraEnvioFallido(QStringLiteral("falla"));
    EXPECT_GE(entorno.dialogos.cantidadMensajes(), 1);
    // The table behind the view stays empty, so the failure writes no row anywhere.
    EXPECT_TRUE(filas(QStringLiteral("SELECT ID FROM MA_EMAILMOV")).empty());
}
