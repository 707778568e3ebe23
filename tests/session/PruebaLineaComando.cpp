#include "session/LineaComando.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct CasoLinea {
    const char* linea;
    ValoresLineaComando esperado;
};

void PrintTo(const CasoLinea& c, std::ostream* os) { *os << c.linea; }

class LineaComando : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(LineaComando, ValoresDeLaSesion) {
    const CasoLinea& c = GetParam();
    const ValoresLineaComando v = LeeLineaComando(QString::fromUtf8(c.linea));
    EXPECT_EQ(v.ParametroAdicional, c.esperado.ParametroAdicional);
    EXPECT_EQ(v.Menu, c.esperado.Menu);
    EXPECT_EQ(v.Server, c.esperado.Server);
    EXPECT_EQ(v.DbName, c.esperado.DbName);
    EXPECT_EQ(v.Usuario, c.esperado.Usuario);
    EXPECT_EQ(v.Password, c.esperado.Password);
    EXPECT_EQ(v.UsuarioLogeado, c.esperado.UsuarioLogeado);
    EXPECT_EQ(v.Caja, c.esperado.Caja);
}

//                     ParametroAdicional, Menu, Server, DbName, Usuario, Password, UsuarioLogeado, Caja
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaComando,
    ::testing::Values(
        // The line the menu program writes.
        CasoLinea{" ; @server=SRV1; @dbname=EMPRESA; @usuario=ana; @Password=; @ParametroAdicional=; omra@ ; "
                  "@UsuarioLogeado = juan; @Caja=2;",
                  {"", "", "SRV1", "EMPRESA", "ana", "", "juan", "2"}},
        // Keys in any case; only the first occurrence counts.
        CasoLinea{"@SERVER=x; @server=y; @DBNAME = base ; @MENU=m1;", {"", "m1", "x", "base", "", "", "", "1"}},
        // "@Usuario" matches the start of "@UsuarioLogeado" when that comes first.
        CasoLinea{"@UsuarioLogeado=juan; @Usuario=ana;", {"", "", "", "", "Logeadojuan", "", "juan", "1"}},
        // "@Caja=;" gives an empty cash box; a key without ";" after it gives "".
        CasoLinea{"@Caja=; @Menu=x", {"", "", "", "", "", "", "", ""}},
        CasoLinea{"@Server=SRV; @ParametroAdicional=abc", {"", "", "SRV", "", "", "", "", "1"}},
        // Every "=" leaves the value; a ";" cuts it.
        CasoLinea{"@Password= a=b==c ; @Usuario=u;", {"", "", "", "", "u", "abc", "", "1"}},
        CasoLinea{"@Password=ab;cd; @Usuario=u;", {"", "", "", "", "u", "ab", "", "1"}},
        // The Oracle marker and the embedded server are values like any other.
        CasoLinea{"@server=#ORCL; @dbname=XE; @usuario=scott; @Password=tiger;",
                  {"", "", "#ORCL", "XE", "scott", "tiger", "", "1"}},
        CasoLinea{"@server=sqlite; @dbname=/datos/demo.db; @usuario=demo;",
                  {"", "", "sqlite", "/datos/demo.db", "demo", "", "", "1"}},
        // Words between the keys mean nothing; an empty or garbage line gives empty values.
        CasoLinea{"basura @ParametroAdicional=  P1 ;otra cosa", {"P1", "", "", "", "", "", "", "1"}},
        CasoLinea{"", {"", "", "", "", "", "", "", "1"}},
        CasoLinea{";;==@@;", {"", "", "", "", "", "", "", "1"}}));

// A program that read its command line no longer shows the password in the
// process list (/proc/<pid>/cmdline), only the rest of the line; the value
// it read is whole.
TEST(PasswordEnLaLinea, SeBorraDeLosArgumentosDelProcesoTrasLeerla) {
    QProcess hijo;
    hijo.start(QStringLiteral(LEE_LINEA_COMANDO),
               {QStringLiteral("@usuario=ana;@Server=SRV1;"), QStringLiteral("@PASSWORD=s3cr3t0"),
                QStringLiteral("clave;@Caja=2;")});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("listo\n") && hijo.waitForReadyRead(10000)) salida += hijo.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("listo\n")) << salida.toStdString();
    EXPECT_TRUE(salida.startsWith("s3cr3t0 clave\n")) << salida.toStdString();

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(hijo.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray visto = cmdline.readAll().replace('\0', ' ');
    EXPECT_FALSE(visto.contains("s3cr3t0")) << visto.toStdString();
    EXPECT_FALSE(visto.contains("clave")) << visto.toStdString();
    EXPECT_TRUE(visto.contains("@usuario=ana;@Server=SRV1; @PASSWORD=xxxxxxx xxxxx;@Caja=2;")) << visto.toStdString();

    hijo.closeWriteChannel();
    EXPECT_TRUE(hijo.waitForFinished(10000));
}

TEST(NombreServidor, PartesDelNombre) {
    const std::pair<const char*, const char*> casos[] = {
        {"SRV1", "SRV1"},        {"SRV1:1433", "SRV1"}, {"A/SRV1:1433", "SRV1"}, {"A/B/C", "B/C"},
        {"SRV1/INST:1433", "INST"}, {"", ""},           {"SQLITE", "SQLITE"},     {":1433", ""},
    };
    for (const auto& [entrada, salida] : casos) EXPECT_EQ(NombreServidor(entrada), salida) << entrada;
}

} // namespace
