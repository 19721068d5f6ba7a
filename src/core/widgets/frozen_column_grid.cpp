/*
 * Draws a table whose number and name columns stay put while grouped columns scroll sideways
 * beneath them. Groups and rows are plain data, not widgets: setGroups() stores them and works out
 * where each group starts, and the painting, the hit test and the keyboard all use those offsets
 * with the scroll bar's value. Wrapped texts are cached and rebuilt at the next paint once marked
 * stale. Mouse, hold timer, context menu and keys all end in activate(), which emits the signal
 * for editable columns.
 */
#include "core/widgets/frozen_column_grid.h"

#include "core/theme/font_scale.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kHoldMs = 500;
constexpr int kShadowWidth = 6;

// `text` laid out in at most two lines of `width`, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString rest = text.simplified();
    while (!rest.isEmpty() && lines.size() < 2) {
        // The second line takes all that is left and ends the loop; a text that fits whole ends it
        // on the first.
        if (lines.size() == 1 || metrics.horizontalAdvance(rest) <= width) {
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        int cut = int(rest.size());
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) --cut;
        // Looks one character past the cut, so that a word ending exactly there is kept: "Marie
        // Claire Dupont" with room for 12 characters breaks after "Claire", not after "Marie". A
        // word longer than the line has no blank and is cut inside.
        const qsizetype blank = QStringView(rest).left(cut + 1).lastIndexOf(QLatin1Char(' '));
        if (blank > 0) cut = int(blank);
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

QFont scaled(const QFont& base, qreal scale, bool bold) {
    QFont f = base;
    FontScale::scale(f, scale);
    if (bold) f.setWeight(QFont::ExtraBold);
    return f;
}

}  // namespace

FrozenColumnGrid::FrozenColumnGrid(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollBar(Qt::Horizontal, this)), m_holdTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("frozenColumnGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->setObjectName(QStringLiteral("frozenGridScrollBar"));
    m_scroll->hide();
    // The bar's value is the only scroll position kept, so a new value just needs a repaint.
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_pressed.valid()) return;
        // Tells the release that follows that this press has already been answered, so that it
        // does not activate the cell a second time.
        m_holdFired = true;
        activate(m_pressed, true);
    });
}

void FrozenColumnGrid::setMetrics(FrozenGridMetrics metrics) {
    m_metrics = std::move(metrics);
    m_textsValid = false;
    // Column widths may have changed, so the group offsets, the size and the scroll range are all
    // worked out again from the same data.
    setGroups(m_groups, m_rows);
}

void FrozenColumnGrid::setLayoutOptions(QString nameHeader, int nameWidth, bool numberColumn) {
    m_nameHeader = std::move(nameHeader);
    m_nameWidth = nameWidth;
    m_numberColumn = numberColumn;
    m_textsValid = false;
    updateGeometry();
    syncScrollBar();
    update();
}

// m_groupLeft holds each group's left edge in unscrolled pixels, counted from the end of the
// frozen part. With columns of 40, groups of 3, 0 and 2 columns start at 0, 120 and 200, as an
// empty group takes two columns' room. It must stay in step with m_groups, since other methods
// index both alike.
void FrozenColumnGrid::setGroups(QList<FrozenGridGroup> groups, QList<FrozenGridRow> rows) {
    m_groups = std::move(groups);
    m_rows = std::move(rows);
    m_groupLeft.clear();
    int x = 0;
    for (const FrozenGridGroup& g : std::as_const(m_groups)) {
        m_groupLeft << x;
        x += groupWidth(g);
    }
    m_textsValid = false;
    // A press under way points into the old lists by index, so it is forgotten and its timer
    // stopped.
    m_pressed = {};
    m_holdTimer->stop();
    // The current cell is kept by position, not by key: after a change of data it may stand on
    // another row or column. It is dropped when its position no longer exists.
    if (!columnOf(m_current) || m_current.row >= m_rows.size()) m_current = {};
    updateGeometry();
    syncScrollBar();
    update();
}

void FrozenColumnGrid::setCellPainter(CellPainter painter) {
    m_cellPainter = std::move(painter);
    update();
}

void FrozenColumnGrid::setNamePainter(NamePainter painter) {
    m_namePainter = std::move(painter);
    update();
}

void FrozenColumnGrid::updateCellAt(const Cell& cell) {
    const QRect rect = cellRectAt(cell);
    if (!rect.isEmpty()) update(rect);
}

