/*
 * Shared fixture for the lookup tests: a fresh SQLite demo database opened through the ADO layer,
 * its demo rows, and the default catalog written to the test folder and switched on. Helpers run
 * statements, read one value or all rows, count a statement's rows and set configuration keys.
 * VentanaPrueba opens a list window directly for a given statement. AlMostrarLista waits for the
 * window that a blocking lookup call opens and then acts on it. CambioAlAvisar runs a change on a
 * second connection when the first message box appears.
 */
#include "lookup/apoyo/BaseConsultas.h"

#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Global state is reset before the database is created, so each test starts from nothing left by
// the last one.
PruebaConsultas::PruebaConsultas() {
    reiniciaBasesDatos();
    reiniciaConsulta();
    ReiniciaVariablesSesion();
    base = entorno.archivo(QStringLiteral("prueba.db"));
    ado::creaBaseDatos(base, false);
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = base;
    db.gUsuario = QStringLiteral("demo");
    db.OpenServerADODB(false, 3, QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(base),
                       false, true);
    // Throws when the database does not open, so no test runs without one.
    if (!db.gOpenFlag) throw std::runtime_error("the test database did not open");
    // The lookups' own demo rows, and drivers and vehicles of these tests
    // (the demo drivers of the report may change).
    QFile demo(ado::carpetaEsquema() + QStringLiteral("demo/300_consultas.sql"));
    if (!demo.open(QIODevice::ReadOnly)) throw std::runtime_error("no demo data of the lookups");
    ejecuta(QString::fromUtf8(demo.readAll()));
    // Vehicle codes are right-aligned to four characters, like the driver codes below.
    ejecuta(QStringLiteral(
        "INSERT INTO MA_VEHICULOS (codigo, patente, descripcion) VALUES ('   1', 'AB123CD', 'Camión'), "
        "('   2', 'AC456EF', 'Camión chasis'), ('   3', 'KLM345', 'Furgón'), ('   4', 'AD789GH', 'Tractor'), "
        "('  10', 'NOP678', 'Utilitario')"));
    // Nine drivers, one of them inactive; the statement tests count on 9 and 8 of them.
    ejecuta(QStringLiteral(
        "INSERT INTO ma_choferes (codigo, apellido, nombre, Activo) VALUES ('   1', 'Fernández', 'Juan Carlos', 1), "
        "('   2', 'Gómez', 'María Laura', 1), ('   3', 'Pereyra', 'Raúl', 1), ('   4', 'Sosa', 'Ana', 1), "
        "('   5', 'Díaz', 'Héctor', 1), ('   7', 'O''Brien', 'Patricio', 1), ('  12', 'Álvarez', 'Esteban', 0), "
        "('  25', 'Ruiz', 'Silvina', 1), ('AB  ', 'Benítez', 'Carlos', 1)"));
    // The catalog path is set before the catalog is written, so it lands in the test folder.
    gConsulta().gUsarMascarasConsultas = true;
    gConsulta().gRutaMascaraConsultas = rutaCatalogo();
    CreaMascaraConsultas();
}

PruebaConsultas::~PruebaConsultas() {
    // Clears the window launcher, screen width and tree-window hook, so the next test does not
    // inherit them.
    Lib_FrmCons3::estableceLanzador({});
    Lib_FrmCons3::estableceAnchoPantalla(0);
    Lib_ClsCons3::estableceVentanaArbol({});
    reiniciaConsulta();
    reiniciaBasesDatos();
}

void PruebaConsultas::ejecuta(const QString& sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

QVariant PruebaConsultas::valor(const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, gBaseDatos().gCnn());
    // No rows gives an invalid QVariant.
    const QVariant v = rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    rs.Close();
    return v;
}

QStringList PruebaConsultas::contenido(const QString& sql) {
    QStringList r;
    ado::Recordset rs;
    rs.Open(sql, gBaseDatos().gCnn());
    while (!rs.EOF_()) {
        QStringList campos;
        for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
        r << campos.join(u'|');
        rs.MoveNext();
    }
    rs.Close();
    return r;
}

int PruebaConsultas::filas(QString sql) {
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    // A statement whose recordset does not open returns −1, which keeps it apart from zero rows.
    if (rs.State() == ado::Estado::Closed) return -1;
    int n = 0;
    for (; !rs.EOF_(); rs.MoveNext()) ++n;
    rs.Close();
    return n;
}

void PruebaConsultas::ajuste(const QString& clave, const QVariant& v) {
    // The key is stored in upper case. Any earlier row is deleted first, and an invalid value only
    // deletes, which brings back the default.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave.toUpper()));
    if (v.isValid())
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                    .arg(clave.toUpper(), v.toString()));
}

void PruebaConsultas::escribeCatalogo(const std::vector<RegMascaraConsulta>& registros) {
    QByteArray bytes;
    for (const auto& r : registros) bytes += mascaras::ArmaRegistro(r);
    entorno.escribe(QStringLiteral("consultas.kvx"), bytes);
}

VentanaPrueba::VentanaPrueba(const QString& sql, std::function<void(Lib_FrmCons3&)> prepara)
    : v(std::make_unique<Lib_FrmCons3>()) {
    v->SQL = sql;
    // The list sorts its own rows only when the statement has no ORDER BY of its own.
    v->OrdenarPorLwv = !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    // `prepara` runs before Form_Load so that its settings take part in loading.
    if (prepara) prepara(*v);
    v->Form_Load();
    v->show();
    v->activateWindow();
    (void)QTest::qWaitForWindowActive(v.get(), 2000);
    QApplication::processEvents();
}

VentanaPrueba::~VentanaPrueba() {
    if (v) v->Form_Unload();
}

QStringList VentanaPrueba::columna(int c) const {
    QStringList r;
    for (int i = 0; i < v->ListView1->topLevelItemCount(); ++i) r << Lib_FrmCons3::TextoColumna(v->ListView1->topLevelItem(i), c);
    return r;
}

AlMostrarLista::AlMostrarLista(std::function<void(Lib_FrmCons3&)> accion) : accion_(std::move(accion)) {
    // Polls every 5 ms for the lookup's list window. Once that window is visible the timer stops,
    // so the action runs only once.
    espera_.setInterval(5);
    QObject::connect(&espera_, &QTimer::timeout, [this] {
        Lib_FrmCons3* v = gConsulta().VentanaLista();
        if (!v || !v->isVisible()) return;
        espera_.stop();
        mostrada_ = true;
        QPointer<Lib_FrmCons3> ventana(v);
        // Clicks Cancel after 3 seconds if the window is still open, so the blocking call returns
        // even when the action leaves the window open. The QPointer and the window as context keep
        // this from touching a window that is already gone.
        QTimer::singleShot(3000, v, [ventana] {
            if (ventana && ventana->isVisible()) ventana->CmdCancelar_Click();
        });
        accion_(*v);
    });
    espera_.start();
}

int CambioAlAvisar::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    // The change runs only when one is set and no message has been shown yet. It runs on a
    // separate connection to the same database, before the scripted reply.
    if (!cambio_.isEmpty() && cantidadMensajes() == 0) {
        ado::Connection otra;
        otra.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(base_));
        otra.ExecuteLote(cambio_);
    }
    return DialogosGuion::MsgBox(texto, estilo, titulo);
}
