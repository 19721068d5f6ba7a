// The week grid both attendance tabs draw: the core frozen-column grid with a number column and a
// name column that stay in place, then six day groups (Monday to Saturday) that scroll sideways,
// each with a day header over one vertical header per roll call, and a 36-by-36 status cell per
// student and roll call.
#pragma once

#include "core/widgets/frozen_column_grid.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

struct AttendanceGridColumn {
    QString key;
    QString label;
    bool general = false;   // tinted as a class roll call
    bool draft = false;     // the roll call being taken
    bool editable = false;  // answers taps and long presses
};

struct AttendanceGridDay {
    QDate date;
    QList<AttendanceGridColumn> columns;
};

struct AttendanceGridRow {
    QString key;
    QString label;
};

// What a cell shows.
enum class AttendanceCellState { none, present, absent, sick };

class AttendanceWeekGrid : public FrozenColumnGrid {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kColumnWidth = 36;
    static constexpr int kNumberWidth = 36;
    static constexpr int kDayHeaderHeight = 44;
    static constexpr int kVerticalHeaderHeight = 104;
    static constexpr int kPhoneNameWidth = 120;  // the narrowest the name column gets

    using CellStateFn = std::function<AttendanceCellState(const QString& columnKey, const QString& rowKey)>;

    explicit AttendanceWeekGrid(QWidget* parent = nullptr);

    void setContent(QList<AttendanceGridDay> days, QList<AttendanceGridRow> rows, CellStateFn state);
    // Cells outlined as needing the user's choice (a mark two people changed differently).
    using CellFlagFn = std::function<bool(const QString& columnKey, const QString& rowKey)>;
    void setFlagged(CellFlagFn flagged) {
        m_flagged = std::move(flagged);
        update();
    }
    bool isFlagged(const QString& columnKey, const QString& rowKey) const {
        return m_flagged && m_flagged(columnKey, rowKey);
    }
    // Repaints one cell after its mark changed.
    void updateCell(const QString& columnKey, const QString& rowKey) { updateCellAt(find(columnKey, rowKey)); }

    const QList<AttendanceGridDay>& days() const { return m_days; }
    const QList<AttendanceGridRow>& rows() const { return m_rows; }
    // The letter a user sees in a cell: "P", "A", "M" or "" (tests, assistive tools).
    QString cellText(const QString& columnKey, const QString& rowKey) const;

    static QString letterOf(AttendanceCellState state);
    static QColor colourOf(AttendanceCellState state);

signals:
    void cellTapped(const QString& columnKey, const QString& rowKey);
    void cellLongPressed(const QString& columnKey, const QString& rowKey);

private:
    QList<AttendanceGridDay> m_days;
    QList<AttendanceGridRow> m_rows;
    CellStateFn m_state;
    CellFlagFn m_flagged;
};
