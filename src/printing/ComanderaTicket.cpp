#include "printing/ComanderaTicket.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Ado.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "printing/Comandera.h"
#include "printing/ComanderaPuerto.h"
#include "printing/ConstruccionLineas.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"

#include <QByteArray>
#include <type_traits>
#include <vector>

namespace {

// Builds a ticket for a serial kitchen printer and sends it. ImprimeEnComandera finds the
// workstation's printer record, which ExisteComandera leaves in gComandera, and reads its port
// number. armaTicket then reads the document's header and items and turns them into printer
// commands and Windows-1252 lines. The bytes go to the port only after the whole ticket is built.
// Each step that can fail runs inside Paso. If the operator abandons from the error dialog,
// Abandono unwinds to ImprimeEnComandera, which returns false. Amounts are integers in
// ten-thousandths.
const QString kRutina = QStringLiteral("ImprimeEnComandera");

// Printer commands: ESC ! (print mode), CR, ESC a (justification); GS V 0.
const QByteArray kModoTitulo = QByteArray::fromHex("1B21200D1B6101");   // double width, centred
const QByteArray kModoCentro = QByteArray::fromHex("1B21000D1B6101");   // normal, centred
const QByteArray kModoDerecha = QByteArray::fromHex("1B21000D1B6102");  // normal, right
const QByteArray kModoIzquierda = QByteArray::fromHex("1B21000D1B6100"); // normal, left
const QByteArray kModoTotal = QByteArray::fromHex("1B21200D1B6102");    // double width, right
const QByteArray kCorte = QByteArray::fromHex("1D5600");                // full cut

// Widths of the ticket, in characters of the normal mode.
constexpr int kAnchoDescripcion = 27;  // kitchen and bar descriptions
constexpr int kAnchoRenglon = 33;      // amount lines
constexpr int kAnchoMozo = 15;
constexpr int kAnchoTotal = 9;

// For example, 12.5 is held as 125000.
constexpr qint64 kEscala = 10000;      // currency amounts in ten-thousandths

// The operator ended the print from the error dialog.
struct Abandono {};

// Runs one step of the print under the error dialog: Retry runs it again,
// Ignore gives an empty value, anything else abandons the print. A failed
// read of the document is never an empty one: a failure the database class
// already showed (with its own Retry) abandons the print without a second
// box, and one the recordset keeps until it is closed is shown once and
// abandons it.
template <class F>
auto Paso(F&& f) -> decltype(f()) {
    using T = decltype(f());
    for (;;) {
        // A placeholder error, replaced by the one caught below.
        ErrorSistema fallo(0, {});
        try {
            return f();
        } catch (const FinPrograma&) {
            // Program end and an abandon from an inner step pass through without a dialog.
            throw;
        } catch (const Abandono&) {
            throw;
        } catch (...) {
            if (FallaYaAvisada()) throw Abandono{};
            fallo = errorCapturado();
        }
        if (ConstruccionLineas::FallaQueQueda(fallo)) {
            ProcesaError(fallo, Estilo::OKOnly + Estilo::Critical, kRutina);
            throw Abandono{};
        }
        const int respuesta = ProcesaError(fallo, BotonesError, kRutina);
        // Answer 4 runs the step again. Answer 5 returns a value-initialised T: an empty string, 0
        // or false, or nothing for a void step. Any other answer abandons.
        if (respuesta == 4) continue;
        if (respuesta == 5) {
            if constexpr (std::is_void_v<T>) return;
            else return T{};
        }
        throw Abandono{};
    }
}

// Opens a query of the print on the reading `rs`.
void abre(DB_Dll& base, QString sql, ado::Recordset& rs) {
    Paso([&] {
        // ExigeConsultaAbierta runs inside the same step, so a retry reopens the query.
        base.AbrirRecordset(sql, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true);
        ExigeConsultaAbierta(rs);
    });
}

// A recordset closed on every path.
struct Lectura {
    explicit Lectura(DB_Dll& b) : base(b) {}
    // The destructor may run while an exception unwinds. A throw escaping it would end the
    // program, so errors from closing are dropped.
    ~Lectura() {
        try {
            base.CierraRecordset(rs);
        } catch (...) {
        }
    }
    DB_Dll& base;
    ado::Recordset rs;
};

struct Cabecera {
    QString transporte;
    QString idVendedor;
    QString nombre;
    qint64 importe = 0;
};

struct Item {
    QString descripcion;
    qint64 precio = 0;
    qint64 cantidad = 0;
    qint64 preparada = 0;
    qint64 aFacturar = 0;
    bool pesable = false;
    QString talle;
};

QString texto(ado::Recordset& rs, const char* campo) {
    return utiles().NoNulo(rs.Fields(QLatin1String(campo)).Value());
}

qint64 importe(ado::Recordset& rs, const char* campo) {
    return utiles().ValorMoneda(rs.Fields(QLatin1String(campo)).Value());
}

bool verdadero(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return utiles().ValorMoneda(v) != 0;
}

// The port number of a "COMn" field: "COM" removed (any case), blanks around
// the number ignored.
int numeroPuerto(const QString& campo) {
    QString resto = campo;
    resto.remove(QStringLiteral("COM"), Qt::CaseInsensitive);
    bool ok = false;
    const int n = resto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorSistema(NumeroError::TipoNoCoincide,
                           QStringLiteral("No coinciden los tipos: puerto \"%1\"").arg(campo), kRutina);
    return n;
}

Cabecera leeCabecera(DB_Dll& base, const QString& tc, const QString& id) {
    Lectura l(base);
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = ") + base.SQLValue(tc) +
                  QStringLiteral(" AND IDCOMPROBANTE = ") + base.SQLValue(id);
    abre(base, sql, l.rs);
    Cabecera c;
    // Each field is read in its own step, so Ignore empties only that field.
    c.transporte = Paso([&] { return texto(l.rs, "transporte"); });
    c.idVendedor = Paso([&] { return texto(l.rs, "IdVendedor"); });
    c.nombre = Paso([&] { return texto(l.rs, "Nombre"); });
    c.importe = Paso([&] { return importe(l.rs, "Importe"); });
    return c;
}

std::vector<Item> leeItems(DB_Dll& base, const QString& tc, const QString& id) {
    Lectura l(base);
    QString sql =
        QStringLiteral("SELECT I.DESCRIPCION, I.CANTIDAD, I.Cantidadpreparada, I.CANTIDADAFACTURAR, I.IMPORTE, "
                       "A.Pesable, A.talledefault FROM V_MV_CPTEINSUMOS I WITH(NOLOCK) "
                       "LEFT JOIN V_MA_ARTICULOS A WITH(NOLOCK) ON A.IDARTICULO = I.IDARTICULO WHERE I.TC = ") +
        base.SQLValue(tc) + QStringLiteral(" AND I.IDCOMPROBANTE = ") + base.SQLValue(id) +
        QStringLiteral(" ORDER BY I.ID");
    abre(base, sql, l.rs);
    std::vector<Item> items;
    // Ignore on the end-of-data test gives false and ends the loop. On MoveNext it gives false and
    // breaks, so the same row is not read again.
    while (Paso([&] { return !l.rs.EOF_(); })) {
        Item it;
        it.descripcion = Paso([&] { return texto(l.rs, "DESCRIPCION"); });
        it.precio = Paso([&] { return importe(l.rs, "IMPORTE"); });
        it.cantidad = Paso([&] { return importe(l.rs, "CANTIDAD"); });
        it.preparada = Paso([&] { return importe(l.rs, "Cantidadpreparada"); });
        it.aFacturar = Paso([&] { return importe(l.rs, "CANTIDADAFACTURAR"); });
        it.pesable = Paso([&] { return verdadero(l.rs.Fields(QStringLiteral("Pesable")).Value()); });
        it.talle = Paso([&] { return texto(l.rs, "talledefault"); });
        items.push_back(it);
        if (!Paso([&] { l.rs.MoveNext(); return true; })) break;
    }
    return items;
}

// An amount with two decimals and the regional decimal separator, no
// grouping ("0.00" patterns).
QString dosDecimales(qint64 diezmilesimos) {
    // 125000 ten-thousandths is 12.5, shown as "12.50" or "12,50" depending on the regional
    // separator.
    return FmtMoneda(double(diezmilesimos) / double(kEscala), 2, false);
}

// Unit price times quantity, rounded to two decimals with halves to even.
qint64 importeItem(qint64 precio, qint64 cantidad) {
    // Both factors are in ten-thousandths, so the product is in 1e-8. 128 bits hold it without
    // overflow.
    const __int128 producto = __int128(precio) * cantidad;   // in 1e-8
    // One cent in 1e-8 units: 1,000,000.
    constexpr __int128 paso = __int128(kEscala) * kEscala / 100;
    __int128 centavos = producto / paso;
    const __int128 resto = producto % paso;
    const __int128 mitad = paso / 2;
    // 0.125 × 1 is 1250 × 10000 = 12,500,000. That is 12 cents with an exact half remaining, and
    // 12 is even, so it stays 0.12. 0.135 gives 13 cents plus a half, which rounds to 14. Division
    // truncates toward zero, so negative products are rounded by the second branch.
    if (resto > mitad || (resto == mitad && centavos % 2 != 0)) ++centavos;
    else if (resto < -mitad || (resto == -mitad && centavos % 2 != 0)) --centavos;
    // Cents back to ten-thousandths: 14 cents becomes 1400.
    const __int128 r = centavos * 100;
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min())
        throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"), kRutina);
    return qint64(r);
}

