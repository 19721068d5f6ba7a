/*
 * Measures and draws one notification row and turns a click on it into a signal. layoutFor() is
 * the one source of geometry: sizeHint() takes its height, paint() draws into its rectangles and
 * editorEvent() tests the click against them, so a change of layout belongs there. The rectangles
 * are relative to the row's top left corner. Heights are cached by row and width, so rowChanged()
 * has to be called when a row's content or expanded state changes.
 */
#include "features/notifications/presentation/widgets/notification_tile_delegate.h"

#include "features/notifications/presentation/widgets/notification_type_icons.h"
#include "features/notifications/presentation/widgets/notifications_list_model.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int kMarginX = 16;
constexpr int kMarginY = 12;
constexpr int kAvatar = 40;
constexpr int kSpacing = 12;
constexpr int kGap = 4;
constexpr int kDot = 8;
constexpr int kLinkSpacing = 16;

// A paragraph's lines at a width, as a word-wrapping label breaks them.
QList<QPair<int, int>> wrap(const QString& paragraph, const QFont& font, int width) {
    // Each pair is the start and length of a line within the paragraph, so callers can also cut
    // from a line's start to the paragraph's end.
    QList<QPair<int, int>> lines;
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a word longer than the line is cut
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // An empty paragraph still takes one line, which keeps blank lines of the text visible.
    if (lines.isEmpty()) lines.append({0, 0});
    return lines;
}

// A wrapped line's range can include the space it was broken at.
QString trimmedEnd(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// Line breaks in the text are kept: "a\n\nb" gives three lines, the middle one empty.
QStringList allLines(const QString& text, const QFont& font, int width) {
    QStringList out;
    for (const QString& paragraph : text.split(u'\n'))
        for (const auto& [start, length] : wrap(paragraph, font, width))
            out << trimmedEnd(paragraph.mid(start, length));
    return out;
}

}  // namespace

NotificationTileDelegate::NotificationTileDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    // Fonts are taken once, here; colours are read from the theme at each paint.
    const AppTheme& theme = AppTheme::current();
    m_titleFont = theme.font(AppTheme::TextRole::bodyMedium);
    m_bodyFont = theme.font(AppTheme::TextRole::bodySmall);
    m_linkFont = theme.font(AppTheme::TextRole::bodySmall);
    m_linkFont.setWeight(QFont::DemiBold);
    m_dateFont = theme.font(AppTheme::TextRole::labelSmall);
    m_dateFont.setPixelSize(11);
}

// The weight changes the text's width, so measuring and painting must both ask here with the same
// flag.
QFont NotificationTileDelegate::titleFont(bool unread) const {
    QFont font = m_titleFont;
    font.setWeight(unread ? QFont::DemiBold : QFont::Normal);
    return font;
}

// Judged from the text alone, whatever the row's width: 140 characters without line breaks need no
// link, 141 do, and so does a short text with three line breaks.
bool NotificationTileDelegate::needsSeeMore(const QString& body) {
    return body.trimmed().size() > 140 || body.split(u'\n').size() > 3;
}

