// Kitchen, bar and normal tickets printed on a pseudo-terminal: the bytes
// that reach the printer side against tickets written out by hand.

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "platform/Utiles.h"
#include "printing/Comandera.h"
#include "printing/ComanderaTicket.h"
#include "session/Configuracion.h"
#include "PruebaComanderaRegistro.h"
#include "PruebaComanderaTerminal.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

// Control sequences the tickets send before lines of each layout, compared as opaque bytes. CORTE
// closes every ticket, and TerminalPrueba stops reading when the received bytes end with it.
const QByteArray TITULO = QByteArray::fromHex("1B21200D1B6101");
const QByteArray CENTRO = QByteArray::fromHex("1B21000D1B6101");
const QByteArray DERECHA = QByteArray::fromHex("1B21000D1B6102");
const QByteArray IZQUIERDA = QByteArray::fromHex("1B21000D1B6100");
const QByteArray TOTAL = QByteArray::fromHex("1B21200D1B6102");
const QByteArray CORTE = QByteArray::fromHex("1D5600");

// One printed line (Windows-1252 and a line feed).
QByteArray R(const QString& texto = {}) { return Utiles::AWindows1252(texto) + '\n'; }
// Reads the literal as UTF-8 first, so accented expected text is encoded to Windows-1252 by the
// QString overload, the same way the printer receives it.
QByteArray R(const char* texto) { return R(QString::fromUtf8(texto)); }
// n bare line feeds, used for the blank spacing around totals and before the cut.
QByteArray vacias(int n) { return QByteArray(n, '\n'); }

// The document every header and item is written under; the demo database holds its order under the
// same id.
const QString kId = QStringLiteral("000100000015X");