class Ticket {
public:
    // Commands are added raw. Text lines are converted to Windows-1252 and end with a line feed.
    void comando(const QByteArray& c) { bytes_ += c; }
    void renglon(const QString& t = {}) {
        bytes_ += Utiles::AWindows1252(t);
        bytes_ += '\n';
    }
    void renglones(int n) {
        for (int i = 0; i < n; ++i) renglon();
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray armaTicket(const QString& tc, const QString& id, bool cocina, bool barra) {
    const Utiles& u = utiles();
    DB_Dll& base = gBaseDatos();
    // This reads the record ExisteComandera found just before the ticket is built.
    const RegComandera& reg = gComandera;
    const bool comanda = cocina || barra;

    // Header and items are read in full before any byte is built, so abandoning here leaves the
    // port unopened.
    const Cabecera cab = leeCabecera(base, tc, id);
    const std::vector<Item> items = leeItems(base, tc, id);

    Ticket t;
    if (MarcaSi(reg.ImprimeTitulo)) {
        t.comando(kModoTitulo);
        QString titulo = u.TextoFijo(reg.TextoTitulo).trimmed();
        if (titulo.isEmpty()) titulo = Cfg(QStringLiteral("NOMBRE"));
        t.renglon(titulo);
    }
    if (MarcaSi(reg.ImprimeDireccion)) {
        t.comando(kModoCentro);
        QString direccion = u.TextoFijo(reg.TextoDireccion).trimmed();
        if (direccion.isEmpty())
            direccion = Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + Cfg(QStringLiteral("NUMERO")) +
                        QStringLiteral(" - ") + Cfg(QStringLiteral("LOCALIDAD"));
        t.renglon(direccion);
    }
    t.comando(kModoDerecha);
    t.renglon();
    const QDateTime ahora = reloj().ahora();
    t.renglon(FormateaFecha(ahora, FormatoFecha()) + QLatin1Char(' ') + FormateaFecha(ahora, FormatoHora()));

    const QString mozo = Paso([&] {
        return u.NoNulo(base.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), cab.idVendedor.trimmed(),
                                        QStringLiteral("NOMBRE"), QStringLiteral("IdVendedor"), TipoDato::Texto, {}, true));
    });
    t.renglon(QStringLiteral("MESA:") + cab.transporte.trimmed() + QStringLiteral("  Mozo:") +
              u.AlineaIzquierda(mozo, kAnchoMozo).trimmed());
    if (MarcaSi(reg.ImprimeNumero)) {
        t.comando(kModoDerecha);
        t.renglon(tc + QLatin1Char(' ') + id);
    }
    if (MarcaSi(reg.ImprimeCliente)) {
        t.comando(kModoIzquierda);
        t.renglon(cab.nombre.trimmed());
        t.renglones(2);
    }

