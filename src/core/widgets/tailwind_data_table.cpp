#include "core/widgets/tailwind_data_table.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/shape_pixmaps.h"
#include "core/widgets/shaped_text_cache.h"
#include "core/widgets/widget_tones.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace {

constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 48;    // rows are 44 to 56 high
constexpr int kCellPadding = 14;  // half the column spacing of 28
constexpr int kSideMargin = 16;
constexpr double kLoadingOpacity = 0.55;
constexpr char kRowProperty[] = "_tailwindRow";

constexpr int kActionSize = 32;  // the hit area of a painted action button
constexpr int kActionIconSize = 18;
constexpr int kActionSpacing = 2;
constexpr int kBadgeMarginY = 4;
constexpr int kTagGap = 8;
constexpr int kFrameRadius = 8;

// `top` laid over an opaque `bottom`, as one opaque colour: a fill in it costs the raster engine
// a plain copy of pixels instead of a blend of each. Over a translucent bottom, `top` itself.
QColor over(const QColor& top, const QColor& bottom) {
    if (!top.isValid() || top.alpha() == 255 || !bottom.isValid() || bottom.alpha() != 255) return top;
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}
constexpr int kNarrowestTextColumnWidth = 56;

int leftPadding(int column) { return column == 0 ? kSideMargin : kCellPadding; }
int rightPadding(int column, int columnCount) { return column == columnCount - 1 ? kSideMargin : kCellPadding; }

QRect innerRect(const QRect& cell, int column, int columnCount) {
    return cell.adjusted(leftPadding(column), 0, -rightPadding(column, columnCount), 0);
}

// x of a block `width` wide placed in `inner` by the column's horizontal alignment.
int alignedX(const QRect& inner, int width, Qt::Alignment align) {
    if (align & Qt::AlignRight) return inner.right() + 1 - width;
    if (align & Qt::AlignHCenter) return inner.left() + (inner.width() - width) / 2;
    return inner.left();
}

constexpr int kBoxSize = 18;

// The tick box of a cell or heading: at the start of the column, centred vertically.
QRect boxRect(const QRect& cell, int column) {
    return {cell.left() + leftPadding(column), cell.top() + (cell.height() - kBoxSize) / 2, kBoxSize, kBoxSize};
}

void paintBox(QPainter* p, const QRect& box, Qt::CheckState state, bool enabled, const QWidget* widget) {
    QStyleOptionButton option;
    option.rect = box;
    option.state = QStyle::State_Active;
    if (enabled) option.state |= QStyle::State_Enabled;
    option.state |= state == Qt::Checked ? QStyle::State_On
                    : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, p, widget);
}

int actionsWidth(int count) { return count <= 0 ? 0 : count * kActionSize + (count - 1) * kActionSpacing; }

// Where each painted action of a cell sits; painting and hit testing share it.
QList<QRect> actionRects(const QRect& cell, int column, int columnCount, int count, Qt::Alignment align) {
    QList<QRect> out;
    const QRect inner = innerRect(cell, column, columnCount);
    int x = alignedX(inner, actionsWidth(count), align);
    const int y = cell.top() + (cell.height() - kActionSize) / 2;
    for (int i = 0; i < count; ++i) {
        out.append(QRect(x, y, kActionSize, kActionSize));
        x += kActionSize + kActionSpacing;
    }
    return out;
}

QRect badgeRect(const QRect& cell, int column, int columnCount, const QString& text, const QFont& font,
                Qt::Alignment align) {
    const QRect inner = innerRect(cell, column, columnCount);
    const QSize natural = ColoredBadge::naturalSize(text, font);
    const int width = std::min(natural.width(), inner.width());
    const int height = std::min(natural.height(), cell.height() - 2 * kBadgeMarginY);
    return {alignedX(inner, width, align), cell.top() + (cell.height() - height) / 2, width, height};
}

// Whether a cell's text has a weight of its own, not the view's.
bool hasOwnWeight(const TailwindTableCell* cell) { return cell && cell->weight != QFont::Normal; }

// The font a cell's text is drawn and measured in: the view's, at the cell's weight.
QFont cellFont(const QFont& base, const TailwindTableCell* cell) {
    QFont font = base;
    if (hasOwnWeight(cell)) font.setWeight(cell->weight);
    return font;
}

