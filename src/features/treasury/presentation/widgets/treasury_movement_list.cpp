/*
 * Filters, draws and drives a list of movement cards, and provides tabs with count badges. The
 * frame keeps the entries and the query; recompute() gives the matching rows to the model, the
 * counts and totals to the toolbar, and picks the list or the empty page. A hidden frame only
 * marks itself dirty and catches up when it is shown or asked for its rows. The delegate reads
 * rows through the model's roles and answers clicks with signals, which the frame turns into
 * callbacks. Its rowHeight() and paint() must measure alike, or text is clipped.
 */
#include "features/treasury/presentation/widgets/treasury_movement_list.h"

#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/rounded_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>

namespace {

const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kOrange(0xE6, 0x51, 0x00);

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later; a value outside the enumerators gets an empty name.
QString kindIcon(TreasuryMovementKind kind) {
    switch (kind) {
        case TreasuryMovementKind::cashIn:
            return QStringLiteral("arrow_downward");
        case TreasuryMovementKind::cashOut:
            return QStringLiteral("arrow_upward");
        case TreasuryMovementKind::loan:
            return QStringLiteral("credit_card_outlined");
    }
    return QString();
}

// Loans share the orange of cash going out; only cash coming in is green.
QColor kindColor(TreasuryMovementKind kind) { return kind == TreasuryMovementKind::cashIn ? kGreen : kOrange; }

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// Turns an action value of the card's menu into its French label. Any value not tested here reads
// "Supprimer", so a new action needs its own line.
QString menuLabel(const QString& value) {
    if (value == QLatin1String("approve")) return QStringLiteral("Valider");
    if (value == QLatin1String("reject")) return QStringLiteral("Rejeter");
    if (value == QLatin1String("repay")) return QStringLiteral("Rembourser");
    if (value == QLatin1String("edit")) return QStringLiteral("Modifier");
    return QStringLiteral("Supprimer");
}

}  // namespace

// ---- model ------------------------------------------------------------------------------------

void TreasuryMovementListModel::setRows(QList<TreasuryMovementEntry> rows) {
    // A full reset, not row-by-row changes: the view drops its layout and asks for each height
    // again, and the last row may be another one.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TreasuryMovementListModel::setBusyKeys(QSet<QString> keys) {
    // The same set again causes no repaint.
    if (keys == m_busy) return;
    m_busy = std::move(keys);
    // All rows are announced, whichever keys changed, but for BusyRole alone. The guard on empty
    // rows avoids a range ending at row -1.
    if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {BusyRole});
}

// Null outside the rows. The pointer is borrowed from the row's entry, so it must not be kept
// across setRows().
const TreasuryMovementRow* TreasuryMovementListModel::rowAt(int row) const {
    if (row < 0 || row >= m_rows.size()) return nullptr;
    return m_rows[row].item.get();
}

int TreasuryMovementListModel::rowCount(const QModelIndex& parent) const {
    // A list has no children: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TreasuryMovementListModel::data(const QModelIndex& index, int role) const {
    const TreasuryMovementRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row) return {};
    switch (role) {
        case Qt::DisplayRole:
            return row->card.title;
        case Qt::ToolTipRole:
            // Qt shows a tooltip that looks like HTML as rich text, so a title such as "<b>x" is
            // escaped to appear as typed.
            return row->card.title.toHtmlEscaped();
        case RowRole:
            // The delegate gets the whole row as an untyped pointer, without a metatype for the
            // row itself; rowOf() casts it back to the same type.
            return QVariant::fromValue(static_cast<const void*>(row));
        case BusyRole:
            return m_busy.contains(row->key);
        case LastRole:
            // Lets paint() leave out the separator under the last card.
            return index.row() == m_rows.size() - 1;
        default:
            return {};
    }
}

// ---- delegate ---------------------------------------------------------------------------------

namespace {

// Null when the index is invalid or its model has no such row, since the empty variant converts to
// a null pointer; the callers check it.
const TreasuryMovementRow* rowOf(const QModelIndex& index) {
    return static_cast<const TreasuryMovementRow*>(index.data(TreasuryMovementListModel::RowRole).value<const void*>());
}

}  // namespace

// Shared by painting, text layout and click tests, so the drawn button and its active area stay
// the same. The rectangle is null when the card has no menu.
QRect TreasuryMovementCardDelegate::moreButtonRect(const QRect& row, const TreasuryMovementCardData& card) {
    if (!card.showMenu()) return {};
    // QRect::right() is the last pixel inside, hence the + 1: in a row 300 px wide from 0, right()
    // is 299 and the button's last pixel is 291.
    return QRect(row.right() - 8 - kButton + 1, row.top() + 10, kButton, kButton);
}

