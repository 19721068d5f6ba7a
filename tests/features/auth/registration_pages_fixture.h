// What the sign-up, e-mail verification and pending page tests share: the session chain over the
// fake back end provided as the root AuthBloc, the root user and degree-level holders, a root
// navigator in a shown window in the app's light theme, and stand-in home, sign-in and onboarding
// pages.
#pragma once

#include "auth_test_fixture.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/theme/app_theme.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/academic/presentation/state/degree_cubit.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace AccountPagesData {

inline QWidget* standIn(const char* name) {
    auto* page = new QLabel(QString::fromLatin1(name));
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

inline const QByteArray kSchoolUuid = "5c0f5a52-7e1b-4f43-9d7e-2a4f0b9a1c11";

// The registration status answer of a school that waits ("pending") or was refused ("rejected").
inline QByteArray statusAnswer(const QByteArray& registrationStatus, const QByteArray& schoolName = "EP Lumière",
                               bool emailVerified = true) {
    return AuthTestData::envelope(R"({"registration_status":")" + registrationStatus +
                                  R"(","can_access":false,"email_verified":)" + (emailVerified ? "true" : "false") +
                                  R"(,"school":{"id":7,"uuid":")" + kSchoolUuid + R"(","name":")" + schoolName +
                                  R"("}})");
}

}  // namespace AccountPagesData

class RegistrationPagesTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        AppTheme::apply(ThemeMode::light);  // sizes as the app has them
        AuthWrapper::homePage().set([] { return AccountPagesData::standIn("testHomePage"); });
        AuthWrapper::signInPage().set([] { return AccountPagesData::standIn("testSignInPage"); });
        AuthWrapper::onboardingPage().set([] { return AccountPagesData::standIn("testOnboardingPage"); });
        Scope::provideRoot<AuthBloc>([this] { return buildBloc().release(); });
        Scope::provideRoot<UserCubit>([] { return new UserCubit; });
        Scope::provideRoot<DegreeCubit>([] { return new DegreeCubit; });
        window = std::make_unique<QStackedWidget>();
        window->setObjectName(QStringLiteral("testWindow"));
        navigator = std::make_unique<Navigator>(window.get());
        Navigator::setRoot(navigator.get());
        window->resize(390, 844);
        window->show();
    }
    void TearDown() override {
        Navigator::setRoot(nullptr);
        navigator.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AuthWrapper::homePage().set({});
        AuthWrapper::signInPage().set({});
        AuthWrapper::onboardingPage().set({});
        AuthTest::TearDown();
    }

    AuthBloc* bloc() const { return Scope::of<AuthBloc>(nullptr); }
    UserCubit* users() const { return Scope::of<UserCubit>(nullptr); }
    DegreeCubit* rootDegree() const { return Scope::of<DegreeCubit>(nullptr); }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QWidget* top() const { return navigator->top(); }
    // Closes the top route as the back button does; the closed page is gone at once (no event
    // loop runs its deferred deletion here).
    void closeTop() const {
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString snackText() const {
        QLabel* bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }
    QString snackKind() const {
        QLabel* bar = SnackBar::current(window.get());
        return bar ? bar->property("kind").toString() : QString();
    }

    // Lets pending events and short requests run (answers of the fake back end, deferred work).
    static void settle(int ms = 80) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Chooses the entry that reads `text` as a user would.
    static void choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Types `text` key by key; letters outside ASCII (QTest's key table) arrive as typed text.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
                QApplication::sendEvent(edit, &release);
            }
        }
    }

    std::unique_ptr<QStackedWidget> window;
    std::unique_ptr<Navigator> navigator;
};