// Cells: the row tint, the text inside the column padding, a one-pixel divider under each row.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& t = AppTheme::current();
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const auto* model = static_cast<const TailwindTableModel*>(index.model());
        p->save();
        QColor tint = index.data(Qt::BackgroundRole).value<QColor>();
        // The keyboard's current row is marked like a row under the mouse.
        if (view && view->hasFocus() && view->currentIndex().row() == index.row() && model->isTappable(index.row())) {
            tint = TailwindTableModel::rowTint(t, index.row(), true);
        }
        // The table's surface is under every cell: the tint and the divider are filled as the
        // opaque colours they make on it. Not in the frame's rounded bottom corners, where the
        // page shows through beside the rounding and the tint keeps its own opacity.
        const bool inCorner =
            view && option.rect.bottom() >= view->viewport()->height() - kFrameRadius &&
            (option.rect.left() < kFrameRadius || option.rect.right() >= view->viewport()->width() - kFrameRadius);
        const QColor under = inCorner ? QColor() : t.surface;
        if (tint.isValid()) p->fillRect(option.rect, over(tint, under));
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                    over(t.divider, tint.isValid() ? over(tint, under) : under));
        const TailwindTableCell* cell = model->cellAt(index.row(), index.column());
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (index.column() == model->selectionColumn()) {
            const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
            paintBox(p, boxRect(option.rect, index.column()), state, model->canToggle(index.row()), option.widget);
        } else if (cell && cell->badge) {
            const QRect box =
                badgeRect(option.rect, index.column(), model->columnCount(), cell->badge->text, option.font, align);
            ColoredBadge::paint(*p, box, cell->badge->text, cell->badge->colour, option.font);
        } else if (cell && !cell->actions.isEmpty()) {
            paintActions(p, option.rect, index, *cell, align, t);
        } else if (!index.data(TailwindTableModel::HasWidgetRole).toBool()) {
            const QRect r = option.rect.adjusted(leftPadding(index.column()), 0,
                                                 -rightPadding(index.column(), model->columnCount()), 0);
            const QFont font = cellFont(option.font, cell);
            p->setPen(cell && cell->colour.isValid() ? cell->colour : t.bodyText);
            if (cell && cell->tag) {
                // The text gives way to the mark, which always stays whole after it.
                const QSize mark = ColoredBadge::naturalSize(cell->tag->text, option.font);
                const int room = std::max(0, r.width() - mark.width() - kTagGap);
                const int textWidth =
                    m_texts.drawMeasured(*p, QRect(r.left(), r.top(), room, r.height()),
                                         Qt::AlignLeft | Qt::AlignVCenter, index.data().toString(), font);
                const int height = std::min(mark.height(), option.rect.height() - 2 * kBadgeMarginY);
                const QRect box(r.left() + textWidth + kTagGap, option.rect.top() + (option.rect.height() - height) / 2,
                                std::min(mark.width(), r.width()), height);
                ColoredBadge::paint(*p, box, cell->tag->text, cell->tag->colour, option.font);
            } else {
                m_texts.draw(*p, r, align, index.data().toString(), font);
            }
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = static_cast<const TailwindTableModel*>(index.model());
        const TailwindTableCell* cell = model->cellAt(index.row(), index.column());
        if (index.column() == model->selectionColumn()) {
            return {kBoxSize + leftPadding(index.column()) + rightPadding(index.column(), model->columnCount()),
                    kRowHeight};
        }
        // A cell widget asks its own width (the view measures it); its text is for assistive tools.
        if (cell && cell->widget)
            return {leftPadding(index.column()) + rightPadding(index.column(), model->columnCount()), kRowHeight};
        int content = 0;
        if (cell && !cell->actions.isEmpty())
            content = actionsWidth(int(cell->actions.size()));
        else if (cell && cell->badge)
            content = ColoredBadge::naturalSize(cell->badge->text, option.font).width();
        else
            content = textWidth(index.data().toString(), option.font, cell);
        if (cell && cell->tag) content += kTagGap + ColoredBadge::naturalSize(cell->tag->text, option.font).width();
        return {content + leftPadding(index.column()) + rightPadding(index.column(), model->columnCount()), kRowHeight};
    }

    // The whole text of a cell cut with an ellipsis, over it; nothing over a cell shown whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
        if (!isTextCut(option, index)) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(event->globalPos(), PlainLabel::toolTip(index.data(Qt::ToolTipRole).toString()),
                           view->viewport(), option.rect);
        return true;
    }

    // Whether the cell's text is drawn cut: a text cell narrower than the text (and its mark).
    static bool isTextCut(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const auto* model = static_cast<const TailwindTableModel*>(index.model());
        const TailwindTableCell* cell = model->cellAt(index.row(), index.column());
        if (!cell || index.column() == model->selectionColumn() || cell->badge || !cell->actions.isEmpty() ||
            cell->widget)
            return false;
        const int room = option.rect.width() - leftPadding(index.column()) -
                         rightPadding(index.column(), model->columnCount());
        int need = int(std::ceil(QFontMetricsF(cellFont(option.font, cell)).horizontalAdvance(cell->text)));
        if (cell->tag) need += kTagGap + ColoredBadge::naturalSize(cell->tag->text, option.font).width();
        return need > room;
    }

private:
    // Icon buttons as the auto-raised tool buttons looked: a faint round fill under the mouse.
    void paintActions(QPainter* p, const QRect& rect, const QModelIndex& index, const TailwindTableCell& cell,
                      Qt::Alignment align, const AppTheme& t) const {
        const auto* model = static_cast<const TailwindTableModel*>(index.model());
        const QList<QRect> rects =
            actionRects(rect, index.column(), model->columnCount(), int(cell.actions.size()), align);
        const TailwindTableModel::ActionSpot hovered = model->hoveredAction();
        p->setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < rects.size(); ++i) {
            const TailwindCellAction& action = cell.actions[i];
            if (hovered == TailwindTableModel::ActionSpot{index.row(), index.column(), i}) {
                p->setPen(Qt::NoPen);
                p->setBrush(WidgetTones::withOpacity(t.onSurface, 0.08));
                p->drawRoundedRect(QRectF(rects[i]).adjusted(2, 2, -2, -2), 6, 6);
            }
            const QColor colour = action.colour.isValid() ? action.colour : t.icon;
            const QRect iconBox(rects[i].center() - QPoint(kActionIconSize / 2 - 1, kActionIconSize / 2 - 1),
                                QSize(kActionIconSize, kActionIconSize));
            p->drawPixmap(iconBox, iconPixmap(action.icon, colour, p->device()->devicePixelRatioF()));
        }
    }

    // Tinting an icon renders it; a table repaints often, so each icon and colour is drawn once.
    QPixmap iconPixmap(const QString& name, const QColor& colour, qreal ratio) const {
        const QString key =
            name + QLatin1Char('|') + colour.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(ratio);
        auto it = m_icons.constFind(key);
        if (it != m_icons.constEnd()) return *it;
        const int size = qRound(kActionIconSize * ratio);
        QPixmap pixmap = AppIcons::pixmap(name, size, colour);
        pixmap.setDevicePixelRatio(ratio);
        m_icons.insert(key, pixmap);
        return pixmap;
    }

    // Rounded up: a text a fraction of a pixel wider than its column would be drawn cut. A column
    // is measured over up to a thousand rows, most of them repeating a few texts (a class, a
    // status), and each measure shapes the text: a text measured once is not shaped again.
    int textWidth(const QString& text, const QFont& base, const TailwindTableCell* cell) const {
        if (text.isEmpty()) return 0;
        if (base != m_widthFont || m_widths.size() > kMaxWidths) {
            m_widths.clear();
            m_widthFont = base;
        }
        const WidthKey key{text, cell ? int(cell->weight) : int(QFont::Normal)};
        if (const auto it = m_widths.constFind(key); it != m_widths.constEnd()) return *it;
        const int width = int(std::ceil(QFontMetricsF(cellFont(base, cell)).horizontalAdvance(text)));
        m_widths.insert(key, width);
        return width;
    }

    struct WidthKey {
        QString text;
        int weight = 0;
        bool operator==(const WidthKey&) const = default;
    };
    friend size_t qHash(const WidthKey& key, size_t seed) noexcept { return qHashMulti(seed, key.text, key.weight); }
    static constexpr qsizetype kMaxWidths = 4096;
    mutable QHash<QString, QPixmap> m_icons;
    // The cells' texts, shaped once (a scroll step repaints every visible cell).
    mutable ShapedTextCache m_texts;
    // Widths of texts measured in m_widthFont at a weight.
    mutable QHash<WidthKey, int> m_widths;
    mutable QFont m_widthFont;
};

