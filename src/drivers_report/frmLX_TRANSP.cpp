/*
 * Runs a report window over the drivers table: six boxes take lower and upper bounds for code,
 * surname and vehicle plate, codes and plates are checked against their tables as the operator
 * moves on, and the toolbar's commands send the report to screen, printer or a file offered for
 * sending. The window filters each box's events and turns focus, key and mouse events into the
 * txtfields_ handlers, which share ultimoIndice_ (the last box focused, read by the lookup) and
 * campoInvalido_ (set by CampoValida, read by the key handler and Datosvalidos). EmiteReporte
 * turns the bounds into the selection formula and heading and hands them to the shared report
 * engine.
 */
#include "drivers_report/frmLX_TRANSP.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "drivers_report/OrigenDatosBase.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Colores.h"
#include "platform/AyudaControles.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Twips.h"
#include "platform/Utiles.h"
#include "reportes/ArchivosReporte.h"
#include "reportes/EnvioReporte.h"
#include "reportes/Formula.h"
#include "reportes/MotorReportes.h"
#include "reportes/Salidas.h"
#include "reportes/TBarRep.h"
#include "session/Apariencia.h"
#include "session/Configuracion.h"
#include "session/Sesion.h"
#include "session/VariablesSesion.h"

#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

// Path of the temporary report file chosen by the MENSAJE command; EmiteReporte's last step
// attaches it to the sending window only when the print returned and the file exists.
QString gArchivoExportado;

namespace {

const QString kCaption = QStringLiteral("Reporte de Choferes");
const QString kTituloAviso = QStringLiteral("Aviso al operador...");
// Name of the report the engine prints in EmiteReporte.
const QString kReporte = QStringLiteral("LX_TRANSPES");

// Window measures are given in twips.
int px(int t) { return twipsAPixeles(t); }

using texto_db::textoSQL;

// A value inside a quoted text that other pieces share (the selection and
// the heading).
using reportes::interiorLiteralFormula;
using reportes::literalFormula;

// The report's ranges: the boxes' data fields and, for each, its clause of
// the selection formula.
enum { CodigoDesde, CodigoHasta, ApellidoDesde, ApellidoHasta, VehiculoDesde, VehiculoHasta, Cantidad };
// Field name of each range's box, in enum order; EmiteReporte finds the boxes by these names
// through IndicePorCampo, so an enum value indexes this array and kPiezas, not TxtFields.
const char* const kCampos[Cantidad] = {"Codigo_Desde",   "Codigo_Hasta",   "Apellido_Desde",
                                       "Apellido_Hasta", "VEHICULO_DESDE", "VEHICULO_Hasta"};
// One clause of the selection: union_ joins it to the clauses before it, apertura opens it up to
// the quote that holds the value, and normaliza sends the value through NormalizaCodigo with 4
// first.
struct Pieza {
    const char* union_;
    const char* apertura;
    bool normaliza;
};
// In enum order; surname bounds go in as typed, code and plate bounds normalized.
const Pieza kPiezas[Cantidad] = {
    {" AND ", " {ma_choferes.codigo} >= '", true},   {" AND ", " {ma_choferes.codigo} <= '", true},
    {" AND ", " {ma_choferes.apellido} >='", false}, {" and ", " {ma_choferes.apellido} <= '", false},
    {" AND ", " {ma_choferes.Vehiculo} >= '", true}, {" AND ", " {ma_choferes.Vehiculo} <= '", true},
};

// The selection formula of the filled ranges (codes and plates normalized).
QString seleccionChoferes(const QString (&valores)[Cantidad]) {
    QString seleccion;
    for (int i = 0; i < Cantidad; ++i) {
        // Empty bounds add no clause, so with all six empty the selection is empty.
        if (valores[i].isEmpty()) continue;
        const Pieza& p = kPiezas[i];
        // The joiner goes only between clauses, so the first filled bound has none: a code from
        // "12" and a plate up to "AB1" give the code clause, then " AND ", then the plate clause.
        if (!seleccion.isEmpty()) seleccion += QLatin1String(p.union_);
        const QString valor = p.normaliza ? utiles().NormalizaCodigo(valores[i], 4) : valores[i];
        // The value goes in its inside-a-quoted-text form and the closing quote is added here; the
        // opening quote ends apertura.
        seleccion += QLatin1String(p.apertura) + interiorLiteralFormula(valor) + QLatin1Char('\'');
    }
    return seleccion;
}

// The heading shows the code and plate ranges as typed.
QString formulaParametros(const QString (&valores)[Cantidad]) {
    // The heading formula; surname bounds are left out, and codes and plates are shown as typed,
    // not normalized.
    QString p = QStringLiteral("parametros= '");
    const auto rango = [&](const QString& titulo, const QString& desde, const QString& hasta) {
        if (!desde.isEmpty()) p += titulo + interiorLiteralFormula(desde);
        // Both bounds give "Chofer:1 - 9"; only the upper gives "Chofer:  - 9"; only the lower
        // gives "Chofer:1". With every bound empty the result is parametros= ''.
        if (!hasta.isEmpty())
            p += (desde.isEmpty() ? titulo + QStringLiteral("  - ") : QStringLiteral(" - ")) + interiorLiteralFormula(hasta);
    };
    rango(QStringLiteral("Chofer:"), valores[CodigoDesde], valores[CodigoHasta]);
    // The vehicle range follows the code range with no separator between them.
    rango(QStringLiteral("Vehiculo:"), valores[VehiculoDesde], valores[VehiculoHasta]);
    return p + QLatin1Char('\'');
}

// Case-insensitive comparison, for tags and field names whose case differs between the places that
// set and test them.
bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The colours go in as the box's own style sheet by their #rrggbb names, replacing any sheet it
// had.
void pintaCaja(QLineEdit* caja, const QColor& fondo, const QColor& letra) {
    caja->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; color: %2; }").arg(fondo.name(), letra.name()));
}

