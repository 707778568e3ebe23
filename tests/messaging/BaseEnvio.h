#pragma once
// Fixtures of the sending window tests: the demo database opened as the
// session's main database, a new sending window for every test, and a
// helper that acts on a modal window as soon as it shows.

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "lookup/Lib_ClsCons3.h"
#include "messaging/FrmEnviar.h"
#include "messaging/FrmMsgBox.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `accion` on a window as soon as `ventana` gives one that is visible,
// while the object lives; a window the action leaves open is closed a few
// seconds after the action returns (through `cierra`), so that no test ever
// hangs. The closing belongs to this object: it never reaches a later
// showing of the same window (a shared window shown again by the next case).
class AlMostrar {
public:
    AlMostrar(std::function<QWidget*()> ventana, std::function<void()> accion, std::function<void()> cierra)
        : ventana_(std::move(ventana)), accion_(std::move(accion)), cierra_(std::move(cierra)) {
        cierre_.setSingleShot(true);
        cierre_.setInterval(5000);
        QObject::connect(&cierre_, &QTimer::timeout, [this] {
            if (QWidget* v = ventana_(); v && v->isVisible()) cierra_();
        });
        espera_.setInterval(5);
        QObject::connect(&espera_, &QTimer::timeout, [this] {
            QWidget* v = ventana_();
            if (!v || !v->isVisible()) return;
            espera_.stop();
            mostrada_ = true;
            accion_();
            cierre_.start();
        });
        espera_.start();
    }
    bool mostrada() const { return mostrada_; }

private:
    QTimer espera_, cierre_;
    std::function<QWidget*()> ventana_;
    std::function<void()> accion_, cierra_;
    bool mostrada_ = false;
};

// The sending window as soon as it shows.
inline std::unique_ptr<AlMostrar> alMostrarEnvio(std::function<void(FrmEnviar&)> accion) {
    return std::make_unique<AlMostrar>([] { return static_cast<QWidget*>(&frmEnviar()); },
                                       [accion] { accion(frmEnviar()); }, [] { frmEnviar().cmdExit_Click(); });
}

// The demo database as the main database and a new sending window.
class BaseEnvio : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceFuenteCfg({});
        reiniciaConsulta();
        reiniciaFrmEnviar();
        archivoBase = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivoBase, true);
        ASSERT_TRUE(abreBasePrincipal(archivoBase).gOpenFlag);
        gUsuarioLogeado = QStringLiteral("demo");
        estableceAvisoTemporal([this](const QString& t, const QString& m, int s) { avisos.push_back({t, m, s}); });
    }

    void TearDown() override {
        reiniciaFrmEnviar();
        estableceAvisoTemporal({});
        reiniciaConsulta();
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
    }

    // The window loaded and shown modeless, active.
    FrmEnviar& muestra() {
        FrmEnviar& v = frmEnviar();
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, 5000));
        return v;
    }

    void ejecuta(const QString& sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

    // Rows of a statement, each as its fields' texts (Null as "<null>").
    std::vector<QStringList> filas(const QString& sql) {
        ado::Recordset rs;
        rs.Open(sql, gBaseDatos().gCnn());
        std::vector<QStringList> r;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.FieldCount(); ++i)
                fila << (rs.Fields(i).IsNull() ? QStringLiteral("<null>") : rs.Fields(i).Value().toString());
            r.push_back(fila);
        }
        return r;
    }

    struct Aviso {
        QString titulo, mensaje;
        int espera;
    };
    std::vector<Aviso> avisos;
    QString archivoBase;
};
