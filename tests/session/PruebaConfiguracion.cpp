#include "BaseSesion.h"

#include "platform/Dialogos.h"

namespace {

class Configuracion : public BaseSesion {
protected:
    void SetUp() override {
        BaseSesion::SetUp();
        conectaPrincipal();
        ejecuta(gBaseDatos(),
                QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo) VALUES "
                               "('THEMEX', 'x', 'aux1', 'G'), ('O''HARA', 'apostrofe', NULL, 'G'), "
                               "('NULO', NULL, NULL, 'G'), ('BLANCO', '  ', 'a', 'G')"));
    }
    // Rows of a key and the columns of the first one.
    static QVariant columna(const QString& columna, const QString& clave, DB_Dll& base = gBaseDatos()) {
        return valor(base, QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM TA_CONFIGURACION WHERE CLAVE = '") +
                               clave + QStringLiteral("'"));
    }
    static int filas(const QString& clave, DB_Dll& base = gBaseDatos()) {
        return valor(base, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '") + clave +
                               QStringLiteral("'"))
            .toInt();
    }
};

TEST_F(Configuracion, LecturaDeClaves) {
    struct Caso {
        const char* clave;
        const char* valor;
        const char* aux;
    } casos[] = {
        {"NOMBRE", "Transportes del Sur S.A.", ""},
        {" nombre ", "Transportes del Sur S.A.", ""},   // blanks around, another case
        {"themex", "x", "aux1"},
        {"NO_EXISTE", " ", ""},                          // a missing key reads one blank
        {"O'HARA", "apostrofe", ""},                     // the apostrophe is doubled in the statement
        {"NULO", "", ""},                                // a null value reads empty
        {"BLANCO", "  ", "a"},
    };
    for (const Caso& c : casos) {
        QString aux = QStringLiteral("antes");
        EXPECT_EQ(Cfg(QString::fromUtf8(c.clave), aux), QString::fromUtf8(c.valor)) << c.clave;
        EXPECT_EQ(aux, QString::fromUtf8(c.aux)) << c.clave;
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Configuracion, ThemeLeeUnoCuandoEstaEnBlanco) {
    EXPECT_EQ(Cfg("THEME"), "1");   // no row
    GrabaDfg("THEME", "   ", {}, false, "G", false);
    EXPECT_EQ(columna("VALOR", "THEME"), "   ");
    EXPECT_EQ(Cfg("theme"), "1");   // blank value
    GrabaDfg("THEME", "2");
    EXPECT_EQ(Cfg("THEME"), "2");
}

TEST_F(Configuracion, SinConexionTodaClaveLeeVacio) {
    gBaseDatos().gOpenFlag = false;
    QString aux = QStringLiteral("antes");
    EXPECT_EQ(Cfg("NOMBRE", aux), "");
    EXPECT_EQ(Cfg("THEME"), "");   // empty, not "1"
    EXPECT_EQ(aux, "antes");
    GrabaDfg("NUEVA", "x");        // nothing written, nothing said
    gBaseDatos().gOpenFlag = true;
    EXPECT_EQ(filas("NUEVA"), 0);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Configuracion, NombreDeLaTabla) {
    EXPECT_TRUE(gTablaConfiguracion.isEmpty());
    GrabaDfg("ANTES", "x");   // the writes use the name as it is: blank writes nothing
    EXPECT_EQ(filas("ANTES"), 0);
    EXPECT_EQ(Cfg("NOMBRE"), "Transportes del Sur S.A.");
    EXPECT_EQ(gTablaConfiguracion, "TA_CONFIGURACION");   // set by the read and kept
    GrabaDfg("DESPUES", "x");
    EXPECT_EQ(filas("DESPUES"), 1);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Configuracion, EscrituraDeClaves) {
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    GrabaDfg("email_de", " a@b.com ", " aux ", true, "CORREO", true);
    EXPECT_EQ(filas("EMAIL_DE"), 1);
    EXPECT_EQ(columna("CLAVE", "EMAIL_DE"), "EMAIL_DE");   // trimmed, upper case
    EXPECT_EQ(columna("VALOR", "EMAIL_DE"), "a@b.com");
    EXPECT_EQ(columna("VALORAUX", "EMAIL_DE"), "aux");
    EXPECT_EQ(columna("Grupo", "EMAIL_DE"), "CORREO");
    EXPECT_EQ(columna("PoliticaNegocio", "EMAIL_DE").toInt(), 1);

    // The second write changes that row; an empty auxiliary value leaves it.
    GrabaDfg("email_de", " c@d.com ", {}, false, "CORREO", false);
    EXPECT_EQ(filas("EMAIL_DE"), 1);
    EXPECT_EQ(columna("VALOR", "EMAIL_DE"), " c@d.com ");
    EXPECT_EQ(columna("VALORAUX", "EMAIL_DE"), "aux");
    EXPECT_EQ(columna("PoliticaNegocio", "EMAIL_DE").toInt(), 0);

    // A key given with blanks around it names the same row.
    GrabaDfg("  Email_De ", "e@f.com");
    EXPECT_EQ(filas("EMAIL_DE"), 1);
    EXPECT_EQ(Cfg(" email_de"), "e@f.com");

    // Numbers are written as text; apostrophes in key and value are kept.
    GrabaDfg("NUMERO_X", 0);
    EXPECT_EQ(Cfg("NUMERO_X"), "0");
    GrabaDfg("D'ARTAGNAN", "l'eau");
    EXPECT_EQ(Cfg("d'artagnan"), "l'eau");
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Configuracion, BaseDeEstadisticas) {
    conectaEstadisticas();
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    EXPECT_EQ(CfgKV("TimeOut"), " ");
    GrabaCfgKV("TimeOut", 0, {}, false, "BaseDeDatos", true);
    QString aux;
    EXPECT_EQ(CfgKV("timeout", aux), "0");
    EXPECT_EQ(columna("CLAVE", "TIMEOUT", gBaseEstadisticas()), "TIMEOUT");
    EXPECT_EQ(columna("Grupo", "TIMEOUT", gBaseEstadisticas()), "BaseDeDatos");
    EXPECT_EQ(filas("TIMEOUT"), 0);   // the main database is not touched
    EXPECT_EQ(Cfg("TimeOut"), " ");
}

TEST_F(Configuracion, FalloDeLecturaSegunLaRespuesta) {
    gTablaConfiguracion = QStringLiteral("NO_EXISTE");
    // Abort: the read gives an empty text; the last dialog is Cfg's own.
    EXPECT_EQ(Cfg("NOMBRE"), "");
    ASSERT_GE(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains("Cfg"));

    // Ignore on every dialog: the read goes on, so "THEME" still reads "1".
    entorno.dialogos.respuestas = {Respuesta::Ignore, Respuesta::Ignore, Respuesta::Ignore, Respuesta::Ignore};
    EXPECT_EQ(Cfg("THEME"), "1");
    // Retry counts as leaving: empty, also for "THEME".
    entorno.dialogos.respuestas = {Respuesta::Ignore, Respuesta::Retry};
    EXPECT_EQ(Cfg("THEME"), "");
}

} // namespace

namespace {

TEST_F(Configuracion, EstadisticasCerradasNoTerminanElPrograma) {
    // The read is tried: its failure is reported, the program goes on.
    entorno.dialogos.respuestas = {Respuesta::No, Respuesta::No, Respuesta::No};
    EXPECT_EQ(CfgKV("TimeOut"), "");
    EXPECT_EQ(entorno.salida.llamadas, 0);
    GrabaCfgKV("TimeOut", 0);
    EXPECT_EQ(entorno.salida.llamadas, 0);
}

} // namespace
