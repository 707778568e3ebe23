// Layout of long values and of rows of several detail bands, read back
// from the PDF the engine writes (pdftotext -bbox gives every word's box).

#include "common/Entorno.h"
#include "platform/Rutas.h"
#include "reportes/MotorReportes.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/RenderDatos.h"
#include "reportes/RenderPagina.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace reportes;

namespace {

class PruebaMaquetacion : public PruebaConEntorno {
protected:
    void SetUp() override {
        PruebaConEntorno::SetUp();
        Rutas::estableceCarpetaInstalada(carpetaFuentes() + QStringLiteral("/data"));
        motor.EstableceOrigenDatos(origen);
    }
    void TearDown() override {
        Rutas::estableceCarpetaInstalada({});
        PruebaConEntorno::TearDown();
    }

    QString imprimePdf(const QString& reporte, const QString& seleccion = {}) {
        const QString ruta = entorno.archivo(QStringLiteral("salida.pdf"));
        motor.DestinoActual(motor.DestinoArchivo());
        motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
        motor.EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
        motor.ImprimeReporte(reporte, {}, seleccion, {});
        return ruta;
    }

    std::shared_ptr<OrigenSqlite> origen = origenDemo();
    MotorReportes motor;
};

// The words of `texto` in the PDF, in order, starting at the first word that
// begins it; empty when it is not there.
std::vector<PalabraPdf> buscaPalabras(const std::vector<PalabraPdf>& pdf, const QString& texto) {
    const QStringList buscadas = texto.split(QLatin1Char(' '));
    for (size_t i = 0; i + buscadas.size() <= pdf.size(); ++i) {
        bool todas = true;
        for (qsizetype k = 0; k < buscadas.size() && todas; ++k) todas = pdf[i + size_t(k)].texto == buscadas[k];
        if (todas) return {pdf.begin() + qsizetype(i), pdf.begin() + qsizetype(i) + buscadas.size()};
    }
    return {};
}

// The drivers report: a surname and a name of 50 characters wrap inside their
// columns (a word wider than the column is broken at its edge), the row grows
// and the next row prints below it.
TEST_F(PruebaMaquetacion, ValoresLargosSeAjustanALaColumna) {
    const QString apellido = QStringLiteral("Etcheverrigaray Altamirano Ortíz de las Concepción");
    const QString nombre = QStringLiteral("Ñandubaysalmarquesadelaconcepciónbuenaventuraxyzwq");
    ASSERT_EQ(apellido.size(), 50);
    ASSERT_EQ(nombre.size(), 50);
    origen->ejecuta(QStringLiteral("UPDATE ma_choferes SET apellido = '%1', nombre = '%2' WHERE codigo = '   2'")
                        .arg(apellido, nombre));
    const auto pdf = palabrasPdf(imprimePdf(QStringLiteral("LX_TRANSPES")));
    ASSERT_FALSE(pdf.empty());

    // Columns of data/LX_TRANSPES.rpt on the page (left margin 36).
    const double apellidoDesde = 36 + 60, apellidoHasta = apellidoDesde + 190;
    const double nombreDesde = 36 + 260, nombreHasta = nombreDesde + 180;
    const auto palabras = buscaPalabras(pdf, apellido);
    ASSERT_EQ(palabras.size(), 6u) << "el apellido no está entero en el PDF";
    for (const PalabraPdf& w : palabras) {
        EXPECT_GE(w.x0, apellidoDesde - 0.5) << w.texto.toStdString();
        EXPECT_LE(w.x1, apellidoHasta + 0.5) << w.texto.toStdString();
    }
    EXPECT_GT(palabras.back().y0, palabras.front().y1 - 1) << "el apellido no pasó a una segunda línea";

    // The long word, in pieces inside the name column, rebuilt in order.
    QString rearmado;
    double abajo = 0;
    for (const PalabraPdf& w : pdf)
        if (w.x0 >= nombreDesde - 0.5 && w.x0 < nombreHasta && w.y0 >= palabras.front().y0 - 1 &&
            w.y0 <= palabras.back().y1 + 20 && (rearmado + w.texto).size() <= nombre.size() &&
            nombre.startsWith(rearmado + w.texto)) {
            EXPECT_LE(w.x1, nombreHasta + 0.5) << w.texto.toStdString();
            rearmado += w.texto;
            abajo = std::max(abajo, w.y1);
        }
    EXPECT_EQ(rearmado, nombre);

    // The next driver ("   3", Pereyra) prints below the grown row.
    const auto siguiente = buscaPalabras(pdf, QStringLiteral("Pereyra"));
    ASSERT_EQ(siguiente.size(), 1u);
    EXPECT_GE(siguiente.front().y0, std::max(abajo, palabras.back().y1) - 0.5);
}

// A record of two detail bands is never split across pages: a record that
// does not fit whole goes to the next page. The page header repeats and no
// page is left blank.
TEST_F(PruebaMaquetacion, BandasDeUnRegistroEnLaMismaPagina) {
    entorno.escribe(QStringLiteral("DOS_BANDAS.rpt"),
                    "PAGINA 400 200\nMARGENES 10 10 10 10\nTABLA ma_choferes\nORDEN +{ma_choferes.codigo}\n"
                    "BANDA EncabezadoPagina alto=20\n  TEXTO 0 0 200 12 \"Choferes\"\n"
                    "BANDA Detalle alto=30\n  CAMPO 0 0 100 12 {ma_choferes.codigo}\n"
                    "BANDA Detalle alto=30\n  CAMPO 0 0 300 12 {ma_choferes.apellido}\n");
    motor.CarpetaAplicacion(entorno.carpeta());
    motor.DestinoActual(motor.DestinoPantalla());
    motor.EstableceVistaPrevia([](const DocumentoReporte&) {});
    motor.ImprimeReporte(QStringLiteral("DOS_BANDAS"), {}, {}, {});
    const DocumentoReporte& doc = *motor.UltimoDocumento();
    ASSERT_EQ(doc.filas.size(), 9u);
    std::map<int, std::set<size_t>> paginasDeFila;
    for (size_t p = 0; p < doc.paginas.size(); ++p) {
        int encabezados = 0, detalles = 0;
        for (const ElementoPagina& e : doc.paginas[p].elementos) {
            if (e.banda == QLatin1String("EncabezadoPagina")) ++encabezados;
            if (e.fila >= 0) {
                paginasDeFila[e.fila].insert(p);
                ++detalles;
                EXPECT_LE(e.rect.bottom(), 190.0 + 1e-6);
            }
        }
        EXPECT_EQ(encabezados, 1) << "página " << p + 1;
        EXPECT_GT(detalles, 0) << "página " << p + 1 << " en blanco";
    }
    ASSERT_EQ(paginasDeFila.size(), 9u);
    for (const auto& [fila, paginas] : paginasDeFila) EXPECT_EQ(paginas.size(), 1u) << "fila " << fila;
    EXPECT_EQ(doc.paginas.size(), 5u);   // two records to a page
}

// Sorting by a text compares as the selection does: case and accents by
// base letter, so "Álvarez", "Ávila" and "Ñañez" sort among the A and the N,
// and the rows a selection takes as "< 'B'" are the first ones sorted. A
// source that says it orders as the engine is asked for the order (ORDER
// BY) and its rows are sorted all the same when they do not come in the
// engine's order (here SQLite's binary order puts "Ávila" after "Zárate"),
// also when the rows read before had gone to a temporary file.
TEST_F(PruebaMaquetacion, OrdenDeTextosComoLaSeleccion) {
    origen->ejecuta(QStringLiteral("INSERT INTO ma_choferes (codigo, apellido, nombre) VALUES "
                                   "('  30', 'Zárate', 'A'), ('  31', 'Ávila', 'B'), ('  32', 'Ñañez', 'C'),"
                                   "('  33', 'ávila  ', 'D')"));
    const size_t limite = limiteFilasEnMemoria();
    for (const int modo : {0, 1, 2}) {
    SCOPED_TRACE(modo == 0 ? "the engine sorts" : modo == 1 ? "the source orders" : "the source orders, rows to a file");
    const bool ordena = modo > 0;
    origen->ordena = ordena;
    origen->filaPorFila = modo == 2;
    fijaLimiteFilasEnMemoria(modo == 2 ? 1 : limite);
    motor.DestinoActual(motor.DestinoPantalla());
    motor.EstableceVistaPrevia([](const DocumentoReporte&) {});
    auto apellidos = [&](const QString& seleccion, const QString& orden) {
        motor.ImprimeReporte(QStringLiteral("LX_TRANSPES"), {orden}, seleccion, {});
        QStringList r;
        for (const QStringList& f : motor.UltimoDocumento()->filas) r << f.value(1);
        return r;
    };
    EXPECT_EQ(apellidos({}, QStringLiteral("+{ma_choferes.apellido}")).join(QLatin1Char(',')),
              QStringLiteral("Álvarez,Ávila,ávila,Benítez,Díaz,Fernández,Gómez,Ñañez,O'Brien,Pereyra,Ruiz,Sosa,Zárate"));
    EXPECT_EQ(apellidos({}, QStringLiteral("-{ma_choferes.apellido}")).mid(0, 3).join(QLatin1Char(',')),
              QStringLiteral("Zárate,Sosa,Ruiz"));
    const QStringList menores = apellidos(QStringLiteral("{ma_choferes.apellido} < 'B'"), QStringLiteral("+{ma_choferes.apellido}"));
    const QStringList todos = apellidos({}, QStringLiteral("+{ma_choferes.apellido}"));
    EXPECT_EQ(menores, todos.mid(0, menores.size()));
    EXPECT_EQ(menores.size(), 3);
    EXPECT_EQ(origen->consultas.back().contains(QLatin1String(" ORDER BY [ma_choferes].[apellido]")), ordena);
    }
    fijaLimiteFilasEnMemoria(limite);
}

} // namespace