// Modifier keys as a bit mask: Shift 1, Control 2, Alt 4; Shift with Alt gives 5.
int mascaraShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Mouse buttons as the handlers number them: left 1, right 2, middle 4, any other 0;
// txtfields_MouseDown acts on 2 alone.
int numeroBoton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The database class's key check, as the window makes it: a row of `tabla`
// that meets `condicion` (which holds its own WHERE).
bool existeEnTabla(const QString& tabla, const QString& campo, const QString& valor, const QString& condicion) {
    ado::Recordset rs;
    // The recordset is local and ends with the call; the value is checked as text.
    return gBaseDatos().ExisteEnTabla(tabla, valor, campo, &rs, TipoDato::Texto, condicion, true);
}

// A failure of a command or of the print, told to the operator.
void avisaFallo(const ErrorSistema& e) { dialogos().MsgBox(e.Description, Estilo::Exclamation, kTituloAviso); }

} // namespace

// Builds the controls at once; the skin, icon, report data source and session come later, in
// Form_Load.
frmLX_TRANSP::frmLX_TRANSP(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("frmLX_TRANSP"));
    setWindowTitle(kCaption);
    // Fixed dialog border, no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    creaControles();
}

frmLX_TRANSP::~frmLX_TRANSP() = default;

void frmLX_TRANSP::creaControles() {
    TBarRep1 = new TBarRep(this);
    TBarRep1->setObjectName(QStringLiteral("TBarRep1"));
    connect(TBarRep1, &TBarRep::ComandoBarra, this, &frmLX_TRANSP::TBarRep1_ComandoBarra);
    SkinFramework1 = new MarcoSkin(this);

    // A frame with its Desde and Hasta labels; each label ends 30 twips before its box (Desde 120
    // to 780 before the box at 810, Hasta 2280 to 2970 before the box at 3000).
    const auto marco = [&](const QString& titulo, const char* nombre) {
        auto* f = new QGroupBox(titulo, this);
        f->setObjectName(QLatin1String(nombre));
        auto* desde = new QLabel(QStringLiteral("Desde"), f);
        desde->setGeometry(px(120), px(240), px(810 - 120 - 30), px(285));
        auto* hasta = new QLabel(QStringLiteral("Hasta"), f);
        hasta->setGeometry(px(2280), px(240), px(3000 - 2280 - 30), px(285));
        return f;
    };
    FraCodigo = marco(QStringLiteral("Codigo"), "FraCodigo");
    FraApellido = marco(QStringLiteral("Apellido"), "FraApellido");
    FraVehiculo = marco(QStringLiteral("Vehiculo"), "FraVehiculo");

    // Eight slots with boxes at 2 to 7 only; slots 0 and 1 stay null, and 0 is what IndiceDe
    // returns for an object that is no box.
    TxtFields.assign(8, nullptr);
    // The tag names the table the lookup searches; the surname boxes get an empty tag, so
    // Consultar stays disabled on them. Lengths are 4 for codes, 7 for plates, 50 for surnames.
    creaCaja(FraCodigo, 2, QStringLiteral("Codigo_Hasta"), QStringLiteral("ma_choferes"), 4, false);
    creaCaja(FraCodigo, 3, QStringLiteral("Codigo_Desde"), QStringLiteral("ma_choferes"), 4, true);
    creaCaja(FraVehiculo, 4, QStringLiteral("Vehiculo_Desde"), QStringLiteral("ma_Vehiculos"), 7, true);
    creaCaja(FraVehiculo, 5, QStringLiteral("Vehiculo_Hasta"), QStringLiteral("ma_vehiculos"), 7, false);
    creaCaja(FraApellido, 6, QStringLiteral("Apellido_Desde"), QString(), 50, true);
    creaCaja(FraApellido, 7, QStringLiteral("Apellido_Hasta"), QString(), 50, false);

    // Tab order (the order the next-field keys follow): top to bottom,
    // lower bound before upper bound.
    const int orden[] = {3, 2, 6, 7, 4, 5};
    // Chains each box to the next in orden: 3, 2, 6, 7, 4, 5.
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(TxtFields[size_t(orden[i - 1])], TxtFields[size_t(orden[i])]);
    // The code's lower bound takes the first focus.
    TxtFields[3]->setFocus(Qt::OtherFocusReason);
    acomoda();
}