// Header cells on the highest container tone at 55 %, labels in the header style.
class HeaderView : public QHeaderView {
public:
    explicit HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setObjectName(QStringLiteral("tableHeader"));
        setFixedHeight(kHeaderHeight);
        setSectionsClickable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextElideMode(Qt::ElideRight);  // as paintSection draws a heading cut to its column
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        const AppTheme& t = AppTheme::current();
        p->save();
        // Over the table's surface, as the cells' tints are (the header's corners are the
        // frame's top ones: there the fill keeps its opacity).
        const bool inCorner = rect.left() < kFrameRadius || rect.right() >= width() - kFrameRadius;
        const QColor fill = over(WidgetTones::withOpacity(WidgetTones::surfaceContainerHighest(t), 0.55),
                                 inCorner ? QColor() : t.surface);
        p->fillRect(rect, fill);
        p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), over(t.divider, fill));
        const int columns = model() ? model()->columnCount() : 0;
        const auto* tailwind = dynamic_cast<const TailwindTableModel*>(model());
        if (tailwind && section == tailwind->selectionColumn()) {
            paintBox(p, boxRect(rect, section), tailwind->headerCheckState(),
                     tailwind->isSelectionEnabled() && tailwind->rowCount() > 0, this);
            p->restore();
            return;
        }
        const QRect r = rect.adjusted(leftPadding(section), 0, -rightPadding(section, columns), 0);
        p->setPen(TailwindDataTable::headerColour(t));
        const QString label = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
        const auto align =
            model() ? Qt::Alignment(model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_texts.draw(*p, r, align, label, TailwindDataTable::headerFont());
        p->restore();
    }
    // A heading cut to its column shows whole over it.
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip && model()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const int section = logicalIndexAt(help->pos());
            if (section >= 0 && sectionSizeFromContents(section).width() > sectionSize(section)) {
                QToolTip::showText(help->globalPos(),
                                   PlainLabel::toolTip(model()->headerData(section, Qt::Horizontal).toString()),
                                   viewport());
                return true;
            }
        }
        return QHeaderView::viewportEvent(event);
    }
    QSize sectionSizeFromContents(int section) const override {
        const QString label = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
        const int columns = model() ? model()->columnCount() : 0;
        const auto* tailwind = dynamic_cast<const TailwindTableModel*>(model());
        if (tailwind && section == tailwind->selectionColumn()) {
            return {kBoxSize + leftPadding(section) + rightPadding(section, columns), kHeaderHeight};
        }
        return {QFontMetrics(TailwindDataTable::headerFont()).horizontalAdvance(label) + leftPadding(section) +
                    rightPadding(section, columns) + 2,
                kHeaderHeight};
    }

private:
    mutable ShapedTextCache m_texts{64};
};

// Enter or Space on the current row taps it, as a click does.
class TableView : public QTableView {
public:
    std::function<void(int)> onActivate;
    std::function<bool(int)> onToggle;  // Space on a row with a tick box; true when it took the key
    using QTableView::QTableView;
    using QTableView::updateGeometries;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Space && currentIndex().isValid() && onToggle && onToggle(currentIndex().row())) {
            event->accept();
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
            if (onActivate) onActivate(currentIndex().row());
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        if (!currentIndex().isValid() && model() && model()->rowCount() > 0) setCurrentIndex(model()->index(0, 0));
        QTableView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableView::focusOutEvent(event);
        viewport()->update();
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Model

TailwindTableModel::TailwindTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TailwindTableModel::setContent(QList<TailwindTableColumn> columns, QList<TailwindTableRow> rows) {
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_shown.reset();
    m_hovered = -1;
    m_hoveredAction = {};
    endResetModel();
}

void TailwindTableModel::setShownRows(std::optional<QList<int>> rows) {
    if (rows) {
        // An index outside the content is a caller's slip: it is dropped, never drawn.
        rows->removeIf([this](int r) { return r < 0 || r >= m_rows.size(); });
    }
    beginResetModel();
    m_shown = std::move(rows);
    m_hovered = -1;
    m_hoveredAction = {};
    endResetModel();
}

int TailwindTableModel::contentRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return m_shown ? m_shown->at(row) : row;
}

const TailwindTableCell* TailwindTableModel::cellAt(int row, int column) const {
    row = contentRow(row);
    if (row < 0 || column < 0) return nullptr;
    const auto& cells = m_rows[row].cells;
    return column < cells.size() ? &cells[column] : nullptr;
}

void TailwindTableModel::setHoveredAction(ActionSpot spot) {
    if (spot == m_hoveredAction) return;
    const ActionSpot old = m_hoveredAction;
    m_hoveredAction = spot;
    for (const ActionSpot& changed : {old, spot}) {
        if (changed.row < 0 || changed.row >= rowCount() || changed.column >= columnCount()) continue;
        const QModelIndex cell = index(changed.row, changed.column);
        emit dataChanged(cell, cell, {Qt::DecorationRole});
    }
}

void TailwindTableModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    if (loading) setHoveredRow(-1);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(columnCount() - 1, 0)));
}

bool TailwindTableModel::isTappable(int row) const {
    row = contentRow(row);
    return !m_loading && row >= 0 && static_cast<bool>(m_rows[row].onSelectChanged);
}

void TailwindTableModel::setHoveredRow(int row) {
    if (!isTappable(row)) row = -1;
    if (row == m_hovered) return;
    const int old = m_hovered;
    m_hovered = row;
    emitRowChanged(old);
    emitRowChanged(row);
}

void TailwindTableModel::emitRowChanged(int row) {
    if (row < 0 || row >= rowCount() || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}

int TailwindTableModel::selectionColumn() const {
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].selectionBox) return c;
    return -1;
}

void TailwindTableModel::setSelectionEnabled(bool enabled) {
    if (m_selectionEnabled == enabled) return;
    m_selectionEnabled = enabled;
    emitSelectionChanged();
}

bool TailwindTableModel::canToggle(int row) const {
    row = contentRow(row);
    return row >= 0 && isSelectionEnabled() && selectionColumn() >= 0 && !m_rows[row].selectionId.isEmpty();
}

bool TailwindTableModel::setSelectedIds(const QStringList& ids) {
    QStringList unique;
    QSet<QString> set;
    for (const QString& id : ids) {
        if (id.isEmpty() || set.contains(id)) continue;
        set.insert(id);
        unique << id;
    }
    if (unique == m_selectedIds) return false;
    m_selectedIds = std::move(unique);
    m_selectedSet = std::move(set);
    emitSelectionChanged();
    return true;
}

