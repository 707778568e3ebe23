#pragma once
// Fixture of the document printing tests: a private program folder, the
// scripted dialogs, clock, environment (computer "puesto1", user
// "operador") and es-AR locale, and a fresh SQLite database opened as the
// session's main database, with the documents of datos/documentos.sql (or
// the script a derived fixture names).

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QFile>

class BaseImpresion : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceFuenteCfg({});
        const QString archivo = entorno.archivo(QStringLiteral("documentos.db"));
        ado::creaBaseDatos(archivo, false);
        ASSERT_TRUE(abreBasePrincipal(archivo).gOpenFlag);
        QFile guion(carpetaFuentes() + guionDatos());
        ASSERT_TRUE(guion.open(QIODevice::ReadOnly));
        ejecuta(QString::fromUtf8(guion.readAll()));
    }
    // The fixture script, from the source tree's root.
    virtual QString guionDatos() const { return QStringLiteral("/tests/printing/datos/documentos.sql"); }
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

    // Messages shown so far, as "title|text".
    std::vector<QString> mensajes() const {
        std::vector<QString> r;
        for (const auto& m : entorno.dialogos.mostrados)
            if (m.tipo == DialogosGuion::Mostrado::Mensaje) r.push_back(m.titulo + u'|' + m.texto);
        return r;
    }
};
