// The operator's texts of the libraries' common failures: each libcurl,
// SQLite or ODBC code gives its Spanish text naming the file or the server
// and port; other codes give none (the library's own text stays).
#include "platform/MensajesFallas.h"

#include "common/Entorno.h"

#include <cerrno>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using mensajes::Falla;

// Each case pairs a Falla, got from a library code or named directly, with the object text put
// into the sentence and the sentence expected back; an empty expected text means mensajes::Texto
// returns nothing for that failure.
TEST(MensajesFallas, CadaFallaComunDaSuTextoConElArchivoOElServidor) {
    EntornoPrueba entorno;
    // TEMP and TMP are both set so that the temporary-folder case ends naming TMP; the next test
    // shows that without them the same text names TMPDIR instead.
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("/tmp"));
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), QStringLiteral("/tmp"));
    const QString smtp = mensajes::ServidorPuerto(QStringLiteral("127.0.0.1"), 25);
    const QString base = QStringLiteral("/datos/demo.db");
    struct Caso {
        const char* nombre;
        Falla falla;
        // objeto is what the sentence names (a file path, a host and port, an ODBC server or
        // driver) and texto is the exact sentence expected.
        QString objeto, texto;
    };
    // Several codes share a sentence: both TLS failures, SQLITE_BUSY and SQLITE_LOCKED, ENOSPC and
    // EFBIG; the extended code SQLITE_READONLY_DBMOVED gets the read-only text. The ODBC state
    // "hyt00" is written in lower case and still reads as a timeout, and state 01000 gets the
    // missing-driver text from its driver manager message. The "sin objeto" case shows a blank
    // object leaves the name out.
    const Caso casos[] = {
        {"curl: conexión rechazada", mensajes::DesdeCurl(CURLE_COULDNT_CONNECT), smtp,
         "No responde el servidor 127.0.0.1:25: verifique el nombre del servidor, el puerto y que el servicio esté "
         "en marcha."},
        {"curl: servidor desconocido", mensajes::DesdeCurl(CURLE_COULDNT_RESOLVE_HOST), "smtp.ejemplo.com:587",
         "No se encontró el servidor smtp.ejemplo.com:587: verifique su nombre y la conexión a la red."},
        {"curl: tiempo agotado", mensajes::DesdeCurl(CURLE_OPERATION_TIMEDOUT), smtp,
         "El servidor 127.0.0.1:25 no respondió a tiempo: verifique la conexión a la red y vuelva a intentarlo."},
        {"curl: TLS", mensajes::DesdeCurl(CURLE_SSL_CONNECT_ERROR), smtp,
         "No se pudo establecer una conexión segura (TLS) con el servidor 127.0.0.1:25: verifique el puerto y el "
         "tipo de seguridad que usa el servidor."},
        {"curl: STARTTLS no ofrecido", mensajes::DesdeCurl(CURLE_USE_SSL_FAILED), smtp,
         "No se pudo establecer una conexión segura (TLS) con el servidor 127.0.0.1:25: verifique el puerto y el "
         "tipo de seguridad que usa el servidor."},
        {"curl: certificado", mensajes::DesdeCurl(CURLE_PEER_FAILED_VERIFICATION), smtp,
         "El certificado del servidor 127.0.0.1:25 no es válido o no es de confianza: verifique el nombre del "
         "servidor y el archivo de autoridades de certificación configurado."},
        {"curl: usuario rechazado", mensajes::DesdeCurl(CURLE_LOGIN_DENIED), "ftp.ejemplo.com:21",
         "El servidor ftp.ejemplo.com:21 rechazó el usuario o la contraseña."},
        {"curl: conexión perdida", mensajes::DesdeCurl(CURLE_RECV_ERROR), smtp,
         "Se perdió la conexión con el servidor 127.0.0.1:25: vuelva a intentarlo."},
        {"sqlite: no es una base", mensajes::DesdeSQLite(SQLITE_NOTADB), base,
         "El archivo /datos/demo.db no es una base de datos."},
        {"sqlite: dañada", mensajes::DesdeSQLite(SQLITE_CORRUPT), base,
         "El archivo de base de datos /datos/demo.db está dañado."},
        {"sqlite: sólo lectura", mensajes::DesdeSQLite(SQLITE_READONLY_DBMOVED), base,
         "La base de datos /datos/demo.db es de sólo lectura: verifique los permisos del archivo y de su carpeta."},
        {"sqlite: ocupada", mensajes::DesdeSQLite(SQLITE_BUSY), base,
         "La base de datos /datos/demo.db está en uso por otro programa: vuelva a intentarlo en unos momentos."},
        {"sqlite: bloqueada", mensajes::DesdeSQLite(SQLITE_LOCKED), base,
         "La base de datos /datos/demo.db está en uso por otro programa: vuelva a intentarlo en unos momentos."},
        {"sqlite: disco lleno", mensajes::DesdeSQLite(SQLITE_FULL), base,
         "No hay espacio en el disco para guardar /datos/demo.db."},
        {"sqlite: no se abre", mensajes::DesdeSQLite(SQLITE_CANTOPEN), base,
         "No se puede abrir el archivo /datos/demo.db: verifique que exista y que su usuario pueda leerlo y "
         "modificarlo."},
        {"archivo inexistente", Falla::ArchivoInexistente, base, "No existe el archivo /datos/demo.db."},
        {"errno: disco lleno", mensajes::DesdeErrno(ENOSPC), base, "No hay espacio en el disco para guardar /datos/demo.db."},
        {"errno: límite de tamaño", mensajes::DesdeErrno(EFBIG), base,
         "No hay espacio en el disco para guardar /datos/demo.db."},
        {"errno: sin permiso", mensajes::DesdeErrno(EACCES), base,
         "No se puede abrir el archivo /datos/demo.db: verifique que exista y que su usuario pueda leerlo y "
         "modificarlo."},
        {"temporales sin espacio", Falla::TemporalLleno, "/tmp/LX_TRANSP-1000",
         "No hay espacio para los archivos temporales en la carpeta temporal /tmp/LX_TRANSP-1000: libere espacio en su "
         "disco o indique otra carpeta temporal (TMP)."},
        {"odbc: sin servidor", mensajes::DesdeODBC(QStringLiteral("08001")), "SRV1\\GESTION",
         "No responde el servidor SRV1\\GESTION: verifique el nombre del servidor, el puerto y que el servicio esté "
         "en marcha."},
        {"odbc: usuario rechazado", mensajes::DesdeODBC(QStringLiteral("28000")), "SRV1",
         "El servidor SRV1 rechazó el usuario o la contraseña."},
        {"odbc: tiempo agotado", mensajes::DesdeODBC(QStringLiteral("hyt00")), "SRV1",
         "El servidor SRV1 no respondió a tiempo: verifique la conexión a la red y vuelva a intentarlo."},
        {"odbc: enlace perdido", mensajes::DesdeODBC(QStringLiteral("08S01")), "SRV1",
         "Se perdió la conexión con el servidor SRV1: vuelva a intentarlo."},
        {"odbc: sin controlador", mensajes::DesdeODBC(QStringLiteral("IM002")), "FreeTDS",
         "No está instalado el controlador ODBC FreeTDS: instale su paquete o corrija el nombre del controlador en "
         "la configuración."},
        {"odbc: controlador que no se carga",
         mensajes::DesdeODBC(QStringLiteral("01000"),
                             QStringLiteral("[unixODBC][Driver Manager]Can't open lib 'FreeTDS' : file not found")),
         "FreeTDS",
         "No está instalado el controlador ODBC FreeTDS: instale su paquete o corrija el nombre del controlador en "
         "la configuración."},
        // Without a name the sentence still reads.
        {"sin objeto", Falla::ServidorNoResponde, "  ",
         "No responde el servidor: verifique el nombre del servidor, el puerto y que el servicio esté en marcha."},
        // Other failures keep the library's own text.
        {"curl: otra", mensajes::DesdeCurl(CURLE_REMOTE_FILE_NOT_FOUND), smtp, ""},
        {"sqlite: otra", mensajes::DesdeSQLite(SQLITE_CONSTRAINT_UNIQUE), base, ""},
        {"odbc: otra", mensajes::DesdeODBC(QStringLiteral("23000")), "SRV1", ""},
        {"errno: otro", mensajes::DesdeErrno(EIO), base, ""},
    };
    // Both sides go through toStdString so a mismatch prints as readable text, and the case name
    // marks which entry failed.
    for (const Caso& c : casos) EXPECT_EQ(mensajes::Texto(c.falla, c.objeto).toStdString(), c.texto.toStdString()) << c.nombre;
}

