#include "ftp/EjecutaComandoFTP.h"

#include "ftp/ModNotificacion.h"
#include "ftp/VentanasFTP.h"
#include "ftp/cFTP.h"
#include "ftp/frmMainFTP.h"
#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <array>
#include <memory>
#include <optional>

namespace {

const QString Origen = QStringLiteral("EjecutaComandoFTP");
const QString NombreLista = QStringLiteral("ComandosI.txt");

// The keys, in the order they are looked up.
constexpr size_t NumeroClaves = 10;
const std::array<QString, NumeroClaves> Claves = {
    QStringLiteral("DOWNLOAD"), QStringLiteral("SERVER"), QStringLiteral("USUARIO"), QStringLiteral("PASSWORD"),
    QStringLiteral("PUERTO"),   QStringLiteral("ARCHIVO"), QStringLiteral("DIRWEB"), QStringLiteral("DIRDESTINO"),
    QStringLiteral("PROXY"),    QStringLiteral("PROXYPASS"),
};

[[noreturn]] void comandoMalFormado(const QString& texto) {
    throw ErrorSistema(NumeroError::ArgumentoInvalido, texto, Origen);
}

// Where a pair stands, by the key before it (never by its own text, which
// may be a piece of a value).
QString ubicacion(const QString& anterior) {
    return anterior.isEmpty() ? QStringLiteral("en el primer par del comando")
                              : QStringLiteral("en el par que sigue a la clave ") + anterior;
}

int indiceClave(const QString& clave) {
    for (size_t i = 0; i < Claves.size(); ++i)
        if (clave.compare(Claves[i], Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

ObservadorAvisosFTP& observador() {
    static ObservadorAvisosFTP o;
    return o;
}

// Runs out of the runner at once (the operator chose Abort).
struct Anulado {};
// Runs out of the runner to its ending (the operator stopped the job from
// the notification window).
struct Detenido {};

// What the "Atencion" box tells about the step in hand.
struct Estado {
    ValoresComandoFTP v;
    QString archivo;  // file in hand (the list file in the list mode)
    QString linea;    // current line of the list
};

// Runs a step; a failure opens the "Atencion" box: Retry runs the step
// again, Ignore gives false (the caller goes on with the next step), Abort
// leaves the runner.
int atencion(const Estado& e, const ErrorSistema& error) {
    const QString texto = QStringLiteral("Error ") + error.Description + QStringLiteral("\r\nArchivo:") + e.archivo +
                          QStringLiteral("\r\nDest: ") + e.v.dirDestino + QStringLiteral("\r\nimagen: ") + e.linea +
                          QStringLiteral("\r\nDirWeb ") + e.v.dirWeb;
    return dialogos().MsgBox(texto, Estilo::AbortRetryIgnore, QStringLiteral("Atencion"));
}

bool paso(const Estado& e, const std::function<void()>& accion) {
    for (;;) {
        try {
            accion();
            return true;
        } catch (const ErrorSistema& error) {
            const int r = atencion(e, error);
            if (r == Respuesta::Retry) continue;
            if (r == Respuesta::Ignore) return false;
            throw Anulado{};
        }
    }
}

// The notification window's texts. A label whose text changes is marked
// for painting (one that keeps its text shows the same): the window paints
// them together at its next frame (RitmoPantalla), with the bar.
void aviso(const QString& caption, const QString& titulo, const QString& info) {
    FrmNotificacionRecepcioon& n = frmNotificacionRecepcioon();
    n.setWindowTitle(caption);
    n.LblTitulo->setText(titulo);
    n.LblInfo->setText(info);
    if (observador()) observador()(titulo, info);
}

void muestraAviso() {
    QWidget* v = &frmNotificacionRecepcioon();
    MuestraNotificacion(v, 0, 220, 5, 6375, 2190);
}

void cierraAviso() {
    if (!frmNotificacionRecepcioonCargada()) return;
    QWidget* v = &frmNotificacionRecepcioon();
    MuestraNotificacion(v, 1, 220, 5, 6375, 2190);
}

void cede() { QCoreApplication::processEvents(); }

// The local folder, made (one level, owner-only) when missing.
void creaCarpetaLocal(const QString& carpeta) {
    if (carpeta.isEmpty()) return;
    QString ruta = carpeta;
    while (ruta.size() > 1 && ruta.endsWith(QLatin1Char('/'))) ruta.chop(1);
    if (!Rutas::creaNivelPrivado(ruta))
        throw ErrorSistema(NumeroError::RutaNoEncontrada,
                           QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(ruta), Origen);
}

// The lines of the list file (Windows-1252, CR LF; a last line without
// its line end counts too).
QStringList leeLista(const QString& ruta) {
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile())
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado, QStringLiteral("No se encontró el archivo"), Origen);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo abrir el archivo: ") + f.errorString(), Origen);
    QStringList lineas = Utiles::DesdeWindows1252(f.readAll()).split(QLatin1Char('\n'));
    if (lineas.last().isEmpty()) lineas.removeLast();
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lineas;
}

class Ejecucion;
Ejecucion*& enCurso() {
    static Ejecucion* e = nullptr;
    return e;
}

class Ejecucion {
public:
    Ejecucion(Estado& e, bool& resultado, int& fallidos) : e_(e), resultado_(resultado), fallidos_(fallidos) {
        enCurso() = this;
    }
    ~Ejecucion() {
        if (enCurso() == this) enCurso() = nullptr;
    }
    Ejecucion(const Ejecucion&) = delete;
    Ejecucion& operator=(const Ejecucion&) = delete;

    // The operator stops the job: the operation in progress fails at once
    // and nothing more is tried.
    void detiene() {
        detenido_ = true;
        ftp_.AnulaOperacion();
    }

    void corre() {
        const ValoresComandoFTP& v = e_.v;
        ftp_.pProxyName = v.proxy;
        ftp_.pProxyPass = v.proxyPass;
        ftp_.SetModePassive();
        ftp_.SetTransferBinary();
        if (!conecta()) return;

        const bool lista = v.archivo.compare(NombreLista, Qt::CaseInsensitive) == 0;
        const bool todos = v.archivo.compare(QStringLiteral("TODOS"), Qt::CaseInsensitive) == 0;
        const QString modo = v.download.toUpper();
        if (lista) subeLista();
        else if (todos && modo == QLatin1String("SI")) bajaTodos();
        else if (todos) subeTodos();
        else if (modo == QLatin1String("SI")) transfiereUno(true);
        else if (modo == QLatin1String("NO")) transfiereUno(false);
        else if (modo == QLatin1String("BORRAR")) borraUno();
    }

private:
    // A job the operator stopped goes no further; `fallaElArchivo`: the
    // file in hand counts as failed. At a file announced and not yet sent,
    // or one whose transfer it ended, that file fails; a stop that lands
    // after a file went up is met at the next file (after the last one,
    // nothing is left to fail).
    void sigue(bool fallaElArchivo) {
        if (!detenido_) return;
        if (fallaElArchivo) ++fallidos_;
        throw Detenido{};
    }

    // `reintento`: a failed file is in hand (it counts as failed if the job
    // is stopped here).
    bool conecta(bool reintento = false) {
        const ValoresComandoFTP& v = e_.v;
        bool conectado = false;
        paso(e_, [&] { conectado = ftp_.OpenConnection(v.server, v.usuario, v.password, v.puerto); });
        sigue(reintento);
        if (!conectado) return false;
        // Nothing goes anywhere but the remote folder asked for: one that
        // cannot be made or entered stops the job like any failed step.
        const bool enCarpeta = paso(e_, [&] {
            ftp_.FtpCreaArbolDirectorios(v.dirWeb);
            sigue(reintento);
            if (!ftp_.SetFTPDirectory(v.dirWeb)) {
                sigue(reintento);
                throw ErrorSistema(NumeroError::RutaNoEncontrada,
                                   QStringLiteral("No se pudo crear ni abrir la carpeta remota \"%1\": %2")
                                       .arg(v.dirWeb, ftp_.GetLastErrorMessage()),
                                   Origen);
            }
        });
        if (!enCarpeta) {
            ftp_.CloseConnection();
            return false;
        }
        paso(e_, [&] { creaCarpetaLocal(v.dirDestino); });
        return true;
    }

    QString local(const QString& nombre) const { return e_.v.dirDestino + nombre; }

    // The notice of a failed upload: the file, and what the FTP class said
    // of its failure (the server's reply; what the account lacks and what
    // it left on the server, when it says so).
    QString fallo(const QString& nombre) const {
        const QString motivo = ftp_.GetLastErrorMessage();
        return QStringLiteral("** FALLO  ") + nombre + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
    }

    void transfiereUno(bool baja) {
        const QString& a = e_.v.archivo;
        e_.archivo = a;
        if (!NombreArchivoFTPValido(a)) {
            ++fallidos_;
            return;
        }
        if (baja)
            aviso(QStringLiteral("||FTP Descargando||"), QStringLiteral("Descargando Información"),
                  QStringLiteral("Descargando ") + a);
        else
            aviso(QStringLiteral("||FTP Subiendo||"), QStringLiteral("Subiendo Información"),
                  QStringLiteral("Subiendo ") + a);
        muestraAviso();
        sigue(true);
        if (!(baja ? ftp_.FTPDownloadFile(local(a), a) : ftp_.FTPUploadFile(local(a), a))) ++fallidos_;
        sigue(false);
    }

    void borraUno() {
        const QString& a = e_.v.archivo;
        e_.archivo = a;
        if (!NombreArchivoFTPValido(a) || !ftp_.DeleteFTPFile(a)) ++fallidos_;
        sigue(false);
    }

    void bajaTodos() {
        ftp_.GetDirectoryListing(QStringLiteral("*.*"));
        // A listing that failed is no empty folder: the job says so.
        if (ftp_.ListadoFallido()) ++fallidos_;
        sigue(false);
        const std::vector<cDirItem> entradas(ftp_.Directory().begin(), ftp_.Directory().end());
        for (const cDirItem& entrada : entradas) {
            if (entrada.Directory) continue;
            const QString nombre = entrada.Filename.trimmed();
            e_.archivo = nombre;
            sigue(true);
            if (NombreArchivoFTPValido(nombre) && ftp_.FTPDownloadFile(local(nombre), nombre)) continue;
            ++fallidos_;
            sigue(false);
        }
    }

    void subeTodos() {
        const QString carpeta = e_.v.dirDestino.isEmpty() ? QStringLiteral(".") : e_.v.dirDestino;
        const QStringList nombres =
            QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        const QString caption = QStringLiteral("||FTP Subiendo||");
        for (const QString& nombre : nombres) {
            e_.archivo = nombre;
            if (!NombreArchivoFTPValido(nombre)) {
                ++fallidos_;
                continue;
            }
            aviso(caption, QStringLiteral("Subiendo Información"), QStringLiteral("Subiendo ") + nombre);
            muestraAviso();
            cede();
            sigue(true);
            bool ok = ftp_.FTPUploadFile(local(nombre), nombre);
            if (!ok) sigue(true);
            if (!ok) {
                aviso(caption, QStringLiteral("Subiendo "), fallo(nombre));
                if (conecta(true)) ok = ftp_.FTPUploadFile(local(nombre), nombre);
                if (!ok) sigue(true);
                muestraAviso();
            }
            if (!ok) ++fallidos_;
            cede();
        }
    }

    void subeLista() {
        const QString carpeta = Rutas::carpetaPrograma();
        const QString encontrada = Rutas::buscaSinMayusculas(carpeta, e_.v.archivo);
        e_.archivo = encontrada.isEmpty() ? carpeta + e_.v.archivo : encontrada;
        QStringList lineas;
        if (!paso(e_, [&] { lineas = leeLista(e_.archivo); })) return;

        const QString caption = QStringLiteral("||FTP Subiendo||");
        const qsizetype j = lineas.size();
        qsizetype i = 0;
        for (const QString& linea : lineas) {
            ++i;
            e_.linea = linea;
            if (linea.isEmpty()) {
                cede();
                continue;
            }
            const QString titulo = QStringLiteral("Subiendo %1 de %2").arg(i).arg(j);
            aviso(caption, titulo, QStringLiteral("Subiendo ") + linea);
            muestraAviso();
            cede();
            sigue(true);
            if (!NombreArchivoFTPValido(linea)) {
                aviso(caption, titulo, QStringLiteral("** FALLO  ") + linea);
                ++fallidos_;
                cede();
                continue;
            }
            const bool subido = ftp_.FTPUploadFile(local(linea), linea);
            if (!subido) sigue(true);
            if (subido) {
                resultado_ = false;
            } else {
                aviso(caption, titulo, fallo(linea));
                bool ok = false;
                if (conecta(true)) {
                    aviso(caption, titulo, QStringLiteral("** REINTENTANDO  ") + linea);
                    ok = ftp_.FTPUploadFile(local(linea), linea);
                    if (!ok) sigue(true);
                    if (ok) {
                        resultado_ = false;
                        aviso(caption, titulo, QStringLiteral("** OK  ") + linea);
                    } else {
                        aviso(caption, titulo, fallo(linea));
                    }
                }
                if (!ok) ++fallidos_;
                muestraAviso();
            }
            cede();
        }
    }

    Estado& e_;
    bool& resultado_;
    int& fallidos_;
    bool detenido_ = false;
    cFTP ftp_;
};

}  // namespace

ValoresComandoFTP LeeComandoFTP(const QString& Comando) {
    std::array<std::optional<QString>, NumeroClaves> valores;
    const QString c = Comando.trimmed();
    QString anterior;
    qsizetype pos = 0;
    while (pos < c.size()) {
        const qsizetype fin = c.indexOf(QLatin1Char(';'), pos);
        const QString par = c.mid(pos, fin < 0 ? -1 : fin - pos);
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const int k = igual < 0 ? -1 : indiceClave(par.left(igual));
        if (fin < 0) {
            if (k >= 0 && !valores[k])
                comandoMalFormado(QStringLiteral("Falta el \";\" que cierra el valor de la clave ") + Claves[k]);
            comandoMalFormado(QStringLiteral("Falta el \";\" que cierra el último par del comando (") +
                              ubicacion(anterior) + QLatin1Char(')'));
        }
        if (igual < 0) comandoMalFormado(QStringLiteral("Falta el \"=\" ") + ubicacion(anterior));
        if (k < 0) comandoMalFormado(QStringLiteral("Clave desconocida ") + ubicacion(anterior));
        if (valores[k]) comandoMalFormado(QStringLiteral("La clave %1 está más de una vez en el comando").arg(Claves[k]));
        valores[k] = par.mid(igual + 1);
        anterior = Claves[k];
        pos = fin + 1;
    }

    const auto valor = [&](int i) { return valores[i].value_or(QString()); };
    ValoresComandoFTP v;
    v.download = valor(0);
    v.server = valor(1);
    v.usuario = valor(2);
    v.password = valor(3);
    v.puerto = valor(4);
    v.archivo = valor(5);
    v.dirWeb = valor(6);
    v.dirDestino = valor(7);
    v.proxy = valor(8);
    v.proxyPass = valor(9);

    if (v.puerto.trimmed().isEmpty()) v.puerto = QStringLiteral("21");
    if (v.dirWeb.trimmed().isEmpty()) v.dirWeb = QStringLiteral("/");
    else if (!v.dirWeb.startsWith(QLatin1Char('/'))) v.dirWeb.prepend(QLatin1Char('/'));
    for (const QString& nivel : QString(v.dirWeb).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
        if (nivel.trimmed() == QLatin1String(".."))
            comandoMalFormado(QStringLiteral("La clave DIRWEB no puede subir de carpeta (\"..\")"));
    if (!v.dirDestino.isEmpty()) v.dirDestino = utiles().AgregaBarra(v.dirDestino);
    return v;
}

bool NombreArchivoFTPValido(const QString& nombre) {
    const QString n = nombre.trimmed();
    return !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) &&
           n != QLatin1String(".") && n != QLatin1String("..");
}

void EstableceObservadorAvisosFTP(ObservadorAvisosFTP o) { observador() = std::move(o); }

void DetieneComandoFTP() {
    if (enCurso()) enCurso()->detiene();
}

void EjecutaComandoFTP(const QString& Comando, bool& Resultado, int* Fallidos) {
    Resultado = true;
    gModoNotificacion = false;
    int fallidos = 0;
    if (Fallidos) *Fallidos = 0;
    if (Comando.trimmed().isEmpty()) {
        MuestraFrmMainFTP();
        return;
    }
    gModoNotificacion = true;

    Estado estado;
    try {
        try {
            estado.v = LeeComandoFTP(Comando);
        } catch (const ErrorSistema& error) {
            // Reading it again would give the same: the command stops
            // whatever the answer.
            atencion(estado, error);
            throw Anulado{};
        }
        estado.archivo = estado.v.archivo;
        try {
            Ejecucion ejecucion(estado, Resultado, fallidos);
            ejecucion.corre();
        } catch (const Detenido&) {
        }
        if (Fallidos) *Fallidos = fallidos;
    } catch (const Anulado&) {
        if (Fallidos) *Fallidos = fallidos;
        return;
    }
    cierraAviso();
    DescargaFrmMainFTP();
}
