#include "common/Medidas.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeWidget>
#include <QListWidget>

namespace {

// The text as drawn: without the "&" of a mnemonic ("&&" is one "&").
QString sinMnemonico(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

bool mostrado(const QWidget* w, const QWidget* ventana) { return w->isVisibleTo(ventana) && w->width() > 0; }

QString falta(const char* clase, const QString& texto, int necesita, int tiene) {
    return QStringLiteral("%1 '%2': necesita %3 px, tiene %4 px")
        .arg(QLatin1String(clase), texto)
        .arg(necesita)
        .arg(tiene);
}

void botones(const QWidget* ventana, QStringList& r) {
    for (const QPushButton* b : ventana->findChildren<QPushButton*>()) {
        if (!mostrado(b, ventana) || b->text().isEmpty()) continue;
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        opcion.text = b->text();
        opcion.icon = b->icon();
        opcion.iconSize = b->iconSize();
        opcion.features = b->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect contenido = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, b);
        int necesita = b->fontMetrics().horizontalAdvance(sinMnemonico(b->text()));
        if (!b->icon().isNull()) necesita += b->iconSize().width() + 4;
        if (necesita > contenido.width()) r << falta("boton", b->text(), necesita, contenido.width());
    }
    for (const QToolButton* b : ventana->findChildren<QToolButton*>()) {
        if (!mostrado(b, ventana) || b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
        if (b->width() < b->sizeHint().width()) r << falta("boton", b->text(), b->sizeHint().width(), b->width());
    }
    for (const QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<const QCheckBox*>(b) && !qobject_cast<const QRadioButton*>(b)) continue;
        if (!mostrado(b, ventana) || b->text().isEmpty()) continue;
        if (b->width() < b->sizeHint().width()) r << falta("casilla", b->text(), b->sizeHint().width(), b->width());
    }
}

void etiquetas(const QWidget* ventana, QStringList& r) {
    for (const QLabel* l : ventana->findChildren<QLabel*>()) {
        if (!mostrado(l, ventana) || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText) continue;
        const int margen = 2 * l->margin() + std::max(0, l->indent());
        int necesita = 0;
        for (const QString& linea : sinMnemonico(l->text()).split(u'\n'))
            necesita = std::max(necesita, l->fontMetrics().horizontalAdvance(linea) + margen);
        if (necesita > l->contentsRect().width()) r << falta("etiqueta", l->text(), necesita, l->contentsRect().width());
    }
    for (const QGroupBox* g : ventana->findChildren<QGroupBox*>()) {
        if (!mostrado(g, ventana) || g->title().isEmpty()) continue;
        QStyleOptionGroupBox opcion;
        opcion.initFrom(g);
        opcion.text = g->title();
        opcion.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opcion.lineWidth = 1;
        const QRect titulo = g->style()->subControlRect(QStyle::CC_GroupBox, &opcion, QStyle::SC_GroupBoxLabel, g);
        const int necesita = g->fontMetrics().horizontalAdvance(sinMnemonico(g->title()));
        const int tiene = std::min(titulo.width(), g->width() - titulo.left());
        if (necesita > tiene) r << falta("marco", g->title(), necesita, tiene);
    }
}

void cajas(const QWidget* ventana, QStringList& r) {
    for (const QLineEdit* c : ventana->findChildren<QLineEdit*>()) {
        if (!mostrado(c, ventana) || c->text().isEmpty() || c->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<const QComboBox*>(c->parentWidget())) continue;  // measured with its combo box
        QStyleOptionFrame opcion;
        opcion.initFrom(c);
        opcion.rect = c->rect();
        opcion.lineWidth = c->hasFrame() ? c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, c) : 0;
        const QRect contenido = c->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, c);
        const QMargins m = c->textMargins();
        const int tiene = contenido.width() - m.left() - m.right() - 4;   // the box's own margin of 2 a side
        const int necesita = c->fontMetrics().horizontalAdvance(c->text());
        if (necesita > tiene) r << falta("caja", c->text(), necesita, tiene);
    }
    for (const QComboBox* c : ventana->findChildren<QComboBox*>()) {
        if (!mostrado(c, ventana) || c->currentText().isEmpty()) continue;
        QStyleOptionComboBox opcion;
        opcion.initFrom(c);
        opcion.editable = c->isEditable();
        opcion.currentText = c->currentText();
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c);
        const int necesita = c->fontMetrics().horizontalAdvance(c->currentText()) + (c->isEditable() ? 4 : 0);
        if (necesita > campo.width()) r << falta("lista", c->currentText(), necesita, campo.width());
    }
}

