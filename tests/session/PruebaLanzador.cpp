// The program launcher: the session tail, the three entry forms, the
// additional parameter, a missing program, and the tail read back by the
// command-line reader.
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "session/LineaComando.h"
#include "session/MenuExes.h"
#include "session/PruebaLanzadorApoyo.h"
#include "session/VariablesSesion.h"

#include <QDir>

namespace {

class Lanzador : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        ponSesion(QStringLiteral("SRV1"), QStringLiteral("EMPRESA"), QStringLiteral("ana"), QString(),
                  QStringLiteral("ana"), QStringLiteral("1"));
    }
    void TearDown() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
    }
    static void ponSesion(const QString& servidor, const QString& base, const QString& usuario,
                          const QString& clave, const QString& logeado, const QString& caja) {
        DB_Dll& db = gBaseDatos();
        db.gServidor = servidor;
        db.gDBName = base;
        db.gUsuario = usuario;
        db.gUserPassWord = clave;
        gUsuarioLogeado = logeado;
        gCaja = caja;
    }
};

TEST_F(Lanzador, ColaDeSesionExacta) {
    EXPECT_EQ(ColaSesion(QString()),
              QStringLiteral(" ; @server=SRV1; @dbname=EMPRESA; @usuario=ana; @Password=; @ParametroAdicional=; "
                             "omra@ ; @UsuarioLogeado = ana; @Caja=1;"));
    // Values go in unchanged, the password too.
    ponSesion(QStringLiteral("SRV 2"), QStringLiteral("B"), QStringLiteral("u"), QStringLiteral("c;l=v"),
              QStringLiteral("juan"), QStringLiteral("3"));
    EXPECT_EQ(ColaSesion(QStringLiteral("x")),
              QStringLiteral(" ; @server=SRV 2; @dbname=B; @usuario=u; @Password=c;l=v; @ParametroAdicional=x; "
                             "omra@ ; @UsuarioLogeado = juan; @Caja=3;"));
}

TEST_F(Lanzador, FormasDeLaEntradaYParametroAdicional) {
    const QString otra = entorno.dir.path() + QStringLiteral("/otro");
    QDir().mkpath(otra);
    const QString prog1 = EscribeProgramaFalso(entorno.carpeta(), QStringLiteral("prog1"));
    const QString prog2 = EscribeProgramaFalso(otra, QStringLiteral("PROG2"));
    const QString prog3 = EscribeProgramaFalso(entorno.carpeta(), QStringLiteral("PROG3.exe"));
    struct Caso {
        QString entrada, parametro, programa, parametroPasado;
    };
    const Caso casos[] = {
        // a name after "SHELL:": the program folder, found without regard
        // to case and without ".exe"
        {QStringLiteral("SHELL:PROG1"), QStringLiteral("1 abc"), prog1, QStringLiteral("abc")},
        // a full path after "SHELL:" is used as it is
        {QStringLiteral("SHELL:") + otra + QStringLiteral("/PROG2.exe"), QStringLiteral("1"), prog2,
         QStringLiteral("1")},
        // a bare name: the program folder ("SHELL" absent)
        {QStringLiteral("PROG3"), QStringLiteral("a b c"), prog3, QStringLiteral("b c")},
        // a path without "SHELL:" still loses its first six characters
        {QStringLiteral("123456") + otra + QStringLiteral("/PROG2"), QString(), prog2, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        QFile::remove(c.programa + QStringLiteral(".args"));
        QString parametro = c.parametro;
        std::int32_t tarea = -1;
        MenuExes(c.entrada, parametro, tarea);
        EXPECT_EQ(parametro, c.parametroPasado);
        EXPECT_GT(tarea, 0);
        const auto recibidos = ArgumentosRecibidos(c.programa);
        ASSERT_TRUE(recibidos.has_value());
        EXPECT_EQ(*recibidos, QStringList{ColaSesion(c.parametroPasado)});
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Lanzador, ProgramaQueFalta) {
    struct Caso {
        int respuesta;
        bool avisoNoImplementada;
    };
    for (const Caso& c : {Caso{Respuesta::Ignore, true}, Caso{Respuesta::Abort, false}}) {
        SCOPED_TRACE(c.respuesta);
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {c.respuesta};
        QString parametro;
        std::int32_t tarea = -1;
        MenuExes(QStringLiteral("SHELL:NOESTA"), parametro, tarea);
        EXPECT_EQ(tarea, 0);
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), c.avisoNoImplementada ? 2 : 1);
        const auto& error = entorno.dialogos.mostrados.front();
        EXPECT_TRUE(error.texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (53)")));
        EXPECT_TRUE(error.titulo.contains(QStringLiteral("MenuExes")));
        if (c.avisoNoImplementada) {
            const auto* aviso = entorno.dialogos.ultimoMensaje();
            EXPECT_EQ(aviso->texto,
                      QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
            EXPECT_EQ(aviso->titulo, QStringLiteral("Atención"));
            EXPECT_EQ(aviso->estilo, Estilo::OKOnly + Estilo::Critical);
        }
    }
}

// The tail read back by the command-line reader gives the session again,
// except what the format cannot carry: a value ends at its first ";", loses
// every "=" and its outer blanks.
TEST_F(Lanzador, IdaYVueltaPorLaLineaDeComandos) {
    // server, database, user, password, additional parameter, logged user, cash box
    struct Caso {
        QStringList enviado, leido;
    };
    const Caso casos[] = {
        {{"SRV1", "EMPRESA", "ana", "", "", "ana", "1"}, {"SRV1", "EMPRESA", "ana", "", "", "ana", "1"}},
        {{"SRV1\\INST", "Gestion 2", "Ana", "s3cr3t!", "abc", "juan", "12"},
         {"SRV1\\INST", "Gestion 2", "Ana", "s3cr3t!", "abc", "juan", "12"}},
        {{"#ORCL", "XE", "u", "", "", "u", ""}, {"#ORCL", "XE", "u", "", "", "u", ""}},
        // "=" is removed, ";" cuts the value, outer blanks go
        {{"SRV1", "EMP", "ana", "a=b=c", "p;q", " ana ", "2"}, {"SRV1", "EMP", "ana", "abc", "p", "ana", "2"}},
        {{"SRV=1", "E;MP", "ana", ";x", "", "ana", "1"}, {"SRV1", "E", "ana", "", "", "ana", "1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.enviado.join(u'|').toStdString());
        const QStringList& e = c.enviado;
        ponSesion(e[0], e[1], e[2], e[3], e[5], e[6]);
        const ValoresLineaComando v = LeeLineaComando(ColaSesion(e[4]));
        EXPECT_EQ((QStringList{v.Server, v.DbName, v.Usuario, v.Password, v.ParametroAdicional, v.UsuarioLogeado,
                               v.Caja}),
                  c.leido);
        EXPECT_EQ(v.Menu, QString());
    }
}

} // namespace