QRect TreasuryMovementCardDelegate::printButtonRect(const QRect& row, const TreasuryMovementCardData& card) {
    if (!card.canPrint) return {};
    const QRect more = moreButtonRect(row, card);
    // The print button sits to the left of the menu button, or takes its place at the edge when
    // there is no menu.
    const int right = more.isNull() ? row.right() - 8 : more.left() - 2;
    return QRect(right - kButton + 1, row.top() + 10, kButton, kButton);
}

namespace {

// The fonts of a card, from the view's font.
struct CardFonts {
    QFont bold, small, title, second, note;
    explicit CardFonts(const QFont& base) : bold(base), small(base), title(base), second(base) {
        bold.setBold(true);
        small.setPixelSize(10);
        title.setWeight(QFont::DemiBold);
        // Two pixels under the base but at least 11: 14 gives 12, and 12 gives 11. A font sized in
        // points reports -1 as its pixel size, and 12 is used.
        second.setPixelSize(std::max(11, base.pixelSize() > 0 ? base.pixelSize() - 2 : 12));
        note = second;
        note.setItalic(true);
    }
};

// The right edge of the text columns once the buttons are placed.
int textRight(const QRect& r, const TreasuryMovementCardData& card) {
    // Starts at the row's margin and moves left for each button present; print is tested last
    // because it is the leftmost. paint() does the same while it draws the buttons.
    int right = r.right() - 8;
    if (const QRect more = TreasuryMovementCardDelegate::moreButtonRect(r, card); !more.isNull()) right = more.left() - 2;
    if (const QRect print = TreasuryMovementCardDelegate::printButtonRect(r, card); !print.isNull())
        right = print.left() - 2;
    return right;
}

// The amount column takes what the wider of amount and caption needs, up to two fifths of the
// space but never capped under 60 px. With left 8 and right 291 the cap is 283 * 2 / 5 = 113: a
// text of 70 px gets 74, one of 150 px gets 113 and is elided.
int amountWidthOf(const TreasuryMovementCardData& card, const CardFonts& fonts, int left, int right) {
    const QFontMetrics boldMetrics(fonts.bold);
    const QFontMetrics smallMetrics(fonts.small);
    const int maxAmountWidth = std::max(60, (right - left) * 2 / 5);
    // A few pixels over the measured advance: it is rounded, and eliding at the exact width cuts
    // an amount that fits.
    return std::min(maxAmountWidth,
                    4 + std::max(boldMetrics.horizontalAdvance(card.amountText()),
                                 card.amountCaption ? smallMetrics.horizontalAdvance(*card.amountCaption) : 0));
}

// Sets both the size and the weight, so the title font and the base font give the same pill font
// when they share a family; the height helpers pass the first and paint() the second.
QFont pillFontOf(const QFont& base) {
    QFont pill = base;
    pill.setPixelSize(10);
    pill.setWeight(QFont::DemiBold);
    return pill;
}

// Where the title and its status pill do not fit side by side (a phone), the pill starts the line
// under the title and the title keeps the whole line.
bool pillUnderTitle(const TreasuryMovementCardData& card, const CardFonts& fonts, int titleWidth) {
    const QFontMetrics pillMetrics(pillFontOf(fonts.title));
    // The 16 px are the pill's inner room, the same as in paint().
    const int pillWidth = pillMetrics.horizontalAdvance(treasuryStatusLabel(card.status)) + 16;
    // For a title of 150 px and a pill of 60, 150 + 6 + 60 = 216: side by side in a column of 220,
    // the pill below in one of 200.
    return QFontMetrics(fonts.title).horizontalAdvance(card.title) + 6 + pillWidth > titleWidth;
}

// The height of the line under the title: the second line's, or the pill's when it starts that
// line; 0 when there is neither.
int secondLineHeight(const TreasuryMovementCardData& card, const CardFonts& fonts, bool pillBelow) {
    const int text = card.secondLine().isEmpty() ? 0 : QFontMetrics(fonts.second).height();
    // The pill is its text height plus 6. With a second line of 15 px and a pill text of 12, the
    // line is 18 high.
    return pillBelow ? std::max(text, QFontMetrics(pillFontOf(fonts.title)).height() + 6) : text;
}

// A text on two lines at most, `width` wide: the first line ends at a word, the rest (empty when
// the whole fits) is cut with an ellipsis when drawn.
std::pair<QString, QString> twoLines(const QString& text, const QFontMetrics& metrics, int width) {
    // A text that fits comes back whole with an empty rest, and the callers take that as "one
    // line".
    if (metrics.horizontalAdvance(text) <= width) return {text, QString()};
    int cut = int(text.size());
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > width) {
        // Steps back from space to space until the start fits. "alpha beta gamma" with room for 11
        // characters is cut at the space at 10, giving "alpha beta" and "gamma". When no space is
        // left after the first character, it drops one character at a time, so a single long word
        // is still split and the loop always ends.
        const int space = int(text.lastIndexOf(u' ', cut - 1));
        cut = space > 0 ? space : cut - 1;
    }
    return {text.left(cut), text.mid(cut).trimmed()};
}