bool TailwindTableModel::toggleRow(int row) {
    if (!canToggle(row)) return false;
    const QString& id = m_rows[contentRow(row)].selectionId;
    if (m_selectedSet.contains(id)) {
        m_selectedSet.remove(id);
        m_selectedIds.removeOne(id);
    } else {
        m_selectedSet.insert(id);
        m_selectedIds << id;
    }
    emitSelectionChanged();
    return true;
}

Qt::CheckState TailwindTableModel::headerCheckState() const {
    int withId = 0;
    int ticked = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QString& id = m_rows[contentRow(r)].selectionId;
        if (id.isEmpty()) continue;
        ++withId;
        if (m_selectedSet.contains(id)) ++ticked;
    }
    if (ticked == 0) return Qt::Unchecked;
    return ticked == withId ? Qt::Checked : Qt::PartiallyChecked;
}

bool TailwindTableModel::pressHeader() {
    if (!isSelectionEnabled() || selectionColumn() < 0) return false;
    const bool tick = headerCheckState() == Qt::Unchecked;
    bool changed = false;
    for (int r = 0; r < rowCount(); ++r) {
        const QString& id = m_rows[contentRow(r)].selectionId;
        if (id.isEmpty()) continue;
        if (tick && !m_selectedSet.contains(id)) {
            m_selectedSet.insert(id);
            m_selectedIds << id;
            changed = true;
        } else if (!tick && m_selectedSet.remove(id)) {
            m_selectedIds.removeOne(id);
            changed = true;
        }
    }
    if (changed) emitSelectionChanged();
    return changed;
}

void TailwindTableModel::emitSelectionChanged() {
    const int column = selectionColumn();
    if (column < 0) return;
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::CheckStateRole});
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QColor TailwindTableModel::rowTint(const AppTheme& theme, int row, bool hovered) {
    if (hovered) return WidgetTones::withOpacity(theme.primary, 0.06);
    if (row % 2 == 1) return WidgetTones::withOpacity(WidgetTones::surfaceContainerHighest(theme), 0.25);
    return {};
}

int TailwindTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(m_shown ? m_shown->size() : m_rows.size());
}

int TailwindTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TailwindTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TailwindTableRow& row = m_rows[contentRow(index.row())];
    const TailwindTableCell* cell = index.column() < row.cells.size() ? &row.cells[index.column()] : nullptr;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: {
            if (m_columns[index.column()].rowNumber)
                return QString::number(index.row() + m_columns[index.column()].rowNumberStart);
            if (!cell) return QString();
            if (cell->tag && role == Qt::AccessibleTextRole) return cell->text + QLatin1Char(' ') + cell->tag->text;
            // A painted badge or action reads as its text, as the widget it replaces did.
            if (cell->text.isEmpty() && cell->badge) return cell->badge->text;
            if (cell->text.isEmpty() && !cell->actions.isEmpty() && role == Qt::AccessibleTextRole) {
                QStringList names;
                for (const auto& action : cell->actions) names << action.tooltip;
                return names.join(QStringLiteral(", "));
            }
            return cell->text;
        }
        case Qt::TextAlignmentRole:
            return int(m_columns[index.column()].alignment);
        case Qt::BackgroundRole: {
            const QColor tint = rowTint(AppTheme::current(), index.row(), index.row() == m_hovered);
            return tint.isValid() ? QVariant(tint) : QVariant();
        }
        case Qt::CheckStateRole:
            if (!m_columns[index.column()].selectionBox) return {};
            return int(m_selectedSet.contains(row.selectionId) ? Qt::Checked : Qt::Unchecked);
        case SelectedRole:
            return row.selected;
        case TappableRole:
            return isTappable(index.row());
        case HasWidgetRole:
            return cell && static_cast<bool>(cell->widget);
        default:
            break;
    }
    return {};
}

QVariant TailwindTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:  // shown over a heading cut to a narrow column
            return m_columns[section].label;
        case Qt::TextAlignmentRole:
            return int(m_columns[section].alignment);
        case Qt::FontRole:
            return TailwindDataTable::headerFont();
        case Qt::ForegroundRole:
            return TailwindDataTable::headerColour(AppTheme::current());
        case Qt::CheckStateRole:
            if (!m_columns[section].selectionBox) return {};
            return int(headerCheckState());
        default:
            break;
    }
    return {};
}

Qt::ItemFlags TailwindTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Enabled for the keyboard's current row; selection is the rows' own flag, not the view's.
    return Qt::ItemIsEnabled;
}

// ---------------------------------------------------------------------------------------------
// Footer

class TailwindTableFooter : public QWidget {
public:
    explicit TailwindTableFooter(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("tableFooter"));
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(16, 10, 16, 10);
        m_box->setSpacing(12);

        m_left = new QWidget(this);
        auto* left = new QHBoxLayout(m_left);
        left->setContentsMargins(0, 0, 0, 0);
        left->setSpacing(8);
        m_spinner = new CircularSpinner(14, 2, m_left);
        m_spinner->setObjectName(QStringLiteral("footerSpinner"));
        m_info = new QLabel(m_left);
        m_info->setObjectName(QStringLiteral("footerInfo"));
        m_info->setProperty("role", "bodySmall");
        left->addWidget(m_spinner);
        left->addWidget(m_info);

        m_right = new QWidget(this);
        m_pills = new QHBoxLayout(m_right);
        m_pills->setContentsMargins(0, 0, 0, 0);
        m_pills->setSpacing(6);