QString NotificationTileDelegate::formatDate(const std::optional<QDateTime>& when) {
    // layoutFor() takes the empty text as a row without a date line.
    if (!when) return {};
    return QLocale(QLocale::French, QLocale::France).toString(when->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Collapsed, gives at most three lines over all paragraphs together; expanded, all of them. An
// empty body gives none.
QStringList NotificationTileDelegate::bodyLines(const QString& body, const QFont& font, int width, bool expanded) {
    if (body.isEmpty()) return {};
    width = std::max(40, width);
    if (expanded) return allLines(body, font, width);
    const QFontMetrics metrics(font);
    const QStringList paragraphs = body.split(u'\n');
    QStringList shown;
    for (int p = 0; p < paragraphs.size() && shown.size() < 3; ++p) {
        const QString& paragraph = paragraphs.at(p);
        const auto lines = wrap(paragraph, font, width);
        for (int i = 0; i < lines.size() && shown.size() < 3; ++i) {
            const bool last = i + 1 == lines.size();
            const bool moreAfter = !last || p + 1 < paragraphs.size();
            // Two lines are placed and this is the third, with text left after it. For "A\nB\nC"
            // nothing is left, so C goes through the plain path below.
            if (shown.size() == 2 && moreAfter) {
                // The third line takes the rest of the paragraph, cut with an ellipsis.
                const QString rest = paragraph.mid(lines.at(i).first).trimmed();
                // elidedText() adds an ellipsis only to text that is too wide. The last line of a
                // paragraph may fit, so its ellipsis is added by hand: "A\nB\nC\nD" ends with
                // "C…".
                shown.append(metrics.elidedText(last ? rest + QChar(0x2026) : rest, Qt::ElideRight, width));
                break;
            }
            shown.append(trimmedEnd(paragraph.mid(lines.at(i).first, lines.at(i).second)));
        }
    }
    return shown;
}

// Walks y down from the top margin, each block starting where the one before ended. Blocks that
// are absent keep an empty rectangle, which paint() and editorEvent() rely on.
NotificationTileDelegate::Layout NotificationTileDelegate::layoutFor(const AppNotificationModel& item, bool expanded,
                                                                     int width) const {
    Layout l;
    l.avatar = QRect(kMarginX, kMarginY, kAvatar, kAvatar);
    const int x = kMarginX + kAvatar + kSpacing;
    // At a row width of 400, x is 16 + 40 + 12 = 68 and 400 - 68 - 16 = 316 remain for the text.
    // The lower bound keeps very narrow rows measurable.
    const int contentWidth = std::max(60, width - x - kMarginX);
    const bool unread = item.isUnread();
    const QFont title = titleFont(unread);
    const QFontMetrics titleMetrics(title);
    // An unread title gives up the dot's width and as much again as a gap: 300 of those 316
    // pixels.
    const int titleWidth = unread ? contentWidth - kDot - kDot : contentWidth;
    l.titleLines = allLines(item.title, title, std::max(40, titleWidth));
    int y = kMarginY;
    l.title = QRect(x, y, titleWidth, titleMetrics.lineSpacing() * int(l.titleLines.size()));
    // Centred on the first line of the title, however many lines it wraps to.
    if (unread) l.dot = QRect(x + contentWidth - kDot, y + (titleMetrics.height() - kDot) / 2, kDot, kDot);
    // QRect::bottom() is the last row inside the rectangle, so the next free one is one further.
    y = l.title.bottom() + 1;
    if (!item.body.isEmpty()) {
        l.bodyLines = bodyLines(item.body, m_bodyFont, contentWidth, expanded);
        y += kGap;
        l.body = QRect(x, y, contentWidth, QFontMetrics(m_bodyFont).lineSpacing() * int(l.bodyLines.size()));
        y = l.body.bottom() + 1;
    }
    if (needsSeeMore(item.body)) {
        const QFontMetrics links(m_linkFont);
        y += kGap;
        // The link's width depends on this wording, so paint() must choose its text by the same
        // state.
        const QString more = expanded ? QStringLiteral("Voir moins") : QStringLiteral("Voir plus");
        l.seeMore = QRect(x, y, links.horizontalAdvance(more) + 2, links.height());
        l.open = QRect(l.seeMore.right() + 1 + kLinkSpacing, y, links.horizontalAdvance(QStringLiteral("Ouvrir")) + 2,
                       links.height());
        y = l.seeMore.bottom() + 1;
    }
    l.date = formatDate(item.createdAt);
    if (!l.date.isEmpty()) {
        y += kGap;
        l.dateRect = QRect(x, y, contentWidth, QFontMetrics(m_dateFont).height());
        y = l.dateRect.bottom() + 1;
    }
    // A row is never lower than the avatar with its margins, 12 + 40 + 12 = 64.
    l.height = std::max(kMarginY + kAvatar + kMarginY, y + kMarginY);
    return l;
}

QSize NotificationTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const NotificationsListModel*>(index.model());
    if (!model) return QStyledItemDelegate::sizeHint(option, index);
    int width = option.rect.width();
    // The viewport's width is the one rows are laid out in; the option's rectangle serves only
    // without a view.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    // The row sits above the low 16 bits and the width within them: row 3 at width 400 gives 3 *
    // 65536 + 400 = 197008. The clamp keeps a width from spilling into the row's bits.
    const quint64 key = (quint64(index.row()) << 16) | quint64(std::clamp(width, 0, 0xffff));
    auto it = m_heights.find(key);
    if (it == m_heights.end())
        it = m_heights.insert(key, layoutFor(model->item(index.row()), model->isExpanded(index.row()), width).height);
    return {width, *it};
}

void NotificationTileDelegate::rowChanged(const QModelIndex& index) {
    // Every width of that row is measured again.
    m_heights.removeIf([row = index.row()](const auto& height) { return int(height.key() >> 16) == row; });
    // Emitted after the removal, since a view that asks for the size in response would otherwise
    // get the old height.
    emit sizeHintChanged(index);
}

void NotificationTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const auto* model = qobject_cast<const NotificationsListModel*>(index.model());
    if (!model) return;
    const AppNotificationModel& item = model->item(index.row());
    const bool unread = item.isUnread();
    const Layout l = layoutFor(item, model->isExpanded(index.row()), option.rect.width());
    const AppTheme& theme = AppTheme::current();

    painter->save();
    // From here on the layout's rectangles can be used as they are.
    painter->translate(option.rect.topLeft());
    painter->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));
    if (option.state & QStyle::State_MouseOver) {
        QColor hover = theme.primary;
        hover.setAlphaF(0.04);
        painter->fillRect(QRect(0, 0, option.rect.width(), option.rect.height()), hover);
    }
    if (index.row() > 0) {
        painter->setPen(theme.divider);
        painter->drawLine(0, 0, option.rect.width(), 0);
    }
    // Turned on after the divider, which is drawn without smoothing.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(unread ? theme.primary.lighter(185) : theme.inputFill);
    painter->drawEllipse(l.avatar);
    const QPixmap icon =
        AppIcons::pixmap(NotificationTypeIcons::iconFor(item.type), 22, unread ? theme.primary : theme.secondaryText);
    // On a scaled screen the pixmap holds more pixels than it covers; centring needs the size it
    // is drawn at.
    const QSizeF iconSize = icon.deviceIndependentSize();
    painter->drawPixmap(QPointF(l.avatar.center().x() + 0.5 - iconSize.width() / 2,
                                l.avatar.center().y() + 0.5 - iconSize.height() / 2),
                        icon);
    if (!l.dot.isEmpty()) {
        painter->setBrush(theme.primary);
        painter->drawEllipse(l.dot);
    }
    painter->setBrush(Qt::NoBrush);

    // The lines are already broken, so each is drawn on its own without further wrapping. The step
    // is the line spacing with which layoutFor() sized the box, and the font must be the one
    // measured there.
    const auto drawLines = [&](const QStringList& lines, const QRect& box, const QFont& font, const QColor& colour) {
        painter->setFont(font);
        painter->setPen(colour);
        const int step = QFontMetrics(font).lineSpacing();
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QRect(box.x(), box.y() + i * step, box.width(), step),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
    };
    drawLines(l.titleLines, l.title, titleFont(unread), theme.bodyText);
    drawLines(l.bodyLines, l.body, m_bodyFont, theme.secondaryText);
    if (!l.seeMore.isEmpty()) {
        painter->setFont(m_linkFont);
        painter->setPen(theme.primary);
        const bool expanded = model->isExpanded(index.row());
        painter->drawText(l.seeMore, Qt::AlignLeft | Qt::AlignVCenter,
                          expanded ? QStringLiteral("Voir moins") : QStringLiteral("Voir plus"));
        painter->drawText(l.open, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ouvrir"));
    }
    if (!l.date.isEmpty()) drawLines({l.date}, l.dateRect, m_dateFont, theme.secondaryText);
    painter->restore();
}

// Acts on the release of the left button inside the row; returning false leaves the event
// unhandled. Only signals are sent: the expanded state is read from the model here and not
// changed.
bool NotificationTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* list = qobject_cast<const NotificationsListModel*>(model);
    if (mouse->button() != Qt::LeftButton || !list || !option.rect.contains(mouse->position().toPoint())) return false;
    const Layout l = layoutFor(list->item(index.row()), list->isExpanded(index.row()), option.rect.width());
    // Brought from viewport to row coordinates, those of the layout.
    const QPoint at = mouse->position().toPoint() - option.rect.topLeft();
    // Without a "Voir plus" link its rectangle is empty and contains no point, so the click opens
    // the notification. "Ouvrir" needs no test of its own, as everything outside the first link
    // opens.
    if (l.seeMore.contains(at))
        emit toggleRequested(index.row());
    else
        emit openRequested(index.row());
    return true;
}
