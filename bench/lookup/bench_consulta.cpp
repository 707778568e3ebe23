// The list lookup on a table of 100,000 articles: the time to open the list
// (statement from the default catalog, the first "TopConsArt" rows read,
// columns built and the window shown) and the time per character typed in
// the search box (the first row that starts with the text is selected and
// the list repainted). Targets: open under 200 ms, under 50 ms a character.
//
//   bench_consulta [--benchmark_... options of Google Benchmark]

#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsultas.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Objetivos: abrir la lista en menos de 200 ms; menos de 50 ms por caracter escrito.\n");
    if (dialogos.cantidadMensajes() > 0)
        std::printf("Aviso: se mostraron %d mensajes: %s\n", dialogos.cantidadMensajes(),
                    qPrintable(dialogos.ultimoMensaje()->texto));
    reiniciaConsulta();
    reiniciaBasesDatos();
    estableceDialogos(nullptr);
    return 0;
}
