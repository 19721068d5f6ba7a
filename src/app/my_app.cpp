/*
 * Assembles the root view: it registers the app-wide state holders, lays out the page stack inside
 * the video player host, applies the theme and pushes the first screen. Holders are registered as
 * factories and looked up through Scope, so a holder's provider has to be in place before its
 * first lookup. The constructor follows that order: providers, navigator, theme, then the auth
 * wrapper, which looks up AuthBloc. Later theme changes arrive through the ThemeCubit's signal and
 * end in applyTheme().
 */
#include "app/my_app.h"

#include "app/injection_container.h"
#include "core/media/youtube_floating_player_overlay.h"
#include "core/navigation/navigator.h"
#include "core/state/scope.h"
#include "core/theme/theme_cubit.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/communication/presentation/state/activities_cubit.h"
#include "features/academic/presentation/state/degree_cubit.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/utils/animations.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kThemeChangeMs = 200;

// Between AuthBloc and UserCubit. Every root holder is created lazily at its first lookup.
void registerSchoolHolders() {
    Scope::provideRoot<SchoolCubit>([] { return new SchoolCubit; });
    Scope::provideRoot<DegreeCubit>([] { return new DegreeCubit; });
    Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    Scope::provideRoot<SectionCubit>([] { return new SectionCubit; });
    Scope::provideRoot<ActivitiesCubit>([] { return new ActivitiesCubit; });
}

}  // namespace

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("myApp"));
    Scope::provideRoot<ThemeCubit>([] { return new ThemeCubit; });
    // The factory calls getAuthBloc(), which throws before InjectionContainer::init();
    // createAuthWrapper() triggers it at the end of this constructor, so init() must be done by
    // then.
    Scope::provideRoot<AuthBloc>([] { return InjectionContainer::getAuthBloc(); });
    registerSchoolHolders();
    Scope::provideRoot<UserCubit>([] { return InjectionContainer::getUserCubit(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every page sits under the floating video player, which stays above them while they change.
    auto* playerHost = new YoutubeFloatingPlayerHost(this);
    layout->addWidget(playerHost);
    auto* stack = new QStackedWidget(playerHost);
    stack->setObjectName(QStringLiteral("rootNavigator"));
    playerHost->setChild(stack);
    m_navigator = new Navigator(stack, this);
    Navigator::setRoot(m_navigator);

    auto* theme = Scope::of<ThemeCubit>(this);
    connect(theme, &StateHolder::changed, this, &MyApp::applyTheme);
    // The connection covers later changes only, so the current theme is applied by hand. The
    // widget is not visible yet, hence no fade here.
    applyTheme();

    m_navigator->push(createAuthWrapper());
}

MyApp::~MyApp() {
    // Clears the root only if it is still this view's navigator, so a newer MyApp keeps its own.
    // The navigator is a child of this widget and is deleted after this body.
    if (Navigator::root() == m_navigator) Navigator::setRoot(nullptr);
}

AuthWrapper* MyApp::createAuthWrapper() {
    auto* bloc = Scope::of<AuthBloc>(nullptr);
    AuthWrapper::Session session;
    session.view = bloc;
    // Captures nothing and looks both holders up at call time. Unless the state is
    // AuthAuthenticated at that moment, no user is handed over.
    session.handOverUser = [] {
        auto* auth = Scope::of<AuthBloc>(nullptr);
        const auto* state = auth ? std::get_if<AuthAuthenticated>(&auth->state()) : nullptr;
        if (!state) return;
        if (auto* users = Scope::of<UserCubit>(nullptr)) users->updateUser(state->user);
    };
    auto* wrapper = new AuthWrapper(std::move(session));
    // The pages the wrapper shows get its own degree-level holder, which dies with it.
    Scope::provide<DegreeCubit>(wrapper->ownHoldersHost(), new DegreeCubit(wrapper));
    return wrapper;
}

void MyApp::applyTheme() {
    // A change of theme fades from the old look to the new one; the routes stay as they are.
    const bool fade = isVisible() && Animations::duration(kThemeChangeMs) > 0;
    // The picture has to be taken before AppTheme::apply(), or the veil would already show the new
    // look.
    const QPixmap oldLook = fade ? grab() : QPixmap();
    AppTheme::apply(Scope::of<ThemeCubit>(this)->state());
    if (!fade) return;
    auto* veil = new QLabel(this);
    veil->setObjectName(QStringLiteral("themeChangeFade"));
    // Clicks go through to the page below during the 200 ms of the fade.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil->setPixmap(oldLook);
    veil->setGeometry(rect());
    veil->show();
    veil->raise();
    auto* effect = new QGraphicsOpacityEffect(veil);
    veil->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", veil);
    animation->setDuration(kThemeChangeMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // The effect and the animation are children of the veil, so deleting it at the end frees all
    // three.
    connect(animation, &QAbstractAnimation::finished, veil, &QObject::deleteLater);
    animation->start();
}
