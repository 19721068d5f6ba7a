// The pieces both attendance tabs share: the header (title, subtitle, error line, summary chips and
// week bar) and the legend.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// "Séances", "Présent", "Absent", "Malade", each a tinted chip reading "<label> : <count>".
class AttendanceSummaryChips : public QWidget {
public:
    explicit AttendanceSummaryChips(QWidget* parent = nullptr);
    void setCounts(qint64 sessions, qint64 present, qint64 absent, qint64 sick);
    QString chipText(int index) const;

private:
    QLabel* m_chips[4];
};

// Previous week, the week's dates, next week and the way back to the current week.
class AttendanceWeekBar : public QWidget {
public:
    explicit AttendanceWeekBar(QWidget* parent = nullptr);
    // "dd/MM/yyyy – dd/MM/yyyy"; next is offered before the current week, "Semaine en cours" away
    // from it.
    void setWeek(const QDate& weekStart, const QDate& currentMonday);
    static QString weekLabel(const QDate& weekStart);

    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* currentButton() const { return m_current; }

private:
    QPushButton* m_previous;
    QLabel* m_label;
    QPushButton* m_next;
    QPushButton* m_current;
};

// The top of an attendance tab, added to `column`: "Présences", "attendanceSubtitle", the red
// "attendanceErrorLine", the summary chips and the week bar.
struct AttendanceTabHeader {
    QLabel* subtitle;
    QLabel* errorLine;
    AttendanceSummaryChips* chips;
    AttendanceWeekBar* weekBar;
};
AttendanceTabHeader addAttendanceTabHeader(QVBoxLayout* column, QWidget* page);

// "P Présent", "A Absent", "M Malade" and the hint under them.
QWidget* makeAttendanceLegend(const QString& hint, QWidget* parent);