void frmLX_TRANSP::acomoda() {
    // Polished first so the toolbar's size hint reflects the current style.
    ensurePolished();
    // The toolbar takes at least the room its buttons need in the current
    // style; the frames follow below it.
    const QSize barra = TBarRep1->sizeHint();
    const int ancho = std::max(px(4620), barra.width());
    const int altoBarra = std::max(px(855), barra.height());
    // Height the toolbar takes beyond 855 twips; zero when its buttons fit, otherwise every frame
    // moves down and the window grows by that amount.
    const int corrimiento = altoBarra - px(855);
    TBarRep1->setGeometry(0, 0, ancho, altoBarra);
    // Frames are at least 4575 twips wide, or 2 pixels narrower than the toolbar when that is
    // wider.
    const int anchoMarco = std::max(px(4575), ancho - 2);
    FraCodigo->setGeometry(0, px(960) + corrimiento, anchoMarco, px(615));
    FraApellido->setGeometry(0, px(1590) + corrimiento, anchoMarco, px(615));
    FraVehiculo->setGeometry(0, px(2235) + corrimiento, anchoMarco, px(615));
    // A window not shown yet keeps the centre it was given.
    const QPoint centro = geometry().center();
    setFixedSize(ancho, px(2865) + corrimiento);
    if (!isVisible()) move(pos() + centro - geometry().center());
}

