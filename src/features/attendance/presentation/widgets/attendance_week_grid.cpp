#include "features/attendance/presentation/widgets/attendance_week_grid.h"

#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kHoldMs = 500;
const QColor kPresent(0x16, 0xA3, 0x4A);
const QColor kAbsent(0xEA, 0x58, 0x0C);
const QColor kSick(0xDC, 0x26, 0x26);
const QColor kDraftTint(0xFE, 0xF3, 0xC7);
const QColor kGeneralTint(0xDB, 0xEA, 0xFE);

// `text` laid out in at most two lines of `width`, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString rest = text.simplified();
    while (!rest.isEmpty() && lines.size() < 2) {
        if (lines.size() == 1 || metrics.horizontalAdvance(rest) <= width) {
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        int cut = rest.size();
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) --cut;
        const qsizetype blank = rest.left(cut + 1).lastIndexOf(QLatin1Char(' '));
        if (blank > 0) cut = int(blank);
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

}  // namespace

AttendanceWeekGrid::AttendanceWeekGrid(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollBar(Qt::Horizontal, this)), m_holdTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("attendanceWeekGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->setObjectName(QStringLiteral("attendanceGridScrollBar"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_pressed.valid()) return;
        m_holdFired = true;
        activate(m_pressed, true);
    });
}

void AttendanceWeekGrid::setLayoutOptions(QString nameHeader, int nameWidth, bool numberColumn) {
    m_nameHeader = std::move(nameHeader);
    m_nameWidth = nameWidth;
    m_numberColumn = numberColumn;
    updateGeometry();
    syncScrollBar();
    update();
}

void AttendanceWeekGrid::setContent(QList<AttendanceGridDay> days, QList<AttendanceGridRow> rows, CellStateFn state) {
    m_days = std::move(days);
    m_rows = std::move(rows);
    m_state = std::move(state);
    m_textsValid = false;
    m_pressed = {};
    m_holdTimer->stop();
    if (!columnOf(m_current) || m_current.row >= m_rows.size()) m_current = {};
    updateGeometry();
    syncScrollBar();
    update();
}

void AttendanceWeekGrid::updateCell(const QString& columnKey, const QString& rowKey) {
    const QRect rect = cellRect(columnKey, rowKey);
    if (!rect.isEmpty()) update(rect);
}

QString AttendanceWeekGrid::letterOf(AttendanceCellState state) {
    switch (state) {
        case AttendanceCellState::present: return QStringLiteral("P");
        case AttendanceCellState::absent: return QStringLiteral("A");
        case AttendanceCellState::sick: return QStringLiteral("M");
        case AttendanceCellState::none: break;
    }
    return {};
}

QColor AttendanceWeekGrid::colourOf(AttendanceCellState state) {
    switch (state) {
        case AttendanceCellState::present: return kPresent;
        case AttendanceCellState::absent: return kAbsent;
        case AttendanceCellState::sick: return kSick;
        case AttendanceCellState::none: break;
    }
    return {};
}

QString AttendanceWeekGrid::cellText(const QString& columnKey, const QString& rowKey) const {
    if (!m_state || !find(columnKey, rowKey)) return {};
    return letterOf(m_state(columnKey, rowKey));
}

int AttendanceWeekGrid::frozenWidth() const { return (m_numberColumn ? kNumberWidth : 0) + m_nameWidth; }

int AttendanceWeekGrid::dayWidth(const AttendanceGridDay& day) const {
    return day.columns.isEmpty() ? 2 * kColumnWidth : int(day.columns.size()) * kColumnWidth;
}

int AttendanceWeekGrid::contentWidth() const {
    int width = frozenWidth();
    for (const AttendanceGridDay& day : m_days) width += dayWidth(day);
    return width;
}

QSize AttendanceWeekGrid::sizeHint() const {
    const int scrollHeight = m_scroll->isVisible() ? m_scroll->sizeHint().height() : 0;
    return {contentWidth(), headerHeight() + int(m_rows.size()) * kRowHeight + scrollHeight + 1};
}

QSize AttendanceWeekGrid::minimumSizeHint() const { return {frozenWidth() + 2 * kColumnWidth, sizeHint().height()}; }

