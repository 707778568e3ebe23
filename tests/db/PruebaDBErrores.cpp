// The shared error dialog, the database class's error dialog and KVERR.LOG.
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same.
QByteArray lee(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Windows-1252 form of a log line as the tests write it (only "ó" is
// outside ASCII in the lines).
QByteArray ansi(const QString& s) { return s.toLatin1(); }

// Fixture that fixes the clock, so log lines carry a known timestamp. TMP points at a folder under
// the test directory, padded with blanks that the lookup must trim, and TEMP only needs to be set.
class DBErrores : public PruebaConEntorno {
protected:
    DBErrores() {
        entorno.reloj.momento = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 31));
        base = entorno.dir.path() + QStringLiteral("/tmpvar");
        QDir().mkpath(base);
        entorno.ambiente.variables[QStringLiteral("TEMP")] = QStringLiteral("x");
        entorno.ambiente.variables[QStringLiteral("TMP")] = QStringLiteral("  ") + base + QStringLiteral(" ");
    }
    // The log lives in the private temporary subfolder of base, under the name KVERR.LOG.
    QString logTemporal() const { return Rutas::carpetaTemporalPrivada(base) + QStringLiteral("KVERR.LOG"); }
    QString base;
};

// The box text carries the error number and the trimmed description. The title is source, " - ",
// routine and the fixed warning text. The answer is returned and logged, and the log line gives
// the timestamp, routine, message and answer word, ending in CRLF.
TEST_F(DBErrores, ProcesaErrorMuestraElErrorYAnotaLaRespuesta) {
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    const int r = ProcesaError(ErrorSistema(91, QStringLiteral("  Variable de objeto no establecida  "),
                                            QStringLiteral("LX_TRANSP")),
                               BotonesError, QStringLiteral("Cfg"));
    EXPECT_EQ(r, Respuesta::Ignore);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_EQ(m->texto, QStringLiteral("Ha ocurrido el Siguiente Error (91) Variable de objeto no establecida"));
    EXPECT_EQ(m->titulo, QStringLiteral("LX_TRANSP - Cfg Aviso al operador!!! - 2 "));
    EXPECT_EQ(m->estilo, 18);
    EXPECT_EQ(lee(logTemporal()),
              ansi(QStringLiteral("12-14-2026 09:05:31 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (91) "
                                  "Variable de objeto no establecida Respondió : Ignorar\r\n")));
}

// With no routine and no source, the title starts with a blank and the log has two spaces after
// "Rutina:" and no "- ".
TEST_F(DBErrores, SinRutinaNiFuente) {
    entorno.dialogos.respuestas = {Respuesta::Retry};
    EXPECT_EQ(ProcesaError(ErrorSistema(-2147217900, QStringLiteral("Sintaxis"))), Respuesta::Retry);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral(" Aviso al operador!!! - 2 "));
    EXPECT_EQ(lee(logTemporal()),
              ansi(QStringLiteral("12-14-2026 09:05:31 Rutina:  Mensaje Ha ocurrido el Siguiente Error "
                                  "(-2147217900) Sintaxis Respondió : Reintentar\r\n")));
}

// Each answer is logged with its own word, and OK with an empty word. Every call appends one line,
// so the file grows line by line.
TEST_F(DBErrores, CadaRespuestaConSuPalabraUnaLineaPorRespuesta) {
    const std::pair<int, const char*> casos[] = {
        {Respuesta::OK, ""},          {Respuesta::Cancel, "Cancelar"}, {Respuesta::Abort, "Abortar"},
        {Respuesta::Retry, "Reintentar"}, {Respuesta::Ignore, "Ignorar"}, {Respuesta::Yes, "Sí"},
        {Respuesta::No, "No"},
    };
    QByteArray esperado;
    for (const auto& [respuesta, palabra] : casos) {
        entorno.dialogos.respuestas = {respuesta};
        EXPECT_EQ(ProcesaError(ErrorSistema(5, QStringLiteral("d")), 0, QStringLiteral("R")), respuesta);
        esperado += ansi(QStringLiteral("12-14-2026 09:05:31 Rutina: - R Mensaje Ha ocurrido el Siguiente Error (5) d "
                                        "Respondió : ") +
                         QString::fromUtf8(palabra) + QStringLiteral("\r\n"));
    }
    EXPECT_EQ(lee(logTemporal()), esperado);
    // Windows-1252: "ó" of each line, "í" of "Sí".
    EXPECT_EQ(lee(logTemporal()).count("\xF3"), 7);
    EXPECT_EQ(lee(logTemporal()).count("\xED"), 1);
}

// Error 0 returns 0 and shows no box, but the log file is still created, empty.
TEST_F(DBErrores, ErrorCeroNoMuestraNadaPeroCreaElArchivo) {
    EXPECT_EQ(ProcesaError(ErrorSistema(0, QStringLiteral("nada"))), 0);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_TRUE(QFile::exists(logTemporal()));
    EXPECT_TRUE(lee(logTemporal()).isEmpty());
}