void frmLX_TRANSP::creaCaja(QGroupBox* marco, int indice, const QString& campo, const QString& tag, int largo,
                            bool desde) {
    auto* caja = new QLineEdit(marco);
    caja->setObjectName(QStringLiteral("TxtFields_%1").arg(indice));
    // The field name is what IndicePorCampo and campoDe find the box by; the tag is the lookup's
    // table.
    caja->setProperty(AyudaControles::PropiedadCampo, campo);
    caja->setProperty(PropiedadTag, tag);
    caja->setMaxLength(largo);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    caja->setFont(letra);
    // The right button looks the field up instead of opening the edit menu.
    caja->setContextMenuPolicy(Qt::NoContextMenu);
    // Lower-bound boxes sit at 810 twips and are narrower than upper-bound ones at 3000.
    if (desde)
        caja->setGeometry(px(810), px(240), px(1335), px(285));
    else
        caja->setGeometry(px(3000), px(240), px(1455), px(285));
    // Routes the box's focus, key and mouse events to this window's eventFilter.
    caja->installEventFilter(this);
    TxtFields[size_t(indice)] = caja;
}

// Linear search over TxtFields; a null or unknown object gives 0, a slot that never holds a box,
// so callers read 0 as no box.
int frmLX_TRANSP::IndiceDe(const QObject* caja) const {
    if (!caja) return 0;
    for (size_t i = 0; i < TxtFields.size(); ++i)
        if (TxtFields[i] == caja) return int(i);
    return 0;
}

// ---- Window events ----------------------------------------------------------

void frmLX_TRANSP::Form_Load() {
    const Utiles& u = utiles();
    u.PreparaFormulario(this, false);
    // A skin or icon that cannot be applied leaves the window's own look.
    try {
        AplicaSkin(this);
    } catch (const ErrorSistema&) {
    }
    AsignaIcono(this);
    // Laid out again because the skin may change the toolbar's size hint.
    acomoda();
    // The reports read through the session's connection.
    InstalaOrigenDatosReportes();
    AbreSesion();
    // The lookup stays disabled until a box with a tag takes the focus.
    TBarRep1->ConsultaHabilitada(false);
}

void frmLX_TRANSP::Form_Unload(int& Cancel) {
    // Cancel is always left 0, so closing is never refused.
    Cancel = 0;
    hide();
    // Through the event loop: `main` returns and everything closes in order.
    CierraPrograma(0);
}

// Closing from the title bar goes through Form_Unload, as the CERRAR command does.
void frmLX_TRANSP::closeEvent(QCloseEvent* evento) {
    int cancelar = 0;
    Form_Unload(cancelar);
    if (cancelar) evento->ignore();
}

void frmLX_TRANSP::TBarRep1_ComandoBarra(const QString& comando) {
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    // Commands are matched in upper case, so their case does not matter; an unknown command does
    // nothing.
    const QString palabra = comando.toUpper();
    try {
        if (palabra == u"MENSAJE") {
            // MENSAJE prints to a new temporary .RPT file, which EmiteReporte then offers for
            // sending; of the three outputs, only PANTALLA runs Datosvalidos first.
            motor.DestinoActual(motor.DestinoArchivo());
            gArchivoExportado = RutaArchivoTemporal(QString(), QStringLiteral(".RPT"));
            motor.EstablecePropiedad(QStringLiteral("PrintFileName"), gArchivoExportado);
            motor.EstablecePropiedad(QStringLiteral("PrintFileType"), reportes::TipoArchivo::Reporte);
            EmiteReporte();
        } else if (palabra == u"PANTALLA") {
            motor.DestinoActual(motor.DestinoPantalla());
            if (Datosvalidos()) EmiteReporte();
        } else if (palabra == u"IMPRESORA") {
            motor.DestinoActual(motor.DestinoImpresora());
            EmiteReporte();
        } else if (palabra == u"CERRAR") {
            int cancelar = 0;
            Form_Unload(cancelar);
        } else if (palabra == u"CONSULTAR") {
            ConsultaCampo();
        }
    } catch (const ErrorSistema& e) {
        // An ErrorSistema from any command is shown to the operator and the window stays open.
        avisaFallo(e);
    }
}