class Comanda : public PruebaConEntorno {
public:
    // The lines every ticket of these tests starts with: the right mode, an
    // empty line, date and time, table and waiter.
    static QByteArray comienzo(const char* mesaYMozo) {
        // The date and time line is fixed text, so every expected ticket depends on the
        // environment producing exactly that value.
        return DERECHA + R() + R("14/12/26 10:30") + R(mesaYMozo);
    }
    // Everything after the items of a normal ticket without footer.
    static QByteArray finalNormal(const char* total) {
        // With no footer the two runs of blank lines follow each other directly;
        // TicketNormalDeUnRenglon shows a footer placed between them.
        return vacias(2) + TOTAL + R(total) + R() + vacias(2) + vacias(3) + CORTE;
    }
    // Everything after the items of a kitchen or bar ticket.
    static QByteArray finalComanda(const char* marcas) {
        // Kitchen and bar tickets print an empty line in the total's place. The markers are passed
        // raw, with their own line feeds, so both markers can be joined in one string.
        return vacias(2) + TOTAL + R() + R() + QByteArray(marcas) + vacias(2) + vacias(3) + CORTE;
    }

protected:
    // Each test gets a fresh database file opened as the main base. Configuration reads go to cfg
    // with a trimmed, upper-cased key, and a missing key yields " ". That default is why a normal
    // ticket without NOMBRE prints a title line of one blank.
    void SetUp() override {
        reiniciaBasesDatos();
        const QString archivo = entorno.archivo(QStringLiteral("gestion.db"));
        ado::creaBaseDatos(archivo, false);
        ASSERT_TRUE(abreBasePrincipal(archivo).gOpenFlag);
        estableceFuenteCfg([this](const QString& clave, QString& aux) {
            aux.clear();
            return cfg.value(clave.trimmed().toUpper(), QStringLiteral(" "));
        });
        // Maps COM3, the default port of DatosComandera, to the pseudo-terminal, so a default
        // record prints where the test reads.
        mapea({{QStringLiteral("COM3"), terminal.esclavo()}});
        // Waiters are stored with padded ids; headers written with "1" and "   2" both find their
        // rows, and one with "99" finds none.
        ejecuta("INSERT INTO TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Martín Aguirre'), "
                "('   2', 'Maximiliano Rodríguez')");
        // talledefault decides the ticket: the tests show 'C' items on kitchen tickets, 'B' on bar
        // tickets and 'cb' on both, and Pesable marks the weighed ice cream.
        ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, Pesable, talledefault) VALUES "
                "('MILA', 'Milanesa', 0, 'C'), ('CERV', 'Cerveza', 0, 'B'), ('AGUA', 'Agua', 0, 'cb'), "
                "('HELA', 'Helado por kilo', 1, 'C')");
    }
    // The configuration source captures this fixture, so it is cleared before the fixture goes
    // away.
    void TearDown() override {
        estableceFuenteCfg({});
        reiniciaBasesDatos();
    }

    // ExecuteLote takes a batch, so one string may hold several statements separated by
    // semicolons, as the view set-up in ItemsQueNoSePuedenLeer does.
    void ejecuta(const char* sql) { gBaseDatos().gCnn().ExecuteLote(QString::fromUtf8(sql)); }
    void ejecuta(const QString& sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

    // Writes the [Comanderas] section with CRLF line ends and Windows-1252 text; QMap hands the
    // keys out sorted.
    void mapea(const QMap<QString, QString>& puertos) {
        QByteArray ini = "[Comanderas]\r\n";
        for (auto it = puertos.begin(); it != puertos.end(); ++it)
            ini += Utiles::AWindows1252(it.key() + QLatin1Char('=') + it.value()) + "\r\n";
        entorno.escribe(QStringLiteral("ZQ500mk.INI"), ini);
    }
    // Records are written back to back in the given order, which decides which one a search by
    // workstation alone returns.
    void comanderas(std::initializer_list<DatosComandera> registros) {
        QByteArray b;
        for (const DatosComandera& d : registros) b += registroComandera(d);
        entorno.escribe(QStringLiteral("Comanderas.cfg"), b);
    }
    // Text values go in quoted and the amount bare. The tickets print the table and customer
    // trimmed, and the total line shows this amount, not the sum of the items.
    void cabecera(const QString& mesa, const QString& mozo, const QString& cliente, const QString& importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, transporte, IdVendedor, Nombre, Importe) "
                               "VALUES ('PE', '%1', '%2', '%3', '%4', %5)")
                    .arg(kId, mesa, mozo, cliente, importe));
    }
    // An item; `preparada` and `aFacturar` "NULL" or a number.
    void item(int id, const QString& articulo, const QString& descripcion, const QString& cantidad,
              const QString& precio, const QString& preparada = QStringLiteral("0"),
              const QString& aFacturar = QStringLiteral("0")) {
        // .arg(id) fills %1, and the seven-argument call then fills %2 to %8 in order, which puts
        // precio last, into IMPORTE. preparada and aFacturar go in unquoted, so "NULL" stores an
        // SQL NULL.
        ejecuta(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (ID, TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, "
                               "Cantidadpreparada, CANTIDADAFACTURAR, IMPORTE) "
                               "VALUES (%1, 'PE', '%2', '%3', '%4', %5, %6, %7, %8)")
                    .arg(id)
                    .arg(kId, articulo, descripcion, cantidad, preparada, aFacturar, precio));
    }

    // Prints and gives what reached the printer.
    QByteArray imprime(const QString& impresora, bool cocina, bool barra, const QString& id = kId) {
        // The reader thread is started before the print so the master side is drained while bytes
        // arrive; recibido then waits for CORTE or five seconds.
        terminal.escucha();
        ImprimeEnComandera(QStringLiteral("PE"), id, impresora, cocina, barra);
        return terminal.recibido();
    }
    // For prints expected to send nothing: no cut will come, so it waits a short fixed time
    // instead of the full time-out.
    QByteArray imprimeNada(const QString& impresora, bool cocina = false, bool barra = false,
                           const QString& id = kId) {
        terminal.escucha();
        ImprimeEnComandera(QStringLiteral("PE"), id, impresora, cocina, barra);
        return terminal.recibidoSinCorte();
    }

    // Keys upper case, matching the upper-cased lookup in SetUp.
    QMap<QString, QString> cfg;
    TerminalPrueba terminal;
};

