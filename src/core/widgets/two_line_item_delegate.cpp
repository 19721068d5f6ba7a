/*
 * Draws an item's title and subtitle by hand over a background painted by the style. Painting and
 * sizing both read the subtitle role and leave an item without one to the base class. Both measure
 * with the same reduced font, so a change to the line heights in one must be made in the other, or
 * rows clip their text.
 */
#include "core/widgets/two_line_item_delegate.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kPadding = 8;

// A font sized in pixels reports a point size of -1, hence the two branches. 10 pt gives 8.5 pt;
// 16 px gives 13 px, and 10 px would give 8 but is held at 9.
QFont subtitleFont(const QFont& font) {
    QFont small = font;
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(9, int(small.pixelSize() * 0.85)));
    return small;
}

}  // namespace

TwoLineItemDelegate::TwoLineItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TwoLineItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString subtitle = index.data(SubtitleRole).toString();
    if (subtitle.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString title = opt.text;
    // The title is kept aside and cleared from the option, so the style paints the selection, icon
    // and background but no text; otherwise the title would show twice.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(kPadding / 2, 0, -kPadding / 2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor main = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QVariant ownColour = index.data(SubtitleColourRole);
    // Selection wins over the item's own subtitle colour, which might not read on the highlight.
    QColor faint = selected              ? main
                   : ownColour.isValid() ? ownColour.value<QColor>()
                                         : AppTheme::current().secondaryText;
    const QFontMetrics titleMetrics(opt.font);
    const QFont small = subtitleFont(opt.font);
    const QFontMetrics smallMetrics(small);
    const int height = titleMetrics.height() + smallMetrics.height();
    // Centres the two lines as one block: in a 50 px rectangle, lines of 17 and 14 start 9 px
    // down. When the rectangle is too short the block starts at its top instead of rising above
    // it.
    const int top = textRect.top() + std::max(0, (textRect.height() - height) / 2);
    // The view's painter is shared between items, so font and pen are put back afterwards.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(main);
    painter->drawText(QRect(textRect.left(), top, textRect.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, textRect.width()));
    painter->setFont(small);
    painter->setPen(faint);
    painter->drawText(QRect(textRect.left(), top + titleMetrics.height(), textRect.width(), smallMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(subtitle, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize TwoLineItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString subtitle = index.data(SubtitleRole).toString();
    if (subtitle.isEmpty()) return size;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics small(subtitleFont(opt.font));
    // Lines of 17 and 14 ask for 39 px; a taller base size, such as that of a large icon, is kept.
    size.setHeight(std::max(size.height(), QFontMetrics(opt.font).height() + small.height() + kPadding));
    size.setWidth(std::max(size.width(), small.horizontalAdvance(subtitle) + 2 * kPadding));
    return size;
}