        m_box->addWidget(m_left, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_box->addStretch(1);
        m_box->addWidget(m_right, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void refresh(const PaginationMeta& meta, bool loading, std::function<void()> onNext,
                 std::function<void()> onPrevious, std::function<void(int)> onPageSelected) {
        m_spinner->setVisible(loading);
        m_info->setText(loading ? QStringLiteral("Chargement…") : TailwindDataTable::rangeText(meta));
        applyPillLook();

        // A pill may be the sender of the click that led here: it goes later, out of sight.
        while (QLayoutItem* item = m_pills->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setObjectName(QString());
                w->deleteLater();
            }
            delete item;
        }
        const bool canPrevious = !loading && meta.currentPage >= 2 && onPrevious;
        const bool canNext = !loading && meta.currentPage < meta.lastPage && onNext;
        m_pills->addWidget(pill(QStringLiteral("previousPageButton"), {}, QStringLiteral("chevron_left"), false,
                                canPrevious ? onPrevious : std::function<void()>{}, QStringLiteral("Page précédente")));
        for (const auto& item : TailwindDataTable::pageItems(meta.currentPage, meta.lastPage)) {
            if (!item) {
                auto* dots = new QLabel(QStringLiteral("..."), m_right);
                dots->setObjectName(QStringLiteral("pageEllipsis"));
                m_pills->addWidget(dots);
                continue;
            }
            const int page = *item;
            const bool active = page == meta.currentPage;
            std::function<void()> action;
            if (!active && onPageSelected) action = [onPageSelected, page] { onPageSelected(page); };
            m_pills->addWidget(pill(QStringLiteral("pagePill_%1").arg(page), QString::number(page), {}, active,
                                    std::move(action), QStringLiteral("Page %1").arg(page)));
        }
        m_pills->addWidget(pill(QStringLiteral("nextPageButton"), {}, QStringLiteral("chevron_right"), false,
                                canNext ? onNext : std::function<void()>{}, QStringLiteral("Page suivante")));
        arrange();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(WidgetTones::withOpacity(WidgetTones::outline(AppTheme::current()), 0.18), 1));
        p.drawLine(0, 0, width(), 0);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange();
    }

private:
    // Left and right parts side by side, or on two lines when the width is short.
    void arrange() {
        const QMargins m = m_box->contentsMargins();
        const int needed =
            m_left->sizeHint().width() + m_right->sizeHint().width() + m_box->spacing() + m.left() + m.right();
        const auto direction = width() < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (m_box->direction() != direction) m_box->setDirection(direction);
    }

    // The pills' look, one style sheet on their row for all of them: a sheet of each pill's own was
    // parsed again for every pill of every page shown, and gave each a palette of its own. The
    // active one is filled with the primary colour, the others on the highest container tone at 35 %.
    void applyPillLook() {
        using namespace WidgetTones;
        const AppTheme& t = AppTheme::current();
        const QString sheet = QStringLiteral(
                                  "QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                                  "padding: 0px 8px; font-weight: 700; font-size: 14px; } "
                                  "QToolButton[active=\"true\"] { background: %4; color: %5; }")
                                  .arg(css(withOpacity(surfaceContainerHighest(t), 0.35)), css(t.onSurface),
                                       css(withOpacity(outline(t), 0.18)), css(t.primary), css(t.onPrimary));
        if (m_right->styleSheet() != sheet) m_right->setStyleSheet(sheet);
    }

    // A chevron's icon, one per name and colour for the footer's life: a new icon for every pill
    // drawn its pixmap again each time the pills were rebuilt.
    QIcon chevron(const QString& name, const QColor& colour) {
        const QString key = name + QLatin1Char('|') + QString::number(colour.rgba(), 16);
        auto it = m_icons.find(key);
        if (it == m_icons.end()) {
            // Colours of an earlier theme are not asked again.
            if (m_icons.size() >= 8) m_icons.clear();
            it = m_icons.insert(key, AppIcons::icon(name, colour));
        }
        return *it;
    }

    // A page number or a chevron (its look: applyPillLook). Without an action a number does
    // nothing and a chevron is off.
    QToolButton* pill(const QString& name, const QString& text, const QString& icon, bool active,
                      std::function<void()> action, const QString& accessibleName) {
        const AppTheme& t = AppTheme::current();
        auto* b = new QToolButton(m_right);
        b->setObjectName(name);
        b->setAccessibleName(accessibleName);
        b->setToolTip(icon.isEmpty() ? QString() : accessibleName);
        b->setMinimumSize(32, 32);
        b->setProperty("active", active);
        if (icon.isEmpty()) {
            b->setText(text);
            b->setFocusPolicy(action ? Qt::StrongFocus : Qt::NoFocus);
            if (action) b->setCursor(Qt::PointingHandCursor);
        } else {
            b->setIconSize({18, 18});
            b->setIcon(chevron(icon, action ? t.onSurface : WidgetTones::withOpacity(t.onSurface, 0.38)));
            b->setEnabled(static_cast<bool>(action));
        }
        if (action) connect(b, &QToolButton::clicked, b, std::move(action));
        return b;
    }

    QBoxLayout* m_box;
    QWidget* m_left;
    QWidget* m_right;
    CircularSpinner* m_spinner;
    QLabel* m_info;
    QHBoxLayout* m_pills;
    QHash<QString, QIcon> m_icons;
};

// ---------------------------------------------------------------------------------------------
// Table

TailwindDataTable::TailwindDataTable(QWidget* parent)
    : QFrame(parent), m_model(new TailwindTableModel(this)), m_footer(new TailwindTableFooter(this)) {
    setObjectName(QStringLiteral("tailwindTable"));
    auto* view = new TableView(this);
    m_view = view;
    view->onActivate = [this](int row) { activateRow(row); };
    view->onToggle = [this](int row) {
        if (m_model->selectionColumn() < 0) return false;
        pressRowBox(row);
        return true;
    };
    m_view->setObjectName(QStringLiteral("tableView"));
    m_view->setHorizontalHeader(new HeaderView(m_view));
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_view->horizontalScrollBar()->installEventFilter(this);  // its showing changes the fitted height
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellDelegate(m_view));
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The table sets the widths itself (fitColumns): from the contents, bounded by the view.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setMinimumSectionSize(1);
    m_view->horizontalHeader()->setStretchLastSection(false);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    applyTheme();
    refresh();
}

TailwindDataTable::~TailwindDataTable() = default;

void TailwindDataTable::setContent(QList<TailwindTableColumn> columns, QList<TailwindTableRow> rows) {
    m_pressedAction = {};
    m_contentWidths.clear();  // new content is measured anew
    m_model->setContent(std::move(columns), std::move(rows));
    buildCellWidgets();
    settleColumns();
    fitRows();
}

void TailwindDataTable::setShownRows(std::optional<QList<int>> rows) {
    m_pressedAction = {};
    // Measured while every row is still in the model: the widths suit whatever a filter keeps.
    if (rows && m_contentWidths.isEmpty()) measureColumns();
    m_model->setShownRows(std::move(rows));
    buildCellWidgets();
    settleColumns();
    fitRows();
}

void TailwindDataTable::settleColumns() {
    // Hidden, the columns are measured when the table is shown, in the font the style sheet gives then.
    if (!m_view->isVisible()) return;
    // Set now rather than when the coming paint asks the header where the columns are: the view
    // answers a column resized during a paint by painting itself a second time after it.
    if (m_contentWidths.isEmpty()) measureColumns();
    fitColumns();
}

