#pragma once
// Fixture of the lookup tests: a database built from db/schema with the
// lookups' demo rows and a few drivers and vehicles of its own, opened as
// the main database; the default query catalog in the program folder, and
// a fresh lookup object for every test.

#include "common/DialogosGuion.h"
#include "common/Entorno.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsultas.h"

#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <vector>

class PruebaConsultas : public PruebaConEntorno {
protected:
    PruebaConsultas();
    ~PruebaConsultas() override;

    // Runs a statement on the main connection (test data).
    void ejecuta(const QString& sql);
    // First field of the first row of a statement (Null when no row).
    QVariant valor(const QString& sql);
    // Every row of a statement, its fields joined by "|" (to compare a table
    // or the schema before and after).
    QStringList contenido(const QString& sql);
    // Rows a statement returns through the database class.
    int filas(QString sql);
    // Writes a setting of the settings table (an empty QVariant deletes it).
    void ajuste(const QString& clave, const QVariant& valor);
    // Writes the catalog file with these records.
    void escribeCatalogo(const std::vector<RegMascaraConsulta>& registros);
    QString rutaCatalogo() const { return entorno.archivo(QStringLiteral("consultas.kvx")); }

    QString base;
};

// A list window filled as the lookup class fills it, loaded and shown (not
// modal), so that tests can type into it.
struct VentanaPrueba {
    explicit VentanaPrueba(const QString& sql, std::function<void(Lib_FrmCons3&)> prepara = {});
    ~VentanaPrueba();
    Lib_FrmCons3* operator->() { return v.get(); }
    Lib_FrmCons3& operator*() { return *v; }
    // Texts of column c (1-based) of every row, in list order.
    QStringList columna(int c) const;
    std::unique_ptr<Lib_FrmCons3> v;
};

// Runs `accion` on the modal list window as soon as a lookup shows it,
// while the object lives; a window the action leaves open is cancelled a
// few seconds later, so that no test ever hangs.
class AlMostrarLista {
public:
    explicit AlMostrarLista(std::function<void(Lib_FrmCons3&)> accion);
    bool mostrada() const { return mostrada_; }

private:
    QTimer espera_;
    std::function<void(Lib_FrmCons3&)> accion_;
    bool mostrada_ = false;
};

// The scripted dialogs, with a change to the database made by someone else
// (another connection) while the first box is open.
class CambioAlAvisar : public DialogosGuion {
public:
    CambioAlAvisar(QString base, QString cambio) : base_(std::move(base)), cambio_(std::move(cambio)) {}
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;

private:
    QString base_, cambio_;
};
