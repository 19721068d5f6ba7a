// One weekly timetable as a grid: study hours down the side, study days across, and in each cell
// the slot or slots taught then. Showing one class, a cell names the course; showing one course
// (no class filter), it names the class, shortened ("1ère SC A"). Slots whose day or hour the
// section's lists lack still get their row or column when they carry the record.
//
//     auto* grid = new ScheduleTable(parent);
//     grid->setInput({.schedules = slots, .studyDays = days, .studyHours = hours, .classRoomId = 12, ...});
//
// Every grid writes an hour's times in one form, "07:30 - 08:20".
//
// Children: "scheduleMessage" (no day or hour, or slots that fit no cell), "scheduleGrid" (QTableView;
// column 0 is "HEURE", its model answers Qt::DisplayRole with the cell's entries joined by a line break).
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable/data/models/schedule_model.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

struct ScheduleTableInput {
    QList<ScheduleModel> schedules;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    std::optional<qint64> classRoomId;   // show only this class's slots
    std::optional<qint64> courseId;      // show only this course's slots
    QSet<qint64> availableClassRoomIds;  // without a class filter: only these classes (empty: all)
    std::function<QString(const ClassRoomModel&)> formatClassRoom;
    std::function<void(const ScheduleModel&)> onScheduleTap;
    QList<ClassRoomModel> classRooms;
    QList<CourseModel> courses;
    std::function<QString(const ScheduleModel&)> secondaryLabel;
};

class ScheduleTable : public QWidget {
    Q_OBJECT
public:
    // The grid's content: sorted axes and the slots of each cell (day-major index), or a message.
    struct Layout {
        QList<StudyDayModel> days;
        QList<StudyHourModel> hours;
        QList<QList<ScheduleModel>> cells;  // hours.size() rows × days.size() columns, row-major
        QString message;                    // when not empty, shown instead of a grid
        QList<ScheduleModel>& cell(int hour, int day) { return cells[hour * days.size() + day]; }
        const QList<ScheduleModel>& cell(int hour, int day) const { return cells[hour * days.size() + day]; }
    };

    explicit ScheduleTable(QWidget* parent = nullptr);
    ~ScheduleTable() override;

    void setInput(ScheduleTableInput input);
    const Layout& currentLayout() const { return m_layout; }
    QTableView* view() const { return m_view; }
    // The grid takes the height of its rows, for a page that scrolls as one.
    void fitHeightToRows();

    static Layout layout(const ScheduleTableInput& input);
    static bool schedulePassesFilters(const ScheduleModel& slot, const ScheduleTableInput& input);
    // The first line of a cell entry.
    static QString cellLabel(const ScheduleModel& slot, const ScheduleTableInput& input);
    static std::optional<CourseModel> courseForSchedule(const ScheduleModel& slot, const QList<CourseModel>& courses);
    static QString formatClassRoomWithAbbreviations(const ClassRoomModel& nested, const ScheduleTableInput& input);
    // "1ère" … "6ème" for ordinal words, else the first four letters of one word, else the initials
    // of the first three words, upper-cased.
    static QString getAbbreviation(const QString& text);
    // The width of each day column for an available width: the share of what the 100 px hour column
    // leaves when every day gets more than 112 px, else 112 px (the grid then scrolls).
    static double dayColumnWidth(double available, int dayCount);
    // An hour's times as every timetable screen writes them, "07:30 - 08:20"; empty without both.
    static QString hourRange(const StudyHourModel& hour);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Model;
    class Delegate;
    void applyColumnWidths();

    ScheduleTableInput m_input;
    Layout m_layout;
    QStackedWidget* m_stack;
    QLabel* m_message;
    QTableView* m_view;
    Model* m_model;
};