void TailwindDataTable::measureColumns() {
    // In the font the style sheet gives (a table filled before it is first shown has none yet).
    m_view->ensurePolished();
    const QHeaderView* header = m_view->horizontalHeader();
    const QAbstractItemView* view = m_view;
    const int columns = m_model->columnCount();
    QList<int> widths(columns, 0);
    QList<bool> text(columns, false);
    for (int c = 0; c < columns; ++c) {
        widths[c] = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        text[c] = isTextColumn(c);
    }
    m_contentWidths = std::move(widths);
    m_textColumns = std::move(text);
}

bool TailwindDataTable::isTextColumn(int column) const {
    const TailwindTableColumn& head = m_model->columns().at(column);
    if (head.rowNumber || head.selectionBox) return false;
    for (const TailwindTableRow& row : m_model->rows()) {
        if (column >= row.cells.size()) continue;
        const TailwindTableCell& cell = row.cells[column];
        if (cell.widget || cell.badge || !cell.actions.isEmpty()) return false;
    }
    return true;
}

void TailwindDataTable::fitColumns() {
    const int columns = m_model->columnCount();
    if (m_contentWidths.size() != columns || m_textColumns.size() != columns) return;
    // A long text (a name of 300 characters) never pushes the other columns and the actions out of
    // the view: the text columns give way, the widest first, down to a floor (their heading, and
    // kMinTextColumnWidth while there is room for it), and their cells are cut with an ellipsis
    // (the whole text in their tooltip). Room left over goes to the last column, so the table is
    // at least as wide as its view.
    QList<int> widths = m_contentWidths;
    const int room = m_view->viewport()->width();
    QList<int> floors(columns, 0);
    int total = 0;
    int fixed = 0;
    QList<int> flexible;
    const QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        total += widths[c];
        if (m_textColumns[c]) {
            floors[c] = std::min(widths[c], std::max(header->sectionSizeHint(c), kMinTextColumnWidth));
            flexible << c;
        } else {
            fixed += widths[c];
        }
    }
    // Still too wide at those floors (many columns beside the sidebar): down to their headings,
    // then, as a last resort, to a few letters (the heading cut too, whole in its tooltip).
    const auto atFloors = [&] {
        int sum = fixed;
        for (int c : flexible) sum += floors[c];
        return sum;
    };
    if (atFloors() > room)
        for (int c : flexible) floors[c] = std::min(widths[c], header->sectionSizeHint(c));
    if (atFloors() > room)
        for (int c : flexible) floors[c] = std::min(widths[c], kNarrowestTextColumnWidth);
    if (total > room && !flexible.isEmpty()) {
        // The highest ceiling over the text columns at which they all fit, none under its floor.
        const auto widthAt = [&](int ceiling) {
            int sum = fixed;
            for (int c : flexible) sum += std::max(floors[c], std::min(m_contentWidths[c], ceiling));
            return sum;
        };
        int low = 0;
        int high = 0;
        for (int c : flexible) high = std::max(high, m_contentWidths[c]);
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (widthAt(mid) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        for (int c : flexible) widths[c] = std::max(floors[c], std::min(m_contentWidths[c], low));
    }
    int sum = 0;
    for (int w : widths) sum += w;
    if (columns > 0 && sum < room) widths[columns - 1] += room - sum;
    auto* head = m_view->horizontalHeader();
    bool changed = false;
    {
        // The view is told once below, not once per column (each would schedule its own repaint).
        const QSignalBlocker quiet(head);
        for (int c = 0; c < columns; ++c) {
            if (head->sectionSize(c) == widths[c]) continue;
            head->resizeSection(c, widths[c]);
            changed = true;
        }
    }
    if (!changed) return;
    static_cast<TableView*>(m_view)->updateGeometries();
    m_view->viewport()->update();
    head->viewport()->update();
}

void TailwindDataTable::setMeta(std::optional<PaginationMeta> meta) {
    m_meta = std::move(meta);
    refresh();
}

void TailwindDataTable::setOnNext(std::function<void()> onNext) {
    m_onNext = std::move(onNext);
    refresh();
}

void TailwindDataTable::setOnPrevious(std::function<void()> onPrevious) {
    m_onPrevious = std::move(onPrevious);
    refresh();
}

void TailwindDataTable::setOnPageSelected(std::function<void(int)> onPageSelected) {
    m_onPageSelected = std::move(onPageSelected);
    refresh();
}

void TailwindDataTable::setOnPage(std::function<void(int page)> onPage) {
    m_onNext = [this, onPage] {
        if (m_meta) onPage(m_meta->currentPage + 1);
    };
    m_onPrevious = [this, onPage] {
        if (m_meta) onPage(m_meta->currentPage - 1);
    };
    setOnPageSelected(std::move(onPage));
}

void TailwindDataTable::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    m_model->setLoading(loading);
    m_view->horizontalHeader()->viewport()->update();
    refresh();
}

void TailwindDataTable::setSelectedIds(const QStringList& ids) {
    if (m_model->setSelectedIds(ids)) emit selectionChanged();
}

void TailwindDataTable::setSelectionEnabled(bool enabled) {
    m_model->setSelectionEnabled(enabled);
    m_view->horizontalHeader()->viewport()->update();
}

void TailwindDataTable::pressHeaderBox() {
    if (m_model->pressHeader()) emit selectionChanged();
}

void TailwindDataTable::pressRowBox(int row) {
    if (m_model->toggleRow(row)) emit selectionChanged();
}

QRect TailwindDataTable::rowBoxRect(int row) const {
    const int column = m_model->selectionColumn();
    if (column < 0 || row < 0 || row >= m_model->rowCount()) return {};
    const QRect visual = m_view->visualRect(m_model->index(row, column));
    if (!visual.isValid() || !visual.intersects(m_view->viewport()->rect())) return {};
    return boxRect(visual, column);
}

QRect TailwindDataTable::headerBoxRect() const {
    const int column = m_model->selectionColumn();
    if (column < 0) return {};
    const QHeaderView* header = m_view->horizontalHeader();
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    return boxRect(section, column);
}

bool TailwindDataTable::isFooterShown() const { return !m_footer->isHidden(); }

int TailwindDataTable::heightForRows(int rows) const {
    // Asked before the first show: the style sheets' frames and the footer's padding count.
    ensurePolished();
    m_view->ensurePolished();
    m_footer->ensurePolished();
    const QMargins margins = layout()->contentsMargins();
    const int footer = m_footer->isHidden() ? 0 : m_footer->sizeHint().height();
    // A sideways bar under the rows takes its height from them: counted, so the last row stays whole.
    const QScrollBar* sideways = m_view->horizontalScrollBar();
    int bar = 0;
    if (sideways->isVisible()) {
        const QStyle* style = m_view->style();
        bar = sideways->sizeHint().height();
        if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, m_view))
            bar += style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, m_view);
    }
    return 2 * frameWidth() + margins.top() + margins.bottom() + 2 * m_view->frameWidth() + kHeaderHeight +
           std::max(0, rows) * kRowHeight + bar + footer;
}

