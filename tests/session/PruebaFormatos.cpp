#include "common/Entorno.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include "db/BusquedasEmpresa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Formatos : public PruebaConEntorno {
protected:
    void SetUp() override { ReiniciaVariablesSesion(); }
    void TearDown() override {
        estableceFuenteCfg({});
        ReiniciaVariablesSesion();
    }
    // Settings as a missing key reads them (" "), except those given.
    void configuracion(QMap<QString, QString> valores) {
        estableceFuenteCfg([valores](const QString& clave, QString&) {
            return valores.value(clave.toUpper(), QStringLiteral(" "));
        });
    }
};

TEST_F(Formatos, TextosDeFechaYHora) {
    EXPECT_EQ(FormatoFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FormatoFecha(), "dd/mm/yy");
    EXPECT_EQ(FormatoHora(), "hh:mm");

    const QDateTime t(QDate(2026, 3, 4), QTime(7, 5, 9));
    EXPECT_EQ(FormateaFecha(t, FormatoFechaHora()), "04/03/26 07:05");
    EXPECT_EQ(FormateaFecha(t, FormatoFecha() + " " + FormatoHora()), "04/03/26 07:05");
    EXPECT_EQ(FormateaFecha(t, "dd/mm/yyyy hh:mm:ss"), "04/03/2026 07:05:09");
    EXPECT_EQ(FormateaFecha(t, "mm-dd-yyyy"), "03-04-2026");
    EXPECT_EQ(FormateaFecha(t, "d/m/yy h:nn"), "4/3/26 7:05");
    entorno.regional.sepFecha = '-';
    EXPECT_EQ(FormateaFecha(t, FormatoFecha()), "04-03-26");   // "/" is the regional separator
}

TEST_F(Formatos, FmtMonedaConSusCodigosDeDecimales) {
    // es-AR: "," decimal, "." thousands, 2 currency digits.
    struct Caso { QString importe; int decimales; bool miles; QString esperado; };
    const Caso casos[] = {
        {"1234.5", 2, true, "1.234,50"},
        {"1234.5", 2, false, "1234,50"},
        {"1234,5", 2, true, "1.234,50"},
        {"1234.5", -2, false, "1234"},            // half to even
        {"1235.5", -2, false, "1236"},
        {"1234.5", -2, true, "1.234"},            // never ends in a separator
        {"999.5", -2, true, "1.000"},
        {"0.125", 2, false, "0,12"},
        {"0.135", 2, false, "0,14"},
        {"-1234.5", 2, true, "-1.234,50"},
        {"-0.004", 2, false, "0,00"},
        {"", 2, false, "0,00"},
        {"1234.5", 0, false, "1234,50"},          // 0: the regional currency digits
        {"1.5", 3, false, "1,500"},
        {"1.23456", 6, false, "1,234600"},        // amounts hold four decimals
        {"1234567.891", 2, true, "1.234.567,89"},
        {"922337203685477.5807", 2, true, "922.337.203.685.477,58"},
        {"abc", -3, false, "abc"},                // -3: the text as it came
        {" 12,5 ", -3, true, " 12,5 "},
        {"1234.5", -4, false, "1234"},            // other negative counts: no decimals
    };
    for (const auto& c : casos)
        EXPECT_EQ(FmtMoneda(c.importe, c.decimales, c.miles), c.esperado)
            << c.importe.toStdString() << " / " << c.decimales << " / " << c.miles;
    EXPECT_EQ(FmtMoneda(1234.5, 2, true), "1.234,50");   // a number as it comes from a field
}

TEST_F(Formatos, FmtMonedaConLaConfiguracionYLaRegion) {
    struct Caso { QString cantidadDecimales; std::optional<int> digitos; QString esperado; };
    const Caso casos[] = {
        {" ", 2, "1.234,50"},       // setting missing: count 0 asks the region
        {"", 3, "1.234,500"},
        {" ", std::nullopt, "1.234"},   // the region cannot tell: no decimals
        {"3", 2, "1.234,500"},
        {"1 decimal", 2, "1.234,5"},  // the leading number of the text
        {"-2", 2, "1.234"},
        {"abc", 2, "1.234,50"},
    };
    for (const auto& c : casos) {
        gCantidadDecimales = c.cantidadDecimales;
        entorno.regional.digitos = c.digitos;
        EXPECT_EQ(FmtMoneda("1234.5", -1, true), c.esperado) << c.cantidadDecimales.toStdString();
    }
    entorno.regional.decimal = '.';
    entorno.regional.miles = ',';
    EXPECT_EQ(FmtMoneda("1234.5", 2, true), "1,234.50");
}

TEST_F(Formatos, FormatoHorasConCadaSeparador) {
    struct Caso { QString separador; double minutos; bool forzar; QString esperado; int horas; int minutosHora; };
    const Caso casos[] = {
        {" ", 90, false, "01:30", 1, 30},       // setting missing
        {"", 90, false, "01:30", 1, 30},
        {":", 6000, false, "100:00", 100, 0},
        {":", 0, false, "00:00", 0, 0},
        {":", 59.5, false, "01:00", 1, 0},      // minutes rounded half to even
        {":", 58.5, false, "00:58", 0, 58},
        {"h", 90, false, "01h30", 1, 30},
        {"h", 90, true, "01:30", 1, 30},        // forced colon
        {".", 90, true, "01:30", 1, 30},
        {".", 90, false, "1.50", -7, -7},       // out values untouched
        {".", 30, false, ".50", -7, -7},
        {".", 0, false, ".00", -7, -7},
        {".", 6000, false, "100.00", -7, -7},
        {".", 20, false, ".33", -7, -7},
        {".", 0.3, false, ".01", -7, -7},
    };
    for (const auto& c : casos) {
        configuracion({{"SEPARADORHORA", c.separador}});
        std::int32_t h = -7, m = -7;
        EXPECT_EQ(FormatoHoras(c.minutos, h, m, c.forzar), c.esperado)
            << "'" << c.separador.toStdString() << "' " << c.minutos;
        EXPECT_EQ(h, c.horas) << c.minutos;
        EXPECT_EQ(m, c.minutosHora) << c.minutos;
    }
    estableceFuenteCfg({});   // not connected: every key reads ""
    std::int32_t h = 0, m = 0;
    EXPECT_EQ(FormatoHoras(125, h, m, false), "02:05");
}

