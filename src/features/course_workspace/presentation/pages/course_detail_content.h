// The workspace of one course in one class of the current school year: a header (back, course
// title, class choice) and eleven tabs. "Cotation Période", "Cotation Examen" and "Présences"
// are built here; the other tabs are given by their features through setTabContent and show
// their label over an empty page until then. Every tab reads the shared CourseWorkspaceState.
//
// Children: "courseWorkspaceLoading", "courseWorkspaceError" with "courseWorkspaceErrorText" and
// "courseWorkspaceRetry", "courseWorkspaceBack", "courseWorkspaceTitle", the class line
// ("courseWorkspaceClassLoading", "courseWorkspaceNoClass", "courseWorkspaceClassLabel" or the
// drop-down "courseWorkspaceClassChoice"), "courseWorkspaceTabs", "courseWorkspaceEmpty",
// "courseWorkspaceAttendance".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CotationTab;
class CourseWorkspaceState;

class CourseDetailContent : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CourseModel course;
        std::function<void()> onBack;
        std::optional<ClassRoomModel> initialClassRoom;
        bool lockClassRoom = false;
        std::optional<QString> fallbackLevelId;
        std::optional<QString> fallbackOptionId;
    };

    static constexpr int kTabCount = 11;
    static const QStringList& tabLabels();

    explicit CourseDetailContent(Options options, QWidget* parent = nullptr);
    ~CourseDetailContent() override;

    CourseWorkspaceState* state() const { return m_state; }
    QTabWidget* tabs() const { return m_tabs; }
    // Puts `content` in tab `index` (2 to 9), replacing what was there; the screen owns it.
    void setTabContent(int index, QWidget* content);
    QWidget* tabContent(int index) const;

private:
    void refresh();
    void refreshClassLine();
    void refreshAttendance();

    std::function<void()> m_onBack;
    CourseWorkspaceState* m_state;
    QStackedWidget* m_pages;
    QLabel* m_errorText;
    QLabel* m_title;
    QStackedWidget* m_classLine;
    QLabel* m_classLabel;
    QComboBox* m_classChoice;
    QStackedWidget* m_body;
    QTabWidget* m_tabs;
    CotationTab* m_periodTab;
    CotationTab* m_examTab;
    QList<QWidget*> m_tabHosts;
    QWidget* m_attendanceHost;
    QString m_attendanceKey;
    bool m_updatingChoice = false;
};
