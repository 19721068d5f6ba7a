#include "support/layout_check.h"

#include "core/theme/app_theme.h"

#include "core/widgets/colored_badge.h"
#include "core/widgets/combo_fit.h"
#include "core/widgets/eliding_label.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTolerance = 1;
// Rows of a table looked at; a longer list repeats the same columns.
constexpr int kMaxRows = 400;
// The smallest tab-bar arrow a pointer can hit (the style's own arrows are 16 px).
constexpr int kMinArrow = 16;

// The style options Qt fills for its own painting, reached through a pointer to the base's
// protected member (the using-declarations only make it nameable here).
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct ComboAccess : QComboBox {
    using QComboBox::initStyleOption;
};
struct TabBarAccess : QTabBar {
    using QTabBar::tabSizeHint;
};
struct PushButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};
struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};
// The smallest contrast between a button's label and its fill that reads (the ratio asked of
// large text and of controls).
constexpr double kMinContrast = 3.0;

// The height a line of `w`'s text needs: a room lower than that draws the text cut at the top
// and the bottom (accents, descenders), whatever the widget's size hint says.
int lineHeight(const QWidget* w) { return w->fontMetrics().height(); }

QString describe(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) text = combo->currentText();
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
        // The room the label draws in, whatever its size hint: a label squeezed by its layout or
        // held lower than its font cuts its text.
        const int height = label->contentsRect().height() - 2 * label->margin();
        if (height + kTolerance < lineHeight(label)) {
            out << QStringLiteral("texte coupé en hauteur: %1 [place %2, il faut %3]")
                       .arg(describe(w))
                       .arg(height)
                       .arg(lineHeight(label));
            return;
        }
        if (!label->wordWrap()) {
            const QSize hint = label->sizeHint();
            if (hint.width() > label->width() + kTolerance || hint.height() > label->height() + kTolerance)
                out << QStringLiteral("texte coupé: ") + describe(w);
            return;
        }
        if (label->heightForWidth(label->width()) > label->height() + kTolerance)
            out << QStringLiteral("texte coupé en hauteur: ") + describe(w);
        // Word wrap never breaks a word: one wider than the label runs out of it. A label that
        // lays out its own lines and breaks inside a word says so ("breaksWords").
        if (label->property("breaksWords").toBool()) return;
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
        // A push button draws its label in the style's contents rectangle (its padding taken off);
        // other buttons at least in their own height.
        int room = button->height();
        if (auto* push = qobject_cast<QPushButton*>(const_cast<QAbstractButton*>(button))) {
            QStyleOptionButton option;
            (push->*(&PushButtonAccess::initStyleOption))(&option);
            room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).height();
        }
        if (room + kTolerance < lineHeight(button))
            out << QStringLiteral("bouton coupé en hauteur: %1 [place %2, il faut %3]")
                       .arg(describe(w))
                       .arg(room)
                       .arg(lineHeight(button));
        // A button that cuts its own label keeps the whole of it in its "label" property.
        const QVariant label = w->property("label");
        if (button->sizeHint().width() > button->width() + kTolerance ||
            (label.isValid() && !label.toString().isEmpty() && label.toString() != button->text()))
            out << QStringLiteral("bouton coupé: ") + describe(w);
    }
}

// A widget that cuts its own text with an ellipsis (an eliding label, a card's lines, a status
// mark) keeps the whole of it in its tooltip.
void checkOwnCut(const QWidget* w, QStringList& out) {
    bool cut = false;
    if (const auto* eliding = qobject_cast<const ElidingLabel*>(w))
        cut = eliding->text() != eliding->fullText();
    else if (const auto* badge = qobject_cast<const ColoredBadge*>(w))
        cut = badge->displayedText() != badge->text();
    else
        cut = w->property("cutText").toBool();  // said by a widget that lays out its own lines
    if (cut && w->toolTip().isEmpty()) out << QStringLiteral("texte coupé sans infobulle: ") + describe(w);
}

// The relative luminance of a colour and the contrast of two (as the accessibility rules reckon them).
double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a widget's own fill leaves behind it: its palette's, over what its ancestors paint
// (a transparent button on a strip shows the strip).
QColor backgroundBehind(const QWidget* w, QColor over) {
    const auto blend = [](const QColor& top, const QColor& below) {
        const double a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                                top.blueF() * a + below.blueF() * (1 - a));
    };
    QList<QColor> layers{over};
    for (const QWidget* p = w->parentWidget(); p && layers.last().alpha() < 255; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground) || p->isWindow())
            layers << p->palette().color(p->backgroundRole());
        if (p->isWindow()) break;
    }
    QColor out = layers.last().alpha() == 255 ? layers.last() : QColor(Qt::white);
    for (qsizetype i = layers.size() - 2; i >= 0; --i) out = blend(layers[i], out);
    return out;
}

