/*
 * Chooses between three stacked screens: the splash until the intro ends, black while the session
 * is still unknown, then the page for the session's kind. Session changes arrive in
 * onSessionChanged, which copies the new state, runs the session hooks and calls refresh; refresh
 * picks the screen and lets showDestination build the page. The intro's end and the bounded
 * session check lead to refresh too, so they may come in either order.
 */
#include "core/widgets/auth_wrapper.h"

#include "core/di/session_hooks.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/state/cubit.h"
#include "core/storage/onboarding_storage.h"
#include "core/utils/animations.h"
#include "core/utils/screen_report.h"
#include "core/widgets/brand_intro_splash.h"
#include "core/widgets/web_native_app_prompt.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::optional<AuthWrapper::Timings>& timingOverride() {
    static std::optional<AuthWrapper::Timings> t;
    return t;
}

constexpr int kCrossFadeMs = 280;

QWidget* pageHost(QWidget* parent, const char* name) {
    auto* host = new QWidget(parent);
    host->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return host;
}

// The previous page's last look fades out above the new one.
void fadeOut(QWidget* over, const QPixmap& lastLook) {
    // The label owns the effect and the animation, so deleting it when the fade ends frees all
    // three.
    auto* veil = new QLabel(over);
    veil->setObjectName(QStringLiteral("authCrossFade"));
    // Clicks reach the new page while the old picture is still fading.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil->setPixmap(lastLook);
    veil->setGeometry(over->rect());
    veil->show();
    veil->raise();
    auto* effect = new QGraphicsOpacityEffect(veil);
    veil->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", veil);
    animation->setDuration(kCrossFadeMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    QObject::connect(animation, &QAbstractAnimation::finished, veil, &QObject::deleteLater);
    animation->start();
}

}  // namespace

void AuthWrapper::setTimingsForTests(std::optional<Timings> timings) { timingOverride() = timings; }

PageFactory<>& AuthWrapper::signInPage() {
    // One factory lives for the whole run, so a page registered at start-up is the one create()
    // uses here. The four factories below work the same way.
    static PageFactory<> factory(QStringLiteral("Connexion"));
    return factory;
}
PageFactory<>& AuthWrapper::onboardingPage() {
    static PageFactory<> factory(QStringLiteral("Bienvenue sur Veltra SCHOOL"));
    return factory;
}
PageFactory<>& AuthWrapper::homePage() {
    static PageFactory<> factory(QStringLiteral("Accueil"));
    return factory;
}
PageFactory<>& AuthWrapper::emailVerificationPage() {
    static PageFactory<> factory(QStringLiteral("Vérification de l'e-mail"));
    return factory;
}
PageFactory<>& AuthWrapper::registrationPendingPage() {
    static PageFactory<> factory(QStringLiteral("Inscription en attente"));
    return factory;
}