void FrozenColumnGrid::updateRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    update(QRect(0, headerHeight() + row * m_metrics.rowHeight, width(), m_metrics.rowHeight));
}

int FrozenColumnGrid::nameWidth() const {
    // No shrinking without a minimum below the full width; this also gives std::clamp() the
    // ordered bounds it requires.
    if (m_metrics.minNameWidth <= 0 || m_metrics.minNameWidth >= m_nameWidth) return m_nameWidth;
    // The names give up width so that columnsInSight columns fit. With numbers 30, three columns
    // of 50 and names between 100 and 180, a widget 400 wide leaves 220 and gives 180, 300 gives
    // 120, and 200 stops at 100.
    const int room =
        width() - (m_numberColumn ? m_metrics.numberWidth : 0) - m_metrics.columnsInSight * m_metrics.columnWidth;
    return std::clamp(room, m_metrics.minNameWidth, m_nameWidth);
}

int FrozenColumnGrid::frozenWidth() const { return (m_numberColumn ? m_metrics.numberWidth : 0) + nameWidth(); }

// Scrolls no further than needed to show the first column with this key; an unknown key changes
// nothing.
void FrozenColumnGrid::revealColumn(const QString& columnKey) {
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int c = 0; c < m_groups[g].columns.size(); ++c) {
            if (m_groups[g].columns[c].key != columnKey) continue;
            const int left = m_groupLeft[g] + c * m_metrics.columnWidth;
            const int room = std::max(0, width() - frozenWidth());
            const int value = m_scroll->value();
            // The whole day's group when it fits, else at least the column itself.
            const int groupRight = m_groupLeft[g] + groupWidth(m_groups[g]);
            // With a room of 200 and no scroll yet, a group from 160 to 280 scrolls to 80 and
            // shows whole. If it ran to 460, 260 would push a column at 200 out of sight, so
            // std::min() stops at 200.
            int wanted = value;
            if (left < value) wanted = left;
            else if (groupRight - value > room) wanted = std::min(left, groupRight - room);
            m_scroll->setValue(wanted);
            return;
        }
    }
}

int FrozenColumnGrid::groupWidth(const FrozenGridGroup& group) const {
    // An empty group still takes two columns' width, for its title and the dash painted under it.
    return group.columns.isEmpty() ? 2 * m_metrics.columnWidth : int(group.columns.size()) * m_metrics.columnWidth;
}

int FrozenColumnGrid::contentWidth() const {
    int width = frozenWidth();
    for (const FrozenGridGroup& g : m_groups) width += groupWidth(g);
    return width;
}

// The scroll bar's height counts only while it shows, which is why syncScrollBar() calls
// updateGeometry() when that changes. The last pixel is for the line that closes the bottom row.
QSize FrozenColumnGrid::sizeHint() const {
    const int scrollHeight = m_scroll->isVisible() ? m_scroll->sizeHint().height() : 0;
    return {contentWidth(), headerHeight() + int(m_rows.size()) * m_metrics.rowHeight + scrollHeight + 1};
}

QSize FrozenColumnGrid::minimumSizeHint() const {
    const int names = m_metrics.minNameWidth > 0 ? std::min(m_metrics.minNameWidth, m_nameWidth) : m_nameWidth;
    // The height is that of the full hint: rows do not scroll in this widget, so less would cut
    // them off. In width, two columns stay beside the narrowest names.
    return {(m_numberColumn ? m_metrics.numberWidth : 0) + names + 2 * m_metrics.columnWidth, sizeHint().height()};
}

// To be called after any change of width, metrics or groups. The value counts pixels: a content of
// 900 in a widget of 600 scrolls from 0 to 300. The bar lies under the scrolling part only,
// starting where the frozen columns end.
void FrozenColumnGrid::syncScrollBar() {
    const int overflow = contentWidth() - width();
    const bool needed = overflow > 0;
    m_scroll->setRange(0, std::max(0, overflow));
    m_scroll->setPageStep(std::max(1, width() - frozenWidth()));
    m_scroll->setSingleStep(m_metrics.columnWidth);
    if (needed != m_scroll->isVisible()) {
        m_scroll->setVisible(needed);
        updateGeometry();
    }
    const int h = m_scroll->sizeHint().height();
    m_scroll->setGeometry(frozenWidth(), height() - h, std::max(0, width() - frozenWidth()), h);
}

void FrozenColumnGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Names are wrapped again only if their column really changed width, not on every step of a
    // resize.
    if (nameWidth() != m_laidOutNameWidth) m_textsValid = false;
    syncScrollBar();
}

// Serves as the bounds check for group and column; null also for a cell in an empty group. The row
// is left to the caller.
const FrozenGridColumn* FrozenColumnGrid::columnOf(const Cell& cell) const {
    if (cell.group < 0 || cell.group >= m_groups.size()) return nullptr;
    const auto& columns = m_groups[cell.group].columns;
    if (cell.column < 0 || cell.column >= columns.size()) return nullptr;
    return &columns[cell.column];
}

// Both keys must exist, else the result is an invalid cell. If keys repeat, the last such row and
// the first such column win.
FrozenColumnGrid::Cell FrozenColumnGrid::find(const QString& columnKey, const QString& rowKey) const {
    int row = -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].key == rowKey) row = r;
    if (row < 0) return {};
    for (int g = 0; g < m_groups.size(); ++g)
        for (int c = 0; c < m_groups[g].columns.size(); ++c)
            if (m_groups[g].columns[c].key == columnKey) return Cell{g, c, row};
    return {};
}

// The cell's place in the widget, even when it lies off the edge or behind the frozen columns.
// With 200 frozen, a scroll of 50, a group at 120 and columns of 40, column 1 starts at 200 - 50 +
// 120 + 40 = 310. The caller checks the indices.
QRect FrozenColumnGrid::unclippedRect(const Cell& cell) const {
    const int x =
        frozenWidth() - m_scroll->value() + m_groupLeft.value(cell.group) + cell.column * m_metrics.columnWidth;
    return {x, headerHeight() + cell.row * m_metrics.rowHeight, m_metrics.columnWidth, m_metrics.rowHeight};
}

QRect FrozenColumnGrid::cellRectAt(const Cell& cell) const {
    if (!columnOf(cell) || cell.row < 0 || cell.row >= m_rows.size()) return {};
    const QRect rect = unclippedRect(cell);
    // Empty only when the cell is wholly out of sight; one partly behind the frozen columns gives
    // its full rectangle.
    if (rect.right() < frozenWidth() || rect.left() >= width()) return {};
    return rect;
}

FrozenColumnGrid::Cell FrozenColumnGrid::hitAt(const QPoint& pos) const {
    // Must come before the division, which rounds towards zero: a point just above the body would
    // otherwise count as row 0.
    if (pos.x() < frozenWidth() || pos.y() < headerHeight()) return {};
    const int row = (pos.y() - headerHeight()) / m_metrics.rowHeight;
    if (row >= m_rows.size()) return {};
    // The reverse of unclippedRect(): x = 310 becomes 310 + 50 - 200 = 160, which is 40 into the
    // group at 120 and so column 1.
    const int x = pos.x() + m_scroll->value() - frozenWidth();
    for (int g = 0; g < m_groups.size(); ++g) {
        const int left = m_groupLeft[g];
        if (x >= left && x < left + groupWidth(m_groups[g])) {
            if (m_groups[g].columns.isEmpty()) return {};
            return {g, (x - left) / m_metrics.columnWidth, row};
        }
    }
    return {};
}

// The one place where cellActivated is emitted; cells that are out of range or in a column not
// editable are dropped here, so callers need not test for them.
void FrozenColumnGrid::activate(const Cell& cell, bool longPress) {
    const FrozenGridColumn* column = columnOf(cell);
    if (!column || !column->editable || cell.row < 0 || cell.row >= m_rows.size()) return;
    emit cellActivated(cell.group, cell.column, cell.row, longPress);
}

void FrozenColumnGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A press only picks the cell: the activation waits for the release (short) or for the timer
    // (long).
    m_pressed = hitAt(event->position().toPoint());
    m_holdFired = false;
    if (m_pressed.valid()) {
        m_current = m_pressed;
        m_holdTimer->start();
    }
}

void FrozenColumnGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_holdTimer->stop();
    const Cell pressed = m_pressed;
    m_pressed = {};
    if (m_holdFired || !pressed.valid()) return;
    // The button must come up over the cell where it went down, so sliding off before the release
    // cancels a short press.
    if (hitAt(event->position().toPoint()) == pressed) activate(pressed, false);
}

void FrozenColumnGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for without the mouse has no useful position, so it goes to the current cell.
    // Either way it counts as a long press.
    const Cell cell = event->reason() == QContextMenuEvent::Mouse ? hitAt(event->pos()) : m_current;
    if (!cell.valid()) return;
    m_current = cell;
    activate(cell, true);
}

void FrozenColumnGrid::moveCurrent(int dx, int dy) {
    // Flattened columns of every group, so the arrows cross from one group to the next.
    QList<std::pair<int, int>> flat;
    // Empty groups add nothing to the list, so with groups of 3, 0 and 2 columns, Right from the
    // last column of the first lands on the first column of the third.
    for (int g = 0; g < m_groups.size(); ++g)
        for (int c = 0; c < m_groups[g].columns.size(); ++c) flat << std::pair{g, c};
    if (flat.isEmpty() || m_rows.isEmpty()) return;
    int index = 0;
    for (int i = 0; i < flat.size(); ++i)
        if (flat[i] == std::pair{m_current.group, m_current.column}) index = i;
    // With no current cell, any arrow goes to the first column of the first row. Otherwise the
    // move stops at the edges and does not wrap round.
    const int row = m_current.valid() ? std::clamp(m_current.row + dy, 0, int(m_rows.size()) - 1) : 0;
    index = m_current.valid() ? std::clamp(index + dx, 0, int(flat.size()) - 1) : 0;
    m_current = {flat[index].first, flat[index].second, row};
    // Keep the current cell in sight.
    const QRect rect = unclippedRect(m_current);
    // A left edge at 170 behind 200 frozen pixels scrolls back by 30. On the other side, a right
    // edge at 420 in a width of 400 scrolls on by 21, to the last pixel, 399.
    if (rect.left() < frozenWidth()) m_scroll->setValue(m_scroll->value() - (frozenWidth() - rect.left()));
    if (rect.right() > width()) m_scroll->setValue(m_scroll->value() + rect.right() - width() + 1);
    update();
}

void FrozenColumnGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            return moveCurrent(-1, 0);
        case Qt::Key_Right:
            return moveCurrent(1, 0);
        case Qt::Key_Up:
            return moveCurrent(0, -1);
        case Qt::Key_Down:
            return moveCurrent(0, 1);
        // Space stands for a short press, Enter and Menu for a long one. With no current cell they
        // do nothing, but the key is still taken.
        case Qt::Key_Space:
            if (m_current.valid()) activate(m_current, false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Menu:
            if (m_current.valid()) activate(m_current, true);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void FrozenColumnGrid::changeEvent(QEvent* event) {
    // The cached lines were wrapped and cut by the old font's measures.
    if (event->type() == QEvent::FontChange) m_textsValid = false;
    QWidget::changeEvent(event);
}

// Rebuilds the cached texts if something has marked them stale. Setters just clear the flag, so
// several changes in a row cost one layout, at the next paint.
void FrozenColumnGrid::layoutTexts() {
    if (m_textsValid) return;
    const QFont small = scaled(font(), m_metrics.columnLabelScale, false);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics metrics(font());
    m_rowTexts.clear();
    // Remembered so that resizeEvent() can tell whether the wrapping still fits the column.
    m_laidOutNameWidth = nameWidth();
    if (!m_namePainter)
        for (const FrozenGridRow& row : std::as_const(m_rows))
            m_rowTexts << twoLines(row.label, metrics, m_laidOutNameWidth - 16).join(QLatin1Char('\n'));
    m_headerLines.clear();
    for (const FrozenGridGroup& group : std::as_const(m_groups)) {
        QList<QStringList> columns;
        // A vertical header is turned on its side, so its text runs along the header's height and
        // may take two lines; a horizontal one gets a single line within the column's width.
        for (const FrozenGridColumn& column : group.columns)
            columns << (m_metrics.verticalColumnHeaders
                            ? twoLines(column.label, smallMetrics, m_metrics.columnHeaderHeight - 8)
                            : QStringList{
                                  smallMetrics.elidedText(column.label, Qt::ElideRight, m_metrics.columnWidth - 2)});
        m_headerLines << columns;
    }
    m_textsValid = true;
}

void FrozenColumnGrid::wheelEvent(QWheelEvent* event) {
    const int dx = event->angleDelta().x();
    // Only sideways movement is used here; a vertical wheel goes to the base class, so that a page
    // around the grid can scroll. One notch of 120 moves 60 pixels.
    if (dx == 0 || !m_scroll->isVisible()) return QWidget::wheelEvent(event);
    m_scroll->setValue(m_scroll->value() - dx / 2);
    event->accept();
}

void FrozenColumnGrid::paintColumnHeader(QPainter& p, const QRect& header, int group, int column, const QFont& small) {
    const FrozenGridColumn& col = m_groups[group].columns[column];
    if (col.headerTint.isValid()) p.fillRect(header, col.headerTint);
    const QStringList& lines = m_headerLines[group][column];
    p.setFont(small);
    if (!m_metrics.verticalColumnHeaders) {
        p.drawText(header, Qt::AlignCenter, lines.value(0));
        return;
    }
    p.save();
    // From the bottom-left corner, turned by -90 degrees, x runs up the header and y runs across
    // the column, so the rectangles below are written as for level text.
    p.translate(header.left(), header.bottom());
    p.rotate(-90);
    const int lineHeight = QFontMetrics(small).height();
    const int block = int(lines.size()) * lineHeight;
    // Centres the lines across the column: two lines of 15 in a column of 40 start at 5.
    int y = (m_metrics.columnWidth - block) / 2;
    for (const QString& line : lines) {
        p.drawText(QRect(4, y, m_metrics.columnHeaderHeight - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    p.restore();
}

// Paints from back to front: the scrolling groups, then the frozen columns over them, then the
// grid lines and the shadow. The order matters, as the frozen part hides whatever the scroll has
// moved beneath it.
void FrozenColumnGrid::paintEvent(QPaintEvent* event) {
    layoutTexts();
    QPainter p(this);
    const QRect dirty = event->rect();
    p.setClipRect(dirty);
    const QPalette& pal = palette();
    const QColor grid = pal.color(QPalette::Mid);
    const QColor headerFill = pal.color(QPalette::AlternateBase);
    const QColor text = pal.color(QPalette::WindowText);
    QColor stripe = text;
    stripe.setAlphaF(0.035);
    const FrozenGridMetrics& m = m_metrics;
    const int top = headerHeight();
    const int bodyHeight = int(m_rows.size()) * m.rowHeight;
    const int frozen = frozenWidth();
    // Only rows touching the dirty area are painted: with a header of 60 and rows of 30, a dirty
    // area from y = 100 to 170 gives rows 1 to 3. std::max() covers an area that begins in the
    // header.
    const int firstRow = std::max(0, (dirty.top() - top) / m.rowHeight);
    const int lastRow = std::min(int(m_rows.size()) - 1, (dirty.bottom() - top) / m.rowHeight);
    p.fillRect(QRect(0, 0, contentWidth(), top), headerFill);

    const QFont small = scaled(font(), m.columnLabelScale, false);
    const QFont groupFont = scaled(font(), m.groupTitleScale, m.groupTitleBold);

    // Groups, clipped to the scrolling part.
    p.save();
    // A new clip rectangle replaces the old one, hence the intersection with the dirty area.
    p.setClipRect(QRect(frozen, 0, width() - frozen, height()).intersected(dirty));
    if (m.stripes)
        for (int r = firstRow; r <= lastRow; ++r)
            if (r % 2 == 1) p.fillRect(QRect(frozen, top + r * m.rowHeight, width() - frozen, m.rowHeight), stripe);
    for (int g = 0; g < m_groups.size(); ++g) {
        const FrozenGridGroup& group = m_groups[g];
        const int x = frozen - m_scroll->value() + m_groupLeft[g];
        const int w = groupWidth(group);
        // Groups scrolled out of sight or outside the dirty area are skipped whole, which keeps a
        // single cell's update cheap.
        if (x + w < frozen || x >= width() || !dirty.intersects(QRect(x, 0, w, height()))) continue;
        p.setPen(text);
        p.setFont(groupFont);
        p.drawText(QRect(x, 0, w, m.groupHeaderHeight).adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                   group.title);
        if (group.columns.isEmpty()) {
            p.setFont(small);
            p.drawText(QRect(x, m.groupHeaderHeight, w, m.columnHeaderHeight), Qt::AlignCenter, QStringLiteral("—"));
        }
        for (int c = 0; c < group.columns.size(); ++c) {
            const FrozenGridColumn& column = group.columns[c];
            const QRect header(x + c * m.columnWidth, m.groupHeaderHeight, m.columnWidth, m.columnHeaderHeight);
            if (dirty.intersects(header)) {
                p.setPen(text);
                paintColumnHeader(p, header, g, c, small);
            }
            const QRect columnRect(header.left(), top, m.columnWidth, bodyHeight);
            if (!dirty.intersects(columnRect)) continue;
            for (int r = firstRow; r <= lastRow; ++r) {
                const QRect cell(header.left(), top + r * m.rowHeight, m.columnWidth, m.rowHeight);
                // The tint goes over the stripe and under the cell's own painting. The painter is
                // saved around the callback so that a pen, font or clip set there does not reach
                // the next cell.
                if (column.cellTint.isValid()) p.fillRect(cell, column.cellTint);
                if (m_cellPainter) {
                    p.save();
                    m_cellPainter(p, cell, g, c, r);
                    p.restore();
                }
            }
        }
        p.setPen(grid);
        p.drawLine(x + w - 1, 0, x + w - 1, top + bodyHeight);
        for (int c = 1; c < group.columns.size(); ++c)
            p.drawLine(x + c * m.columnWidth - 1, m.groupHeaderHeight, x + c * m.columnWidth - 1, top + bodyHeight);
        p.drawLine(x, m.groupHeaderHeight, x + w, m.groupHeaderHeight);
    }
    // Drawn inside the scrolling clip, so the frame of a cell partly behind the frozen columns
    // does not run over them. The inset keeps the 2 pixel pen within the cell.
    if (m_current.valid() && hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.drawRect(unclippedRect(m_current).adjusted(1, 1, -2, -2));
    }
    p.restore();

    // Frozen columns over the scrolled part.
    p.fillRect(QRect(0, top, frozen, bodyHeight), pal.color(QPalette::Base));
    p.fillRect(QRect(0, 0, frozen, top), headerFill);
    if (m.stripes)
        for (int r = firstRow; r <= lastRow; ++r)
            if (r % 2 == 1) p.fillRect(QRect(0, top + r * m.rowHeight, frozen, m.rowHeight), stripe);
    p.setPen(text);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    int nameLeft = 0;
    if (m_numberColumn) {
        p.drawText(QRect(0, 0, m.numberWidth, top), Qt::AlignCenter, m.numberHeader);
        nameLeft = m.numberWidth;
    }
    const int names = nameWidth();
    p.drawText(QRect(nameLeft + 8, 0, names - 16, top), Qt::AlignLeft | Qt::AlignVCenter, m_nameHeader);
    p.setFont(font());
    // Numbers and names are skipped when the dirty area lies wholly in the scrolling part, as for
    // the update of one cell in full view.
    if (dirty.left() < frozen) {
        for (int r = firstRow; r <= lastRow; ++r) {
            const int y = top + r * m.rowHeight;
            p.setPen(text);
            if (m_numberColumn)
                p.drawText(QRect(0, y, m.numberWidth, m.rowHeight), Qt::AlignCenter, QString::number(r + 1));
            // 8 pixels of padding on each side, the same 16 that layoutTexts() takes off when it
            // wraps the names.
            const QRect nameRect(nameLeft + 8, y, names - 16, m.rowHeight);
            if (m_namePainter) {
                p.save();
                m_namePainter(p, nameRect, r);
                p.restore();
            } else {
                p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, m_rowTexts.value(r));
            }
        }
    }
    p.setPen(grid);
    // Lines come after the fills, which would cover them. One more than the last dirty row is
    // drawn, because each line lies on the top edge of its row: the extra one closes the row
    // above.
    for (int r = std::max(0, firstRow); r <= std::min(int(m_rows.size()), lastRow + 1); ++r)
        p.drawLine(0, top + r * m.rowHeight, width(), top + r * m.rowHeight);
    p.drawLine(frozen - 1, 0, frozen - 1, top + bodyHeight);
    if (m_numberColumn) p.drawLine(m.numberWidth - 1, 0, m.numberWidth - 1, top + bodyHeight);
    if (m.frozenShadow) {
        // Fades from 12 percent of the text colour to nothing over 6 pixels, on top of the
        // scrolled columns, so that they seem to pass under the frozen ones.
        QLinearGradient shade(frozen, 0, frozen + kShadowWidth, 0);
        QColor dark = text;
        dark.setAlphaF(0.12);
        shade.setColorAt(0, dark);
        dark.setAlphaF(0);
        shade.setColorAt(1, dark);
        p.fillRect(QRect(frozen, 0, kShadowWidth, top + bodyHeight), shade);
    }
}