    const bool dosRenglones = MarcaSi(reg.DosRenglones);
    for (const Item& it : items) {
        qint64 cantidad = it.cantidad;
        // For the kitchen, the amount still to prepare is printed: 3 ordered and 1 prepared gives
        // 2. Only items whose talle contains C are kept. With both flags set, the bar test
        // follows, so an item needs both C and B.
        if (cocina) {
            cantidad = it.cantidad - it.preparada;
            if (cantidad == 0 || !it.talle.contains(QLatin1Char('C'), Qt::CaseInsensitive)) continue;
        }
        if (barra) {
            cantidad = it.cantidad - it.aFacturar;
            if (cantidad == 0 || !it.talle.contains(QLatin1Char('B'), Qt::CaseInsensitive)) continue;
        }
        // Weighable articles: the document holds no quantity but the item's own.
        if (it.pesable) cantidad = it.cantidad;
        const qint64 monto = Paso([&] { return importeItem(it.precio, cantidad); });

        if (comanda) {
            if (dosRenglones) t.comando(kModoIzquierda);
            // Descriptions wrap in chunks of 27 characters: 60 characters print as 27, 27 and 6.
            // Anything past 81 is dropped.
            t.renglon(dosDecimales(cantidad) + QStringLiteral("  ") + it.descripcion.left(kAnchoDescripcion));
            if (it.descripcion.size() > kAnchoDescripcion)
                t.renglon(QStringLiteral("      ") + it.descripcion.mid(kAnchoDescripcion, kAnchoDescripcion));
            if (it.descripcion.size() > 2 * kAnchoDescripcion)
                t.renglon(QStringLiteral("      ") + it.descripcion.mid(2 * kAnchoDescripcion, kAnchoDescripcion));
        } else {
            // A normal ticket shows quantity and unit price, such as "[2.00 X $ 1.50]", and the
            // line amount on the right.
            const QString precio = QStringLiteral("[") + dosDecimales(cantidad) + QStringLiteral(" X $ ") +
                                   dosDecimales(it.precio) + QStringLiteral("]");
            if (dosRenglones) {
                t.comando(kModoIzquierda);
                t.renglon(precio);
                t.renglon(RenglonImporte(it.descripcion, monto, kAnchoRenglon));
            } else {
                t.renglon(RenglonImporte(precio + QLatin1Char(' ') + it.descripcion, monto, kAnchoRenglon));
            }
        }
    }