AuthWrapper::AuthWrapper(Session session, QWidget* parent) : QWidget(parent), m_session(std::move(session)) {
    setObjectName(QStringLiteral("authWrapper"));
    m_screens = new QStackedLayout(this);
    m_screens->setContentsMargins(0, 0, 0, 0);

    // The splash starts held, because the session is not known yet. Its end callback sets
    // m_introDone before refresh, which would otherwise stay on the splash.
    m_splash = new BrandIntroSplash(
        [this] {
            m_introDone = true;
            if (m_splash) {
                m_screens->removeWidget(m_splash);
                m_splash->hide();
                // Deletion waits for the event loop, because this callback is called from one of
                // the splash's own methods.
                m_splash->deleteLater();
                m_splash = nullptr;
            }
            refresh();
        },
        true, this);
    m_screens->addWidget(m_splash);

    // Covers the gap when the intro ends before the session is known.
    m_black = new QWidget(this);
    m_black->setObjectName(QStringLiteral("authBlackScreen"));
    m_black->setAutoFillBackground(true);
    QPalette black = m_black->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_black->setPalette(black);
    m_screens->addWidget(m_black);
    ScreenReport::watch(m_black);

    auto* destination = new QWidget;
    destination->setObjectName(QStringLiteral("authDestination"));
    m_hosts = new QStackedLayout(destination);
    m_hosts->setContentsMargins(0, 0, 0, 0);
    m_ownHoldersHost = pageHost(destination, "authOwnHoldersHost");
    m_plainHost = pageHost(destination, "authPageHost");
    m_hosts->addWidget(m_ownHoldersHost);
    m_hosts->addWidget(m_plainHost);
    m_prompt = new WebNativeAppPrompt(destination, this);
    m_screens->addWidget(m_prompt);
    m_screens->setCurrentWidget(m_splash);

    // The current state is copied before the signal is connected, so the first change has
    // something to be compared with. No hook runs for this copy.
    if (m_session.view) {
        m_holder = m_session.view->sessionHolder();
        m_kind = m_session.view->sessionKind();
        m_userId = m_session.view->sessionUserId();
        m_registrationStatus = m_session.view->sessionRegistrationStatus();
        if (m_holder) connect(m_holder, &StateHolder::changed, this, &AuthWrapper::onSessionChanged);
    }
    // The check starts once the wrapper is in place, like the rest of its start.
    QTimer::singleShot(0, this, &AuthWrapper::initialize);
}

AuthWrapper::~AuthWrapper() = default;

QWidget* AuthWrapper::currentPage() const { return m_screens->currentWidget() == m_prompt ? m_page.data() : nullptr; }

void AuthWrapper::initialize() {
    // Read before refresh, since showDestination needs it to choose between sign-in and
    // onboarding.
    m_hasSeenOnboarding = OnboardingStorage::hasSeenOnboarding();
    refresh();
    QPointer<AuthWrapper> self(this);
    if (m_session.view && m_holder) m_session.view->checkSession();
    // The session check runs code outside this class; if the wrapper was destroyed meanwhile,
    // nothing below may touch its members.
    if (!self) return;
    const int wait = timingOverride().value_or(Timings{}).checkWaitMs;
    QTimer::singleShot(wait, this, [this] {
        // A decisive session state may have ended the check before the timer fires, and then there
        // is nothing left to do.
        if (!m_checkingAuth) return;
        m_checkingAuth = false;
        refresh();
    });
}

// The time limit clears only the flag. A session still in its initial kind goes on waiting, while
// a loading or error kind then opens the sign-in or onboarding page.
bool AuthWrapper::waitingForSession() const { return m_checkingAuth || m_kind == SessionView::Kind::initial; }

void AuthWrapper::onSessionChanged() {
    if (!m_session.view) return;
    // The old values are kept before they are overwritten: the switch and the rebuild test below
    // compare them with the new ones.
    const SessionView::Kind previousKind = m_kind;
    const QString previousUser = m_userId;
    const QString previousStatus = m_registrationStatus;
    m_kind = m_session.view->sessionKind();
    m_userId = m_session.view->sessionUserId();
    m_registrationStatus = m_session.view->sessionRegistrationStatus();

    using Kind = SessionView::Kind;
    // None of these is awaited: their failures stay in their own subsystems.
    switch (m_kind) {
        case Kind::authenticated:
            // The user is handed over before any refresh below can create the home page.
            if (m_session.handOverUser) m_session.handOverUser();
            SessionHooks::registerPush();
            SessionHooks::refreshUnread();
            SessionHooks::startRealtime(m_userId);
            markAuthReady();
            break;
        case Kind::emailVerificationRequired:
            SessionHooks::registerPush();
            markAuthReady();
            break;
        case Kind::registrationPending:
            SessionHooks::registerPush();
            SessionHooks::refreshUnread();
            SessionHooks::startRealtime(m_userId);
            markAuthReady();
            break;
        case Kind::unauthenticated:
            // A session that ended takes its messages with it: the next user sees none of them.
            if (previousKind == Kind::authenticated || previousKind == Kind::registrationPending ||
                previousKind == Kind::emailVerificationRequired)
                SnackBar::dismissAll();
            SessionHooks::clearTimetableJob();
            markAuthReady();
            scheduleRouteReplacement();
            break;
        // These kinds decide nothing, so the check goes on until a later state or the time limit
        // ends it.
        case Kind::initial:
        case Kind::loading:
        case Kind::error:
            break;
    }

    // The holder announces only states that differ from the last one; a pending registration
    // counts as changed only when its status text or its user changed.
    bool rebuild = true;
    // A pending session whose user and status text are both unchanged needs no refresh; a new
    // status text alone is enough for one.
    if (previousKind == Kind::registrationPending && m_kind == Kind::registrationPending)
        rebuild = previousStatus != m_registrationStatus || previousUser != m_userId;
    if (rebuild) refresh();
}