TEST_F(Comanda, TicketNormalDeUnRenglon) {
    // Name, street, number and town give the title line and the centred address line "street
    // number - town".
    cfg[QStringLiteral("NOMBRE")] = QStringLiteral("La Cantina");
    cfg[QStringLiteral("CALLE")] = QStringLiteral("Av. Colón");
    cfg[QStringLiteral("NUMERO")] = QStringLiteral("1234");
    cfg[QStringLiteral("LOCALIDAD")] = QStringLiteral("Córdoba");
    DatosComandera d;
    // Address, document number, customer and footer flags set; each adds its line to the expected
    // ticket.
    d.direccion = d.numero = d.cliente = d.pie = QStringLiteral("S");
    d.textoPie = QStringLiteral("  Gracias por su visita ");
    comanderas({d});
    cabecera(QStringLiteral(" 12 "), QStringLiteral("   2"), QStringLiteral(" Consumidor Final "),
             QStringLiteral("1234.5"));
    item(1, QStringLiteral("MILA"), QStringLiteral("Milanesa napolitana"), QStringLiteral("1"),
         QStringLiteral("150"));
    item(2, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("3"), QStringLiteral("0.815"));
    item(3, QStringLiteral("HELA"), QStringLiteral("Helado"), QStringLiteral("0.5"), QStringLiteral("2000"));
    item(4, QStringLiteral("NADA"), QStringLiteral("Cubierto"), QStringLiteral("2"), QStringLiteral("50"));
    item(5, QStringLiteral("CERV"), QStringLiteral("Cerveza"), QStringLiteral("10"), QStringLiteral("1500"));

    const QByteArray esperado =
        TITULO + R("La Cantina") + CENTRO + R("Av. Colón 1234 - Córdoba") +
        comienzo("MESA:12  Mozo:Maximiliano Rod") + DERECHA + R("PE 000100000015X") + IZQUIERDA +
        R("Consumidor Final") + vacias(2) +
        // price line and description cut to 24 characters, "$ ", amount in 7
        R("[1,00 X $ 150,00] Milane$  150,00") +
        R("[3,00 X $ 0,82] Agua    $    2,44") +      // 2.445: half to even
        R("[0,50 X $ 2000,00] Helad$ 1000,00") +      // weighable: its own quantity
        R("[2,00 X $ 50,00] Cubiert$  100,00") +      // no article row
        R("[10,00 X $ 1500,00] Cerv$ 15000,00") +     // a longer amount is kept whole
        vacias(2) + TOTAL + R("TOTAL $  1234,50") + R() + vacias(2) + CENTRO + R("Gracias por su visita") +
        vacias(3) + CORTE;
    // "Comandera : COCINA" names the printer after " : ", and the default record is called COCINA.
    EXPECT_EQ(imprime(QStringLiteral("Comandera : COCINA"), false, false), esperado);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Comanda, TicketNormalDeDosRenglones) {
    DatosComandera d;
    d.titulo = QStringLiteral("N");
    // A lower-case "s" turns on two-line items; the unset title flag drops the title line although
    // textoTitulo has text.
    d.dosRenglones = QStringLiteral("s");
    d.textoTitulo = QStringLiteral("no se imprime");
    comanderas({d});
    cabecera(QStringLiteral("3"), QStringLiteral("1"), {}, QStringLiteral("152.34"));
    item(1, QStringLiteral("MILA"), QStringLiteral("Milanesa napolitana con papas fritas"), QStringLiteral("1"),
         QStringLiteral("150"));
    item(2, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("3"), QStringLiteral("0.78"));
    // Each item is IZQUIERDA, the price line alone, then the description padded or cut to 24
    // characters with the amount: "Milanesa napolitana con " is exactly 24.
    const QByteArray esperado = comienzo("MESA:3  Mozo:Martín Aguirre") +
                                IZQUIERDA + R("[1,00 X $ 150,00]") + R("Milanesa napolitana con $  150,00") +
                                IZQUIERDA + R("[3,00 X $ 0,78]") + R("Agua                    $    2,34") +
                                finalNormal("TOTAL $   152,34");
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), false, false), esperado);
}

