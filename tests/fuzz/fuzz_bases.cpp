// BASES.TXT: any text is read record by record to its end without failing
// (ErrorSistema 62 at a short record); a field is either refused or
// written so that it reads back as it was, and so is a whole record.
#include "fuzz/Fuzz.h"
#include "db/TextoDB.h"
#include "platform/Error.h"
#include "session/RegistroConexiones.h"

#include <QStringList>

using registro_conexiones::CampoParaArchivo;
using registro_conexiones::LectorDelimitado;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 20000) return 0;
    fuzz::iniciaQt();
    const QString entrada = QString::fromLatin1(fuzz::bytes(datos, n));
    {
        LectorDelimitado l(entrada);
        std::array<QString, 5> campos;
        int registros = 0;
        try {
            while (!l.FinArchivo()) {
                l.LeeRegistro(campos);
                EXIGE(++registros <= int(n) + 1);
            }
        } catch (const ErrorSistema& e) {
            EXIGE(e.Number == registro_conexiones::kFinDeArchivo);
        }
    }
    // Five fields separated by NUL bytes: each written, and the record read back.
    const QStringList partes = QString::fromUtf8(fuzz::bytes(datos, n)).split(QChar(0));
    QString registro;
    QStringList esperados;
    for (int i = 0; i < 5; ++i) {
        const QString valor = i < partes.size() ? partes[i] : QString();
        QString escrito;
        try {
            escrito = CampoParaArchivo(valor);
        } catch (const ErrorSistema& e) {
            EXIGE(e.Number == NumeroError::ArgumentoInvalido);
            return 0;
        }
        // A field followed by another one (an empty field alone is no record).
        LectorDelimitado solo(escrito + QStringLiteral(",fin"));
        EXIGE(solo.LeeCampo() == texto_db::recorta(valor));
        registro += (i ? QStringLiteral(",") : QString()) + escrito;
        esperados << texto_db::recorta(valor);
    }
    LectorDelimitado l(QStringLiteral("\r\n") + registro + QStringLiteral("\r\n"));
    std::array<QString, 5> campos;
    l.LeeRegistro(campos);
    for (int i = 0; i < 5; ++i) EXIGE(campos[size_t(i)] == esperados[i]);
    EXIGE(l.FinArchivo());
    return 0;
}