void AttendanceWeekGrid::syncScrollBar() {
    const int overflow = contentWidth() - width();
    const bool needed = overflow > 0;
    m_scroll->setRange(0, std::max(0, overflow));
    m_scroll->setPageStep(std::max(1, width() - frozenWidth()));
    m_scroll->setSingleStep(kColumnWidth);
    if (needed != m_scroll->isVisible()) {
        m_scroll->setVisible(needed);
        updateGeometry();
    }
    const int h = m_scroll->sizeHint().height();
    m_scroll->setGeometry(frozenWidth(), height() - h, std::max(0, width() - frozenWidth()), h);
}

void AttendanceWeekGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncScrollBar();
}

const AttendanceGridColumn* AttendanceWeekGrid::columnOf(const Hit& hit) const {
    if (hit.day < 0 || hit.day >= m_days.size()) return nullptr;
    const auto& columns = m_days[hit.day].columns;
    if (hit.column < 0 || hit.column >= columns.size()) return nullptr;
    return &columns[hit.column];
}

std::optional<AttendanceWeekGrid::Hit> AttendanceWeekGrid::find(const QString& columnKey, const QString& rowKey) const {
    int row = -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].key == rowKey) row = r;
    if (row < 0) return std::nullopt;
    for (int d = 0; d < m_days.size(); ++d)
        for (int c = 0; c < m_days[d].columns.size(); ++c)
            if (m_days[d].columns[c].key == columnKey) return Hit{d, c, row};
    return std::nullopt;
}

QRect AttendanceWeekGrid::cellRectOf(const Hit& hit) const {
    int x = frozenWidth() - m_scroll->value();
    for (int d = 0; d < hit.day; ++d) x += dayWidth(m_days[d]);
    x += hit.column * kColumnWidth;
    return {x, headerHeight() + hit.row * kRowHeight, kColumnWidth, kRowHeight};
}

QRect AttendanceWeekGrid::cellRect(const QString& columnKey, const QString& rowKey) const {
    const auto hit = find(columnKey, rowKey);
    if (!hit) return {};
    const QRect rect = cellRectOf(*hit);
    if (rect.right() < frozenWidth() || rect.left() >= width()) return {};
    return rect;
}

AttendanceWeekGrid::Hit AttendanceWeekGrid::hitAt(const QPoint& pos) const {
    if (pos.x() < frozenWidth() || pos.y() < headerHeight()) return {};
    const int row = (pos.y() - headerHeight()) / kRowHeight;
    if (row >= m_rows.size()) return {};
    int x = pos.x() + m_scroll->value() - frozenWidth();
    for (int d = 0; d < m_days.size(); ++d) {
        const int w = dayWidth(m_days[d]);
        if (x < w) {
            if (m_days[d].columns.isEmpty()) return {};
            return {d, x / kColumnWidth, row};
        }
        x -= w;
    }
    return {};
}

void AttendanceWeekGrid::activate(const Hit& hit, bool longPress) {
    const AttendanceGridColumn* column = columnOf(hit);
    if (!column || !column->editable || hit.row < 0 || hit.row >= m_rows.size()) return;
    const QString columnKey = column->key;
    const QString rowKey = m_rows[hit.row].key;
    if (longPress)
        emit cellLongPressed(columnKey, rowKey);
    else
        emit cellTapped(columnKey, rowKey);
}

void AttendanceWeekGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = hitAt(event->position().toPoint());
    m_holdFired = false;
    if (m_pressed.valid()) {
        m_current = m_pressed;
        m_holdTimer->start();
    }
}

void AttendanceWeekGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_holdTimer->stop();
    const Hit pressed = m_pressed;
    m_pressed = {};
    if (m_holdFired || !pressed.valid()) return;
    const Hit released = hitAt(event->position().toPoint());
    if (released.day == pressed.day && released.column == pressed.column && released.row == pressed.row)
        activate(pressed, false);
}

void AttendanceWeekGrid::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = event->reason() == QContextMenuEvent::Mouse ? hitAt(event->pos()) : m_current;
    if (!hit.valid()) return;
    m_current = hit;
    activate(hit, true);
}