TEST_F(Comanda, TicketDeCocina) {
    DatosComandera d;
    // The title text is printed trimmed; the footer is set but kitchen tickets print none.
    d.textoTitulo = QStringLiteral(" COCINA CENTRAL ");
    d.pie = QStringLiteral("S");
    d.textoPie = QStringLiteral("no en la cocina");
    comanderas({d});
    cabecera(QStringLiteral("8"), QStringLiteral("1"), {}, QStringLiteral("999"));
    const QString a27(27, QLatin1Char('a')), b27(27, QLatin1Char('b')), c27(27, QLatin1Char('c'));
    item(1, QStringLiteral("MILA"), QStringLiteral("Milanesa"), QStringLiteral("3"), QStringLiteral("10"),
         QStringLiteral("1"));
    item(2, QStringLiteral("CERV"), QStringLiteral("Cerveza"), QStringLiteral("2"), QStringLiteral("10"));
    item(3, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("1"), QStringLiteral("10"),
         QStringLiteral("NULL"));
    item(4, QStringLiteral("MILA"), QStringLiteral("Lista"), QStringLiteral("1"), QStringLiteral("10"),
         QStringLiteral("1"));
    item(5, QStringLiteral("MILA"), QStringLiteral("De mas"), QStringLiteral("1"), QStringLiteral("10"),
         QStringLiteral("2"));
    item(6, QStringLiteral("NADA"), QStringLiteral("Sin articulo"), QStringLiteral("1"), QStringLiteral("10"));
    item(7, QStringLiteral("HELA"), QStringLiteral("Helado"), QStringLiteral("0.5"), QStringLiteral("10"),
         QStringLiteral("0.25"));
    item(8, QStringLiteral("MILA"), a27, QStringLiteral("1"), QStringLiteral("10"));
    item(9, QStringLiteral("MILA"), a27 + QLatin1Char('F'), QStringLiteral("1"), QStringLiteral("10"));
    item(10, QStringLiteral("MILA"), a27 + b27, QStringLiteral("1"), QStringLiteral("10"));
    item(11, QStringLiteral("MILA"), a27 + b27 + QLatin1Char('K'), QStringLiteral("1"), QStringLiteral("10"));
    item(12, QStringLiteral("MILA"), a27 + b27 + c27 + QStringLiteral("ddddddddd"), QStringLiteral("1"),
         QStringLiteral("10"));

    const QByteArray A = a27.toLatin1(), B = b27.toLatin1(), C = c27.toLatin1();
    // Quantity is CANTIDAD less Cantidadpreparada (NULL counts as 0): 3-1 gives 2,00, 1-1 drops
    // the item and 1-2 prints -1,00. Weighed ice cream prints its own 0,50. Bar and unknown
    // articles are left out. Descriptions wrap every 27 characters onto lines indented six blanks,
    // at most three, so the nine trailing d's are lost.
    const QByteArray esperado =
        TITULO + R("COCINA CENTRAL") + comienzo("MESA:8  Mozo:Martín Aguirre") +
        R("2,00  Milanesa") + R("1,00  Agua") + R("-1,00  De mas") + R("0,50  Helado") +
        "1,00  " + A + "\n" +
        "1,00  " + A + "\n      F\n" +
        "1,00  " + A + "\n      " + B + "\n" +
        "1,00  " + A + "\n      " + B + "\n      K\n" +
        "1,00  " + A + "\n      " + B + "\n      " + C + "\n" + finalComanda("** COCINA **\n");
    EXPECT_EQ(imprime(QStringLiteral("Comandera : Cocina"), true, false), esperado);
}

TEST_F(Comanda, TicketDeCocinaDeDosRenglonesYTodoPreparado) {
    DatosComandera d;
    d.titulo = QStringLiteral("N");
    d.dosRenglones = QStringLiteral("S");
    comanderas({d});
    cabecera(QStringLiteral("8"), QStringLiteral("1"), {}, QStringLiteral("999"));
    item(1, QStringLiteral("MILA"), QStringLiteral("Milanesa"), QStringLiteral("3"), QStringLiteral("10"),
         QStringLiteral("1"));
    item(2, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("1"), QStringLiteral("10"));
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), true, false),
              comienzo("MESA:8  Mozo:Martín Aguirre") + IZQUIERDA + R("2,00  Milanesa") + IZQUIERDA +
                  R("1,00  Agua") + finalComanda("** COCINA **\n"));

    // With every item prepared, the ticket still prints its header and end, with no item lines.
    ejecuta("UPDATE MV_CPTEINSUMOS SET Cantidadpreparada = CANTIDAD");
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), true, false),
              comienzo("MESA:8  Mozo:Martín Aguirre") + finalComanda("** COCINA **\n"));
}