// TMP is used only when TEMP is set and not empty and TMP itself is not blank. Any other
// combination falls back to the system's temporary folder.
TEST_F(DBErrores, CarpetaDelRegistro) {
    // TEMP is only tested; TMP names the folder; the system's otherwise.
    const QString sistema = entorno.ambiente.temporal;
    struct Caso {
        std::optional<QString> temp, tmp;
        QString carpeta;
    };
    const Caso casos[] = {
        {QStringLiteral("t"), base, base},
        {QStringLiteral("t"), std::nullopt, sistema},
        {QStringLiteral("t"), QStringLiteral("   "), sistema},
        {std::nullopt, base, sistema},
        {QStringLiteral(""), base, sistema},
    };
    for (const auto& c : casos) {
        entorno.ambiente.variables.clear();
        if (c.temp) entorno.ambiente.variables[QStringLiteral("TEMP")] = *c.temp;
        if (c.tmp) entorno.ambiente.variables[QStringLiteral("TMP")] = *c.tmp;
        EXPECT_EQ(registro_errores::carpetaLog(), Rutas::carpetaTemporalPrivada(c.carpeta));
    }
}

// When no log folder can be written, the box is still shown and its answer returned.
TEST_F(DBErrores, SinRegistroPosibleElDialogoIgualResponde) {
    entorno.ambiente.variables[QStringLiteral("TMP")] = QStringLiteral("/proc/no/existe");
    entorno.ambiente.temporal = QStringLiteral("/proc/no/existe");
    entorno.dialogos.respuestas = {Respuesta::Abort};
    EXPECT_EQ(ProcesaError(ErrorSistema(7, QStringLiteral("x"))), Respuesta::Abort);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
}

// errorCapturado turns the exception in flight into an ErrorSistema. An ADO error keeps its number
// and source, and any other standard exception becomes ErrorInterno with its message. FinPrograma
// is thrown on instead of being captured.
TEST_F(DBErrores, ErrorCapturadoDeCadaClaseDeFallo) {
    const auto captura = [](auto&& lanza) {
        try {
            lanza();
        } catch (...) {
            return errorCapturado();
        }
        return ErrorSistema(0, {});
    };
    const ErrorSistema a = captura([] { throw ado::ErrorAdo(3704, QStringLiteral("cerrada"), QStringLiteral("ADODB")); });
    EXPECT_EQ(a.Number, 3704);
    EXPECT_EQ(a.Source, QStringLiteral("ADODB"));
    const ErrorSistema b = captura([] { throw std::runtime_error("roto"); });
    EXPECT_EQ(b.Number, ErrorInterno);
    EXPECT_EQ(b.Description, QStringLiteral("roto"));
    EXPECT_THROW(captura([] { throw FinPrograma(0); }), FinPrograma);
}

// The database class writes KVERR.LOG in the program's folder, not in the temporary one, until
// setArchivoErrores names another file.
TEST_F(DBErrores, TratamientoErroresEscribeEnLaCarpetaDelPrograma) {
    DB_Dll db;
    entorno.dialogos.respuestas = {Respuesta::Abort};
    EXPECT_EQ(db.TratamientoErrores(ErrorSistema(3021, QStringLiteral(" Sin registro "), QStringLiteral("ADODB")),
                                    BotonesError, QStringLiteral("AbrirRecordset")),
              Respuesta::Abort);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo,
              QStringLiteral("ADODB - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("Ha ocurrido el Siguiente Error (3021) Sin registro"));
    EXPECT_EQ(lee(entorno.archivo(QStringLiteral("KVERR.LOG"))),
              ansi(QStringLiteral("12-14-2026 09:05:31 Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente "
                                  "Error (3021) Sin registro Respondió : Abortar\r\n")));
    EXPECT_FALSE(QFile::exists(logTemporal()));

    // ArchivoErrores names another file.
    db.setArchivoErrores(entorno.archivo(QStringLiteral("otro.log")));
    EXPECT_EQ(db.ArchivoErrores().toString(), entorno.archivo(QStringLiteral("otro.log")));
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    EXPECT_EQ(db.TratamientoErrores(ErrorSistema(1, QStringLiteral("x"))), Respuesta::Ignore);
    EXPECT_TRUE(lee(entorno.archivo(QStringLiteral("otro.log"))).endsWith(ansi(QStringLiteral("Respondió : Ignorar\r\n"))));
}

// Error 0 shows nothing and creates no log file.
TEST_F(DBErrores, TratamientoErroresConErrorCeroNoTocaNada) {
    DB_Dll db;
    EXPECT_EQ(db.TratamientoErrores(ErrorSistema(0, QStringLiteral("x"))), 0);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("KVERR.LOG"))));
}

// Trace: step 1 fails twice and Retry reruns it until it records "1". Step 2 fails and Ignore
// moves on. Step 3 records "3". Step 4 fails and Abort stops, so step 5 never runs and exactly
// four answers are consumed.
TEST_F(DBErrores, EjecutaPasosReintentaSigueOSale) {
    // A step that fails twice then works; Retry, then Ignore on another step.
    int fallos = 0;
    std::vector<QString> hechos;
    std::vector<int> respuestas = {Respuesta::Retry, Respuesta::Retry, Respuesta::Ignore, Respuesta::Abort};
    size_t r = 0;
    EjecutaPasos({[&] {
                      if (fallos++ < 2) throw ErrorSistema(1, QStringLiteral("a"));
                      hechos.push_back(QStringLiteral("1"));
                      return true;
                  },
                  [&]() -> bool { throw ErrorSistema(2, QStringLiteral("b")); },
                  [&] {
                      hechos.push_back(QStringLiteral("3"));
                      return true;
                  },
                  [&]() -> bool { throw ErrorSistema(4, QStringLiteral("d")); },
                  [&] {
                      hechos.push_back(QStringLiteral("5"));
                      return true;
                  }},
                 [&](const ErrorSistema&) { return trasRespuesta(respuestas.at(r++)); });
    EXPECT_EQ(hechos, (std::vector<QString>{"1", "3"}));
    EXPECT_EQ(r, 4u);
}

} // namespace
