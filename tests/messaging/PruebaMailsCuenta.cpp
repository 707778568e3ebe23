// Recipients of an account by document type, on the demo database.
#include "messaging/BaseEnvio.h"
#include "messaging/MailsCuenta.h"

namespace {

class MailsCuenta : public BaseEnvio {
protected:
    void SetUp() override {
        BaseEnvio::SetUp();
        const auto contacto = [this](const char* cuenta, const char* mail, int pgcb, int ot, int oc) {
            ejecuta(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_y_Apellido, email, mailPGCB, MAILOT, MAILOC) "
                                   "VALUES ('%1', 'x', %2, %3, %4, %5)")
                        .arg(QLatin1String(cuenta), mail ? QStringLiteral("'%1'").arg(QLatin1String(mail)) : QStringLiteral("NULL"))
                        .arg(pgcb)
                        .arg(ot)
                        .arg(oc));
        };
        contacto("   123", "a@x.com", 1, 0, 0);
        contacto("   123", "b@x.com", 1, 0, 1);
        contacto("   123", "c@x.com", 0, 1, 1);   // not for payments: never a recipient
        contacto("   123", "", 1, 1, 1);
        contacto("   123", nullptr, 1, 1, 1);
        contacto("   124", "d@x.com", 0, 1, 0);
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (Codigo, Mail) VALUES ('   123', 'adic@x.com;'), "
                               "('   124', '   '), ('   125', 'e@x.com; ')"));
    }
};

TEST_F(MailsCuenta, PorTipoDeComprobante) {
    struct Caso {
        const char* tipo;
        const char* cuenta;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"CB", "   123", QStringLiteral("a@x.com;b@x.com")},
        {"pgfp", "   123", QStringLiteral("a@x.com;b@x.com")},
        {"FC", "   123", QStringLiteral("a@x.com;b@x.com")},
        {"OC", "   123", QStringLiteral("b@x.com")},
        // No contact for work orders: the additional address, without its ";".
        {"OT", "   123", QStringLiteral("adic@x.com")},
        // The type is not trimmed: "OT " is any other document.
        {"OT ", "   123", QStringLiteral("a@x.com;b@x.com")},
        // MAILOT without mailPGCB never receives a work order; blanks stay.
        {"OT", "   124", QStringLiteral("   ")},
        {"CB", "   125", QStringLiteral("e@x.com")},
        {"CB", "   126", QString()},
        {"CB", "O'Higg", QString()},
        // Demo accounts: flagged contacts, and an additional address only.
        {"CB", "     1", QStringLiteral("lmedina@agropampeanos.com.ar")},
        {"OT", "     1", QStringLiteral("administracion@agropampeanos.com.ar")},
        {"FC", "     4", QStringLiteral("logistica@fsudoeste.com.ar;pagos@fsudoeste.com.ar")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ObtieneMailsCuenta(QString::fromLatin1(c.tipo), QString::fromLatin1(c.cuenta)), c.esperado)
            << c.tipo << " [" << c.cuenta << "]";
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Contacts that cannot be read are no account without contacts: the
// failure, shown once by the database class, reaches the caller (marked as
// shown) instead of the additional address.
TEST_F(MailsCuenta, ContactosQueNoSePuedenLeer) {
    ejecuta(QStringLiteral("ALTER TABLE MA_CONTACTOS RENAME TO MA_CONTACTOS_X"));
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {respuesta};
        bool avisada = false;
        try {
            const QString para = ObtieneMailsCuenta(QStringLiteral("OT"), QStringLiteral("   123"));
            ADD_FAILURE() << "recipients of a failed read: " << para.toStdString();
        } catch (...) {
            avisada = FallaYaAvisada();
        }
        EXPECT_TRUE(avisada) << respuesta;
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1) << respuesta;
        EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QLatin1String(" - AbrirRecordset "))) << respuesta;
    }
}

} // namespace
