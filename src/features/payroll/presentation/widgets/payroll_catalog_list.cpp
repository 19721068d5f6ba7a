/*
 * Shows catalogue rows as a list of painted cards, with headings and notes between them, and
 * reports clicks on a card or on its action icons. setRows() fills the model and fixes the
 * widget's height to the sum of its rows, so the list does not scroll by itself. The delegate
 * reads the whole row through RowRole and paints it without child widgets. Icons are therefore
 * only rectangles: actionRectIn() computes them for painting, tooltips and clicks alike.
 * rowHeight() likewise serves both the delegate and the list's own height, and must follow the
 * offsets used in paint().
 */
#include "features/payroll/presentation/widgets/payroll_catalog_list.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

using Row = PayrollCatalogRow;

constexpr int kIcon = 22;
// Side of the square that reacts to the mouse; the icon drawn in its centre is only 20 pixels
// wide.
constexpr int kAction = 32;
constexpr int kCardMargin = 3;

// The order here is the order from left to right on the tile. Row::actions is tested bit by bit
// against these values, so each action needs a bit of its own.
const QList<std::pair<Row::Action, QString>>& actionIcons() {
    static const QList<std::pair<Row::Action, QString>> icons{{Row::detail, QStringLiteral("chevron_right")},
                                                              {Row::edit, QStringLiteral("edit")},
                                                              {Row::remove, QStringLiteral("delete")}};
    return icons;
}

QString actionTip(Row::Action action) {
    switch (action) {
        case Row::detail:
            return QStringLiteral("Voir le détail");
        case Row::edit:
            return QStringLiteral("Modifier");
        case Row::remove:
            return QStringLiteral("Supprimer");
    }
    return {};
}

// Takes 3 pixels off the top and the bottom, which leaves 6 pixels between two neighbouring cards.
// rowHeight() adds the same margins back.
QRect cardRect(const QRect& item) { return item.adjusted(0, kCardMargin, 0, -kCardMargin); }

// The action icons sit at the tile's right end, in table order.
QRect actionRectIn(const QRect& item, const Row& row, Row::Action action) {
    // Text rows and actions the row does not offer give a null rectangle, which contains no point,
    // so callers can test it without checking first.
    if (row.kind != Row::Kind::tile || !(row.actions & action)) return {};
    const QRect card = cardRect(item);
    int count = 0;
    int index = -1;
    // Counts the offered actions and notes the place of the wanted one, so that an absent action
    // leaves no gap.
    for (const auto& [a, icon] : actionIcons()) {
        if (!(row.actions & a)) continue;
        if (a == action) index = count;
        ++count;
    }
    const int right = card.right() - 4;
    // The + 1 is there because QRect::right() is the last pixel inside. For an item 400 wide at x
    // 0, right is 395; with two actions left is 332, and the squares cover 332 to 363 and 364 to
    // 395.
    const int left = right - count * kAction + 1;
    return QRect(left + index * kAction, card.top() + 6, kAction, kAction);
}