TEST_F(Comanda, TicketDeBarraYAmbasMarcas) {
    DatosComandera d;
    d.titulo = QStringLiteral("N");
    d.pie = QStringLiteral("S");
    d.textoPie = QStringLiteral("no en la barra");
    comanderas({d});
    cabecera(QStringLiteral("4"), QStringLiteral("1"), {}, QStringLiteral("999"));
    item(1, QStringLiteral("CERV"), QStringLiteral("Cerveza"), QStringLiteral("4"), QStringLiteral("10"),
         QStringLiteral("4"), QStringLiteral("1"));
    item(2, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("2"), QStringLiteral("10"),
         QStringLiteral("0"), QStringLiteral("2"));
    item(3, QStringLiteral("MILA"), QStringLiteral("Milanesa"), QStringLiteral("2"), QStringLiteral("10"));
    item(4, QStringLiteral("AGUA"), QStringLiteral("Soda"), QStringLiteral("3"), QStringLiteral("10"),
         QStringLiteral("0"), QStringLiteral("1"));
    // Bar quantity is CANTIDAD less CANTIDADAFACTURAR, whatever was prepared: beer 4-1 gives 3,
    // soda 3-1 gives 2, and water 2-2 is dropped. The milanesa carries only the kitchen mark.
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), false, true),
              comienzo("MESA:4  Mozo:Martín Aguirre") + R("3,00  Cerveza") + R("2,00  Soda") +
                  finalComanda("** BARRA **\n"));
    // Both flags: kitchen and bar filters (the bar's quantity) and both markers.
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), true, true),
              comienzo("MESA:4  Mozo:Martín Aguirre") + R("2,00  Soda") +
                  finalComanda("** COCINA **\n** BARRA **\n"));
}

// Waiter 99 has no row, so the name is empty; no NOMBRE in cfg gives the " " title, and amount 0
// prints as 0,00.
TEST_F(Comanda, MozoSinFilaYTituloSinNombre) {
    comanderas({DatosComandera{}});
    cabecera(QStringLiteral("7"), QStringLiteral("99"), {}, QStringLiteral("0"));
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), false, false),
              TITULO + R(" ") + comienzo("MESA:7  Mozo:") + finalNormal("TOTAL $     0,00"));
}

TEST_F(Comanda, TextoDeLaImpresoraYPuertos) {
    DatosComandera cocina;
    DatosComandera barra;
    barra.nombre = QStringLiteral("BARRA");
    // A lower-case port still finds the COM10 key of the port map.
    barra.puerto = QStringLiteral("com10");
    barra.titulo = QStringLiteral("N");
    comanderas({cocina, barra});
    mapea({{QStringLiteral("COM3"), entorno.archivo(QStringLiteral("no-existe"))},
           {QStringLiteral("COM10"), terminal.esclavo()}});
    cabecera(QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("5"));

    // "Comandera" alone: the first printer, on COM3, whose device is missing.
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto,
              QStringLiteral("Error de Comunicacion con el Puerto seleccionado (COM3 ) verifiquelo y vuelva a "
                             "intentarlo. EL COMPROBANTE NO SE HA IMPRESO"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);

    // Capitals and a blank before the colon: BARRA on com10.
    EXPECT_EQ(imprime(QStringLiteral(" COMANDERA : barra"), false, false),
              comienzo("MESA:1  Mozo:Martín Aguirre") + finalNormal("TOTAL $     5,00"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);

    // Without the blank the whole text is the name: no such printer.
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera: BARRA")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto,
              QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!! - 7"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);
}

TEST_F(Comanda, SinComanderaEnElPuesto) {
    DatosComandera otro;
    // The workstation key does not match the test environment's, so the file holds no printer for
    // it.
    otro.puesto = QStringLiteral("caja9|otro");
    comanderas({otro});
    cabecera(QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("5"));
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!! - 7"));

    // Without the file: the same message, and an empty file is left.
    const QString archivo = entorno.archivo(QStringLiteral("Comanderas.cfg"));
    ASSERT_TRUE(QFile::remove(archivo));
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto,
              QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!! - 7"));
    // The search recreates the removed file empty, as in the file tests.
    EXPECT_TRUE(QFileInfo(archivo).isFile());
    EXPECT_EQ(QFileInfo(archivo).size(), 0);
}

TEST_F(Comanda, DocumentoSinCabecera) {
    comanderas({DatosComandera{}});
    // Abort at the first error dialog: nothing at all is sent.
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera"), false, false, QStringLiteral("NO EXISTE")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QStringLiteral("ImprimeEnComandera")));

    // Retry repeats the read; Abort then ends the print.
    entorno.dialogos.respuestas = {4, 3};
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera"), false, false, QStringLiteral("NO EXISTE")).isEmpty());
    // One dialog for the retry, then one for the abort: three in all.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 3);

    // Ignore goes on with each value empty: table, waiter, customer, total.
    entorno.dialogos.respuestas = {5, 5, 5, 5};
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), false, false, QStringLiteral("NO EXISTE")),
              TITULO + R(" ") + comienzo("MESA:  Mozo:") + finalNormal("TOTAL $     0,00"));
    // Four dialogs, one per value ignored, after the three earlier: seven.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 7);
}

