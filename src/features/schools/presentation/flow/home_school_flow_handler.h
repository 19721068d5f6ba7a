// Settles the working school and degree school of a signed-in user (not the super admin) before
// the home content shows: loads the schools the user may work in, picks one or asks, loads its
// degree schools, picks one or asks, publishes both to the app-wide SchoolCubit and
// DegreeSchoolCubit, checks whether the school owner still has to run the essential set-up, and
// only then shows the content under the sync status banner. Students take their school and
// degree school from their enrolment and never choose.
//
// One flow is mounted at a time; screens that change what it depends on (a school or degree
// school chosen or created, the set-up finished or put off) call HomeSchoolFlowHandler::refresh().
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"
#include "features/auth/data/models/user_model.h"
#include "features/schools/presentation/utils/school_essential_setup_status.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DegreeSchoolCubit;
class SchoolCubit;
class UserCubit;

class HomeSchoolFlowHandler : public QWidget {
    Q_OBJECT
public:
    enum class Screen {
        loading,
        error,
        noSchoolRestricted,  // "Aucune école trouvée"
        noSchool,            // NoSchoolPage
        schoolSelection,
        noSectionRestricted,  // "Aucune section trouvée"
        noDegree,             // NoDegreePage
        degreeSelection,
        wizard,
        content,
    };

    // `content`: the home content, shown once the flow is complete (the flow owns it).
    explicit HomeSchoolFlowHandler(QWidget* content, QWidget* parent = nullptr);
    ~HomeSchoolFlowHandler() override;

    // Restarts the mounted flow (forgets the school and degree-school choice and loads again);
    // nothing when no flow is mounted.
    static void refresh();
    // A choice made on the flow's own selection page: the schools and degree schools already loaded
    // stay; only what depends on the choice is loaded. A choice the flow does not list refreshes it.
    static void schoolChosen(const SchoolModel& school);
    static void degreeSchoolChosen(const DegreeSchoolModel& degreeSchool);
    static HomeSchoolFlowHandler* mounted();

    Screen screen() const { return m_screen; }
    QWidget* currentScreen() const { return m_current; }
    QWidget* content() const { return m_content; }
    const QList<SchoolModel>& schools() const { return m_schools; }
    const std::optional<SchoolModel>& selectedSchool() const { return m_selectedSchool; }
    const QList<DegreeSchoolModel>& degreeSchools() const { return m_degreeSchools; }
    const std::optional<DegreeSchoolModel>& selectedDegreeSchool() const { return m_selectedDegreeSchool; }
    bool isStudentFlow() const { return m_studentFlow; }
    std::optional<QString> error() const { return m_error; }

private:
    void refreshFlow();
    QCoro::Task<> loadSchools();
    QCoro::Task<> followStudentRoad();
    QCoro::Task<> loadDegreeSchools(SchoolModel school);
    QCoro::Task<> evaluateEssentialSetup(SchoolModel school, QList<DegreeSchoolModel> degreeSchools);
    QCoro::Task<> onEssentialSetupDone(SchoolModel school);
    QCoro::Task<> selectOnlySchool(SchoolModel school);
    std::optional<UserModel> currentUserOrNull() const;
    std::optional<SchoolEssentialSetupStatus> statusFor(const SchoolModel& school) const;
    void askRestricted();
    void onRootSchoolChanged();
    void takeSchool(const std::optional<SchoolModel>& school);
    void onUserChanged();

    void rebuild();
    void rebuildNow();
    void buildOnce();
    void show(Screen screen, const QString& key, const std::function<QWidget*()>& make);
    QWidget* buildLoadingScreen();
    QWidget* buildInfoScreen(const QString& objectName, const QString& title, const QString& text, bool withRetry);
    QWidget* buildEssentialSetupPage(const SchoolModel& school);

    QWidget* m_content;
    QWidget* m_contentScreen = nullptr;
    QWidget* m_current = nullptr;
    QVBoxLayout* m_layout;
    Screen m_screen = Screen::loading;
    QString m_screenKey;
    bool m_building = false;
    bool m_dirty = false;
    bool m_rebuildScheduled = false;

    QPointer<SchoolCubit> m_rootSchool;
    QPointer<DegreeSchoolCubit> m_rootDegreeSchool;
    QPointer<UserCubit> m_user;

    bool m_loading = true;
    bool m_loadInFlight = false;
    QList<SchoolModel> m_schools;
    std::optional<QString> m_error;
    std::optional<SchoolModel> m_selectedSchool;
    QList<DegreeSchoolModel> m_degreeSchools;
    bool m_loadingDegreeSchools = false;
    bool m_studentFlow = false;
    std::optional<DegreeSchoolModel> m_selectedDegreeSchool;
    std::optional<qint64> m_degreeSchoolsRequestedFor;
    int m_degreeSchoolsRequest = 0;  // a newer request (or a reset) makes an older answer stale
    bool m_checkingEssentialSetup = false;
    std::optional<SchoolEssentialSetupStatus> m_essentialSetupStatus;
    std::optional<qint64> m_statusSchoolId;  // the school the status was computed for
    std::optional<qint64> m_ownerCheckStartedFor;

    std::optional<bool> m_restricted;  // MenuHelper.restrictedToAssignments, asked once per load
    bool m_restrictedAsked = false;
    bool m_schoolSelectPending = false;
    bool m_degreeSchoolSelectPending = false;
};
