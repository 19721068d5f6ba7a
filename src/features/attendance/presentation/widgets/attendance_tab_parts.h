// The pieces both attendance tabs share: the spinner and error pages, the header (title,
// subtitle, error line, summary chips and week bar) and the legend.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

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

    // The three buttons call `move` with -1, 1 and 0 (back to the current week) while `context` lives.
    void onMove(QObject* context, std::function<void(int weeks)> move);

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
    QLabel* subtitle = nullptr;
    QLabel* errorLine = nullptr;
    AttendanceSummaryChips* chips = nullptr;
    AttendanceWeekBar* weekBar = nullptr;

    // The subtitle's parts joined by " · " (hidden without any); the error line only over a week
    // already shown.
    void show(const QStringList& subtitleParts, const std::optional<QString>& error, bool hasContext) const;
};
AttendanceTabHeader addAttendanceTabHeader(QVBoxLayout* column, QWidget* page);

// The first two pages of an attendance tab's stack: the spinner, then "attendanceErrorView" over
// "retryButton", which calls `onRetry`.
struct AttendanceStatePages {
    QStackedWidget* stack = nullptr;
    QLabel* errorView = nullptr;

    // Before the first week arrives: the spinner while it loads, the error after a failure. False
    // when neither applies and the tab shows a page of its own.
    bool show(bool loading, const std::optional<QString>& error, bool hasContext) const;
};
AttendanceStatePages addAttendanceStatePages(QStackedWidget* stack, std::function<void()> onRetry);

// Where a tab's week load stands: the first load shows the spinner, a later one keeps the week shown
// (refreshing); a newer load makes the answer of an older one stale.
struct AttendanceWeekLoad {
    bool loading = true;
    bool refreshing = false;
    std::optional<QString> error;

    // Starts a load over a week already shown (`hasContext`) or not; its number goes with its answer.
    int start(bool hasContext) {
        (hasContext ? refreshing : loading) = true;
        error.reset();
        return ++m_latest;
    }
    bool isLatest(int load) const { return load == m_latest; }
    void finish() { loading = refreshing = false; }
    bool busy() const { return loading || refreshing; }

private:
    int m_latest = 0;
};

// "P Présent", "A Absent", "M Malade" and the hint under them.
QWidget* makeAttendanceLegend(const QString& hint, QWidget* parent);