// The items cannot be read (their query names a missing object, or fails
// converting its second item): nothing reaches the printer, not even a
// ticket that looks whole without items, whatever the answer at the
// database class's box, and no second box tells the same failure.
TEST_F(Comanda, ItemsQueNoSePuedenLeer) {
    comanderas({DatosComandera{}});
    cabecera(QStringLiteral("3"), QStringLiteral("1"), {}, QStringLiteral("152.34"));
    item(1, QStringLiteral("MILA"), QStringLiteral("Milanesa"), QStringLiteral("1"), QStringLiteral("150"));
    item(2, QStringLiteral("AGUA"), QStringLiteral("Agua"), QStringLiteral("3"), QStringLiteral("0.78"));
    // Items are moved to MV_CPTEINSUMOS_T and reached through a view, so each failure can be
    // switched on and off without touching the data.
    ejecuta("ALTER TABLE MV_CPTEINSUMOS RENAME TO MV_CPTEINSUMOS_T; "
            "CREATE TABLE T_FALLA (ID INTEGER PRIMARY KEY, v VARCHAR(10)); INSERT INTO T_FALLA VALUES (2, '0')");
    // The view converts each item's T_FALLA value; setting it to 'x' makes the conversion fail on
    // the item with ID 2, after the first row.
    const QString vista = QStringLiteral(
        "DROP VIEW IF EXISTS V_MV_CPTEINSUMOS; CREATE VIEW V_MV_CPTEINSUMOS AS SELECT t.* FROM MV_CPTEINSUMOS_T t "
        "LEFT JOIN T_FALLA f ON f.ID = t.ID WHERE CONVERT(INT, COALESCE(f.v, '0')) >= 0; UPDATE T_FALLA SET v = '0'");
    const char* fallas[] = {"DROP VIEW V_MV_CPTEINSUMOS; CREATE VIEW V_MV_CPTEINSUMOS AS SELECT * FROM NO_EXISTE",
                            "UPDATE T_FALLA SET v = 'x'"};
    for (const char* falla : fallas) {
        for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
            SCOPED_TRACE(falla);
            SCOPED_TRACE(respuesta);
            // The view and T_FALLA are rebuilt before every case, so each failure starts from a
            // readable state.
            ejecuta(vista);
            ejecuta(falla);
            entorno.dialogos.mostrados.clear();
            // The first answer is the one under test; the extra Ignore answers let a second box,
            // if one appeared, go on instead of blocking, and the count below rejects it.
            entorno.dialogos.respuestas = {respuesta, Respuesta::Ignore, Respuesta::Ignore};
            terminal.escucha();
            EXPECT_FALSE(ImprimeEnComandera(QStringLiteral("PE"), kId, QStringLiteral("Comandera"), false, false));
            const QByteArray enviado = terminal.recibidoSinCorte();
            EXPECT_TRUE(enviado.isEmpty()) << enviado.toStdString();
            ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
            EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QLatin1String(" - AbrirRecordset ")));
        }
    }
    // Readable again, the ticket is printed with its items.
    ejecuta(vista);
    // After the last case the view is rebuilt without a failure, so the same order prints whole
    // again.
    EXPECT_EQ(imprime(QStringLiteral("Comandera"), false, false),
              TITULO + R(" ") + comienzo("MESA:3  Mozo:Martín Aguirre") + R("[1,00 X $ 150,00] Milane$  150,00") +
                  R("[3,00 X $ 0,78] Agua    $    2,34") + finalNormal("TOTAL $   152,34"));
}