// A button's label must stand out from its fill: the colours the style sheet and the palette give
// its text and its background (over what stands behind a transparent one). Read from the palette,
// not drawn: drawing a widget lays out the hidden pages around it, which the page being checked
// must not see.
void checkReadable(QAbstractButton* button, QStringList& out) {
    if (button->text().isEmpty() || !button->isEnabled() || qobject_cast<QTabBar*>(button->parentWidget())) return;
    const QPalette& palette = button->palette();
    const bool boxed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QColor text = palette.color(boxed ? QPalette::WindowText : QPalette::ButtonText);
    const QColor fill =
        boxed ? backgroundBehind(button, QColor(Qt::transparent)) : backgroundBehind(button, palette.color(QPalette::Button));
    const double ratio = contrast(text, fill);
    if (ratio < kMinContrast)
        out << QStringLiteral("texte illisible: %1 [contraste %2, %3 sur %4]")
                   .arg(describe(button))
                   .arg(ratio, 0, 'f', 1)
                   .arg(text.name(), fill.name());
}

// A quiet label (a hint, a caption, a count) must still read on what stands behind it: its text
// colour, as its palette and style sheet give it, against its own fill or, when it paints none,
// what its ancestors paint. The divider grey (palette(mid)) is a border tone and fails here;
// the readable muted tone (WidgetTones::readableMuted) passes.
void checkReadable(QLabel* label, QStringList& out) {
    if (label->text().trimmed().isEmpty() || !label->isEnabled() || label->textFormat() == Qt::RichText) return;
    if (!label->pixmap().isNull()) return;
    const QPalette& palette = label->palette();
    const QColor text = palette.color(label->foregroundRole());
    // Its own fill: a background of its style sheet lands in its palette, as autoFillBackground's.
    const bool filled = label->autoFillBackground() || label->styleSheet().contains(QLatin1String("background"));
    const QColor own = filled ? palette.color(label->backgroundRole()) : QColor(Qt::transparent);
    const QColor fill = backgroundBehind(label, own);
    const double ratio = contrast(text, fill);
    // A quiet text is a grey; a coloured one (a status, a badge) keeps the colour it was given.
    // The theme's secondary grey is the quietest tone it defines: paler than that does not read.
    // Only a label given a tone of its own: the body colour is the theme's, not a quiet text.
    if (text == QApplication::palette().color(QPalette::WindowText)) return;
    if (text.hslSaturationF() > 0.15f || ratio >= kMinContrast) return;
    if (ratio >= contrast(AppTheme::current().secondaryText, fill) - 0.05) return;
    out << QStringLiteral("texte pâle illisible: %1 [contraste %2, %3 sur %4]")
               .arg(describe(label))
               .arg(ratio, 0, 'f', 1)
               .arg(text.name(), fill.name());
}

// An input shows what is typed on one line: a field lower than that line (its padding or the
// row of a cell taking the room) draws the text cut at the top and the bottom.
void checkFieldHeight(QWidget* w, QStringList& out) {
    int room = -1;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame option;
        (edit->*(&LineEditAccess::initStyleOption))(&option);
        const QMargins margins = edit->textMargins();
        room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).height() - margins.top() -
               margins.bottom();
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
        QStyleOptionComboBox option;
        (combo->*(&ComboAccess::initStyleOption))(&option);
        room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).height();
    }
    if (room < 0) return;
    if (room + kTolerance < lineHeight(w))
        out << QStringLiteral("champ coupé en hauteur: %1 [place %2, il faut %3]")
                   .arg(describe(w))
                   .arg(room)
                   .arg(lineHeight(w));
}

QString cellText(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString().left(60); }

