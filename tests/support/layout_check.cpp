#include "support/layout_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>

#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <algorithm>

namespace {

constexpr int kTolerance = 1;

QString describe(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (const QVariant label = w->property("label"); text.isEmpty() && label.isValid()) text = label.toString();
    QString name = w->objectName();
    if (name.isEmpty()) name = QStringLiteral("(sans nom)");
    QString out = QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
    if (!text.isEmpty()) out += QStringLiteral(" \"%1\"").arg(text.left(60));
    return out + QStringLiteral(" [%1x%2]").arg(w->width()).arg(w->height());
}

bool shown(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

// Inside a scrolled area that is not a scroll area's own machinery (bars, corner).
bool scrollsOnlySideways(const QScrollArea* scroll) {
    return scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
           scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool isScrollMachinery(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QScrollBar*>(p)) return true;
    return false;
}

void checkText(const QWidget* w, QStringList& out) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return;
        if (!label->wordWrap()) {
            const QSize hint = label->sizeHint();
            if (hint.width() > label->width() + kTolerance || hint.height() > label->height() + kTolerance)
                out << QStringLiteral("texte coupé: ") + describe(w);
            return;
        }
        if (label->heightForWidth(label->width()) > label->height() + kTolerance)
            out << QStringLiteral("texte coupé en hauteur: ") + describe(w);
        // Word wrap never breaks a word: one wider than the label runs out of it.
        const QFontMetrics metrics(label->font());
        const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
        const QString plain = label->textFormat() == Qt::RichText ? QString() : label->text();
        for (const QString& word : plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > room + kTolerance) {
                out << QStringLiteral("mot plus large que le texte: ") + describe(w);
                break;
            }
        }
        return;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return;
        // A button that cuts its own label keeps the whole of it in its "label" property.
        const QVariant label = w->property("label");
        if (button->sizeHint().width() > button->width() + kTolerance ||
            (label.isValid() && !label.toString().isEmpty() && label.toString() != button->text()))
            out << QStringLiteral("bouton coupé: ") + describe(w);
    }
}

struct Managed {
    QWidget* widget;
    // The grid cells the widget sits in, outermost first ("grid pointer:row:column"); every cell
    // of a span.
    QStringList cells;
};

void collect(QLayout* layout, const QStringList& cells, QList<Managed>& out) {
    if (!layout || qobject_cast<QStackedLayout*>(layout)) return;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QStringList here = cells;
        if (grid) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // An item spanning several cells (a row's background) sits in each of them.
            for (int r = row; r < row + std::max(1, rowSpan); ++r)
                for (int c = column; c < column + std::max(1, columnSpan); ++c)
                    here << QStringLiteral("%1:%2:%3").arg(quintptr(grid)).arg(r).arg(c);
        }
        if (QWidget* w = item->widget()) {
            out.append({w, here});
        } else if (QLayout* inner = item->layout()) {
            collect(inner, here, out);
        }
    }
}

bool shareACell(const Managed& a, const Managed& b) {
    for (const QString& cell : a.cells)
        if (b.cells.contains(cell)) return true;
    return false;
}

void checkChildren(QWidget* parent, QStringList& out) {
    QList<Managed> managed;
    collect(parent->layout(), {}, managed);
    managed.removeIf([parent](const Managed& m) { return m.widget->parentWidget() != parent || !shown(m.widget); });
    const QRect room = parent->rect();
    for (int i = 0; i < managed.size(); ++i) {
        const QRect g = managed[i].widget->geometry();
        if (!room.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(g))
            out << QStringLiteral("dépasse de son parent %1: ").arg(describe(parent)) + describe(managed[i].widget);
        for (int j = i + 1; j < managed.size(); ++j) {
            if (shareACell(managed[i], managed[j])) continue;
            if (g.intersected(managed[j].widget->geometry()).isValid() &&
                !g.intersected(managed[j].widget->geometry()).isEmpty())
                out << QStringLiteral("chevauchement: %1 / %2")
                           .arg(describe(managed[i].widget), describe(managed[j].widget));
        }
    }
}

}  // namespace

QStringList LayoutCheck::problems(QWidget* root) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!shown(w) || isScrollMachinery(w)) continue;
        checkText(w, out);
        checkChildren(w, out);
        // A strip that only scrolls sideways (a wide timetable grid) is wider than its view by design.
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget() && !scrollsOnlySideways(scroll)) {
            if (scroll->widget()->width() > scroll->viewport()->width() + kTolerance)
                out << QStringLiteral("plus large que sa zone de défilement: ") + describe(scroll->widget());
        }
    }
    return out;
}

QStringList LayoutCheck::problemsAtWidth(QWidget* window, int width, int height) {
    window->resize(width, height);
    // Layouts settle over a few posted events (nested layouts, word-wrapped labels).
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QStringList out;
    if (window->width() != width)
        out << QStringLiteral("la fenêtre ne descend pas à %1 px (largeur %2)").arg(width).arg(window->width());
    return out + problems(window);
}

QStringList LayoutCheck::problemsAtWidths(QWidget* window, const QList<int>& widths, int height) {
    QStringList out;
    for (int width : widths)
        for (const QString& line : problemsAtWidth(window, width, height))
            out << QStringLiteral("%1px: %2").arg(width).arg(line);
    return out;
}
