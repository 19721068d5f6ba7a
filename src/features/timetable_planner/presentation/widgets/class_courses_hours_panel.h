// The class card's count of placed hours per course: a header line "Cours 3/5 · 12/20 h" that
// folds the panel (collapsed when created), and when unfolded one pill per counted course, green
// when its hours are placed, in the error colour when not (a tap asks to resolve); other teachers'
// courses are faded under a teacher filter.
//
// Children: "classCoursesHoursToggle" (the header button), "classCoursesHoursSummary",
// "classCoursesHoursToggleText", "classCoursesHoursEmpty", pills "classCoursesHoursPill" (a
// QPushButton each, property "courseId").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/courses/data/models/course_model.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class FlowLayout;

struct ClassCoursesHoursPanelInput {
    QList<CourseModel> courses;
    QHash<qint64, int> placedByCourse;
    QHash<qint64, int> requiredByCourse;
    std::optional<QString> filteredTeacherName;
    std::optional<QSet<qint64>> editableCourseIds;  // none: every course is editable
    std::function<void()> onResolve;                // empty: absent
    bool operator==(const ClassCoursesHoursPanelInput& other) const;
};

class ClassCoursesHoursPanel : public QWidget {
    Q_OBJECT
public:
    struct Totals {
        int counted = 0;
        int complete = 0;
        int placedHours = 0;
        int requiredHours = 0;
    };

    explicit ClassCoursesHoursPanel(ClassCoursesHoursPanelInput input, QWidget* parent = nullptr);
    ~ClassCoursesHoursPanel() override;

    // Keeps the expanded flag; rebuilds the pills only when the input differs.
    void setInput(ClassCoursesHoursPanelInput input);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    static Totals totals(const ClassCoursesHoursPanelInput& input);
    // "Cours 3/5", then " · 12/20 h" when some hours are required.
    static QString summaryText(const Totals& totals);
    // "Maths 3/4 h": the required hours, or the placed ones when none is required.
    static QString pillText(const QString& title, int placed, int required);

private:
    void rebuild();
    void refreshHeader();

    ClassCoursesHoursPanelInput m_input;
    bool m_expanded = false;
    QPushButton* m_toggle = nullptr;
    QLabel* m_toggleIcon = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_toggleText = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_pills = nullptr;
    FlowLayout* m_flow = nullptr;
};