void frmLX_TRANSP::txtfields_GotFocus(int Index) {
    QLineEdit* caja = TxtFields.at(size_t(Index));
    // Remembered for ConsultaCampo, which acts on the last box focused.
    ultimoIndice_ = Index;
    // Consultar is enabled only on a box whose tag names a table: the code and plate boxes.
    TBarRep1->ConsultaHabilitada(!caja->property(PropiedadTag).toString().trimmed().isEmpty());
    ayudaControles().SeleccionaTexto(caja, true);
    // The focused box takes the session's colours; txtfields_LostFocus puts it back to black on
    // white.
    pintaCaja(caja, ColorWindows(gColorFondo), ColorWindows(gColorLetra));
}

void frmLX_TRANSP::txtfields_LostFocus(int Index) { pintaCaja(TxtFields.at(size_t(Index)), Qt::white, Qt::black); }

void frmLX_TRANSP::txtfields_KeyDown(int Index, int KeyCode, int /*Shift*/) {
    const AyudaControles& ayuda = ayudaControles();
    // A next-field key validates the box and moves on only when it passed; a box that failed keeps
    // the focus.
    if (ayuda.EsTeclaAvance(KeyCode)) {
        CampoValida(TxtFields.at(size_t(Index)));
        if (!campoInvalido_) ayuda.AvanzaFoco(KeyCode);
    }
    // The toolbar sees every key, next-field keys included; the modifier mask goes unused here.
    TBarRep1->ProcesaTecla(KeyCode);
}

void frmLX_TRANSP::txtfields_KeyPress(int Index, int& KeyAscii) {
    // FiltraTecla may change KeyAscii or set it to 0; eventFilter acts on the result.
    ayudaControles().FiltraTecla(TxtFields.at(size_t(Index)), KeyAscii);
}

void frmLX_TRANSP::txtfields_MouseDown(int /*Index*/, int Button, int /*Shift*/, int /*X*/, int /*Y*/) {
    // The right button (2) opens the lookup for the box, which eventFilter has already focused.
    if (Button == 2) ConsultaCampo();
}

