// One agent of the working degree school, shown in place of the agents list: who the person is,
// whether they can sign in, their address and the roles they hold in this section. The screen is
// built from the entry the list hands in, then reloads that agent from the server. Users with the
// agent-management right edit and save the agent; users with the direction right remove them from
// the section. The back action is run by the back button and after a save or a removal.
//
// Pulling to refresh while the sheet is being edited does not throw the edits away: it says so.
//
// Children: "agentDetailLoading", "agentDetailError" / "agentDetailRetry", "agentDetailHeader"
// with "agentBackButton", "agentDetailName", "deleteAgentButton", "editAgentButton",
// "saveAgentButton"; "agentDetailView" with "agentInitials", "agentViewName", "agentRolesLine"
// and one "info_<label>" value per row; "agentEditForm" in edit mode.
#pragma once

#include "features/auth/data/models/city_model.h"

#include "core/forms/edited_record.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AgentEditForm;
class AgentTeachingAssignmentSection;
class AgentWeeklyAvailabilitySection;
class BusyButtonRing;
class RefreshScrollArea;

class AgentDetailContent : public QWidget {
    Q_OBJECT
public:
    AgentDetailContent(JsonObject agent, std::function<void()> onBack, QWidget* parent = nullptr);
    ~AgentDetailContent() override;

    QCoro::Task<> loadAgentDetail(bool quiet = false);
    QCoro::Task<> saveAgent();
    QCoro::Task<> confirmAndDeleteAgent();
    void toggleEditMode();

    // Texts of the screen, shared with the tests.
    static QString agentName(const JsonObject& entry);
    static QStringList agentRoles(const QList<JsonObject>& entries);
    static QString initials(const QString& name);
    static bool hasLoginAccount(const JsonObject& entry);
    static std::optional<QString> agentDegreeSchoolId(const JsonObject& entry);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool isEditing() const { return m_editing; }
    const std::optional<JsonObject>& agent() const { return m_agent; }
    const std::optional<QString>& error() const { return m_error; }
    // Built when edit mode is first entered.
    AgentEditForm* editForm() const { return m_form; }
    AgentWeeklyAvailabilitySection* availabilitySection() const;
    AgentTeachingAssignmentSection* teachingSection() const;
    // Closes the teaching picker when one is open; false when none was.
    bool closeAssignmentPicker();
    QTabBar* tabBar() const { return m_tabs; }
    // The roles held now: the edit sheet's while editing, else those loaded.
    QStringList selectedRoles() const;

private:
    QCoro::Task<> loadCities();
    QList<JsonObject> handedInEntries() const;
    // The sheet filled from the agent, and what a save compares with taken at the same time.
    void fillForm();
    // What a save of the agent, as an edit sheet filled from `entry` shows it, sends.
    static JsonObject sheetBody(const JsonObject& entry, const QList<JsonObject>& entries, const QList<CityModel>& cities);
    static QString updatedAtOf(const JsonObject& entry);
    void refresh();
    void refreshView();
    void refreshTeacherTab();
    void addInfoGroup(QVBoxLayout* column, const QString& title, const QList<std::pair<QString, QString>>& rows);

    JsonObject m_handedIn;
    std::function<void()> m_onBack;
    bool m_busy = false;
    bool m_loading = false;
    bool m_editing = false;
    bool m_mayEdit = false;
    bool m_mayDelete = false;
    std::optional<JsonObject> m_agent;
    QList<JsonObject> m_entries;
    std::optional<QString> m_error;
    QList<CityModel> m_cities;
    EditedRecord m_edited;  // the agent as the sheet was filled
    int m_loadGeneration = 0;

    QStackedWidget* m_states;
    QLabel* m_errorLabel;
    QLabel* m_title;
    QToolButton* m_delete;
    QToolButton* m_edit;
    QToolButton* m_save;
    BusyButtonRing* m_saveRing;
    QWidget* m_body;
    QTabBar* m_tabs;
    QStackedWidget* m_tabPages;
    QWidget* m_teacherPage;
    QVBoxLayout* m_teacherLayout;
    QLabel* m_teacherTitle;
    QPointer<AgentWeeklyAvailabilitySection> m_availability;
    QPointer<AgentTeachingAssignmentSection> m_teaching;
    RefreshScrollArea* m_scroll;
    QWidget* m_view;
    QVBoxLayout* m_viewLayout;
    QVBoxLayout* m_bodyColumn;
    AgentEditForm* m_form = nullptr;
};