void AuthWrapper::markAuthReady() {
    // Only the first decisive state passes; after that the refresh at the end of onSessionChanged
    // does the work.
    if (!m_checkingAuth) return;
    m_checkingAuth = false;
    refresh();
}

void AuthWrapper::scheduleRouteReplacement() {
    if (m_replacementScheduled) return;
    // The flag is not cleared again, so one wrapper schedules at most one replacement. Running it
    // from the event loop lets the current session change finish before the routes, this wrapper
    // among them, are replaced.
    m_replacementScheduled = true;
    QTimer::singleShot(0, this, [this] {
        Navigator* navigator = Navigator::of(this);
        // Only while the wrapper is still one of the root navigator's routes.
        if (!navigator || !navigator->stack()->isAncestorOf(this)) return;
        navigator->replaceAll(m_hasSeenOnboarding ? signInPage().create() : onboardingPage().create());
    });
}

void AuthWrapper::refresh() {
    if (!m_introDone) {
        if (m_splash) {
            // Called on each refresh during the intro, so the splash may leave as soon as the
            // session is known.
            m_splash->setHold(waitingForSession());
            m_screens->setCurrentWidget(m_splash);
        }
        return;
    }
    if (waitingForSession()) {
        m_screens->setCurrentWidget(m_black);
        return;
    }
    // The page is put in place before its screen is raised. On the first opening the destination
    // is therefore not visible yet, and no fade is made.
    showDestination();
    m_screens->setCurrentWidget(m_prompt);
}

void AuthWrapper::showDestination() {
    using Kind = SessionView::Kind;
    if (m_page && m_pageKind == m_kind) return;  // same kind of state: the page updates itself

    QPointer<QWidget> previous = m_page;
    // A fade needs an old page, a destination that is on screen and animations that are on.
    const bool fade = previous && m_prompt->isVisible() && Animations::duration(kCrossFadeMs) > 0;
    // The picture is taken before the new page is added, or it would show the wrong page.
    const QPixmap lastLook = fade ? m_prompt->grab() : QPixmap();

    QWidget* host = m_plainHost;
    QWidget* page = nullptr;
    switch (m_kind) {
        case Kind::authenticated:
            host = m_ownHoldersHost;
            page = homePage().create();
            break;
        case Kind::emailVerificationRequired:
            host = m_ownHoldersHost;
            page = emailVerificationPage().create();
            break;
        case Kind::registrationPending:
            host = m_ownHoldersHost;
            page = registrationPendingPage().create();
            break;
        default:
            page = m_hasSeenOnboarding ? signInPage().create() : onboardingPage().create();
            break;
    }
    // Adding the page to the layout makes the host its parent, which decides the holders it finds.
    host->layout()->addWidget(page);
    m_hosts->setCurrentWidget(host);
    ScreenReport::watch(page);
    m_page = page;
    m_pageKind = m_kind;
    if (previous) {
        // Hidden at once so the two pages do not share the layout, but deleted later, because the
        // change may have begun in the old page's own code.
        previous->hide();
        previous->deleteLater();
    }
    // Last, so that the picture lies above the finished new page.
    if (fade) fadeOut(m_prompt, lastLook);
}
