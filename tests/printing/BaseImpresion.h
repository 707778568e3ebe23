#pragma once
// Fixture of the document printing tests: a private program folder, the
// scripted dialogs, clock, environment (computer "puesto1", user
// "operador") and es-AR locale, and a fresh SQLite database opened as the
// session's main database, with the documents of datos/documentos.sql (or
// the script a derived fixture names, or the demo data).

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QFile>
#include <QStringList>
#include <optional>
#include <ostream>

// Texts as themselves in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseImpresion : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceFuenteCfg({});
        const QString archivo = entorno.archivo(QStringLiteral("documentos.db"));
        ado::creaBaseDatos(archivo, conDemo());
        ASSERT_TRUE(abreBasePrincipal(archivo).gOpenFlag);
        if (guionDatos().isEmpty()) return;
        QFile guion(carpetaFuentes() + guionDatos());
        ASSERT_TRUE(guion.open(QIODevice::ReadOnly));
        ejecuta(QString::fromUtf8(guion.readAll()));
    }
    // The fixture script, from the source tree's root; empty: none.
    virtual QString guionDatos() const { return QStringLiteral("/tests/printing/datos/documentos.sql"); }
    // The database holds the demo data the program's first run creates.
    virtual bool conDemo() const { return false; }
    void TearDown() override {
        estableceFuenteCfg({});
        reiniciaBasesDatos();
    }

    static void ejecuta(const QString& sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

    static void ajuste(const QString& clave, const QString& valor) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                    .arg(clave, QString(valor).replace(u'\'', QStringLiteral("''"))));
    }

    // Rows of AUX_MV_CPTE in ID order, each as the given columns joined by
    // "|" (Null as "NULL"), of the key `usuario` exactly (letter case
    // counts) or of every key.
    static QStringList filas(const QString& columnas, const std::optional<QString>& usuario = std::nullopt) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE ORDER BY ID"), gBaseDatos().gCnn());
        QStringList r;
        for (; !rs.EOF_(); rs.MoveNext()) {
            if (usuario && rs[QStringLiteral("USUARIO")].toString() != *usuario) continue;
            QStringList f;
            for (const QString& c : columnas.split(u' ')) {
                const QVariant v = rs[c];
                f << ((!v.isValid() || v.isNull()) ? QStringLiteral("NULL") : v.toString());
            }
            r << f.join(u'|');
        }
        return r;
    }

    // Messages shown so far, as "title|text".
    std::vector<QString> mensajes() const {
        std::vector<QString> r;
        for (const auto& m : entorno.dialogos.mostrados)
            if (m.tipo == DialogosGuion::Mostrado::Mensaje) r.push_back(m.titulo + u'|' + m.texto);
        return r;
    }
};
