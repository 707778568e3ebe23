#pragma once
// The rows of one report: read through the data source, selected and
// sorted in memory; the rows of a large report that come in print order
// go to a temporary file instead (FilasEnArchivo).

#include "reportes/Definicion.h"
#include "reportes/FilasEnArchivo.h"
#include "reportes/OrigenDatos.h"
#include "reportes/RenderFormato.h"
#include "reportes/Seleccion.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace reportes {

// Rows of a table in print order. While they are the table's first rows
// in the order read (every row taken, none moved: the common report) no
// list is kept, only their count; a list is made the first time a row is
// left out or the order changes.
class FilasElegidas {
public:
    FilasElegidas() = default;
    explicit FilasElegidas(std::vector<int> lista) : lista_(std::move(lista)), enLista_(true) {}
    // The table's first `n` rows, in order.
    static FilasElegidas primeras(size_t n) {
        FilasElegidas f;
        f.seguidas_ = n;
        return f;
    }

    size_t size() const { return enLista_ ? lista_.size() : seguidas_; }
    bool empty() const { return size() == 0; }
    int operator[](size_t k) const { return enLista_ ? lista_[k] : int(k); }
    int front() const { return (*this)[0]; }
    int back() const { return (*this)[size() - 1]; }
    // Takes row `fila` of the table after those already taken.
    void push_back(int fila) {
        if (!enLista_ && fila == int(seguidas_)) {
            ++seguidas_;
            return;
        }
        lista().push_back(fila);
    }
    // The rows as a list, to be reordered (made on first use).
    std::vector<int>& lista() {
        if (!enLista_) {
            lista_.resize(seguidas_);
            for (size_t k = 0; k < seguidas_; ++k) lista_[k] = int(k);
            enLista_ = true;
        }
        return lista_;
    }

private:
    std::vector<int> lista_;
    size_t seguidas_ = 0;   // rows 0 .. seguidas_ - 1, while no list is kept
    bool enLista_ = false;
};

namespace detalle {
struct ClavesDeGrupo;   // RenderDatos.cpp
// The keys the group break compares, each value read once: those the sort
// made, else the last one made for each column. A copy starts empty (a
// text's key points into the rows it was made from).
class ClavesGuardadas {
public:
    ClavesGuardadas();
    ~ClavesGuardadas();
    ClavesGuardadas(const ClavesGuardadas&);
    ClavesGuardadas& operator=(const ClavesGuardadas&);
    ClavesGuardadas(ClavesGuardadas&&) noexcept;
    ClavesGuardadas& operator=(ClavesGuardadas&&) noexcept;
    ClavesDeGrupo& operator*() const { return *p_; }

private:
    std::unique_ptr<ClavesDeGrupo> p_;
};
} // namespace detalle

struct DatosReporte {
    TablaDatos tabla;
    QHash<QString, int> indice;   // "table.column" in lower case -> column of `tabla`
    FilasElegidas filas;          // the selected rows of `tabla`, in print order
    // The selected rows in print order, when they were kept in a file:
    // then `tabla` holds no rows and `filas` are the file's rows.
    std::shared_ptr<const FilasEnArchivo> archivo;
    // By column of `tabla`: what each sort column holds (Otra for the rest):
    // the class its source declares, else Otra; never what the rows read
    // hold, so that the selection never changes the order.
    std::vector<ClaseColumna> clases;
    LecturaTextos lectura;
    detalle::ClavesGuardadas claves;

    // Column of a field; -1 when the report did not read it.
    int columna(const RefCampo& c) const;
    QVariant valor(int fila, int columna) const;
    // The value as stored (see datos::Filas::celda; from a file, valid
    // until two other blocks of rows have been read).
    datos::Filas::Celda celda(int fila, int columna) const;
    // The values of a column in two rows compared as the sort compares
    // them: 0 when they are the same value for it, so that the rows of one
    // group value are always next to each other (a group break is where
    // this is not 0). Rows or column < 0 compare equal. Each value is read
    // once: a group column's keys are kept from the sort, or, walking the
    // rows in order (row before, then row), the key of the row before is
    // the one made for it in the call before.
    int comparaEnOrden(int filaA, int filaB, int columna) const;
};

// The bytes of rows a report keeps in memory: past them, rows that come in
// print order go to a temporary file. 8 MB unless changed.
size_t limiteFilasEnMemoria();
void fijaLimiteFilasEnMemoria(size_t bytes);

// The SELECT the engine sends for a definition and the given fields: every
// table and column spelled as the database gives it (`columnas`: table in
// lower case -> its columns), in brackets.
// With `condiciones`, a WHERE of "[table].[column] = ?" for each, joined
// by AND; with `orden`, an ORDER BY of those fields ("DESC" where
// descending).
QString textoConsulta(const Definicion& def, const std::vector<RefCampo>& campos,
                      const QHash<QString, std::vector<QString>>& columnas,
                      const std::vector<RefCampo>& condiciones = {}, const std::vector<CampoOrden>& orden = {});

// Reads the rows of a definition, keeps those the selection takes and
// sorts them: group fields first (ascending), then `orden` (or the
// definition's default sort when `orden` is empty). Null first, numbers by
// exact value (whole numbers as whole numbers), dates by time, texts by
// comparaTextos, binary values by their bytes; in a column of dates a text
// that reads as a date (fechas::leeFecha) sorts as that date, in one of
// numbers a text that reads as a number in the operator's way
// (numeros::leeNumero) as that number, as the selection compares them; any
// other text after every date or number. A column's class is the one the
// source declares for it (ConsultaAbierta::clases); a column without one
// holds texts (Otra), whatever its rows hold. A source that orders
// as the engine does (ordenaComoMotor) is asked for that order; rows that
// come in it are not sorted again. The fields of the
// selection and of `orden` must be of the report's tables and exist in the
// database, else ErrorSistema names them (the selection's with their
// position). Rows past `limiteEnMemoria` bytes that need no sorting go to
// a temporary file, when one can be made.
DatosReporte leeDatos(const Definicion& def, const FormulaSeleccion& seleccion,
                      const std::vector<CampoOrden>& orden, OrigenDatosReporte& origen,
                      size_t limiteEnMemoria = SIZE_MAX);

} // namespace reportes
