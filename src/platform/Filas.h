#pragma once
// The rows of a result, kept compact: every row's values one after the
// other in a single block of bytes (a kind byte, then the value: integers
// and reals as they are, texts as their UTF-8 bytes), and where each row
// starts. A value is made a QVariant only when it is read, so a result of
// a million rows costs its bytes and not a million lists of variants.
//
// What goes in comes out the same: texts, 64-bit integers, reals, dates,
// booleans and binary values in the compact form; any other value (or a
// Null of a given type) is kept as it is, apart.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace datos {

class Filas {
public:
    // Kind of a stored value.
    enum class Tipo : std::uint8_t { Nulo, Entero, Real, Texto, Fecha, Logico, Binario, Otro };

    // One value as stored, without making a QVariant of it: `entero` for
    // Entero and Logico, `real` for Real, the UTF-8 bytes (`bytes`, `largo`)
    // for Texto and Binario. Valid while the rows are not changed.
    struct Celda {
        Tipo tipo = Tipo::Nulo;
        qint64 entero = 0;
        double real = 0;
        const char* bytes = nullptr;
        qsizetype largo = 0;
    };

    size_t size() const { return largos_ ? iniciosLargos_.size() : inicios_.size(); }
    bool empty() const { return size() == 0; }
    void clear();
    // No rows, the memory kept for the rows to come.
    void vacia();
    // Bytes the rows take (their values, not where each starts).
    size_t bytesUsados() const { return bytes_.size(); }
    // Whether a value is kept apart (kind Otro).
    bool conApartes() const { return !otros_.empty(); }

    // ---- writing a row value by value (what a database backend does) ----
    // Starts a row of `celdas` values; exactly that many must follow.
    void empiezaFila(int celdas);
    void nulo();
    void entero(qint64 v);
    void real(double v);
    void textoUtf8(const char* utf8, qsizetype largo);
    void logico(bool v);
    void binario(const char* bytes, qsizetype largo);
    void fecha(const QDateTime& f);
    // A date with a fixed offset from UTC, as its parts: what fecha() keeps
    // of QDateTime(QDate::fromJulianDay(dia), the time at `ms`,
    // Qt::OffsetFromUTC, desplazamiento), without making it.
    void fechaFija(qint64 dia, int ms, int desplazamiento);
    void valor(const QVariant& v);   // any value, in its compact form when it has one

    // ---- whole rows ----
    void push_back(const std::vector<QVariant>& fila);
    // Writes row `fila` again with these values (the old bytes stay unused
    // until the rows are cleared).
    void reemplaza(size_t fila, const std::vector<QVariant>& valores);
    // Changes one value of a row.
    void fija(size_t fila, int columna, const QVariant& v);
    // Appends row `fila` of `de` as it is stored there.
    void copiaFila(const Filas& de, size_t fila);
    // Appends the rows of `otras` (taking them whole when there are none
    // here) and leaves `otras` empty.
    void anexa(Filas&& otras);

    // ---- the rows as a block of bytes (kept in a file, read back) ----
    // The rows, with where each starts, appended to `destino`; false (and
    // nothing appended) when a value of them is kept apart (kind Otro),
    // which has no bytes of its own.
    bool vuelca(QByteArray& destino) const;
    // Takes the rows of a block vuelca wrote (`largo` bytes at `datos`) in
    // place of these; false, and no rows, when the block is not one.
    bool carga(const char* datos, size_t largo);

    // ---- reading ----
    int celdas(size_t fila) const;                 // values in the row
    QVariant valor(size_t fila, int columna) const;  // Null beyond the row's end
    Celda celda(size_t fila, int columna) const;
    // The bytes row `f` is stored as (its count of values, then the values),
    // for comparing whole rows without reading each value; empty beyond the
    // rows. `conApartes` tells whether a value of the row is kept apart
    // (kind Otro), of which the bytes hold only where it is kept.
    std::string_view bytesFila(size_t f, bool* conApartes = nullptr) const;
    std::vector<QVariant> fila(size_t f) const;
    // The row's values into `destino` (resized to the row), reusing its storage.
    void leeFila(size_t f, std::vector<QVariant>& destino) const;
    const std::vector<QVariant> operator[](size_t f) const { return fila(f); }
    const std::vector<QVariant> at(size_t f) const;   // std::out_of_range beyond the rows

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::vector<QVariant>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const std::vector<QVariant>;
        const_iterator(const Filas* f, size_t i) : f_(f), i_(i) {}
        const std::vector<QVariant> operator*() const { return f_->fila(i_); }
        const_iterator& operator++() { ++i_; return *this; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }
    private:
        const Filas* f_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    size_t saltaCelda(size_t pos) const;
    size_t buscaCelda(size_t f, int columna) const;   // position of the value; npos when beyond the row
    Celda leeCelda(size_t pos) const;
    QVariant variante(size_t pos) const;
    size_t leeEn(size_t pos, QVariant& destino) const;   // the value at `pos` into `destino`; the next position
    void escribe(const void* p, size_t n);
    void escribeFecha(std::uint8_t spec, std::int32_t desplazamiento, std::int64_t dia, std::int32_t ms);
    void escribeLargo(std::uint64_t n);
    std::uint64_t leeLargo(size_t& pos) const;

    // A block of bytes that grows in place where it can (realloc), written
    // through a pointer to the bytes added.
    class Bloque {
    public:
        Bloque() = default;
        Bloque(const Bloque& o);
        Bloque(Bloque&& o) noexcept;
        Bloque& operator=(Bloque o) noexcept;
        ~Bloque();
        const char* data() const { return p_; }
        size_t size() const { return n_; }
        size_t capacity() const { return cap_; }
        char operator[](size_t i) const { return p_[i]; }
        // `n` bytes more at the end; the pointer is valid until the next change.
        char* agrega(size_t n) {
            if (cap_ - n_ < n) crece(n);
            char* r = p_ + n_;
            n_ += n;
            return r;
        }
        void push_back(char c) { *agrega(1) = c; }
        void reserve(size_t n);
        void vacia();    // empty, its memory kept
        void libera();   // empty, its memory returned
    private:
        void crece(size_t n);
        char* p_ = nullptr;
        size_t n_ = 0, cap_ = 0;
    };

    size_t inicio(size_t f) const { return largos_ ? size_t(iniciosLargos_[f]) : size_t(inicios_[f]); }
    // Where row `f` starts (f == size(): a new row).
    void anotaInicio(size_t f, size_t pos);

    Bloque bytes_;
    // Where each row starts in bytes_: 4 bytes a row while the bytes fit in
    // 32 bits (a million rows cost 4 MB, not 8), all of them in 8 bytes once
    // they outgrow that (largos_).
    std::vector<std::uint32_t> inicios_;
    std::vector<std::uint64_t> iniciosLargos_;
    bool largos_ = false;
    bool reescritas_ = false;          // a row was written again (its old bytes lie unused)
    std::vector<QVariant> otros_;      // values kept apart (kind Otro)
    // A row is its count of values, then the values. A row written again
    // goes to the end of bytes_ and its start moves there.
};

} // namespace datos
