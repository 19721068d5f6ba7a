// What the home shell, and the sign-in and profile pages it opens, show or call of other features
// (pages by menu and create actions are in the ShellRegistry). Each feature fills its slots in its
// registerAll() at start-up; until then an empty slot shows nothing (or wraps nothing) and an
// empty action does nothing, so the shell works on its own.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>

#include <functional>

class HomeShellSlots {
public:
    using Wrapper = std::function<QWidget*(QWidget* content)>;
    using ScopeWrapper = std::function<QWidget*(QWidget* content, std::function<void()> onScopeChanged)>;
    using WidgetFactory = std::function<QWidget*()>;
    using ContextAction = std::function<void(QWidget* context)>;

    static HomeShellSlots& instance();

    // Around the content of every signed-in user but the super admin (HomeSchoolFlowHandler).
    Wrapper schoolFlow;
    // Inside the school flow, around the shell (DegreeSchoolScopeHandler); `onScopeChanged` is
    // called when the user switches to another degree school.
    ScopeWrapper degreeSchoolScope;
    // Around the super admin's content (SuperAdminSectionFlowHandler).
    Wrapper superAdminSectionFlow;

    // Above the school flow's content: the offline layer's sync state (SyncStatusBanner).
    WidgetFactory syncStatusBanner;

    // Header of the sidebars and of the drawer.
    WidgetFactory schoolDegreeInfo;           // HomeSchoolDegreeInfo
    WidgetFactory superAdminSectionSelector;  // HomeSuperAdminSectionSelector

    // App bar.
    WidgetFactory timetableGenerationButton;  // TimetableGenerationHeaderButton
    WidgetFactory notificationButton;         // NotificationIconButton
    WidgetFactory essentialSetupAlert;        // SchoolEssentialSetupAlertAction

    // Sign-in page: the page that "S'inscrire" opens (SignUpPage; a placeholder without it) and
    // the connection-mode banner under the header (ConnectionModeBanner; none without it).
    WidgetFactory signUpPage;
    WidgetFactory connectionModeBanner;
    // Profile page: the offline layer's cards under "Synchronisation" and "Connexion serveur"
    // (SyncModeSettingsCard, ServerConnectionSettingsCard); each section shows only once its card is set.
    WidgetFactory syncModeSettingsCard;
    WidgetFactory serverConnectionSettingsCard;

    // The sign-out confirmation (HomeLogoutAction.confirm), given the widget it is asked from.
    ContextAction confirmLogout;
    // Offers an application update once the home page is shown (AppUpdateService.checkAndPrompt).
    ContextAction checkAppUpdate;
    // Requests that travel with a navigation.
    std::function<void()> requestOpenTeacherWeeklyHours;             // SchedulesPage
    std::function<void(QString tab)> setStudentSituationInitialTab;  // StudentMySituationPage
    // The activity log (AllActivitiesPage), given the action of its back arrow.
    std::function<QWidget*(std::function<void()> onBack)> allActivitiesPage;
    // State holders the home page provides to every page below it (DashboardStatsCubit,
    // TeachersWeeklyHoursCubit, ...): each is called once with the home page.
    QList<std::function<void(QWidget* homePage)>> pageHolders;

    // Empties every slot (tests).
    void reset();
};