bool frmLX_TRANSP::eventFilter(QObject* objeto, QEvent* evento) {
    const int indice = IndiceDe(objeto);
    // Objects that are not boxes go straight to the base filter.
    if (indice == 0) return QWidget::eventFilter(objeto, evento);
    QLineEdit* caja = TxtFields[size_t(indice)];
    switch (evento->type()) {
    case QEvent::FocusIn:
        txtfields_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        txtfields_LostFocus(indice);
        break;
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // The key handler can show message boxes; the guard tells whether the box still exists
        // afterwards, and if not the event is consumed without touching it.
        const QPointer<QLineEdit> viva(caja);
        txtfields_KeyDown(indice, tecla->key(), mascaraShift(tecla->modifiers()));
        // The next-field keys have done their work: the focus moved on, or
        // stayed on a box that did not pass.
        if (ayudaControles().EsTeclaAvance(tecla->key()) || !viva) return true;
        const QString texto = tecla->text();
        // Keys with no text, such as arrows or function keys, go on to the box untouched.
        if (texto.isEmpty()) return false;
        const int escrito = texto.at(0).unicode();
        int caracter = escrito;
        txtfields_KeyPress(indice, caracter);
        // A character the filter left alone is handled by the box itself; a replaced one is
        // inserted here instead (97 turned into 65 inserts "A"), and 0 swallows the key.
        if (caracter == escrito) return false;
        if (caracter != 0) caja->insert(QString(QChar(caracter)));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        // The box pressed has the focus before the press is handled.
        if (!caja->hasFocus()) caja->setFocus(Qt::MouseFocusReason);
        const QPoint p = raton->position().toPoint();
        // The position is handed over in twips, though the handler does not use it.
        txtfields_MouseDown(indice, numeroBoton(raton->button()), mascaraShift(raton->modifiers()), int(pixelesATwips(p.x())),
                            int(pixelesATwips(p.y())));
        // The right press is consumed; other buttons reach the box as usual.
        if (raton->button() == Qt::RightButton) return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- Procedures --------------------------------------------------------------

void frmLX_TRANSP::EmiteReporte() {
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    const AyudaControles& ayuda = ayudaControles();

    QString valores[Cantidad];
    QString seleccion;
    // Five formula slots; only the first, the heading, is filled, and the others reach the engine
    // empty.
    QStringList formulas(5);
    QString nombreEmpresa, direccion, localidad, telefono;
    bool imprimio = false;

    // Each step that fails is skipped and the next one runs; a setting that
    // cannot be read leaves its formula empty.
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            for (int i = 0; i < Cantidad; ++i) {
                // Boxes are found by field name; 0 means none was found and leaves that bound
                // empty.
                const int indice = ayuda.IndicePorCampo(QLatin1String(kCampos[i]), TxtFields);
                if (indice > 0) valores[i] = TxtFields[size_t(indice)]->text().trimmed();
            }
            return true;
        },
        [&] {
            seleccion = seleccionChoferes(valores);
            return true;
        },
        [&] {
            formulas[0] = formulaParametros(valores);
            return true;
        },
        [&] {
            nombreEmpresa = QStringLiteral("NombreEmpresa = ") + literalFormula(Cfg(QStringLiteral("NOMBRE")));
            return true;
        },
        [&] {
            const QString calle = Cfg(QStringLiteral("CALLE"));
            const QString numero = Cfg(QStringLiteral("NUMERO"));
            const QString piso = Cfg(QStringLiteral("PISO"));
            // The parts are joined by single spaces whatever they hold, so an empty PISO leaves a
            // trailing space.
            direccion = QStringLiteral("Direccion = ") +
                        literalFormula(calle + QLatin1Char(' ') + numero + QLatin1Char(' ') + piso);
            return true;
        },
        [&] {
            localidad = QStringLiteral("Localidad = ") + literalFormula(Cfg(QStringLiteral("LOCALIDAD")));
            return true;
        },
        [&] {
            telefono = QStringLiteral("Telefono = ") + literalFormula(Cfg(QStringLiteral("Telefono")));
            return true;
        },
        [&] {
            motor.EstableceFormulas(formulas, 5);
            return true;
        },
        [&] {
            // The request is recorded before printing, so it is kept even when the print fails.
            ultimoPedido_ = {seleccion, formulas, nombreEmpresa, telefono, direccion, localidad};
            // A print that fails is told to the operator: nothing else
            // would show that no report came out.
            try {
                motor.ImprimeReporte(kReporte, {QString()}, seleccion, gConexionReportes, nombreEmpresa, telefono,
                                     direccion, localidad, QString(), QString(), QString(), QString());
                // Set only once the engine returns, so the sending step knows a file may have been
                // written.
                imprimio = true;
            } catch (const ErrorSistema& e) {
                avisaFallo(e);
            }
            return true;
        },
        [&] {
            // The sending window opens for the file destination alone.
            if (motor.DestinoActual() != motor.DestinoArchivo()) return true;
            // Only a report file that was written is handed over.
            if (!imprimio || !QFileInfo(gArchivoExportado).isFile()) return true;
            EnvioReporte envio;
            envio.archAdjunto = gArchivoExportado;
            // The subject is the window's title.
            envio.Asunto = windowTitle();
            envio.MostrarAntes = true;
            MuestraVentanaEnvio(envio);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}

void frmLX_TRANSP::ConsultaCampo() {
    // Needs the index of a box; 0 or an index past the slots does nothing.
    if (ultimoIndice_ <= 0 || size_t(ultimoIndice_) >= TxtFields.size()) return;
    QLineEdit* caja = TxtFields[size_t(ultimoIndice_)];
    const QString tag = caja->property(PropiedadTag).toString().trimmed();
    if (tag.isEmpty()) return;
    QString tabla;
    // The tag picks the table and the column the lookup returns, CODIGO for drivers and PATENTE
    // for vehicles; it is compared without case because the boxes' tags differ in case.
    if (igual(tag, "MA_choferes")) {
        gConsulta().CampoDevuelto = QStringLiteral("CODIGO");
        tabla = QStringLiteral("MA_choferes");
    } else if (igual(tag, "MA_VEHICULOS")) {
        gConsulta().CampoDevuelto = QStringLiteral("PATENTE");
        tabla = QStringLiteral("MA_VEHICULOS");
    } else {
        return;
    }
    QString clave, campoBusqueda, condicion, sentencia, valoresDefault;
    bool arbol = false;
    // The out values are not used here; only ValorDevuelto is read after the search.
    gConsulta().ConsultaSearch(tabla, nullptr, &clave, &campoBusqueda, &condicion, &sentencia, &arbol,
                               &valoresDefault);
    const QString elegido = gConsulta().ValorDevuelto;
    // An empty choice leaves the box as it was; a chosen value is trimmed before it replaces the
    // text.
    if (!elegido.isEmpty()) caja->setText(elegido.trimmed());
}

void frmLX_TRANSP::CampoValida(QLineEdit* Texto) {
    // Cleared first, so only a failed check in this call marks the box invalid.
    campoInvalido_ = false;
    if (!Texto) return;
    const int indice = IndiceDe(Texto);
    const auto enfoca = [&] {
        // Slot 0 is null, so a box IndiceDe does not find gets no focus.
        if (QLineEdit* caja = TxtFields.at(size_t(indice)); caja && indice > 0) caja->setFocus(Qt::OtherFocusReason);
    };
    try {
        const QString valor = Texto->text().trimmed();
        const QString campo = AyudaControles::campoDe(Texto);
        // Empty values and surname boxes are not looked up and pass.
        bool existe = true;
        QString mensaje;
        if (!valor.isEmpty() && (igual(campo, "Codigo_Desde") || igual(campo, "Codigo_Hasta"))) {
            // A code passes when a driver row holds it once the spaces around CODIGO are trimmed;
            // plates are checked the same way on PATENTE.
            existe = existeEnTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("Apellido"), valor,
                                   QStringLiteral(" WHERE lTRIM(rTRIM(CODIGO)) = ") + textoSQL(valor));
            mensaje = QStringLiteral("El Chofer Informado no Existe");
        } else if (!valor.isEmpty() && (igual(campo, "VEHICULO_desde") || igual(campo, "VEHICULO_hasta"))) {
            existe = existeEnTabla(QStringLiteral("MA_VEHICULOS"), QStringLiteral("Codigo"), valor,
                                   QStringLiteral(" WHERE lTRIM(rTRIM(PATENTE)) = ") + textoSQL(valor));
            mensaje = QStringLiteral("La Patente Informada no Existe");
        }
        if (!existe) {
            // Set before the message dialog runs; txtfields_KeyDown reads it afterwards to keep
            // the focus on this box.
            campoInvalido_ = true;
            dialogos().MsgBox(mensaje, Estilo::Information, kTituloAviso);
            enfoca();
        }
    } catch (const FinPrograma&) {
        // FinPrograma passes through so the program can end; any other failure shows an empty
        // message and refocuses the box but leaves campoInvalido_ false, so the caller still moves
        // on.
        throw;
    } catch (...) {
        dialogos().MsgBox(QString(), Estilo::Information, kTituloAviso);
        enfoca();
    }
}

bool frmLX_TRANSP::Datosvalidos() {
    // Boxes 2 to 7 are checked in slot order, not tab order, stopping at the first that fails,
    // which keeps the focus; true when all pass.
    campoInvalido_ = false;
    for (size_t i = 2; i < TxtFields.size(); ++i) {
        CampoValida(TxtFields[i]);
        if (campoInvalido_) break;
    }
    return !campoInvalido_;
}