// Whether a title with its pill under it still takes two lines (a phone): it wraps once.
bool titleWraps(const TreasuryMovementCardData& card, const CardFonts& fonts, int width, bool pillBelow) {
    // With the pill beside it the title keeps to one line and is elided instead. The test is the
    // one twoLines() starts with, so the height counts a second line exactly when one is drawn.
    return pillBelow && QFontMetrics(fonts.title).horizontalAdvance(card.title) > width;
}

// The stamp lines of a card: who recorded it and who confirmed it, on one line joined by " · "
// where both fit side by side (a wide window), one under the other otherwise.
QStringList stampLines(const TreasuryMovementCardData& card, const QFontMetrics& small, int width) {
    QStringList stamps;
    // Recorded comes before confirmed, and an empty stamp takes no line: the result has zero, one
    // or two entries.
    for (const QString& stamp : {card.recordedStamp(), card.confirmedStamp()})
        if (!stamp.isEmpty()) stamps << stamp;
    if (stamps.size() == 2) {
        const QString joined = stamps.join(QStringLiteral(" · "));
        if (small.horizontalAdvance(joined) <= width) return {joined};
    }
    return stamps;
}

// Whether the note takes two lines in a main column `width` wide.
bool noteWraps(const QString& note, const QFontMetrics& metrics, int width) {
    // Same comparison as the first test of twoLines(), so rowHeight() can count the lines without
    // splitting the note.
    return metrics.horizontalAdvance(note) > width;
}

}  // namespace

// Computes the height paint() will fill, with the same widths, gaps and order of lines. Any change
// to the spacing in one must be made in the other, or a card is clipped or gets an empty band.
int TreasuryMovementCardDelegate::rowHeight(const TreasuryMovementCardData& card, const QFont& font, int rowWidth) {
    const CardFonts fonts(font);
    // Only the horizontal positions of this rectangle are used; its height has no effect on the
    // result. The width is kept at 1 or more.
    const QRect r(0, 0, std::max(1, rowWidth), kRowHeight);
    const int left = r.left() + 8;
    const int right = textRight(r, card);
    const int amountLeft = right - amountWidthOf(card, fonts, left, right);
    // The main column: 28 px after the left margin for the icon, and 4 px before the amount.
    const int width = std::max(0, amountLeft - 4 - (left + 28));
    const QFontMetrics titleMetrics(fonts.title), noteMetrics(fonts.note), smallMetrics(fonts.small),
        boldMetrics(fonts.bold);
    const bool pillBelow = pillUnderTitle(card, fonts, width);
    // With a title line of 17 px, a second line of 15, a one-line note of 15 and one stamp of 12:
    // 10 + 17 + 2 = 29, then 45, then 61, then 73, and 81 with the bottom margin.
    int y = 10 + titleMetrics.height() * (titleWraps(card, fonts, width, pillBelow) ? 2 : 1) + 2;
    if (const int second = secondLineHeight(card, fonts, pillBelow); second > 0)
        y += second + 1;
    if (const QString note = card.noteLine(); !note.isEmpty())
        y += noteMetrics.height() * (noteWraps(note, noteMetrics, width) ? 2 : 1) + 1;
    y += smallMetrics.height() * int(stampLines(card, smallMetrics, width).size());
    // Room under the buttons and the amount with its caption, and a margin under the text.
    const int amountBottom = 10 + boldMetrics.height() + (card.amountCaption ? 2 + smallMetrics.height() : 0);
    // The tallest of the three columns wins, so a card with little text still holds its buttons
    // and its amount.
    return std::max({y + 8, 10 + kButton + 8, amountBottom + 8});
}

QSize TreasuryMovementCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The height depends on the width, so a usable width is needed first: the option's, else the
    // viewport's, else 300 for a call that has neither.
    int width = option.rect.width();
    if (width <= 0)
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    if (width <= 0) width = 300;
    const TreasuryMovementRow* row = rowOf(index);
    return {width, row ? rowHeight(row->card, option.font, width) : kRowHeight};
}

