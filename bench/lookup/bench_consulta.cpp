// The list lookup on a table of 100,000 articles: the time to open the list
// (statement from the default catalog, the first "TopConsArt" rows read,
// columns built and the window shown) and the time per character typed in
// the search box (the first row that starts with the text is selected and
// the list repainted). Targets: open under 200 ms, under 50 ms a character.
// Printed besides, each the median of three: the cold first open (the first
// list of the process: catalog, statement, first reading of the table), the
// server search of F5 over the 100,000 rows (text typed, F5, list filled
// again) and a typed character that matches no row.
//
//   bench_consulta [--benchmark_... options of Google Benchmark]

#include "common/DialogosGuion.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsultas.h"
#include "platform/Rutas.h"

#include "../comun/Mediana.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kArticulos = 100000;

void preparaBase(const QString& carpeta) {
    const QString archivo = carpeta + QStringLiteral("articulos.db");
    ado::creaBaseDatos(archivo, false);
    DB_Dll& db = gBaseDatos();
    db.OpenServerADODB(false, 3, QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(archivo),
                       false, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "no se pudo abrir %s\n", qPrintable(archivo));
        std::exit(1);
    }
    ado::Connection& cnn = db.gCnn();
    cnn.BeginTrans();
    // Descriptions in a scrambled order, so that the sort has work to do.
    cnn.Execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO, PRECIO1) "
        "SELECT substr('ART' || x || '                         ', 1, 25), "
        "'Articulo ' || ((x * 7919) % %1) || ' ' || char(65 + x % 26) || char(65 + (x / 26) % 26), "
        "CASE WHEN x % 50 = 0 THEN 1 ELSE 0 END, x % 20, x * 1.5 FROM n").arg(kArticulos));
    cnn.Execute(QStringLiteral(
        "INSERT INTO STK_MA_ARTICULOS (IDARTICULO, Stock) SELECT IDARTICULO, length(DESCRIPCION) FROM MA_ARTICULOS "
        "WHERE SUSPENDIDO = 0 AND rowid % 3 <> 0"));
    cnn.CommitTrans();
    gConsulta().gUsarMascarasConsultas = true;
    gConsulta().gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.kvx");
    CreaMascaraConsultas();
}

// A list window as the lookup class fills it for "V_MA_ARTICULOS".
std::unique_ptr<Lib_FrmCons3> abreLista() {
    QString campo, where;
    const Lib_ClsCons3::Sentencia s = gConsulta().ArmaSentencia(QStringLiteral("V_MA_ARTICULOS"), campo, where, {});
    auto v = std::make_unique<Lib_FrmCons3>();
    v->SQL = s.texto;
    v->CampoBusqueda = campo;
    v->CampoDevuelto = QStringLiteral("IDARTICULO");
    v->OrdenarPorLwv = false;
    v->MuestraStock = QStringLiteral("SI");
    v->StkNivel1 = QStringLiteral("255");
    v->Form_Load();
    v->show();
    QApplication::processEvents();
    return v;
}

void AbrirLista(benchmark::State& estado) {
    int filas = 0;
    for (auto _ : estado) {
        auto v = abreLista();
        estado.PauseTiming();
        filas = v->ListView1->topLevelItemCount();
        v->Form_Unload();
        v.reset();
        QApplication::processEvents();
        estado.ResumeTiming();
    }
    if (filas != 1000) estado.SkipWithError("la lista no tiene 1000 filas");
    estado.counters["filas"] = filas;
}

void CaracterEscrito(benchmark::State& estado) {
    auto v = abreLista();
    QComboBox* caja = v->CmbSearch[0];
    caja->setFocus();
    const QString texto = QStringLiteral("articulo 9");
    qsizetype i = 0;
    for (auto _ : estado) {
        if (i == texto.size()) {
            estado.PauseTiming();
            caja->setEditText(QString());
            QApplication::processEvents();
            i = 0;
            estado.ResumeTiming();
        }
        QTest::keyClick(caja, texto[i++].toLatin1());
        QApplication::processEvents();
    }
    if (!v->FilaSeleccionada()) estado.SkipWithError("ninguna fila elegida");
    v->Form_Unload();
}

double milisegundos(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// F5 in the search box: the server search of the typed text over the whole table.
double busquedaServidor() {
    auto v = abreLista();
    QComboBox* caja = v->CmbSearch[0];
    caja->setFocus();
    caja->setEditText(QStringLiteral("articulo 777"));
    QApplication::processEvents();
    const double ms = milisegundos([&] {
        QTest::keyClick(caja, Qt::Key_F5);
        QApplication::processEvents();
    });
    const int filas = v->ListView1->topLevelItemCount();
    v->Form_Unload();
    return filas > 0 ? ms : -1;
}

// A character after which no row starts with the text.
double caracterSinFila() {
    auto v = abreLista();
    QComboBox* caja = v->CmbSearch[0];
    caja->setFocus();
    caja->setEditText(QStringLiteral("articulo 9"));
    QApplication::processEvents();
    const double ms = milisegundos([&] {
        QTest::keyClick(caja, 'q');
        QApplication::processEvents();
    });
    v->Form_Unload();
    return ms;
}

BENCHMARK(AbrirLista)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CaracterEscrito)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    Rutas::estableceCarpetaPrograma(carpeta.path() + QLatin1Char('/'));
    DialogosGuion dialogos;   // no modal box may stop the run
    estableceDialogos(&dialogos);
    preparaBase(carpeta.path() + QLatin1Char('/'));
    // The first list of the process, before anything warmed up.
    const double frio = milisegundos([] {
        auto v = abreLista();
        v->Form_Unload();
    });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> f5, sinFila;
    for (int i = 0; i < 3; ++i) {
        f5.push_back(busquedaServidor());
        sinFila.push_back(caracterSinFila());
    }
    std::printf("Primera apertura (en frío):               %8.1f ms\n", frio);
    std::printf("Búsqueda en el servidor (F5), 100000 filas: %6.1f ms (mediana de 3)\n", mediana(f5));
    std::printf("Caracter que no coincide con ninguna fila:  %6.1f ms (mediana de 3)\n", mediana(sinFila));
    std::printf("Objetivos: abrir la lista en menos de 200 ms; menos de 50 ms por caracter escrito.\n");
    if (dialogos.cantidadMensajes() > 0)
        std::printf("Aviso: se mostraron %d mensajes: %s\n", dialogos.cantidadMensajes(),
                    qPrintable(dialogos.ultimoMensaje()->texto));
    reiniciaConsulta();
    reiniciaBasesDatos();
    estableceDialogos(nullptr);
    return 0;
}
