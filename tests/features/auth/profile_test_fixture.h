// What the profile screen tests share: the session chain over the fake back end, a root window
// with its navigator, the root theme and session holders, and a few users as the server sends them.
#pragma once

#include "auth_test_fixture.h"

#include "core/navigation/navigator.h"
#include "core/state/scope.h"
#include "core/theme/theme_cubit.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace ProfileTestData {
using namespace AuthTestData;

inline QByteArray person(const QByteArray& fields) { return R"("person":{)" + fields + '}'; }

// A teacher with a full profile.
inline QByteArray fullUser() {
    return userJson(R"("phone":"+243810000000","roles":[{"name":"admin"},{"name":"enseignant"}],)" +
                    person(R"("first_name":"Awa","middle_name":"Kanku","last_name":"Mbuyi","gender":"female",)"
                           R"("birth":{"date_of_birth":"2001-05-03","place_of_birth":"Kinshasa","age":23},)"
                           R"("address":{"number":"12","avenue":"Kasa-Vubu","commune":"Gombe",)"
                           R"("city":{"name":"Kinshasa"},"country":{"name":"RD Congo"}})") +
                    R"(,"primary_school":{"name":"Institut Lumière"},"primary_degree_school":{"title":"Secondaire"})");
}
}  // namespace ProfileTestData

class ProfileUiTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        window.resize(1280, 844);
        navigator = new Navigator(&window, &window);
        Navigator::setRoot(navigator);
        Scope::provideRoot<ThemeCubit>([] { return new ThemeCubit; });
        Scope::provideRoot<AuthBloc>([this] { return buildBloc().release(); });
    }
    void TearDown() override {
        Navigator::setRoot(nullptr);
        AuthTest::TearDown();
    }

    AuthBloc* bloc() { return Scope::of<AuthBloc>(nullptr); }
    ThemeCubit* theme() { return Scope::of<ThemeCubit>(nullptr); }

    // Pushes `page` as the first route and shows the window.
    template <typename Page>
    Page* show(Page* page) {
        navigator->push(page);
        window.show();
        QApplication::processEvents();
        return page;
    }

    // Signs the session holder in with the user of `/auth/me` as the server would.
    void signIn(const QByteArray& user = AuthTestData::userJson()) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), AuthTestData::status("approved"));
        bloc()->add(UserRefreshedEvent{UserModel::fromJson(JsonText::parse(user)->get_object())});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthAuthenticated>(bloc()->state()); }));
    }

    // The visible widget of type T (and `name`, when given) under `owner`, once it shows; closed
    // ones wait for their deferred deletion, so they are skipped.
    template <typename T = QDialog>
    static T* shown(QObject* owner, const QString& name = {}) {
        T* found = nullptr;
        TestSupport::waitUntil([&] {
            for (T* candidate : owner->findChildren<T*>(name)) {
                if (candidate->isVisible()) found = candidate;
            }
            return found != nullptr;
        });
        return found;
    }
    static QDialog* openedDialog(QWidget* owner, const QString& name) { return shown<QDialog>(owner, name); }

    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QStackedWidget window;
    Navigator* navigator = nullptr;
};