void encabezados(const QWidget* ventana, QStringList& r) {
    for (const QHeaderView* h : ventana->findChildren<QHeaderView*>()) {
        if (!mostrado(h, ventana) || h->isHidden()) continue;
        const QAbstractItemModel* modelo = h->model();
        if (!modelo) continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            const QString texto = modelo->headerData(i, h->orientation()).toString();
            if (texto.isEmpty()) continue;
            if (h->sectionSizeHint(i) > h->sectionSize(i))
                r << falta("encabezado", texto, h->sectionSizeHint(i), h->sectionSize(i));
        }
    }
}

// Every cell of the list views against its column.
void celdasDe(const QWidget* ventana, QStringList& r) {
    for (const QTreeWidget* t : ventana->findChildren<QTreeWidget*>()) {
        if (!mostrado(t, ventana) || t->headerItem() == nullptr) continue;
        if (!t->rootIsDecorated() && t->topLevelItemCount() > 0 && t->topLevelItem(0)->childCount() == 0) {
            const QAbstractItemModel* modelo = t->model();
            QStyleOptionViewItem opcion;
            opcion.initFrom(t);
            opcion.font = t->font();
            for (int fila = 0; fila < modelo->rowCount(); ++fila)
                for (int col = 0; col < modelo->columnCount(); ++col) {
                    const QModelIndex i = modelo->index(fila, col);
                    const int necesita = t->itemDelegateForIndex(i)->sizeHint(opcion, i).width();
                    if (necesita > t->columnWidth(col))
                        r << falta("celda", i.data().toString(), necesita, t->columnWidth(col));
                }
        }
    }
    for (const QListWidget* l : ventana->findChildren<QListWidget*>()) {
        if (!mostrado(l, ventana)) continue;
        for (int fila = 0; fila < l->count(); ++fila) {
            const int necesita = l->fontMetrics().horizontalAdvance(l->item(fila)->text()) + 6;
            if (necesita > l->viewport()->width()) r << falta("renglon", l->item(fila)->text(), necesita, l->viewport()->width());
        }
    }
}

// Controls the window's edges cut.
void dentro(const QWidget* ventana, QStringList& r) {
    const QRect marco = ventana->rect();
    for (const QWidget* w : ventana->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
                             qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
                             (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()));
        if (!control || !mostrado(w, ventana)) continue;
        // A panel wider than its window's view is panned by a scroll bar:
        // what it holds may lie beyond the edges.
        const QWidget* panel = w->parentWidget();
        if (panel != ventana && panel->childrenRect().right() > panel->rect().right()) continue;
        const QRect lugar(w->mapTo(ventana, QPoint(0, 0)), w->size());
        if (!marco.contains(lugar))
            r << QStringLiteral("%1 '%2' fuera de la ventana: %3,%4 %5x%6 en %7x%8")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                     .arg(lugar.x()).arg(lugar.y()).arg(lugar.width()).arg(lugar.height())
                     .arg(marco.width()).arg(marco.height());
    }
}

} // namespace

QStringList TextosQueNoEntran(const QWidget* ventana, bool celdas) {
    QStringList r;
    botones(ventana, r);
    etiquetas(ventana, r);
    cajas(ventana, r);
    encabezados(ventana, r);
    dentro(ventana, r);
    if (celdas) celdasDe(ventana, r);
    return r;
}

bool GuardaCaptura(QWidget* ventana, const QString& carpeta, const QString& nombre) {
    if (!QDir().mkpath(carpeta)) return false;
    return ventana->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png"));
}
