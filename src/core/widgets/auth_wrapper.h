// The first screen: the brand splash while the saved session is checked, then the page that fits
// the session (home, e-mail verification, pending school registration, sign-in or onboarding).
// It hands each signed-in user to the user holder, starts the user's notification services, and
// when the session ends clears the background timetable job and replaces every route by the
// sign-in page (or the onboarding slides on first use).
//
// The pages belong to other subsystems, which fill the factories below at start-up; until then a
// placeholder with the page's French title stands in. The session holder is reached through
// SessionView, so this core widget knows nothing of the sign-in feature's types.
#pragma once

#include "core/navigation/page_factory.h"
#include "core/state/session_view.h"
#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BrandIntroSplash;
class StateHolder;
class WebNativeAppPrompt;

class AuthWrapper : public QWidget {
    Q_OBJECT
public:
    struct Session {
        SessionView* view = nullptr;
        // Hands the user of the current (authenticated) state to the root user holder.
        std::function<void()> handOverUser;
    };

    struct Timings {
        int checkWaitMs = 3000;  // bounds the "checking" flag, not the wait for a first state
    };
    static void setTimingsForTests(std::optional<Timings> timings);

    explicit AuthWrapper(Session session, QWidget* parent = nullptr);
    ~AuthWrapper() override;

    static PageFactory<>& signInPage();
    static PageFactory<>& onboardingPage();
    static PageFactory<>& homePage();
    // The verification and pending pages read the user and status of the state they open for.
    static PageFactory<>& emailVerificationPage();
    static PageFactory<>& registrationPendingPage();

    // Parent of the home, verification and pending pages: a holder provided on it (the wrapper's
    // own DegreeCubit) shadows the root one for those pages and everything they open.
    QWidget* ownHoldersHost() const { return m_ownHoldersHost; }

    bool isCheckingAuth() const { return m_checkingAuth; }
    bool isIntroDone() const { return m_introDone; }
    bool hasSeenOnboarding() const { return m_hasSeenOnboarding; }
    BrandIntroSplash* splash() const { return m_splash; }
    // The destination page shown now (nullptr during the splash and the black screen).
    QWidget* currentPage() const;

private:
    enum class Screen { splash, black, destination };

    void initialize();
    void onSessionChanged();
    void markAuthReady();
    void scheduleRouteReplacement();
    void refresh();
    void showDestination();
    bool waitingForSession() const;

    Session m_session;
    QPointer<StateHolder> m_holder;
    bool m_checkingAuth = true;
    bool m_introDone = false;
    bool m_hasSeenOnboarding = false;
    bool m_replacementScheduled = false;

    // The state last seen, for the rebuild decision.
    SessionView::Kind m_kind = SessionView::Kind::initial;
    QString m_userId;
    QString m_registrationStatus;

    QStackedLayout* m_screens = nullptr;
    BrandIntroSplash* m_splash = nullptr;
    QWidget* m_black = nullptr;
    WebNativeAppPrompt* m_prompt = nullptr;
    QStackedLayout* m_hosts = nullptr;
    QWidget* m_ownHoldersHost = nullptr;
    QWidget* m_plainHost = nullptr;
    QPointer<QWidget> m_page;
    std::optional<SessionView::Kind> m_pageKind;
};