void AttendanceWeekGrid::moveCurrent(int dx, int dy) {
    // Flattened columns of every day, so the arrows cross from one day to the next.
    QList<std::pair<int, int>> flat;
    for (int d = 0; d < m_days.size(); ++d)
        for (int c = 0; c < m_days[d].columns.size(); ++c) flat << std::pair{d, c};
    if (flat.isEmpty() || m_rows.isEmpty()) return;
    int index = 0;
    for (int i = 0; i < flat.size(); ++i)
        if (flat[i] == std::pair{m_current.day, m_current.column}) index = i;
    const int row = m_current.valid() ? std::clamp(m_current.row + dy, 0, int(m_rows.size()) - 1) : 0;
    index = m_current.valid() ? std::clamp(index + dx, 0, int(flat.size()) - 1) : 0;
    m_current = {flat[index].first, flat[index].second, row};
    // Keep the current cell in sight.
    const QRect rect = cellRectOf(m_current);
    if (rect.left() < frozenWidth()) m_scroll->setValue(m_scroll->value() - (frozenWidth() - rect.left()));
    if (rect.right() > width()) m_scroll->setValue(m_scroll->value() + rect.right() - width() + 1);
    update();
}

void AttendanceWeekGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left: return moveCurrent(-1, 0);
        case Qt::Key_Right: return moveCurrent(1, 0);
        case Qt::Key_Up: return moveCurrent(0, -1);
        case Qt::Key_Down: return moveCurrent(0, 1);
        case Qt::Key_Space:
            if (m_current.valid()) activate(m_current, false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Menu:
            if (m_current.valid()) activate(m_current, true);
            return;
        default: QWidget::keyPressEvent(event);
    }
}

void AttendanceWeekGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_textsValid = false;
    QWidget::changeEvent(event);
}

void AttendanceWeekGrid::layoutTexts() {
    if (m_textsValid) return;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics metrics(font());
    m_rowTexts.clear();
    for (const AttendanceGridRow& row : std::as_const(m_rows))
        m_rowTexts << twoLines(row.label, metrics, m_nameWidth - 16).join(QLatin1Char('\n'));
    m_headerLines.clear();
    for (const AttendanceGridDay& day : std::as_const(m_days)) {
        QList<QStringList> columns;
        for (const AttendanceGridColumn& column : day.columns)
            columns << twoLines(column.label, smallMetrics, kVerticalHeaderHeight - 8);
        m_headerLines << columns;
    }
    m_textsValid = true;
}

void AttendanceWeekGrid::wheelEvent(QWheelEvent* event) {
    const int dx = event->angleDelta().x();
    if (dx == 0 || !m_scroll->isVisible()) return QWidget::wheelEvent(event);
    m_scroll->setValue(m_scroll->value() - dx / 2);
    event->accept();
}