// Every cell of a table next to what its delegate asks for: a cell narrower than that (or, with
// wrapped text, lower) draws its text cut. One line per column, at its first cut cell. Cells that
// hold a widget are that widget's business; a cell covered by a span is its first cell's.
void checkCells(QTableView* view, QStringList& out) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    const QModelIndex root = view->rootIndex();
    QStyleOptionViewItem base;
    (view->*(&ItemViewAccess::initViewItemOption))(&base);
    const int rows = std::min(model->rowCount(root), kMaxRows);
    const int columns = model->columnCount(root);
    for (int c = 0; c < columns; ++c) {
        if (view->isColumnHidden(c)) continue;
        int cut = 0;
        QString first;
        for (int r = 0; r < rows; ++r) {
            if (view->isRowHidden(r)) continue;
            const QModelIndex index = model->index(r, c, root);
            if (view->indexWidget(index)) continue;
            QStyleOptionViewItem option = base;
            option.rect = view->visualRect(index);
            if (option.rect.width() <= 0 || option.rect.height() <= 0) continue;
            if ((r > 0 && view->visualRect(model->index(r - 1, c, root)) == option.rect) ||
                (c > 0 && view->visualRect(model->index(r, c - 1, root)) == option.rect))
                continue;
            const QSize hint = view->itemDelegateForIndex(index)->sizeHint(option, index);
            bool narrow = hint.width() > option.rect.width() + kTolerance;
            const bool low = view->wordWrap() && hint.height() > option.rect.height() + kTolerance;
            // Cut with an ellipsis and whole in its tooltip, a long text is shown as it should be.
            if (narrow && !view->wordWrap() && view->textElideMode() != Qt::ElideNone &&
                index.data(Qt::ToolTipRole).toString() == index.data(Qt::DisplayRole).toString())
                narrow = false;
            if (!narrow && !low) continue;
            if (cut++ == 0)
                first = QStringLiteral("[%1,%2] \"%3\" [%4x%5, il faut %6x%7]")
                            .arg(r)
                            .arg(c)
                            .arg(cellText(index))
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(hint.width())
                            .arg(hint.height());
        }
        if (cut > 0)
            out << QStringLiteral("cellule coupée: %1 %2 (%3 cellule(s) de la colonne)")
                       .arg(describe(view), first)
                       .arg(cut);
    }
    QHeaderView* header = view->horizontalHeader();
    if (!header || !shown(header)) return;
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        const int hint = header->sectionSizeHint(c);
        // Cut with an ellipsis and whole in its tooltip, as a cell may be.
        const QString label = model->headerData(c, Qt::Horizontal).toString();
        if (hint > header->sectionSize(c) + kTolerance && header->textElideMode() != Qt::ElideNone &&
            model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString() == label)
            continue;
        if (hint > header->sectionSize(c) + kTolerance)
            out << QStringLiteral("en-tête coupé: %1 [%2] \"%3\" [%4, il faut %5]")
                       .arg(describe(view))
                       .arg(c)
                       .arg(model->headerData(c, Qt::Horizontal).toString().left(60))
                       .arg(header->sectionSize(c))
                       .arg(hint);
    }
}

// A closed list shows its current text in the style's field; a longer text is drawn cut.
void checkCombo(QComboBox* combo, QStringList& out) {
    if (combo->isEditable() || combo->currentText().isEmpty()) return;
    QStyleOptionComboBox option;
    (combo->*(&ComboAccess::initStyleOption))(&option);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The label is drawn a pixel in from each side of the field.
    int need = combo->fontMetrics().horizontalAdvance(option.currentText) + 2;
    if (!option.currentIcon.isNull()) need += option.iconSize.width() + 4;
    // With the app's rule the text is cut with an ellipsis and whole in the tooltip.
    if (need > field.width() + kTolerance && !ComboFit::isInstalled())
        out << QStringLiteral("liste déroulante coupée: %1 [champ %2, il faut %3]")
                   .arg(describe(combo))
                   .arg(field.width())
                   .arg(need);
}

// Tabs that do not fit must stay reachable: scroll arrows big enough to hit, no tab past the
// end of a bar that cannot scroll, and no tab narrowed below its text.
void checkTabBar(QTabBar* bar, QStringList& out) {
    bool scrolls = false;
    for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (arrow->arrowType() == Qt::NoArrow || !arrow->isVisible()) continue;
        scrolls = true;
        if (arrow->width() < kMinArrow || arrow->height() < kMinArrow)
            out << QStringLiteral("flèche d'onglets trop petite: %1 [%2x%3]")
                       .arg(describe(bar))
                       .arg(arrow->width())
                       .arg(arrow->height());
    }
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect tab = bar->tabRect(i);
        const QSize hint = (bar->*(&TabBarAccess::tabSizeHint))(i);
        const bool horizontal = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth ||
                                bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
        const int length = horizontal ? tab.width() : tab.height();
        const int wanted = horizontal ? hint.width() : hint.height();
        if (length + kTolerance < wanted)
            out << QStringLiteral("onglet coupé: %1 \"%2\" [%3, il faut %4]")
                       .arg(describe(bar), bar->tabText(i))
                       .arg(length)
                       .arg(wanted);
        const int end = horizontal ? tab.right() : tab.bottom();
        if (!scrolls && end > (horizontal ? bar->width() : bar->height()) + kTolerance)
            out << QStringLiteral("onglet hors de portée: %1 \"%2\"").arg(describe(bar), bar->tabText(i));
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