QRect TailwindDataTable::actionRect(int row, const QString& name) const {
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const TailwindTableCell* cell = m_model->cellAt(row, c);
        if (!cell) continue;
        for (int i = 0; i < cell->actions.size(); ++i) {
            if (cell->actions[i].name != name) continue;
            const QRect visual = m_view->visualRect(m_model->index(row, c));
            if (!visual.isValid() || !visual.intersects(m_view->viewport()->rect())) return {};
            return actionRects(visual, c, m_model->columnCount(), int(cell->actions.size()),
                               m_model->columns()[c].alignment)
                .at(i);
        }
    }
    return {};
}

TailwindTableModel::ActionSpot TailwindDataTable::actionAt(const QPoint& pos) const {
    const QModelIndex index = m_view->indexAt(pos);
    const TailwindTableCell* cell = index.isValid() ? m_model->cellAt(index.row(), index.column()) : nullptr;
    if (!cell || cell->actions.isEmpty()) return {};
    const QList<QRect> rects = actionRects(m_view->visualRect(index), index.column(), m_model->columnCount(),
                                           int(cell->actions.size()), m_model->columns()[index.column()].alignment);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pos)) return {index.row(), index.column(), i};
    }
    return {};
}

bool TailwindDataTable::footerVisible(const std::optional<PaginationMeta>& meta, bool anyCallback, bool loading) {
    return meta && (anyCallback || loading) && (meta->lastPage >= 2 || loading);
}

QList<std::optional<int>> TailwindDataTable::pageItems(int currentPage, int lastPage) {
    QList<std::optional<int>> out;
    if (lastPage < 1) return out;
    if (lastPage <= 5) {
        for (int p = 1; p <= lastPage; ++p) out.append(p);
        return out;
    }
    const int c = std::clamp(currentPage, 1, lastPage);
    QList<int> pages{1, lastPage};
    for (int p : {c - 1, c, c + 1}) {
        if (p >= 1 && p <= lastPage) pages.append(p);
    }
    std::sort(pages.begin(), pages.end());
    pages.resize(std::unique(pages.begin(), pages.end()) - pages.begin());
    // A gap of a single page shows that page rather than "...".
    const QList<int> sorted = pages;
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        if (sorted[i + 1] - sorted[i] == 2) pages.append(sorted[i] + 1);
    }
    std::sort(pages.begin(), pages.end());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && pages[i] - pages[i - 1] > 1) out.append(std::nullopt);
        out.append(pages[i]);
    }
    return out;
}

QString TailwindDataTable::rangeText(const PaginationMeta& meta) {
    const int from = meta.from.value_or(0);
    const int to = meta.to.value_or(0);
    if (from >= 1 && to >= 1) return QStringLiteral("Affichage %1–%2 sur %3").arg(from).arg(to).arg(meta.total);
    return QStringLiteral("Total %1").arg(meta.total);
}

QFont TailwindDataTable::headerFont() {
    QFont f = AppTheme::current().font(AppTheme::TextRole::labelSmall);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}

QColor TailwindDataTable::headerColour(const AppTheme& theme) {
    return WidgetTones::withOpacity(theme.onSurface, 0.55);
}

void TailwindDataTable::activateRow(int row) {
    // While a page loads, rows do not react.
    if (!m_model->isTappable(row)) return;
    const auto callback = m_model->rowAt(row).onSelectChanged;  // a copy: the callback may replace the rows
    callback();
}

void TailwindDataTable::buildCellWidgets() {
    const int columns = m_model->columnCount();
    const int count = m_model->rowCount();
    for (int r = 0; r < count; ++r) {
        const auto& cells = m_model->rowAt(r).cells;
        for (int c = 0; c < columns && c < cells.size(); ++c) {
            const auto& build = cells[c].widget;
            if (!build) continue;
            QWidget* content = build();
            if (!content) continue;
            // The cell's padding around the widget; hovering it counts as hovering the row.
            auto* holder = new QWidget;
            holder->setProperty(kRowProperty, r);
            holder->installEventFilter(this);
            auto* box = new QHBoxLayout(holder);
            box->setContentsMargins(leftPadding(c), 4, rightPadding(c, columns), 4);
            box->addWidget(content);
            const auto align = m_model->columns()[c].alignment;
            box->setAlignment(content, align & Qt::AlignHorizontal_Mask ? align : Qt::AlignLeft | Qt::AlignVCenter);
            m_view->setIndexWidget(m_model->index(r, c), holder);
        }
    }
}

bool TailwindDataTable::eventFilter(QObject* watched, QEvent* event) {
    // The bar shows or hides while the view lays itself out, inside this table's own layout pass: the
    // height is fitted again once that pass is over (a change made inside it is lost).
    if (watched == m_view->horizontalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QMetaObject::invokeMethod(this, [this] { fitRows(); }, Qt::QueuedConnection);
    const int boxColumn = m_model->selectionColumn();
    if (watched == m_view->horizontalHeader()->viewport() && boxColumn >= 0) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int section = m_view->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && section == boxColumn) {
                if (event->type() == QEvent::MouseButtonRelease) pressHeaderBox();
                return true;
            }
        }
    }
    if (watched == m_view->viewport() && boxColumn >= 0) {
        // A press in the tick-box column belongs to the box: it never taps the row.
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == boxColumn) {
                if (type == QEvent::MouseButtonPress) m_pressedBoxRow = index.row();
                if (type == QEvent::MouseButtonRelease && std::exchange(m_pressedBoxRow, -2) == index.row())
                    pressRowBox(index.row());
                return true;
            }
        }
    }
    if (watched == m_view->viewport()) {
        switch (event->type()) {
            case QEvent::Resize:
                // A wider or narrower view (the window, a scroll bar shown): the columns follow.
                if (static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
                    settleColumns();
                break;
            case QEvent::MouseMove: {
                const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
                m_model->setHoveredRow(m_view->rowAt(pos.y()));
                const auto spot = actionAt(pos);
                m_model->setHoveredAction(spot);
                if (spot.row >= 0)
                    m_view->viewport()->setCursor(Qt::PointingHandCursor);
                else
                    m_view->viewport()->unsetCursor();
                break;
            }
            case QEvent::Leave:
                m_model->setHoveredRow(-1);
                m_model->setHoveredAction({});
                m_view->viewport()->unsetCursor();
                break;
            // A press on a painted action belongs to the action: the view never sees it, so the
            // row is not tapped as well.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton) break;
                const auto spot = actionAt(mouse->position().toPoint());
                if (spot.row < 0) break;
                m_pressedAction = spot;
                return true;
            }
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton || m_pressedAction.row < 0) break;
                const auto pressed = std::exchange(m_pressedAction, {});
                if (actionAt(mouse->position().toPoint()) == pressed) {
                    // A copy: the action may replace the rows.
                    const auto callback =
                        m_model->cellAt(pressed.row, pressed.column)->actions[pressed.action].onPressed;
                    if (callback) callback();
                }
                return true;
            }
            case QEvent::ToolTip: {
                const auto* help = static_cast<QHelpEvent*>(event);
                const auto spot = actionAt(help->pos());
                if (spot.row < 0) break;
                const auto& action = m_model->cellAt(spot.row, spot.column)->actions[spot.action];
                QToolTip::showText(help->globalPos(), action.tooltip, m_view->viewport());
                return true;
            }
            default:
                break;
        }
    } else if (event->type() == QEvent::Enter) {
        const QVariant row = watched->property(kRowProperty);
        if (row.isValid()) m_model->setHoveredRow(row.toInt());
    }
    return QFrame::eventFilter(watched, event);
}