// Works from the right edge inwards: buttons, then amount, and the title, second line, note and
// stamps get what is left. The vertical steps follow rowHeight().
void TreasuryMovementCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const TreasuryMovementRow* row = rowOf(index);
    if (!row) return;
    const TreasuryMovementCardData& card = row->card;
    const AppTheme& theme = AppTheme::current();
    const bool busy = index.data(TreasuryMovementListModel::BusyRole).toBool();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The view turns on mouse tracking so that this hover state follows the pointer without a
    // button held.
    if (option.state & QStyle::State_MouseOver) p->fillRect(r, withAlpha(theme.primary, 0.04));

    const int left = r.left() + 8;
    const int top = r.top() + 10;
    const QColor accent = kindColor(card.kind);
    p->drawPixmap(left, top + 2, AppIcons::pixmap(kindIcon(card.kind), 20, accent));

    // Right side: the buttons, then the amount column.
    int right = r.right() - 8;
    const QRect more = moreButtonRect(r, card);
    const QRect print = printButtonRect(r, card);
    // A busy row keeps its buttons in place but faded, so its text does not move; editorEvent()
    // ignores clicks on them meanwhile.
    const double buttonAlpha = busy ? 0.35 : 1.0;
    if (!more.isNull()) {
        p->setOpacity(buttonAlpha);
        p->drawPixmap(more.center().x() - 11, more.center().y() - 11,
                      AppIcons::pixmap(QStringLiteral("more_vert"), 22, theme.primary));
        right = more.left() - 2;
    }
    if (!print.isNull()) {
        p->setOpacity(buttonAlpha);
        p->drawPixmap(print.center().x() - 10, print.center().y() - 10,
                      AppIcons::pixmap(QStringLiteral("print"), 20, theme.primary));
        right = print.left() - 2;
    }
    // Back to full opacity before any text, since a busy row has just lowered it.
    p->setOpacity(1.0);

    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    const QString amount = card.amountText();
    const QFontMetrics boldMetrics(bold);
    QFont small = base;
    small.setPixelSize(10);
    const QFontMetrics smallMetrics(small);
    // The same rule as amountWidthOf(). If the two differ, the main column here is not as wide as
    // the one rowHeight() measured, and a note could wrap without room for it.
    const int maxAmountWidth = std::max(60, (right - left) * 2 / 5);
    // A few pixels over the measured advance: it is rounded, and eliding at the exact width cuts
    // an amount that fits.
    const int amountWidth = std::min(
        maxAmountWidth, 4 + std::max(boldMetrics.horizontalAdvance(amount),
                                     card.amountCaption ? smallMetrics.horizontalAdvance(*card.amountCaption) : 0));
    const QRect amountRect(right - amountWidth, top, amountWidth, boldMetrics.height());
    p->setFont(bold);
    p->setPen(accent);
    // Cut at the front, so the end of a long amount stays readable.
    p->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter,
                boldMetrics.elidedText(amount, Qt::ElideLeft, amountWidth));
    if (card.amountCaption) {
        p->setFont(small);
        p->setPen(theme.secondaryText);
        p->drawText(QRect(amountRect.left(), amountRect.bottom() + 2, amountWidth, smallMetrics.height()),
                    Qt::AlignRight | Qt::AlignVCenter,
                    smallMetrics.elidedText(*card.amountCaption, Qt::ElideRight, amountWidth));
    }

    // Main column.
    const int x = left + 28;
    // Clamped at 0, because in a very narrow row the amount can reach past the start of the
    // column.
    const int width = std::max(0, amountRect.left() - 4 - x);
    QFont titleFont = base;
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QFont pillFont = pillFontOf(base);
    const QFontMetrics pillMetrics(pillFont);
    const QString pillText = treasuryStatusLabel(card.status);
    const int pillWidth = pillMetrics.horizontalAdvance(pillText) + 16;
    const bool pillBelow = pillUnderTitle(card, CardFonts(base), width);
    // Beside the pill, the title gives up the pill's width and a gap of 6: in a column of 200 px
    // with a pill of 60 it keeps 134.
    const int titleRoom = pillBelow ? width : std::max(0, width - pillWidth - 6);
    // Beside its pill on one line; on a phone the whole line, then a second one.
    const auto [titleFirst, titleRest] =
        pillBelow ? twoLines(card.title, titleMetrics, titleRoom) : std::pair{card.title, QString()};
    // Elided even after the wrap: it leaves a line that fits unchanged and cuts a one-line title
    // too long for its room.
    const QString title = titleMetrics.elidedText(titleFirst, Qt::ElideRight, titleRoom);
    p->setFont(titleFont);
    p->setPen(theme.bodyText);
    const int lineHeight = titleMetrics.height() * (titleRest.isEmpty() ? 1 : 2);
    p->drawText(QRect(x, top, titleRoom, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!titleRest.isEmpty())
        p->drawText(QRect(x, top + titleMetrics.height(), titleRoom, titleMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(titleRest, Qt::ElideRight, titleRoom));
    const QColor pillColor = treasuryStatusColor(card.status);
    const int secondHeight = secondLineHeight(card, CardFonts(base), pillBelow);
    // Below the title, the pill starts the next line and is centred in its height. Beside it, the
    // pill follows the title as drawn, so it sits next to a short title instead of at the end of
    // the column. Either way it is no wider than the column.
    const QRectF pill =
        pillBelow ? QRectF(x, top + lineHeight + 2 + (secondHeight - pillMetrics.height() - 6) / 2.0,
                           std::min(pillWidth, std::max(0, width)), pillMetrics.height() + 6)
                  : QRectF(x + titleMetrics.horizontalAdvance(title) + 6,
                           top + (titleMetrics.height() - pillMetrics.height() - 6) / 2.0, std::min(pillWidth, std::max(0, width)),
                           pillMetrics.height() + 6);
    RoundedFrame::paint(*p, pill, 6, withAlpha(pillColor, 0.55), withAlpha(pillColor, 0.08));
    p->setFont(pillFont);
    p->setPen(pillColor);
    // The pill holds its text plus 16 px, so eliding at 8 less than its width changes nothing
    // unless a narrow column has squeezed the pill.
    p->drawText(pill, Qt::AlignCenter, pillMetrics.elidedText(pillText, Qt::ElideRight, int(pill.width()) - 8));

    int y = top + lineHeight + 2;
    QFont second = base;
    second.setPixelSize(std::max(11, base.pixelSize() > 0 ? base.pixelSize() - 2 : 12));
    const QFontMetrics secondMetrics(second);
    const QString secondLine = card.secondLine();
    if (!secondLine.isEmpty()) {
        // After the pill when the pill starts this line.
        const int shift = pillBelow ? int(pill.width()) + 6 : 0;
        const int room = std::max(0, width - shift);
        p->setFont(second);
        p->setPen(withAlpha(theme.bodyText, 0.55));
        p->drawText(QRect(x + shift, y, room, secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    secondMetrics.elidedText(secondLine, Qt::ElideRight, room));
    }
    // Also steps past a pill that stands alone on this line, without a second text.
    if (secondHeight > 0) y += secondHeight + 1;
    const QString note = card.noteLine();
    if (!note.isEmpty()) {
        QFont italic = second;
        italic.setItalic(true);
        const QFontMetrics noteMetrics(italic);
        p->setFont(italic);
        p->setPen(withAlpha(theme.bodyText, 0.72));
        // Two lines at most: the first wraps at a word, the second is cut with an ellipsis.
        const auto [first, rest] = twoLines(note, noteMetrics, width);
        p->drawText(QRect(x, y, width, noteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    noteMetrics.elidedText(first, Qt::ElideRight, width));
        y += noteMetrics.height();
        if (!rest.isEmpty()) {
            p->drawText(QRect(x, y, width, noteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        noteMetrics.elidedText(rest, Qt::ElideRight, width));
            y += noteMetrics.height();
        }
        // The gap of 1 px that rowHeight() adds once for the note, whether it takes one line or
        // two.
        y += 1;
    }
    p->setFont(small);
    p->setPen(theme.secondaryText);
    for (const QString& stamp : stampLines(card, smallMetrics, width)) {
        p->drawText(QRect(x, y, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    smallMetrics.elidedText(stamp, Qt::ElideRight, width));
        y += smallMetrics.height();
    }

    // A thin line on the row's last pixels separates it from the next card.
    if (!index.data(TreasuryMovementListModel::LastRole).toBool()) {
        p->setPen(QPen(withAlpha(theme.divider, 0.35), 1));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    // Undoes the pen, font, opacity and antialiasing, as the view uses the same painter for the
    // following rows.
    p->restore();
}

// Acts on the release of the left button inside one of the two button rectangles; other events
// return false and stay with the view. The positions are in viewport coordinates, like
// option.rect.
bool TreasuryMovementCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const TreasuryMovementRow* row = rowOf(index);
    if (!row) return false;
    const QPoint at = mouse->position().toPoint();
    const bool busy = index.data(TreasuryMovementListModel::BusyRole).toBool();
    if (moreButtonRect(option.rect, row->card).contains(at)) {
        // A click on a busy row's button is still taken, but starts nothing.
        if (!busy) emit actionsRequested(index, mouse->globalPosition().toPoint());
        return true;
    }
    if (printButtonRect(option.rect, row->card).contains(at)) {
        if (!busy) emit printRequested(index);
        return true;
    }
    return false;
}

// ---- view -------------------------------------------------------------------------------------

TreasuryMovementListView::TreasuryMovementListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("movementList"));
    // Each card as tall as what it says (a card without note or stamp takes less room), laid out
    // in batches so that a reset of 10,000 rows does not hold the window; laid out again when
    // the width changes, a note wrapping or not.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cards are laid out to the width they get and their texts elided, so there is nothing to
    // scroll sideways to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QColor border = AppTheme::current().divider;
    border.setAlphaF(0.4f);
    // The selector uses the object name set above, so the border stays off child widgets. HexArgb
    // is needed because the default name of a colour drops its alpha.
    setStyleSheet(QStringLiteral("QListView#movementList { border: 1px solid %1; border-radius: 12px; margin: 16px; }")
                      .arg(border.name(QColor::HexArgb)));
}

void TreasuryMovementListView::wheelEvent(QWheelEvent* event) {
    // Read before the base class scrolls, so the wheel step that reaches the top is not itself
    // taken as made at the top.
    const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    // The tracker is fed on each wheel event, even when nobody listens to the pull; the event then
    // scrolls the list as usual.
    if (m_pull.pulled(*event, atTop) && onPull) onPull();
    QListView::wheelEvent(event);
}

void TreasuryMovementListView::keyPressEvent(QKeyEvent* event) {
    // F5 is the keyboard's way to the same refresh, and is consumed even without a listener.
    if (event->key() == Qt::Key_F5) {
        if (onPull) onPull();
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- frame ------------------------------------------------------------------------------------

TreasuryMovementListFrame::TreasuryMovementListFrame(TreasuryListToolbarConfig config, QString emptyText, bool loans,
                                                     QWidget* parent)
    : QWidget(parent), m_config(config), m_emptyText(std::move(emptyText)), m_loans(loans) {
    setObjectName(QStringLiteral("movementListFrame"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_toolbar = new TreasuryListToolbar(std::move(config), this);
    // With a listener the frame does not apply the query itself: the owner must give it back
    // through setQuery(). Without one the frame is its own owner.
    m_toolbar->onChanged = [this](TreasuryListQuery q) {
        if (onQueryChanged)
            onQueryChanged(std::move(q));
        else
            setQuery(q);
    };
    root->addWidget(m_toolbar);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    m_view = new TreasuryMovementListView(m_stack);
    m_model = new TreasuryMovementListModel(m_view);
    auto* delegate = new TreasuryMovementCardDelegate(m_view);
    m_view->setItemDelegate(delegate);
    m_view->setModel(m_model);
    m_view->onPull = [this] { pull(); };
    connect(delegate, &TreasuryMovementCardDelegate::actionsRequested, this,
            [this](const QModelIndex& index, const QPoint& pos) { openActions(index.row(), pos); });
    connect(delegate, &TreasuryMovementCardDelegate::printRequested, this,
            [this](const QModelIndex& index) { print(index.row()); });
    // The list must be page 0 and the empty message page 1: recompute() picks them by number.
    m_stack->addWidget(m_view);

    auto* emptyBody = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyBody);
    emptyColumn->addSpacing(120);
    m_empty = PlainLabel::create(m_emptyText, emptyBody, QStringLiteral("movementEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    // The empty page has its own refresh area, as the list and its pull handling are hidden while
    // it shows.
    m_stack->addWidget(new RefreshScrollArea(
        emptyBody,
        [this]() -> QCoro::Task<> {
            if (onRefresh) co_await onRefresh();
        },
        2.5, m_stack));
    // Last, because it uses the model, the view, the toolbar, the empty label and the stack made
    // above.
    recompute();
}

void TreasuryMovementListFrame::setConfig(TreasuryListToolbarConfig config) {
    // Kept here as well as in the toolbar, since recompute() filters with it.
    m_config = config;
    m_toolbar->setConfig(std::move(config));
    markDirty();
}

void TreasuryMovementListFrame::setEntries(QList<TreasuryMovementEntry> entries, std::optional<QString> currencyLabel) {
    m_entries = std::move(entries);
    m_symbol = std::move(currencyLabel);
    markDirty();
}

void TreasuryMovementListFrame::setQuery(const TreasuryListQuery& query) {
    // The toolbar is given the query even when it is unchanged, so it can bring its controls back
    // in line; only a new query costs a recompute.
    m_toolbar->setQuery(query);
    if (query == m_query) return;
    m_query = query;
    markDirty();
}

void TreasuryMovementListFrame::setEmptyText(QString text) {
    if (text == m_emptyText) return;
    m_emptyText = std::move(text);
    markDirty();
}

void TreasuryMovementListFrame::setBusyKeys(const QSet<QString>& keys) { m_model->setBusyKeys(keys); }

const QList<TreasuryMovementEntry>& TreasuryMovementListFrame::shownRows() const {
    // Rows asked for while the frame is hidden and dirty are brought up to date first, so the
    // caller never reads a list older than the last setter. The cast allows this from a const
    // method.
    if (m_dirty) const_cast<TreasuryMovementListFrame*>(this)->recompute();
    return m_model->rows();
}

void TreasuryMovementListFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_dirty) recompute();
}

void TreasuryMovementListFrame::markDirty() {
    // Several changes while hidden cost one recompute, done on the next show or by shownRows().
    // When visible, each change is applied at once.
    m_dirty = true;
    if (isVisible()) recompute();
}

void TreasuryMovementListFrame::recompute() {
    m_dirty = false;
    QList<TreasuryMovementEntry> rows = applyTreasuryListQuery(m_entries, m_query, m_config);
    // The count and the totals are taken before the rows are moved into the model, which leaves
    // this list empty. The totals cover the matching rows, not all entries.
    const int shown = int(rows.size());
    const std::optional<QString> totals = treasuryTotalsLabel(rows, m_loans, m_symbol);
    // The position is read before the reset and handed back after it; the scroll bar clamps a
    // value beyond its range.
    const int scroll = m_view->verticalScrollBar()->value();
    m_model->setRows(std::move(rows));
    m_view->verticalScrollBar()->setValue(scroll);
    m_toolbar->setCounts(shown, int(m_entries.size()), totals);
    // Tells an empty list from a filtered one: with no entries the owner's text shows, with 12
    // entries and no match the filter message does.
    m_empty->setText(m_entries.isEmpty() ? m_emptyText : QStringLiteral("Aucun résultat pour ces filtres"));
    m_stack->setCurrentIndex(shown == 0 ? 1 : 0);
}

void TreasuryMovementListFrame::pull() {
    // The task is not awaited here; a QCoro task runs on after its handle is dropped.
    if (onRefresh) onRefresh();
}

// Opens the menu of one shown row, counted in the filtered list and not in the entries. Returns
// null when the row does not exist, has no menu or is busy. The menu deletes itself on closing, so
// the returned pointer is good only while it is open.
QMenu* TreasuryMovementListFrame::openActions(int row, QPoint globalPos) {
    const QList<TreasuryMovementEntry>& rows = shownRows();
    if (row < 0 || row >= rows.size()) return nullptr;
    // Kept by value and captured by the actions, so a recompute while the menu is open cannot
    // change which movement they act on.
    const TreasuryMovementRowPtr target = rows[row].item;
    const TreasuryMovementCardData& card = target->card;
    if (!card.showMenu() || m_model->data(m_model->index(row), TreasuryMovementListModel::BusyRole).toBool())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("movementMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList values = card.menuValues();
    for (const QString& value : values) {
        QAction* action = menu->addAction(menuLabel(value));
        action->setObjectName(QStringLiteral("movementMenu_") + value);
        connect(action, &QAction::triggered, this, [this, target, value] {
            if (onAction) onAction(target, value);
        });
    }
    // A card that offers no action but has an explanation shows it as one disabled line.
    if (values.isEmpty() && card.unavailableHint) {
        QAction* hint = menu->addAction(*card.unavailableHint);
        hint->setObjectName(QStringLiteral("movementMenu_hint"));
        hint->setEnabled(false);
    }
    // Without a position the menu opens at the top right corner of the row.
    if (globalPos.isNull())
        globalPos = m_view->viewport()->mapToGlobal(m_view->visualRect(m_model->index(row)).topRight());
    // popup() returns at once, so the caller gets the menu while it is still open.
    menu->popup(globalPos);
    return menu;
}

void TreasuryMovementListFrame::print(int row) {
    const QList<TreasuryMovementEntry>& rows = shownRows();
    // The conditions are tested again here because the method gets only a row number: a row that
    // cannot be printed, or is busy, is ignored.
    if (row < 0 || row >= rows.size() || !rows[row].item->card.canPrint) return;
    if (m_model->data(m_model->index(row), TreasuryMovementListModel::BusyRole).toBool()) return;
    if (onPrint) onPrint(rows[row].item);
}

// ---- tab strips -------------------------------------------------------------------------------

TreasuryTabStrip::TreasuryTabStrip(bool capAt99, QWidget* parent) : QWidget(parent), m_cap(capAt99) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QTabBar(this);
    m_bar->setObjectName(QStringLiteral("tabStrip"));
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    m_bar->setDrawBase(true);
    m_bar->setElideMode(Qt::ElideNone);
    column->addWidget(m_bar);
    m_views = new QStackedWidget(this);
    column->addWidget(m_views, 1);
    // The bar leads and the pages follow it. The bar reports -1 when no tab is current; the page
    // then stays, but the listener is still told.
    connect(m_bar, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i < m_views->count()) m_views->setCurrentIndex(i);
        if (onCurrentChanged) onCurrentChanged(i);
    });
}

int TreasuryTabStrip::addTab(const QString& label, QWidget* view) {
    // The page goes in before the tab: the first tab added becomes current at once, and the
    // handler of currentChanged needs its page to exist. Page, tab and badge share one index, so
    // they must be added together.
    m_views->addWidget(view);
    const int at = m_bar->addTab(label);
    m_badges.insert(at, nullptr);  // made with its first count: most tabs never show one
    return at;
}

QLabel* TreasuryTabStrip::makeBadge() {
    auto* badge = new QLabel(m_bar);
    badge->setObjectName(QStringLiteral("tabBadge"));
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    const AppTheme& theme = AppTheme::current();
    // The two styles of strip differ here too: a capped one has 10 px at weight 700, the other 11
    // px at weight 600.
    badge->setStyleSheet(QStringLiteral("QLabel#tabBadge { background: %1; color: %2; border-radius: 8px; padding: 1px "
                                        "6px; font-size: %3px; font-weight: %4; }")
                             .arg(theme.error.name(), theme.onError.name())
                             .arg(m_cap ? 10 : 11)
                             .arg(m_cap ? 700 : 600));
    badge->hide();
    return badge;
}

// Zero and negative counts give no text. With the cap 99 stays "99" and 100 becomes "99+"; without
// it 100 is "100".
QString TreasuryTabStrip::badgeTextFor(int count, bool capAt99) {
    if (count <= 0) return QString();
    if (capAt99 && count > 99) return QStringLiteral("99+");
    return QString::number(count);
}

// Puts a count on a tab, or takes it off when the count is zero or less. An index without a tab is
// ignored.
void TreasuryTabStrip::setBadge(int index, int count) {
    if (index < 0 || index >= m_badges.size()) return;
    const QString text = badgeTextFor(count, m_cap);
    if (!m_badges[index]) {
        if (text.isEmpty()) return;
        m_badges[index] = makeBadge();
    }
    QLabel* badge = m_badges[index];
    // The label outlives its removal from the tab, so having one does not mean it is showing: the
    // bar is asked.
    const bool had = m_bar->tabButton(index, QTabBar::RightSide) == badge;
    if (text.isEmpty()) {
        if (had) m_bar->setTabButton(index, QTabBar::RightSide, nullptr);
        // The label stays a child of the bar, hidden and emptied, ready for the next count.
        badge->setParent(m_bar);
        badge->hide();
        badge->clear();
        return;
    }
    // The same count again changes nothing and spares the bar a new layout.
    if (had && badge->text() == text) return;
    badge->setText(text);
    // Sized to the new text before the bar gets it, as the bar takes the size it finds.
    badge->adjustSize();
    // Given again even when it is already there: the bar measures its tabs when it is given a
    // button, and a count grown from "1" to "23" would otherwise cover the end of the tab's label.
    m_bar->setTabButton(index, QTabBar::RightSide, badge);
    // The bar hides the button it replaces, which may be this same label, so it is shown
    // afterwards.
    badge->show();
}

QString TreasuryTabStrip::badgeText(int index) const {
    QLabel* badge = m_badges.value(index);
    // Empty for an unknown index, a tab that never had a count and one whose badge was taken off.
    return badge && m_bar->tabButton(index, QTabBar::RightSide) == badge ? badge->text() : QString();
}

// A hidden tab keeps its index, so the pages and badges of the others stay matched.
void TreasuryTabStrip::setTabVisible(int index, bool visible) { m_bar->setTabVisible(index, visible); }
// Goes through the bar alone; its signal then switches the page and tells the listener.
void TreasuryTabStrip::setCurrentIndex(int index) { m_bar->setCurrentIndex(index); }
int TreasuryTabStrip::currentIndex() const { return m_bar->currentIndex(); }
int TreasuryTabStrip::count() const { return m_bar->count(); }
QWidget* TreasuryTabStrip::view(int index) const { return m_views->widget(index); }