// A strip that only scrolls sideways (a wide timetable grid) is wider than its view by design.
// The shown widgets of `content` that need the most room to their right edge (their place plus
// their minimum width): what makes the column wider than its view.
QString widestOf(QWidget* content) {
    QList<std::pair<int, QWidget*>> needs;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!shown(w) || isScrollMachinery(w)) continue;
        const int minimum = qMax(w->minimumWidth(), w->minimumSizeHint().width());
        needs.append({w->mapTo(content, QPoint(0, 0)).x() + minimum, w});
    }
    // The deepest first among equal needs: the widget that asks, before the boxes around it.
    const auto depth = [content](const QWidget* w) {
        int d = 0;
        for (; w && w != content; w = w->parentWidget()) ++d;
        return d;
    };
    std::stable_sort(needs.begin(), needs.end(), [&](const auto& a, const auto& b) {
        if (std::abs(a.first - b.first) > kTolerance) return a.first > b.first;
        return depth(a.second) > depth(b.second);
    });
    QStringList names;
    for (const auto& [need, w] : needs.mid(0, 3)) names << describe(w) + QStringLiteral(" jusqu'à %1 px").arg(need);
    return names.join(QStringLiteral(", "));
}

void checkScrolledWidth(QWidget* w, QStringList& out) {
    auto* scroll = qobject_cast<QScrollArea*>(w);
    if (!scroll || !scroll->widget() || scrollsOnlySideways(scroll)) return;
    if (scroll->widget()->width() > scroll->viewport()->width() + kTolerance)
        out << QStringLiteral("plus large que sa zone de défilement: %1 dans %2 (vue de %3 px%4)")
                   .arg(describe(scroll->widget()), describe(scroll) + QStringLiteral(" de ") + describe(scroll->parentWidget()))
                   .arg(scroll->viewport()->width())
                   .arg(scroll->horizontalScrollBar()->isVisible() ? QStringLiteral(", défile de côté")
                                                                   : QStringLiteral(", coupé à droite"))
            + QStringLiteral(" ; trop larges : ") + widestOf(scroll->widget());
}

}  // namespace

QStringList LayoutCheck::problems(QWidget* root) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!shown(w) || isScrollMachinery(w)) continue;
        checkText(w, out);
        checkOwnCut(w, out);
        checkFieldHeight(w, out);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) checkReadable(button, out);
        if (auto* label = qobject_cast<QLabel*>(w)) checkReadable(label, out);
        checkChildren(w, out);
        if (auto* table = qobject_cast<QTableView*>(w)) checkCells(table, out);
        if (auto* combo = qobject_cast<QComboBox*>(w)) checkCombo(combo, out);
        if (auto* bar = qobject_cast<QTabBar*>(w)) checkTabBar(bar, out);
        checkScrolledWidth(w, out);
    }
    return out;
}

QStringList LayoutCheck::widerThanTheirView(QWidget* root, bool evenWhereItScrolls) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (!scroll || !shown(w) || isScrollMachinery(w) || !scroll->widget() || scrollsOnlySideways(scroll)) continue;
        // What the column needs at the least, not the width it was last given.
        const int needed = qMax(scroll->widget()->minimumWidth(), scroll->widget()->minimumSizeHint().width());
        const bool mayScroll = scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !evenWhereItScrolls;
        if (!mayScroll && needed > scroll->viewport()->width() + kTolerance)
            out << QStringLiteral("plus large que sa zone de défilement: %1 demande %2 px dans %3 de %4 px ; trop larges : %5")
                       .arg(describe(scroll->widget()))
                       .arg(needed)
                       .arg(describe(scroll))
                       .arg(scroll->viewport()->width())
                       .arg(widestOf(scroll->widget()));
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
        out << QStringLiteral("la fenêtre ne descend pas à %1 px (largeur %2) ; trop larges : %3")
                   .arg(width)
                   .arg(window->width())
                   .arg(widestOf(window));
    return out + problems(window);
}

QStringList LayoutCheck::problemsAtWidths(QWidget* window, const QList<int>& widths, int height) {
    QStringList out;
    for (int width : widths)
        for (const QString& line : problemsAtWidth(window, width, height))
            out << QStringLiteral("%1px: %2").arg(width).arg(line);
    return out;
}