void TailwindDataTable::setFitsRows(bool fits) {
    m_fitsRows = fits;
    if (fits) {
        fitRows();
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TailwindDataTable::fitRows() {
    if (m_fitsRows) setFixedHeight(heightForRows(m_model->rowCount()));
}

bool TailwindDataTable::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // Content given while hidden is measured now, in the font the style sheet gives.
            settleColumns();
            break;
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // Another font (the app's faces loaded, a style sheet set again) measures anew.
            if (!m_contentWidths.isEmpty()) {
                m_contentWidths.clear();
                QMetaObject::invokeMethod(this, [this] { settleColumns(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    // The footer's size, the style or the rows changed: the height follows.
    if (m_fitsRows && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish ||
                       event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        fitRows();
    return QFrame::event(event);
}

void TailwindDataTable::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyTheme();
        refresh();  // the pills take the new colours
    }
}

void TailwindDataTable::refresh() {
    const bool anyCallback = m_onNext || m_onPrevious || m_onPageSelected;
    const bool shown = footerVisible(m_meta, anyCallback, m_loading);
    m_footer->setVisible(shown);
    if (shown) {
        // While a page loads the footer gets no callbacks at all.
        m_footer->refresh(*m_meta, m_loading, m_loading ? nullptr : m_onNext, m_loading ? nullptr : m_onPrevious,
                          m_loading ? nullptr : m_onPageSelected);
    }
    if (m_loading && !m_view->graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(m_view);
        effect->setOpacity(kLoadingOpacity);
        m_view->setGraphicsEffect(effect);
    } else if (!m_loading && m_view->graphicsEffect()) {
        m_view->setGraphicsEffect(nullptr);
    }
    fitRows();
}

void TailwindDataTable::applyTheme() {
    // The frame paints itself (paintEvent); the view is transparent over it.
    const QString sheet = QStringLiteral("QTableView#tableView { background: transparent; border: none; }");
    if (styleSheet() != sheet) setStyleSheet(sheet);
    update();
    m_view->viewport()->update();
}

void TailwindDataTable::paintEvent(QPaintEvent*) {
    // The surface inside a one-pixel border at 18 % of the outline, rounded at the corners. Drawn as
    // plain fills and four copied corners: a scroll step repaints the frame under the whole
    // viewport, and a rounded path of that size would be rasterised (and handed to the raster
    // engine's helper threads) on every step.
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QColor fill = t.surface;
    const QColor border = withOpacity(outline(t), 0.18);
    const QRect r = rect();
    const int R = kFrameRadius;
    if (r.width() < 2 * R + 1 || r.height() < 2 * R + 1) return;
    QPainter p(this);
    const QColor edge = over(border, fill);
    // Interior and edges between the corners.
    p.fillRect(r.adjusted(1, R, -1, -R), fill);
    p.fillRect(QRect(r.left() + R, r.top() + 1, r.width() - 2 * R, R - 1), fill);
    p.fillRect(QRect(r.left() + R, r.bottom() - R + 1, r.width() - 2 * R, R - 1), fill);
    p.fillRect(QRect(r.left() + R, r.top(), r.width() - 2 * R, 1), edge);
    p.fillRect(QRect(r.left() + R, r.bottom(), r.width() - 2 * R, 1), edge);
    p.fillRect(QRect(r.left(), r.top() + R, 1, r.height() - 2 * R), edge);
    p.fillRect(QRect(r.right(), r.top() + R, 1, r.height() - 2 * R), edge);
    // The corners: quarters of one small rounded frame, drawn once per colours and pixel ratio.
    const qreal ratio = devicePixelRatioF();
    const int side = 2 * R + 1;
    const QString key = QStringLiteral("tailwindTableCorners|%1|%2|%3")
                            .arg(QString::number(fill.rgba(), 16), QString::number(border.rgba(), 16))
                            .arg(ratio);
    QPixmap corners;
    if (!ShapePixmaps::find(key, &corners)) {
        corners = QPixmap(QSize(side, side) * ratio);
        corners.setDevicePixelRatio(ratio);
        corners.fill(Qt::transparent);
        QPainter c(&corners);
        c.setRenderHint(QPainter::Antialiasing);
        c.setPen(Qt::NoPen);
        c.setBrush(fill);
        c.drawRoundedRect(QRectF(0, 0, side, side), R, R);
        c.setBrush(Qt::NoBrush);
        c.setPen(QPen(border, 1));
        c.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), R - 0.5, R - 0.5);
        c.end();
        ShapePixmaps::insert(key, corners);
    }
    const auto quarter = [&](int x, int y, int sx, int sy) {
        p.drawPixmap(QRectF(x, y, R, R), corners, QRectF(sx * ratio, sy * ratio, R * ratio, R * ratio));
    };
    quarter(r.left(), r.top(), 0, 0);
    quarter(r.right() + 1 - R, r.top(), side - R, 0);
    quarter(r.left(), r.bottom() + 1 - R, 0, side - R);
    quarter(r.right() + 1 - R, r.bottom() + 1 - R, side - R, side - R);
}