    t.renglones(2);
    t.comando(kModoTotal);
    // Kitchen and bar tickets print a blank line where the total would go.
    if (comanda) t.renglon();
    else t.renglon(QStringLiteral("TOTAL $") + u.AlineaDerecha(dosDecimales(cab.importe), kAnchoTotal));
    t.renglon();
    if (cocina) t.renglon(QStringLiteral("** COCINA **"));
    if (barra) t.renglon(QStringLiteral("** BARRA **"));
    t.renglones(2);
    // The footer appears only on normal tickets.
    if (MarcaSi(reg.ImprimePie) && !comanda) {
        t.comando(kModoCentro);
        t.renglon(u.TextoFijo(reg.TextoPie).trimmed());
    }
    t.renglones(3);
    // Three blank lines before the cut feed the last line past the cutter.
    t.comando(kCorte);
    return t.bytes();
}

} // namespace

QString RenglonImporte(const QString& texto, qint64 importe, int ancho) {
    const Utiles& u = utiles();
    // The text is cut and padded to ancho − 9 characters, then "$ " and the amount in 7 columns:
    // 24 + 2 + 7 = 33 for kAnchoRenglon.
    return u.AlineaIzquierda(texto.left(ancho - 9), ancho - 9) + QStringLiteral("$ ") +
           u.AlineaDerecha(dosDecimales(importe), 7);
}

bool ImprimeEnComandera(const QString& tc, const QString& idComprobante, const QString& impresora,
                        bool cocina, bool barra) {
    QString nombre = impresora;
    // "Comandera : Cocina" becomes "Cocina".
    nombre.remove(QStringLiteral("Comandera :"), Qt::CaseInsensitive);
    nombre = nombre.trimmed();
    // The word alone names no printer: the workstation's first one is used.
    if (nombre.compare(QLatin1String("Comandera"), Qt::CaseInsensitive) == 0) nombre.clear();
    bool encontrada = false;
    ExisteComandera(encontrada, nombre);
    if (!encontrada) {
        dialogos().MsgBox(
            QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
            Estilo::Critical, QStringLiteral("Aviso al operador!!! - 7"));
        return false;
    }
    const QString puertoSerie = gComandera.PuertoSerie;
    try {
        // A port field that is not a number shows the error dialog. Ignore gives 0, which Abre
        // rejects, and the communication message follows.
        const int numero = Paso([&] { return numeroPuerto(puertoSerie); });
        const QByteArray ticket = armaTicket(tc, idComprobante, cocina, barra);

        PuertoComandera puerto;
        if (!puerto.Abre(numero)) {
            dialogos().MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + puertoSerie +
                                  QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                              Estilo::Critical, QStringLiteral("Aviso al operador!!"));
            return false;
        }
        // Stays false when the operator ignores a failed write, so the function reports nothing
        // printed.
        bool escrito = false;
        Paso([&] {
            puerto.Escribe(ticket);
            escrito = true;
        });
        // Closed explicitly on success. On an abandon, the destructor closes the port as it
        // unwinds.
        puerto.Cierra();
        return escrito;
    } catch (const Abandono&) {
        // The operator ended the print; the port, if open, was closed on the way out.
    }
    return false;
}
