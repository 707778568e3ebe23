// The send log: one row of V_MA_EMAILMOV per e-mail address and per
// WhatsApp message, and the outcome steps of an e-mail send.
#include "messaging/FrmEnviar.h"
#include "messaging/FrmMsgBox.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Ado.h"
#include "platform/Dialogos.h"
#include "platform/Utiles.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Adds one row to V_MA_EMAILMOV for a send. The row is filled from the WhatsApp panel when
// esWhatsapp is set and from the e-mail fields otherwise. Status holds "OK" or the failure's text.
// The recordset is closed after the steps, wherever they stopped.
void FrmEnviar::RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador,
                               bool esWhatsapp) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    const auto pon = [&rs](const char* columna, const QVariant& valor) {
        rs.Fields(QString::fromLatin1(columna)).setValue(valor);
    };
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            QString sql = QStringLiteral("select top 1 * from v_ma_emailmov");
            // The dynamic, optimistic recordset is opened only to give AddNew a writable shape;
            // the row it reads is not used.
            base.AbrirRecordset(sql, rs, nullptr, ado::Cursor::Dynamic, ado::Bloqueo::Optimistic, -1, true);
            // The database class has told the operator why it did not open.
            return rs.State() != ado::Estado::Closed;
        },
        [&] {
            rs.AddNew();
            return true;
        },
        [&] {
            if (esWhatsapp) {
                QString numero = txtParaWhatsapp->text();
                // Spaces, dashes and slashes go before LimpiaTexto; for example, "11 4567-8901"
                // becomes "1145678901".
                numero.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
                pon("De", gUsuarioLogeado);
                pon("Para", utiles().LimpiaTexto(numero));
                pon("Asunto", QStringLiteral("Enviado Via Whatsapp"));
                // Bare newlines of the edit box are stored as "\r\n".
                pon("Mensaje", txtMensajeWhatsapp->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
                pon("Adjunto", QString());
            } else {
                pon("De", Texto(QStringLiteral("De")));
                pon("Para", Texto(QStringLiteral("Para")));
                pon("Asunto", Texto(QStringLiteral("Asunto")));
                pon("Mensaje", Texto(QStringLiteral("Mensaje")));
                pon("Adjunto", txtAttach->text());
            }
            // These fields are common to both kinds of send; tc and IdComprobante are the form's
            // own values, stored as they stand.
            pon("CodigoActivador", CodigoActivador);
            pon("FechaHora", FechaServidor());
            pon("Usuario", gUsuarioLogeado);
            pon("tc", tc);
            pon("IdComprobante", IdComprobante);
            return true;
        },
        [&] {
            // A failure's text longer than its column is cut, so that the
            // row is kept all the same.
            ado::Field& status = rs.Fields(QStringLiteral("Status"));
            QString texto = HayError ? TextoError : QStringLiteral("OK");
            // For example, with DefinedSize 50 a 120-character error keeps its first 50
            // characters; a size of 0 or less leaves the text whole.
            if (status.DefinedSize() > 0 && texto.size() > status.DefinedSize())
                texto.truncate(int(status.DefinedSize()));
            status.setValue(texto);
            return true;
        },
        [&] {
            pon("Cuenta", Cuenta);
            // WhatsApp rows carry "Whatsapp" where e-mail rows carry the mailbox user; Tipo is "E"
            // for both kinds.
            pon("CuentaEmail", esWhatsapp ? QStringLiteral("Whatsapp") : UsuarioCuenta);
            pon("Tipo", QStringLiteral("E"));
            return true;
        },
        [&] {
            rs.Update();
            return true;
        },
    };
    // An error in any step goes to ProcesaError, and trasRespuesta turns the operator's answer
    // into how the steps go on.
    EjecutaPasos(pasos, [](const ErrorSistema& e) { return trasRespuesta(ProcesaError(e)); });
    base.CierraRecordset(rs);
}

// Logs an e-mail send as successful, with no activator code. With IdEvento set, the window hides
// at once with no notice. Otherwise a three-second notice shows only when gDestinatarios has fewer
// than three entries.
void FrmEnviar::RegistraEnvioOK() {
    RegistrarEnvio(false, QString(), QString(), false);
    if (!IdEvento.isEmpty()) {
        lblProgress->clear();
        hide();
        return;
    }
    // A send to several addresses goes on without a notice per address.
    if (gDestinatarios.size() - 1 < 2)
        MuestraAvisoTemporal(QStringLiteral("Aviso del mail"), QStringLiteral("Mensaje Enviado correctamente"), 3);
    lblProgress->clear();
}

// Readies the form for another try: it clears the progress text, pops every override cursor,
// re-enables Send, and then logs the failure with its text.
void FrmEnviar::RegistraEnvioFallido(const QString& TextoError) {
    // An unconfirmed mail was told in the error dialog, where the operator
    // chose to go on: it is not called failed here.
    if (MostrarAntes && !envioIncierto_)
        dialogos().MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: ") +
                              QStringLiteral("\r\n") + TextoError,
                          Estilo::OKOnly, QApplication::applicationName());
    lblProgress->clear();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    cmdSend->setEnabled(true);
    RegistrarEnvio(true, TextoError, QString(), false);
}

// Marks the mail with this UIDL as answered: STATUS becomes 'HTML' and contestadopor the trimmed
// user, both passed through SQLValue. A blank UIDL updates nothing.
void FrmEnviar::ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString&) {
    if (UIDL.trimmed().isEmpty()) return;
    DB_Dll& base = gBaseDatos();
    QString sql = QStringLiteral("UPDATE V_MA_EMAILMOV SET STATUS = 'HTML', contestadopor = ") +
                  base.SQLValue(Usuario.trimmed()) + QStringLiteral(" WHERE uidl = ") + base.SQLValue(UIDL);
    base.EjecutaConsultaSQL(sql);
}
