// The lookup class's option and file pickers: a caller-supplied list shown
// in the list window's options mode (no statement: the window reads no rows
// and the picker fills its one column, headed by the title).

#include "lookup/Lib_ClsCons3.h"

#include "lookup/SinErrores.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "session/Formatos.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include "platform/Twips.h"

#include <QTreeWidget>
#include <cmath>

namespace {

constexpr double kTwipsPorCaracter = 120.0;

// The options: the values given, or the elements of the first one when it
// is itself a list.
QVariantList opciones(const QVariantList& opc) {
    if (!opc.isEmpty()) {
        const int tipo = opc.first().typeId();
        if (tipo == QMetaType::QVariantList || tipo == QMetaType::QStringList) return opc.first().toList();
    }
    return opc;
}

QStringList textos(const QVariantList& opc) {
    QStringList r;
    for (const QVariant& v : opciones(opc)) r << utiles().NoNulo(v);
    return r;
}

// The lines of a text file in the suite's code page; a line end (CR LF, LF
// or CR) after the last line adds no empty line.
QStringList lineasDeArchivo(QFile& f) {
    const QString texto = Utiles::DesdeWindows1252(f.readAll());
    if (texto.isEmpty()) return {};
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\r|\n"));
    QStringList lineas = texto.split(finLinea);
    if (lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

} // namespace

QString Lib_ClsCons3::muestraOpciones(const QString& titulo, Selector clase, const QStringList& filas) {
    std::unique_ptr<Lib_FrmCons3> v;
    sinErrores([&] { v = std::make_unique<Lib_FrmCons3>(QApplication::activeWindow()); });
    if (!v) return {};
    struct Guarda {
        Lib_FrmCons3*& p;
        ~Guarda() { p = nullptr; }
    } guarda{ventanaLista_};
    ventanaLista_ = v.get();
    const bool marcas = clase == Selector::Marcas;
    const auto twips = [](int pixeles) { return pixelesATwips(pixeles); };
    const auto pixeles = [](double t) { return twipsAPixeles(t); };

    sinErrores([&] { v->Form_Load(); });
    sinErrores([&] { v->setWindowTitle(titulo); });
    sinErrores([&] { v->CmdNueva->setVisible(false); });
    sinErrores([&] { v->OrdenarPorLwv = true; });
    sinErrores([&] { v->SQL.clear(); });
    sinErrores([&] { v->gConnString.clear(); });
    sinErrores([&] { v->CampoDevuelto = titulo; });
    sinErrores([&] { v->CheckBoxes = marcas; });
    sinErrores([&] { v->CmbSearch[0]->resize(v->ListView1->width(), v->CmbSearch[0]->height()); });

    sinErrores([&] {
        v->ListView1->setColumnCount(1);
        v->ListView1->setHeaderLabels({titulo});
        v->setAnchoColumna(1, twips(v->ListView1->width()));
    });

    qsizetype largo = titulo.size();
    for (const QString& texto : filas) {
        sinErrores([&] {
            auto* fila = new QTreeWidgetItem(v->ListView1);
            if (marcas) {
                fila->setText(0, texto.mid(1));
                fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
                fila->setCheckState(0, texto.startsWith(u'1') ? Qt::Checked : Qt::Unchecked);
            } else {
                fila->setText(0, texto);
            }
            largo = std::max(largo, texto.size());
        });
    }
    sinErrores([&] {
        if (v->ListView1->topLevelItemCount() > 0) v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
    });

    sinErrores([&] {
        const double ancho = double(largo) * kTwipsPorCaracter;
        const double pantalla = v->anchoPantalla();
        v->resize(pixeles(ancho < pantalla ? ancho : pantalla), v->height());
    });
    sinErrores([&] { v->MuestraModal(); });

    QString elegida;
    if (marcas) {
        sinErrores([&] { Valores = v->Valores; });
    } else {
        sinErrores([&] { elegida = v->ValorDevuelto; });
        // A blank title names no column, so the window's accept takes no
        // value: the chosen row's text is taken instead.
        sinErrores([&] {
            const QTreeWidgetItem* fila = v->FilaSeleccionada();
            if (titulo.trimmed().isEmpty() && v->result() == QDialog::Accepted && fila) elegida = fila->text(0);
        });
    }
    sinErrores([&] { v->Form_Unload(); });
    return elegida;
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, Coleccion*, const QVariantList& Opc) {
    return muestraOpciones(Titulo, Selector::Marcas, textos(Opc));
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QVariantList& Opc) {
    return muestraOpciones(Titulo, Selector::Menu, textos(Opc));
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    // The file is opened as the existence test reads its path.
    QString ruta = QueArchivo;
    ruta.remove(QLatin1Char('"'));
    QFile f(Rutas::normaliza(ruta));
    if (!ExisteArchivo(QueArchivo) || !f.open(QIODevice::ReadOnly)) {
        dialogos().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                              QStringLiteral(" que desea consultar consulta "),
                          Estilo::OKOnly, QApplication::applicationName());
        return {};
    }
    QStringList lineas;
    sinErrores([&] { lineas = lineasDeArchivo(f); });
    f.close();
    return muestraOpciones(Titulo, Selector::Archivo, lineas);
}
