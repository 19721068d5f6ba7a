// A calendar of days with event markers, in three formats: a month, two weeks or one week, weeks
// starting on Monday, French month and day names, from 1 January 2020 to 31 December 2100. Today
// is ringed in the primary colour at 25 % opacity, the selected day filled with it; under a day,
// up to three 6-pixel dots in the colours the caller gave for that day. A tap on a day selects it
// and makes it the focused day; the arrows turn the page (a month, or the format's weeks) and the
// format button cycles the formats. The whole grid is painted, not built of widgets.
//
// Children: "eventCalendarPrevious", "eventCalendarTitle", "eventCalendarNext",
// "eventCalendarFormat", "eventCalendarGrid".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

class EventCalendar : public QWidget {
    Q_OBJECT
public:
    enum class Format { month, twoWeeks, week };
    static constexpr int kMaxMarkers = 3;

    static QDate firstDay() { return QDate(2020, 1, 1); }
    static QDate lastDay() { return QDate(2100, 12, 31); }

    explicit EventCalendar(QWidget* parent = nullptr);

    QDate focusedDay() const { return m_focused; }
    void setFocusedDay(QDate day);  // clamped to the range
    QDate selectedDay() const { return m_selected; }
    void setSelectedDay(QDate day);
    Format format() const { return m_format; }
    void setFormat(Format format);
    // The colours of the markers per day; only the first three of a day are drawn.
    void setMarkers(QHash<QDate, QList<QColor>> markers);
    const QHash<QDate, QList<QColor>>& markers() const { return m_markers; }
    // "Today" (tests fix it; by default the current date).
    void setToday(QDate today);

    // The days shown, first to last (whole weeks).
    QList<QDate> visibleDays() const;
    // The cell of a shown day in the grid's coordinates; empty when the day is not shown.
    QRect cellRect(QDate day) const;
    QWidget* grid() const { return m_grid; }
    // "mars 2026"
    static QString monthTitle(QDate day);
    // The format button's label for a format.
    static QString formatLabel(Format format);

signals:
    void daySelected(QDate day);
    void formatChanged(EventCalendar::Format format);
    void pageChanged(QDate focusedDay);

private:
    friend class EventCalendarGrid;
    void turnPage(int direction);
    void refreshHeader();
    QDate firstShown() const;
    int rowCount() const;

    QDate m_focused;
    QDate m_selected;
    QDate m_today;
    Format m_format = Format::month;
    QHash<QDate, QList<QColor>> m_markers;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_title;
    QPushButton* m_formatButton;
    QWidget* m_grid;
};