// The full temporary folder sends the operator to the variable that named
// it: TMP, or TMPDIR for the system's folder, which follows TMPDIR when
// neither is set.
TEST(MensajesFallas, TemporalesSinEspacioNombraLoQueDioLaCarpeta) {
    // This EntornoPrueba starts with no TMP, TEMP or TMPDIR, so the first check shows the fallback
    // when nothing names the folder.
    EntornoPrueba entorno;
    // A lambda, so the text is built again after each change to the environment below.
    const auto texto = [] {
        return mensajes::Texto(Falla::TemporalLleno, QStringLiteral("/t/LX_TRANSP-1000")).toStdString();
    };
    // %1 is filled with the variable the operator is sent to change.
    const QString inicio = QStringLiteral("No hay espacio para los archivos temporales en la carpeta temporal "
                                          "/t/LX_TRANSP-1000: libere espacio en su disco o indique otra carpeta "
                                          "temporal (%1).");
    // With only the system's temporary folder given, and no variable set, the sentence still names
    // TMPDIR.
    entorno.ambiente.temporal = QStringLiteral("/var/tmp/");
    EXPECT_EQ(texto(), inicio.arg(QStringLiteral("TMPDIR")).toStdString());
    // Setting TMPDIR itself gives the same sentence.
    entorno.ambiente.variables.insert(QStringLiteral("TMPDIR"), QStringLiteral("/var/tmp"));
    EXPECT_EQ(texto(), inicio.arg(QStringLiteral("TMPDIR")).toStdString());
    entorno.ambiente.variables.insert(QStringLiteral("TEMP"), QStringLiteral("/t"));
    // Once TEMP and TMP are set, TMP is named even though TMPDIR is still set.
    entorno.ambiente.variables.insert(QStringLiteral("TMP"), QStringLiteral("/t"));
    EXPECT_EQ(texto(), inicio.arg(QStringLiteral("TMP")).toStdString());
    // A name that holds the placeholders stays as it is.
    EXPECT_EQ(mensajes::Texto(Falla::TemporalLleno, QStringLiteral("/t/%2%1")).toStdString(),
              "No hay espacio para los archivos temporales en la carpeta temporal /t/%2%1: libere espacio en su disco "
              "o indique otra carpeta temporal (TMP).");
}

// ServidorPuerto joins a host and a port for the texts above.
TEST(MensajesFallas, ServidorYPuerto) {
    // Spaces around the host are trimmed before the port is appended.
    EXPECT_EQ(mensajes::ServidorPuerto(QStringLiteral(" smtp.x.com "), 587), QStringLiteral("smtp.x.com:587"));
    // A host holding colons is put in brackets so the port stays apart from it.
    EXPECT_EQ(mensajes::ServidorPuerto(QStringLiteral("::1"), 25), QStringLiteral("[::1]:25"));
    // A port of 0 leaves the host alone, with no colon.
    EXPECT_EQ(mensajes::ServidorPuerto(QStringLiteral("srv"), 0), QStringLiteral("srv"));
}

} // namespace
