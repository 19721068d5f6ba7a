// What the sign-in and password page tests share: the session chain over the fake back end made
// the root AuthBloc, the root user and degree holders, a window with a root navigator, the pages
// the sign-in opens registered as named test pages, and the light theme applied so sizes are
// the real ones.
#pragma once

#include "auth_test_fixture.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/academic/presentation/state/degree_cubit.h"
#include "shell/home_shell_slots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

// The members are public because the layout cases are plain functions and lambdas that are handed
// the fixture and use its server, open and find from outside.
class AccountPagesTest : public AuthTest {
public:
    using AuthTest::server;

    void SetUp() override {
        // The base comes first, as the session chain built below runs over its server.
        AuthTest::SetUp();
        AppTheme::apply(ThemeMode::light);
        // release gives up the bloc's ownership to the root scope; the fixture keeps no pointer
        // and reads it back through bloc().
        Scope::provideRoot<AuthBloc>([this] { return buildBloc().release(); });
        Scope::provideRoot<UserCubit>([] { return new UserCubit; });
        Scope::provideRoot<DegreeCubit>([] { return new DegreeCubit; });
        // These factories capture the fixture, so they must not outlive it; TearDown empties each
        // of them. The home page also counts how often it is built.
        AuthWrapper::homePage().set([this] { return named("testHome", &homesCreated); });
        AuthWrapper::emailVerificationPage().set([this] { return named("testEmailVerification"); });
        AuthWrapper::registrationPendingPage().set([this] { return named("testRegistrationPending"); });
        HomeShellSlots::instance().signUpPage = [this] { return named("testSignUp"); };

        // A phone's size.
        window.resize(390, 844);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new QStackedWidget(&window);
        stack->setObjectName(QStringLiteral("rootNavigator"));
        layout->addWidget(stack);
        navigator = std::make_unique<Navigator>(stack);
        // The root is a plain pointer to a navigator that this fixture owns.
        Navigator::setRoot(navigator.get());
    }
    void TearDown() override {
        // The sign-in and onboarding factories are emptied too, although SetUp does not fill them,
        // so a test may set them without cleaning up.
        for (auto* f :
             {&AuthWrapper::homePage(), &AuthWrapper::emailVerificationPage(), &AuthWrapper::registrationPendingPage(),
              &AuthWrapper::signInPage(), &AuthWrapper::onboardingPage()})
            f->set({});
        HomeShellSlots::instance().signUpPage = {};
        // Cleared before the navigator is destroyed, or the root would point at a dead object for
        // a moment.
        Navigator::setRoot(nullptr);
        navigator.reset();
        AuthTest::TearDown();
    }

    // The label has no parent, so whoever asks for the page takes it over. Its object name is what
    // topRoute and find look at; a null counter means no counting.
    QWidget* named(const char* name, int* counter = nullptr) {
        if (counter) ++*counter;
        auto* page = new QLabel(QString::fromLatin1(name));
        page->setObjectName(QString::fromLatin1(name));
        return page;
    }

    // Pushes `page` as a route of the window's navigator and shows the window.
    template <typename Page>
    Page* open(Page* page) {
        navigator->push(page);
        window.show();
        // Lets the pending show and layout events run, so the page has its real sizes before a
        // test looks at it.
        QApplication::processEvents();
        return page;
    }

    AuthBloc* bloc() const { return Scope::of<AuthBloc>(nullptr); }
    // Empty when nothing has been pushed.
    QString topRoute() const { return navigator->top() ? navigator->top()->objectName() : QString(); }
    QString snackText() const {
        // The cast is there because the lookup wants a non-const widget while this helper is
        // const.
        QLabel* bar = SnackBar::current(const_cast<QWidget*>(&window));
        return bar ? bar->text() : QString();
    }
    // The kind is read from a dynamic property of the bar, and is empty when no bar is shown.
    QString snackKind() const {
        QLabel* bar = SnackBar::current(const_cast<QWidget*>(&window));
        return bar ? bar->property("kind").toString() : QString();
    }

    template <typename T = QWidget>
    T* find(QWidget* in, const char* name) const {
        return in->findChild<T*>(QString::fromLatin1(name));
    }
    // Replaces the field's text through real key events, so that whatever listens to typing runs.
    // The Delete matters for an empty text: keyClicks would then send nothing and the old content
    // would stay.
    static void type(CustomTextField* field, const QString& text) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(field->lineEdit(), text);
    }
    static void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QWidget window;
    QStackedWidget* stack = nullptr;
    // Declared after the window, so even without TearDown it would be destroyed before the stack
    // it works on.
    std::unique_ptr<Navigator> navigator;
    int homesCreated = 0;
};
