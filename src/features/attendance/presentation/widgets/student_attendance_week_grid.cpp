/*
 * Shows one student's records as a single row in which each record has its own column. setWeek
 * copies the items, buildDays puts each item's position in that copy into its column key, and
 * itemOf turns the key back into the item for painting and for taps. A key is therefore meaningful
 * only for the list it was built from, and setWeek replaces list and columns together.
 */
#include "features/attendance/presentation/widgets/student_attendance_week_grid.h"

#include <algorithm>

namespace {

// Position 3 gives "item_3". itemOf skips the five characters of the prefix, so the two must
// change together.
QString keyOf(qsizetype index) { return QStringLiteral("item_%1").arg(index); }

}  // namespace

StudentAttendanceWeekGrid::StudentAttendanceWeekGrid(QWidget* parent) : AttendanceWeekGrid(parent) {
    setObjectName(QStringLiteral("studentAttendanceWeekGrid"));
    setLayoutOptions(QStringLiteral("Présence"), 220, false);
    connect(this, &AttendanceWeekGrid::cellTapped, this, [this](const QString& column, const QString&) {
        // The row key is ignored because there is just one row; a column key that leads to no item
        // emits nothing.
        if (const auto* item = itemOf(column)) emit itemTapped(*item);
    });
}

QList<AttendanceGridDay> StudentAttendanceWeekGrid::buildDays(const QDate& weekStart,
                                                              const QList<StudentAttendanceHistoryItemModel>& items) {
    QList<AttendanceGridDay> days;
    for (int offset = 0; offset < 6; ++offset) {
        AttendanceGridDay day;
        day.date = weekStart.addDays(offset);
        const QString key = AttendanceDates::apiDate(day.date);
        QList<qsizetype> ofDay;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].dateKey() == key) ofDay << i;
        // Sorts positions, not items, so that a key still leads to its item afterwards. With item
        // 0 at "10:00" and item 1 at "08:00", both lessons, the columns are "item_1" and then
        // "item_0".
        std::stable_sort(ofDay.begin(), ofDay.end(), [&items](qsizetype a, qsizetype b) {
            const auto& x = items[a];
            const auto& y = items[b];
            if (x.isGeneral() != y.isGeneral()) return x.isGeneral();
            if (x.timeText() != y.timeText()) return x.timeText() < y.timeText();
            return x.baseLabel() < y.baseLabel();
        });
        for (qsizetype index : ofDay) {
            const QString label = items[index].baseLabel();
            // The last two flags are draft and editable. Editable is true although nothing can be
            // changed here, because the tap that opens the details depends on it.
            day.columns << AttendanceGridColumn{keyOf(index), label, label.startsWith(QStringLiteral("Générale")),
                                                false, true};
        }
        days << day;
    }
    return days;
}

const StudentAttendanceHistoryItemModel* StudentAttendanceWeekGrid::itemOf(const QString& columnKey) const {
    if (!columnKey.startsWith(QStringLiteral("item_"))) return nullptr;
    bool ok = false;
    const int index = QStringView(columnKey).mid(5).toInt(&ok);
    // The pointer leads into m_items and holds only until the next setWeek. Text that is not a
    // number, or a position past the end, gives null.
    return ok && index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
}

void StudentAttendanceWeekGrid::setWeek(const QString& title, const QDate& weekStart,
                                        const QList<StudentAttendanceHistoryItemModel>& items) {
    // Must come before setContent: the keys count positions in this list, and the state callback
    // reads it through itemOf.
    m_items = items;
    // The callback is stored in this same object, so the captured this cannot be outlived by it.
    setContent(buildDays(weekStart, m_items), {AttendanceGridRow{kRowKey, title}},
               [this](const QString& column, const QString&) {
                   const auto* item = itemOf(column);
                   if (!item) return AttendanceCellState::none;
                   if (item->isPresent) return AttendanceCellState::present;
                   return item->isSick ? AttendanceCellState::sick : AttendanceCellState::absent;
               });
}
