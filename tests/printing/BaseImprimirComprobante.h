#pragma once
// Fixture of the document print driver tests: the engine fixture plus
// imprimir_comprobante.sql and the session's workstation key
// "PUESTO1|OPERADOR" (the raw key is "puesto1|operador").

#include "BaseMotorImpresion.h"
#include "db/BusquedasEmpresa.h"
#include "printing/ImprimirComprobante.h"

#include <QFileInfo>

class BaseImprimirComprobante : public BaseMotorImpresion {
protected:
    void SetUp() override {
        BaseMotorImpresion::SetUp();
        QFile guion(carpetaFuentes() + QStringLiteral("/tests/printing/datos/imprimir_comprobante.sql"));
        ASSERT_TRUE(guion.open(QIODevice::ReadOnly));
        ejecuta(QString::fromUtf8(guion.readAll()));
        gPuesto = QStringLiteral("PUESTO1|OPERADOR");
        fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
        motor().DestinoActual(motor().DestinoPantalla());
    }
    void TearDown() override {
        Rutas::estableceNombrePrograma({});
        fuenteConfiguracion().Cfg = {};
        BaseMotorImpresion::TearDown();
    }

    // One call of the driver and what it gave back.
    struct Llamada {
        QString tc = QStringLiteral("FC");
        QString id = QStringLiteral("000100000123A");
        QString complemento = QStringLiteral("0");
        QString formulario;   // empty: the type code
        QStringList orden{QString()};
        QString seleccion;
        QStringList formulas{QString()};
        int destino = -1;
        bool soloPorTipo = false;
        QString fecha;
        QString elegido = QStringLiteral("Todos");
        bool esContable = false;
        bool unaCopia = false;
        bool resultado = false;
    };
    Llamada& imprime(Llamada& l) {
        l.resultado = ImprimirComprobante(l.tc, l.id, l.complemento, l.formulario.isEmpty() ? l.tc : l.formulario,
                                          l.orden, l.seleccion, l.formulas, l.destino, l.soloPorTipo, l.fecha,
                                          l.elegido, l.esContable, l.unaCopia);
        return l;
    }

    // The printer configuration of a type and letter for every workstation.
    static void configura(const QString& tc, const QString& letra, const QString& impresora, int copias,
                          const QString& destino) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = '%1' AND LETRA = '%2'").arg(tc, letra));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, "
                               "DestinoDefault) VALUES ('%1', '%2', NULL, '%3', %4, 40, '%5')")
                    .arg(tc, letra, impresora)
                    .arg(copias)
                    .arg(destino));
    }
    // The report files of a form.
    static void reportes(const QString& forma, const QStringList& archivos) {
        QStringList v;
        for (int i = 0; i < 4; ++i)
            v << (i < archivos.size() && !archivos[i].isEmpty() ? QStringLiteral("'%1'").arg(archivos[i]) : QStringLiteral("NULL"));
        ejecuta(QStringLiteral("DELETE FROM TA_REPORTES WHERE NOMBRE = '%1'").arg(forma));
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES ('%1', %2)")
                    .arg(forma, v.join(QStringLiteral(", "))));
    }
    // A report file in the program folder (empty: a file the engine cannot read).
    void archivo(const QString& nombre, const QByteArray& contenido = {}) const { entorno.escribe(nombre, contenido); }
    // A shipped report definition copied into the program folder.
    void copiaDefinicion(const QString& nombre) const {
        QFile f(carpetaFuentes() + QStringLiteral("/data/") + nombre);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        entorno.escribe(nombre, f.readAll());
    }
    // Answers "Ignore" to the next error dialogs (prints of files the engine cannot read).
    void ignoraErrores(int n = 12) {
        entorno.dialogos.respuestas.clear();
        for (int i = 0; i < n; ++i) entorno.dialogos.respuestas.push_back(5);
    }

    // File names of the recorded prints.
    QStringList archivosImpresos() const {
        QStringList r;
        for (const auto& s : registro.solicitudes) r << QFileInfo(s.reporte).fileName();
        return r;
    }
};