TEST_F(Comanda, PuertoQueNoEsNumero) {
    DatosComandera d;
    d.puerto = QStringLiteral("COMX");
    comanderas({d});
    cabecera(QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("5"));
    // A port that is not COM with a number stops the print with an error dialog from
    // ImprimeEnComandera.
    EXPECT_TRUE(imprimeNada(QStringLiteral("Comandera")).isEmpty());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QStringLiteral("ImprimeEnComandera")));
}

TEST(RenglonImporte, AnchoYAlineacion) {
    EntornoPrueba entorno;
    // The amount is in ten-thousandths: 125000 prints 12,50. Text takes width less 9 ("$ " and 7
    // for the amount), so the 27-character text keeps 24.
    EXPECT_EQ(RenglonImporte(QStringLiteral("Pizza"), 125000, 33), QStringLiteral("Pizza                   $   12,50"));
    EXPECT_EQ(RenglonImporte(QStringLiteral("123456789012345678901234567"), -10000, 33),
              QStringLiteral("123456789012345678901234$   -1,00"));
    // "12345678,00" is 11 characters: 24 + 2 + 11 gives 37, wider than 33.
    EXPECT_EQ(RenglonImporte({}, 123456780000, 33).size(), 37);   // 12345678,00 kept whole
}

} // namespace

namespace {

// The demo database's restaurant order, on its kitchen and bar tickets.
TEST(ComandaDemo, PedidoDeLaBaseDeDemostracion) {
    EntornoPrueba entorno;
    reiniciaBasesDatos();
    const QString archivo = entorno.archivo(QStringLiteral("demo.db"));
    // The true argument builds the demonstration database, which already holds the order under
    // kId.
    ado::creaBaseDatos(archivo, true);
    ASSERT_TRUE(abreBasePrincipal(archivo).gOpenFlag);
    TerminalPrueba terminal;
    entorno.escribe(QStringLiteral("ZQ500mk.INI"), "[Comanderas]\r\nCOM3=" + terminal.esclavo().toLocal8Bit() + "\r\n");
    DatosComandera d;
    d.titulo = QStringLiteral("N");
    entorno.escribe(QStringLiteral("Comanderas.cfg"), registroComandera(d));

    terminal.escucha();
    ImprimeEnComandera(QStringLiteral("PE"), kId, QStringLiteral("Comandera"), true, false);
    // comienzo and finalComanda are static, so the expected text is built here without a fixture.
    // Water appears on both tickets with different quantities, kitchen 2 and bar 1.
    EXPECT_EQ(terminal.recibido(), Comanda::comienzo("MESA:12  Mozo:Sofía Herrera") +
                                       R("1,00  Milanesa napolitana con pap") + R("      as fritas") +
                                       R("2,00  Agua mineral 500 cc") + R("0,20  Helado artesanal por kilo") +
                                       Comanda::finalComanda("** COCINA **\n"));
    terminal.escucha();
    ImprimeEnComandera(QStringLiteral("PE"), kId, QStringLiteral("Comandera"), false, true);
    EXPECT_EQ(terminal.recibido(), Comanda::comienzo("MESA:12  Mozo:Sofía Herrera") +
                                       R("2,00  Cerveza rubia 1 litro") + R("1,00  Agua mineral 500 cc") +
                                       Comanda::finalComanda("** BARRA **\n"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    // No TearDown runs in a plain TEST, so the databases are reset here.
    reiniciaBasesDatos();
}

} // namespace
