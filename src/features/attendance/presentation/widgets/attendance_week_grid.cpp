/*
 * Feeds days, rows and two lookup callbacks into the frozen-column grid and paints the letter of a
 * cell from them. setContent keeps its own lists and gives the base grid groups and rows built in
 * the same order, so the day, column and row numbers that come back to the painter and the
 * activation handler index straight into m_days and m_rows. The callbacks are asked again at paint
 * time, so the marks stay with the caller and a repaint is enough to show a change. Taps leave as
 * a pair of keys, not as positions.
 */
#include "features/attendance/presentation/widgets/attendance_week_grid.h"

#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include <QPainter>
#include <QScrollBar>

namespace {

const QColor kPresent(0x16, 0xA3, 0x4A);
const QColor kAbsent(0xEA, 0x58, 0x0C);
const QColor kSick(0xDC, 0x26, 0x26);
// Used twice: for the column of the roll call being taken, and as the background of flagged cells.
const QColor kDraftTint(0xFE, 0xF3, 0xC7);
const QColor kGeneralTint(0xDB, 0xEA, 0xFE);
const QColor kConflictInk(0xB4, 0x53, 0x09);

}  // namespace

AttendanceWeekGrid::AttendanceWeekGrid(QWidget* parent) : FrozenColumnGrid(parent) {
    setObjectName(QStringLiteral("attendanceWeekGrid"));
    horizontalBar()->setObjectName(QStringLiteral("attendanceGridScrollBar"));
    FrozenGridMetrics metrics;
    metrics.rowHeight = kRowHeight;
    metrics.columnWidth = kColumnWidth;
    metrics.numberWidth = kNumberWidth;
    metrics.groupHeaderHeight = kDayHeaderHeight;
    metrics.columnHeaderHeight = kVerticalHeaderHeight;
    metrics.verticalColumnHeaders = true;
    metrics.numberHeader = QStringLiteral("N");
    // On a phone the names take two short lines, so that the days' columns stand beside them.
    metrics.minNameWidth = kPhoneNameWidth;
    setMetrics(metrics);
    setCellPainter([this](QPainter& p, const QRect& cell, int day, int column, int row) {
        // The callback arrives through setContent together with the lists, so before that call
        // there is nothing to index or look up.
        if (!m_state) return;
        const QString& columnKey = m_days[day].columns[column].key;
        const QString& rowKey = m_rows[row].key;
        // Comes before the check for an empty state, so a flagged cell without a mark still shows
        // its frame.
        if (m_flagged && m_flagged(columnKey, rowKey)) {
            p.fillRect(cell.adjusted(1, 1, -1, -1), kDraftTint);
            p.setPen(QPen(kConflictInk, 2));
            // In a 36 by 36 cell this rectangle is 31 by 31 from (2, 2). The two-pixel pen
            // straddles its edge, which keeps the stroke inside the tint and off the cell's
            // border.
            p.drawRect(cell.adjusted(2, 2, -3, -3));
        }
        const AttendanceCellState state = m_state(columnKey, rowKey);
        if (state == AttendanceCellState::none) return;
        QFont bold = font();
        bold.setBold(true);
        p.setPen(colourOf(state));
        p.setFont(bold);
        p.drawText(cell, Qt::AlignCenter, letterOf(state));
    });
    connect(this, &FrozenColumnGrid::cellActivated, this, [this](int day, int column, int row, bool longPress) {
        // Copies, not references: a slot on either signal may call setContent, which replaces the
        // lists these keys come from.
        const QString columnKey = m_days[day].columns[column].key;
        const QString rowKey = m_rows[row].key;
        if (longPress)
            emit cellLongPressed(columnKey, rowKey);
        else
            emit cellTapped(columnKey, rowKey);
    });
}

void AttendanceWeekGrid::setContent(QList<AttendanceGridDay> days, QList<AttendanceGridRow> rows, CellStateFn state) {
    m_days = std::move(days);
    m_rows = std::move(rows);
    m_state = std::move(state);
    QList<FrozenGridGroup> groups;
    // as_const keeps the loop from detaching the implicitly shared list.
    for (const AttendanceGridDay& day : std::as_const(m_days)) {
        FrozenGridGroup group;
        group.title = StudentAttendanceWeekTable::weekdayName(day.date) + QLatin1Char('\n') +
                      StudentAttendanceWeekTable::dateLine(day.date);
        for (const AttendanceGridColumn& c : day.columns) {
            FrozenGridColumn column{c.key, c.label, c.editable, {}, {}};
            // The draft tint wins when a column is both draft and general. A draft colours its
            // header and its cells, a general roll call only its header.
            if (c.draft) {
                column.headerTint = kDraftTint;
                // The same colour at alpha 90 of 255, about 35 percent, so the cells are paler
                // than the header.
                column.cellTint = QColor(kDraftTint.red(), kDraftTint.green(), kDraftTint.blue(), 90);
            } else if (c.general) {
                column.headerTint = kGeneralTint;
            }
            group.columns << column;
        }
        groups << group;
    }
    QList<FrozenGridRow> gridRows;
    for (const AttendanceGridRow& r : std::as_const(m_rows)) gridRows << FrozenGridRow{r.key, r.label};
    // Comes last: the painter uses the positions of these groups to index m_days and m_rows, which
    // must already hold the new content.
    setGroups(std::move(groups), std::move(gridRows));
}

QString AttendanceWeekGrid::letterOf(AttendanceCellState state) {
    switch (state) {
        case AttendanceCellState::present:
            return QStringLiteral("P");
        case AttendanceCellState::absent:
            return QStringLiteral("A");
        case AttendanceCellState::sick:
            return QStringLiteral("M");
        case AttendanceCellState::none:
            break;
    }
    // A cell without a mark gives the same empty text as cellText gives for a cell that is not in
    // the grid.
    return {};
}

QColor AttendanceWeekGrid::colourOf(AttendanceCellState state) {
    switch (state) {
        case AttendanceCellState::present:
            return kPresent;
        case AttendanceCellState::absent:
            return kAbsent;
        case AttendanceCellState::sick:
            return kSick;
        case AttendanceCellState::none:
            break;
    }
    // An invalid colour. The painter returns on none before it asks for one.
    return {};
}

QString AttendanceWeekGrid::cellText(const QString& columnKey, const QString& rowKey) const {
    // The find check keeps the callback from being asked about keys the grid does not show.
    if (!m_state || !find(columnKey, rowKey).valid()) return {};
    return letterOf(m_state(columnKey, rowKey));
}