class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Only the height matters: the list view stretches its rows to the width of the viewport.
        return {0, PayrollCatalogList::rowHeight(index.data(PayrollCatalogListModel::RowRole).value<Row>())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Row row = index.data(PayrollCatalogListModel::RowRole).value<Row>();
        const AppTheme& theme = AppTheme::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (row.kind == Row::Kind::heading || row.kind == Row::Kind::groupHeader || row.kind == Row::Kind::note) {
            QFont font = theme.font(row.kind == Row::Kind::heading ? AppTheme::TextRole::titleSmall
                                    : row.kind == Row::Kind::note  ? AppTheme::TextRole::bodySmall
                                                                   : AppTheme::TextRole::labelMedium);
            if (row.kind == Row::Kind::heading) font.setBold(true);
            painter->setFont(font);
            painter->setPen(row.kind == Row::Kind::groupHeader ? theme.primary
                            : row.kind == Row::Kind::note      ? theme.secondaryText
                                                               : theme.headingText);
            const QRect text = r.adjusted(4, 0, -4, 0);
            // Text is aligned to the bottom, so the extra pixels from rowHeight() become space
            // above it and set it apart from the row before.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(row.title, Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        const QRect card = cardRect(r);
        QPainterPath path;
        // The half pixel puts the one-pixel outline on the middle of the pixels, which keeps its
        // straight edges sharp under antialiasing.
        path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const bool hover = option.state & QStyle::State_MouseOver;
        painter->fillPath(path, hover ? WidgetTones::withOpacity(theme.primary, 0.04) : theme.surface);
        painter->setPen(QPen(theme.divider, 1));
        painter->drawPath(path);

        int left = card.left() + 12;
        if (!row.icon.isEmpty()) {
            const QColor tone = row.dimIcon ? theme.secondaryText : theme.primary;
            painter->drawPixmap(left, card.top() + 10, AppIcons::pixmap(row.icon, kIcon, tone));
            left += kIcon + 12;
        }
        // Starts at the card's right end and moves to the leftmost icon, so the text may use the
        // full width when there are no actions.
        int actionsLeft = card.right() - 4;
        for (const auto& [action, icon] : actionIcons()) {
            const QRect a = actionRectIn(r, row, action);
            if (a.isNull()) continue;
            actionsLeft = std::min(actionsLeft, a.left());
            const QPixmap pixmap = AppIcons::pixmap(icon, 20, theme.icon);
            painter->drawPixmap(a.center().x() - 10, a.center().y() - 10, pixmap);
        }
        // For a card from 0 to 399 with a leading icon and one action, left is 46 and actionsLeft
        // is 364, which leaves 314 for the text. The floor of 0 covers a card too narrow for any.
        const int width = std::max(0, actionsLeft - 4 - left);
        QFont titleFont = theme.font(AppTheme::TextRole::titleSmall);
        const QFontMetrics tm(titleFont);
        painter->setFont(titleFont);
        painter->setPen(theme.headingText);
        int y = card.top() + 10;
        painter->drawText(QRect(left, y, width, tm.height()), Qt::AlignLeft | Qt::TextSingleLine,
                          tm.elidedText(row.title, Qt::ElideRight, width));
        y += tm.height() + 2;
        QFont subFont = theme.font(AppTheme::TextRole::bodySmall);
        const QFontMetrics sm(subFont);
        painter->setFont(subFont);
        painter->setPen(theme.secondaryText);
        // Each line is cut to one row of text and never wraps; rowHeight() counts on this when it
        // multiplies the line height by the number of lines.
        for (const QString& line : row.lines) {
            painter->drawText(QRect(left, y, width, sm.height()), Qt::AlignLeft | Qt::TextSingleLine,
                              sm.elidedText(line, Qt::ElideRight, width));
            y += sm.height();
        }
        painter->restore();
    }

    // Answers every tooltip request itself, so a tip appears over an icon only and is removed when
    // the mouse rests elsewhere on the row.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            const Row row = index.data(PayrollCatalogListModel::RowRole).value<Row>();
            for (const auto& [action, icon] : actionIcons())
                if (actionRectIn(option.rect, row, action).contains(event->pos())) {
                    QToolTip::showText(event->globalPos(), actionTip(action), view);
                    return true;
                }
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

}  // namespace

// The reset makes the view drop its indexes and layout, so the current row is lost and indexes
// held from before must not be used.
void PayrollCatalogListModel::setRows(QList<PayrollCatalogRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PayrollCatalogListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PayrollCatalogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const PayrollCatalogRow& row = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case Qt::AccessibleDescriptionRole:
            return row.lines.join(u'\n');
        case RowRole:
            // Hands over the whole row by value, so the delegate gets the kind, icon, lines and
            // actions in one call.
            return QVariant::fromValue(row);
        default:
            return {};
    }
}

