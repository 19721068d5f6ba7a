#include "app/my_app.h"

#include "core/media/youtube_floating_player_overlay.h"
#include "core/navigation/navigator.h"
#include "core/navigation/page_factory.h"
#include "core/state/scope.h"
#include "core/theme/theme_cubit.h"

#include <QStackedWidget>
#include <QVBoxLayout>

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("myApp"));
    Scope::provideRoot<ThemeCubit>([] { return new ThemeCubit; });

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
    applyTheme();

    m_navigator->push(new PlaceholderPage(QStringLiteral("Veltra SCHOOL")));
}

MyApp::~MyApp() {
    if (Navigator::root() == m_navigator) Navigator::setRoot(nullptr);
}

void MyApp::applyTheme() { AppTheme::apply(Scope::of<ThemeCubit>(this)->state()); }
