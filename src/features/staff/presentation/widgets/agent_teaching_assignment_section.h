// The teaching block of an agent: titular classes and the courses given in each class, with the
// weekly hours they make. Edits stay in memory until the host, after saving the agent, calls
// applyForUser. The two pickers are full pages: the host is told when one opens
// (onPickerOpenChanged) and shows buildOpenPicker() in place of its content.
//
// Children: "teachingLoading", "teachingError" / "teachingRetry", "titularBox" with
// "clearTitularsButton" and "chooseTitularsButton", "addCoursesButton", one "assignmentRow" per
// pair with its "hoursBadge" and "removeAssignmentButton", "noAssignments", "totalHoursBar" with
// "totalHoursValue" and one "troncGroupLine" per common-core group.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AgentAssignmentPickerPage;
struct AgentCourseClassAssignment;
class AgentTeachingAssignmentSectionState;

class AgentTeachingAssignmentSection : public QWidget {
    Q_OBJECT
public:
    AgentTeachingAssignmentSection(QString degreeSchoolId, std::optional<QString> userRouteId, bool editable,
                                   bool compact, std::function<void(bool)> onPickerOpenChanged,
                                   QWidget* parent = nullptr);
    ~AgentTeachingAssignmentSection() override;

    AgentTeachingAssignmentSectionState* state() const { return m_state; }
    void setEditable(bool editable);
    void setScope(const QString& degreeSchoolId, const std::optional<QString>& userRouteId);

    // The open picker's page (owned here, laid out by the host), none while no picker is open.
    QWidget* buildOpenPicker();
    void closeOpenPicker();
    QCoro::Task<std::optional<QString>> applyForUser(QString userRouteId);

private:
    void refresh();
    void refreshAssignments();
    QWidget* hoursBadge(const AgentCourseClassAssignment& assignment);

    AgentTeachingAssignmentSectionState* m_state;
    std::function<void(bool)> m_onPickerOpenChanged;
    QPointer<AgentAssignmentPickerPage> m_picker;
    QStackedWidget* m_body;
    QLabel* m_error;
    QLabel* m_titularText;
    QToolButton* m_clearTitulars;
    QToolButton* m_chooseTitulars;
    QPushButton* m_titularBox;
    QPushButton* m_add;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_none;
    QWidget* m_totalBar;
    QLabel* m_totalValue;
    QVBoxLayout* m_troncLines;
};
