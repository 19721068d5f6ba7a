// One teacher's weekly load in the teachers' weekly hours view: a header always shown (initial,
// name, courses and common-core groups, a one-line summary of the weekly rest, the priority badge
// and the counted hours) and, once unfolded, the weekly rest in detail and the assigned courses,
// a common-core group's courses gathered in one block. A manager edits a course's hours from its
// row. The card asks the view for a missing availability when it unfolds; it makes no request.
//
// Children: "teacherCardHeader", "teacherCardName", "teacherCardSummary", "teacherCardPriority",
// "teacherCardLoad", "teacherCardAgent", "teacherCardArrow", "teacherCardBody" (with
// "teacherCardOpenAgent", "teacherHebdoBlock", "teacherHebdoContent", "teacherCardCourses",
// "troncCommunBlock_<group>", "courseRow_<n>", "courseRowEdit_<n>", "courseRowSaving_<n>").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QSet>

#include <functional>
#include <optional>

// Hours as the weekly-hours screens write them: 0 for a negative value, to the hundredth, "6"
// when whole, else one decimal after a point ("7.5", 4.333 gives "4.3").
QString formatHebdo(double hours);

class TeacherHoursCard : public QFrame {
    Q_OBJECT
public:
    using LoadAction = std::function<QCoro::Task<std::optional<TeacherAvailabilityModel>>()>;
    // Both act on the card's record of the moment (a reload gives the card a new one).
    using EditAction = std::function<void(const TeacherWeeklyHoursAssignmentModel&, const TeacherWeeklyHoursModel&)>;
    using AgentAction = std::function<void(const TeacherWeeklyHoursModel&)>;

    struct Context {
        QSet<QString> savingKeys;
        QList<StudyDayModel> days;
        QList<StudyHourModel> hours;
        bool availabilityLoading = false;
    };

    TeacherHoursCard(TeacherWeeklyHoursModel teacher, LoadAction load, AgentAction openAgent, EditAction edit,
                     QWidget* parent = nullptr);

    // A reload's record for the card's place: the card shows it at once (unfolded it stays
    // unfolded); another teacher's record also drops the week the card held.
    void setTeacher(TeacherWeeklyHoursModel teacher);
    void setContext(const Context& context);
    void setLoadAction(LoadAction load) { m_load = std::move(load); }
    // A new availability from the view replaces the card's own (also with none).
    void setAvailability(std::optional<TeacherAvailabilityModel> availability);
    const TeacherWeeklyHoursModel& teacher() const { return m_teacher; }

    QCoro::Task<> toggleExpanded();
    bool isExpanded() const { return m_expanded; }
    std::optional<QString> hebdoSummary() const;
    QString headerSummary() const;

    // The row key the view marks while it saves that course's hours.
    static QString saveKey(const QString& teacherId, const TeacherWeeklyHoursAssignmentModel& a);
    static QString dayShort(const StudyDayModel& day);
    static QString hourShort(const StudyHourModel& hour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::optional<TeacherAvailabilityModel>& availability() const { return m_own ? m_own : m_input; }
    std::optional<QString> matchDayId(const StudyDayModel& day) const;
    // The week of `a` over the study days and hours: the rest days (not available at all) and,
    // per other day that has some, the hours it is not available, all as short labels.
    struct HebdoWeek {
        QStringList restDays;
        QList<std::pair<QString, QStringList>> unavailable;
    };
    HebdoWeek hebdoWeek(const TeacherAvailabilityModel& a) const;
    void fillHeader();
    void refreshHeader();
    void rebuildBody();
    QWidget* hebdoBlock(QWidget* parent) const;
    QWidget* troncCommunBlock(const QString& groupId, const QList<int>& members, QWidget* parent);
    QWidget* assignmentRow(int index, bool inGroup, QWidget* parent);

    TeacherWeeklyHoursModel m_teacher;
    LoadAction m_load;
    AgentAction m_openAgent;
    EditAction m_edit;
    Context m_context;
    std::optional<TeacherAvailabilityModel> m_input;
    std::optional<TeacherAvailabilityModel> m_own;
    bool m_expanded = false;
    bool m_ownLoading = false;

    QWidget* m_header;
    QHBoxLayout* m_headerRow;
    QLabel* m_summary;
    QLabel* m_arrow;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
};