TEST_F(Formatos, TieneApostrofe) {
    EXPECT_TRUE(TieneApostrofe("O'Neil"));
    EXPECT_FALSE(TieneApostrofe("O\"Neil"));
    EXPECT_FALSE(TieneApostrofe(""));
}

class Archivos : public PruebaConEntorno {
protected:
    QByteArray bytes(int tamanio) {
        QByteArray b(tamanio, '\0');
        for (int i = 0; i < tamanio; ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
        return b;
    }
    QByteArray lee(const QString& nombre) {
        QFile f(entorno.archivo(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(Archivos, ExisteArchivo) {
    entorno.escribe("con blanco.txt", "x");
    entorno.escribe("vacio.txt", "");
    const QString ruta = entorno.archivo("con blanco.txt");
    EXPECT_TRUE(ExisteArchivo(ruta));
    EXPECT_TRUE(ExisteArchivo("\"" + ruta + "\""));
    EXPECT_TRUE(ExisteArchivo(entorno.archivo("vacio.txt")));
    EXPECT_FALSE(ExisteArchivo(""));
    EXPECT_FALSE(ExisteArchivo("\"\""));
    EXPECT_FALSE(ExisteArchivo(entorno.archivo("falta.txt")));
    EXPECT_FALSE(ExisteArchivo(entorno.carpeta()));   // a folder is not a file
}

TEST_F(Archivos, UnaTuberiaOUnDispositivoNoEsUnArchivoYNoSeEspera) {
    const QString fifo = entorno.archivo("tuberia");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString enlace = entorno.archivo("enlace.txt");
    entorno.escribe("real.txt", "x");
    ASSERT_TRUE(QFile::link(entorno.archivo("real.txt"), enlace));
    const struct {
        QString ruta;
        bool esperado;
    } casos[] = {{fifo, false}, {"\"" + fifo + "\"", false}, {"/dev/null", false}, {enlace, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        for (const bool literal : {false, true}) {
            auto r = std::async(std::launch::async, [&] {
                return literal ? ExisteArchivoLiteral(c.ruta) : ExisteArchivo(c.ruta);
            });
            if (r.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                ADD_FAILURE() << "se quedo esperando";
                // A writer lets a reader blocked on the pipe go.
                const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                r.wait();
                if (fd >= 0) ::close(fd);
                continue;
            }
            if (literal && c.ruta.startsWith(u'"')) continue;   // quotes are part of a literal path
            EXPECT_EQ(r.get(), c.esperado);
        }
    }
}

TEST_F(Archivos, CopiaCadaTamanioIdentico) {
    for (int tamanio : {0, 16384, 32768, 40000, 200001}) {
        const QByteArray datos = bytes(tamanio);
        entorno.escribe("origen.bin", datos);
        entorno.escribe("destino.bin", bytes(300000));   // an earlier, longer destination
        ASSERT_TRUE(CopiaArchivo(entorno.archivo("origen.bin"), entorno.archivo("destino.bin"))) << tamanio;
        EXPECT_EQ(lee("destino.bin"), datos) << tamanio;
    }
    EXPECT_TRUE(CopiaArchivo(entorno.archivo("origen.bin"), "\"" + entorno.archivo("nuevo.bin") + "\""));
    EXPECT_EQ(lee("nuevo.bin"), bytes(200001));
}

TEST_F(Archivos, CopiarSobreSiMismoNoLoVacia) {
    const QByteArray datos = bytes(40000);
    entorno.escribe("sub/foto.jpg", datos);
    const QString ruta = entorno.archivo("sub/foto.jpg");
    ASSERT_TRUE(QFile::link(ruta, entorno.archivo("enlace.jpg")));
    const QString otrasFormas[] = {ruta, entorno.archivo("sub/../sub/./foto.jpg"), entorno.archivo("enlace.jpg")};
    for (const QString& destino : otrasFormas) {
        EXPECT_TRUE(CopiaArchivo(ruta, destino)) << destino.toStdString();
        EXPECT_EQ(lee("sub/foto.jpg"), datos) << destino.toStdString();
    }
}

TEST_F(Archivos, FallasDevuelvenFalsoSinTocarNada) {
    entorno.escribe("origen.txt", "abc");
    entorno.escribe("destino.txt", "anterior");
    EXPECT_FALSE(CopiaArchivo(entorno.archivo("falta.txt"), entorno.archivo("destino.txt")));
    EXPECT_EQ(lee("destino.txt"), "anterior");
    EXPECT_FALSE(CopiaArchivo(entorno.carpeta(), entorno.archivo("destino.txt")));
    EXPECT_FALSE(CopiaArchivo(entorno.archivo("origen.txt"), entorno.carpeta()));
    EXPECT_FALSE(CopiaArchivo(entorno.archivo("origen.txt"), entorno.archivo("no/hay/carpeta.txt")));
    EXPECT_FALSE(CopiaArchivo(entorno.archivo("origen.txt"), ""));
    EXPECT_EQ(lee("origen.txt"), "abc");
}

} // namespace