// A text under the bound fits without being shaped: the bound is never
// below the shaped width, kerned pairs and whole words included, in the
// fonts the forms use.
TEST(PruebaAnchoTexto, LaCotaNuncaQuedaBajoElAncho) {
    const Fuente fuentes[] = {{QStringLiteral("DejaVu Sans"), 8, false, false, false},
                              {QStringLiteral("DejaVu Sans"), 12, true, false, false},
                              {QStringLiteral("DejaVu Serif"), 9, false, true, false},
                              {QStringLiteral("DejaVu Sans Mono"), 7, false, false, false}};
    QStringList textos = {QStringLiteral("AVATAR"), QStringLiteral("WAVE To Yo"), QStringLiteral("Zárate Ñañez"),
                          QStringLiteral("LT-VA 1.111,00"), QStringLiteral("D'Angelo"), QStringLiteral("  0012"),
                          QStringLiteral("fi fl ffi")};
    for (char16_t a = 0x20; a < 0x7F; ++a)
        for (char16_t b = 0x20; b < 0x7F; ++b) textos << (QString(QChar(a)) + QChar(b));
    for (const Fuente& f : fuentes)
        for (const QString& t : textos) {
            const double cota = cotaAnchoTexto(t, f), ancho = anchoTexto(t, f);
            ASSERT_GE(cota, ancho) << f.familia.toStdString() << " [" << t.toStdString() << "]";
        }
    // From the UTF-8 bytes: a text said to fit is left whole by ajustaTexto.
    const QStringList palabras = {QStringLiteral("Zárate Ñañez  "), QStringLiteral("AVATAR"), QStringLiteral("   1"),
                                  QStringLiteral("O'Brien"), QStringLiteral("AB123CD"), QStringLiteral("WAVE To Yo")};
    int dichas = 0;
    for (const Fuente& f : fuentes)
        for (const QString& t : palabras) {
            const QByteArray u = t.toUtf8();
            QString sinBlancos = t;
            while (sinBlancos.endsWith(u' ')) sinBlancos.chop(1);
            for (double ancho = 2; ancho < 160; ancho += 0.5) {
                if (!cabeSinMedir(u.constData(), u.size(), f, ancho)) continue;
                ++dichas;
                int lineas = 0;
                ASSERT_EQ(ajustaTexto(sinBlancos, f, ancho, lineas), sinBlancos) << t.toStdString() << " " << ancho;
                ASSERT_EQ(lineas, 1);
            }
        }
    EXPECT_GT(dichas, 0);
    EXPECT_FALSE(cabeSinMedir("a\nb", 3, fuentes[0], 500));
    EXPECT_FALSE(cabeSinMedir("\xE6\xBC\xA2", 3, fuentes[0], 500));
    EXPECT_TRUE(std::isinf(cotaAnchoTexto(QStringLiteral("漢字"), fuentes[0])));
    EXPECT_TRUE(std::isinf(cotaAnchoTexto(QStringLiteral("a\tb"), fuentes[0])));
}