// Only tiles are enabled, so the arrow keys pass over headings and notes. Nothing is selectable,
// as a tile is activated and not selected.
Qt::ItemFlags PayrollCatalogListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return Qt::NoItemFlags;
    return m_rows[index.row()].kind == PayrollCatalogRow::Kind::tile ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

PayrollCatalogList::PayrollCatalogList(const QString& objectName, QWidget* parent)
    : QListView(parent), m_model(new PayrollCatalogListModel(this)) {
    setObjectName(objectName);
    setModel(m_model);
    // A view does not own its delegate; it is freed because the list is its parent.
    setItemDelegate(new RowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Together with the style sheet, this lets the parent's background show between the cards.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

// Return, Enter and Space do what a click on the tile's body does. Other keys go to the base
// class, which moves the current row.
void PayrollCatalogList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    if (index.isValid() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        const PayrollCatalogRow& row = m_model->rows().at(index.row());
        if (row.kind == PayrollCatalogRow::Kind::tile) {
            emit tileActivated(row.record);
            return;
        }
    }
    QListView::keyPressEvent(event);
}

int PayrollCatalogList::rowHeight(const PayrollCatalogRow& row) {
    const AppTheme& theme = AppTheme::current();
    switch (row.kind) {
        case PayrollCatalogRow::Kind::heading:
            return QFontMetrics(theme.font(AppTheme::TextRole::titleMedium)).height() + 14;
        case PayrollCatalogRow::Kind::groupHeader:
            return QFontMetrics(theme.font(AppTheme::TextRole::labelMedium)).height() + 10;
        case PayrollCatalogRow::Kind::note:
            return QFontMetrics(theme.font(AppTheme::TextRole::bodySmall)).height() + 6;
        case PayrollCatalogRow::Kind::tile:
            break;
    }
    const int title = QFontMetrics(theme.font(AppTheme::TextRole::titleSmall)).height();
    const int line = QFontMetrics(theme.font(AppTheme::TextRole::bodySmall)).height();
    // Follows paint(): 10 above, the title, 2, the lines, 10 below. With a title of 20 and lines
    // of 16, two lines give 74, or 80 with the margins. A tile without lines is as high as one
    // with a single line, and the minimum of 44 keeps room for an action square.
    return std::max(kAction + 12, 10 + title + 2 + line * int(std::max<qsizetype>(1, row.lines.size())) + 10) +
           2 * kCardMargin;
}

// The model must be filled first, because sizeHint() adds up the rows it holds. An empty list gets
// height 0.
void PayrollCatalogList::setRows(QList<PayrollCatalogRow> rows) {
    m_model->setRows(std::move(rows));
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

QSize PayrollCatalogList::sizeHint() const {
    int height = 0;
    for (const PayrollCatalogRow& row : m_model->rows()) height += rowHeight(row);
    return {200, height};
}

QSize PayrollCatalogList::minimumSizeHint() const { return {120, sizeHint().height()}; }

// The rectangle is in viewport coordinates and moves with the layout, so it should be asked for
// again after setRows().
QRect PayrollCatalogList::actionRect(int row, PayrollCatalogRow::Action action) const {
    if (row < 0 || row >= m_model->rows().size()) return {};
    return actionRectIn(visualRect(m_model->index(row)), m_model->rows().at(row), action);
}

// Handles the release of the left button before the base class sees it. The icons are tested first
// because they lie inside the tile; in the other order, a click on "Supprimer" would open the tile
// instead. Releases on headings, on empty space or with another button go to the base class.
bool PayrollCatalogList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            const PayrollCatalogRow& row = m_model->rows().at(index.row());
            for (const auto& [action, icon] : actionIcons())
                if (actionRectIn(visualRect(index), row, action).contains(mouse->position().toPoint())) {
                    emit actionTriggered(row.record, action);
                    return true;
                }
            if (row.kind == PayrollCatalogRow::Kind::tile) {
                emit tileActivated(row.record);
                return true;
            }
        }
    }
    return QListView::viewportEvent(event);
}