void AttendanceWeekGrid::paintEvent(QPaintEvent* event) {
    layoutTexts();
    QPainter p(this);
    p.setClipRect(event->rect());
    const QPalette& pal = palette();
    const QColor grid = pal.color(QPalette::Mid);
    const QColor headerFill = pal.color(QPalette::AlternateBase);
    const QColor text = pal.color(QPalette::WindowText);
    const int top = headerHeight();
    const int bodyHeight = int(m_rows.size()) * kRowHeight;
    p.fillRect(QRect(0, 0, contentWidth(), top), headerFill);

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    QFont bold = font();
    bold.setBold(true);

    // Day groups, clipped to the scrolling part.
    p.save();
    p.setClipRect(QRect(frozenWidth(), 0, width() - frozenWidth(), height()).intersected(event->rect()));
    int x = frozenWidth() - m_scroll->value();
    for (int dayIndex = 0; dayIndex < m_days.size(); ++dayIndex) {
        const AttendanceGridDay& day = m_days[dayIndex];
        const int w = dayWidth(day);
        if (x + w >= frozenWidth() && x < width() && event->rect().intersects(QRect(x, 0, w, height()))) {
            const QRect dayRect(x, 0, w, kDayHeaderHeight);
            p.setPen(text);
            p.setFont(small);
            p.drawText(dayRect.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                       StudentAttendanceWeekTable::weekdayName(day.date) + QLatin1Char('\n') +
                           StudentAttendanceWeekTable::dateLine(day.date));
            if (day.columns.isEmpty()) {
                p.drawText(QRect(x, kDayHeaderHeight, w, kVerticalHeaderHeight), Qt::AlignCenter,
                           QStringLiteral("—"));
            }
            for (int c = 0; c < day.columns.size(); ++c) {
                const AttendanceGridColumn& column = day.columns[c];
                const QRect header(x + c * kColumnWidth, kDayHeaderHeight, kColumnWidth, kVerticalHeaderHeight);
                if (event->rect().intersects(header)) {
                    if (column.draft)
                        p.fillRect(header, kDraftTint);
                    else if (column.general)
                        p.fillRect(header, kGeneralTint);
                    p.save();
                    p.translate(header.left(), header.bottom());
                    p.rotate(-90);
                    const QStringList& lines = m_headerLines[dayIndex][c];
                    const int lineHeight = QFontMetrics(small).height();
                    const int block = int(lines.size()) * lineHeight;
                    int y = (kColumnWidth - block) / 2;
                    for (const QString& line : lines) {
                        p.drawText(QRect(4, y, kVerticalHeaderHeight - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                   line);
                        y += lineHeight;
                    }
                    p.restore();
                }
                for (int r = 0; r < m_rows.size(); ++r) {
                    const QRect cell(header.left(), top + r * kRowHeight, kColumnWidth, kRowHeight);
                    if (!event->rect().intersects(cell)) continue;
                    if (column.draft) p.fillRect(cell, QColor(kDraftTint.red(), kDraftTint.green(), kDraftTint.blue(), 90));
                    const AttendanceCellState state = m_state ? m_state(column.key, m_rows[r].key)
                                                              : AttendanceCellState::none;
                    if (state != AttendanceCellState::none) {
                        p.setPen(colourOf(state));
                        p.setFont(bold);
                        p.drawText(cell, Qt::AlignCenter, letterOf(state));
                        p.setFont(small);
                    }
                }
            }
            p.setPen(grid);
            p.drawLine(x + w - 1, 0, x + w - 1, top + bodyHeight);
            for (int c = 1; c < day.columns.size(); ++c)
                p.drawLine(x + c * kColumnWidth - 1, kDayHeaderHeight, x + c * kColumnWidth - 1, top + bodyHeight);
            p.drawLine(x, kDayHeaderHeight, x + w, kDayHeaderHeight);
        }
        x += w;
    }
    if (m_current.valid() && hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.drawRect(cellRectOf(m_current).adjusted(1, 1, -2, -2));
    }
    p.restore();

    // Frozen columns over the scrolled part.
    p.fillRect(QRect(0, top, frozenWidth(), bodyHeight), pal.color(QPalette::Base));
    p.fillRect(QRect(0, 0, frozenWidth(), top), headerFill);
    p.setPen(text);
    p.setFont(bold);
    int nameLeft = 0;
    if (m_numberColumn) {
        p.drawText(QRect(0, 0, kNumberWidth, top), Qt::AlignCenter, QStringLiteral("N"));
        nameLeft = kNumberWidth;
    }
    p.drawText(QRect(nameLeft + 8, 0, m_nameWidth - 16, top), Qt::AlignLeft | Qt::AlignVCenter, m_nameHeader);
    p.setFont(font());
    const int firstRow = std::max(0, (event->rect().top() - top) / kRowHeight);
    const int lastRow = std::min(int(m_rows.size()) - 1, (event->rect().bottom() - top) / kRowHeight);
    if (event->rect().left() < frozenWidth()) {
        for (int r = firstRow; r <= lastRow; ++r) {
            const int y = top + r * kRowHeight;
            if (m_numberColumn)
                p.drawText(QRect(0, y, kNumberWidth, kRowHeight), Qt::AlignCenter, QString::number(r + 1));
            p.drawText(QRect(nameLeft + 8, y, m_nameWidth - 16, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       m_rowTexts.value(r));
        }
    }
    p.setPen(grid);
    for (int r = 0; r <= m_rows.size(); ++r) p.drawLine(0, top + r * kRowHeight, width(), top + r * kRowHeight);
    p.drawLine(frozenWidth() - 1, 0, frozenWidth() - 1, top + bodyHeight);
    if (m_numberColumn) p.drawLine(kNumberWidth - 1, 0, kNumberWidth - 1, top + bodyHeight);
}
