// The profile screen: loading the user, the cached and error fallbacks, the theme switch, the
// slots other subsystems fill, sign-out, and its layout at the three window classes.
#include "profile_test_fixture.h"

#include "core/storage/onboarding_storage.h"
#include "core/theme/app_icons.h"
#include "core/utils/preferences.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/pages/profile_informations_page.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/auth/presentation/widgets/profile_header.h"
#include "features/auth/presentation/widgets/profile_tiles.h"
#include "platform/plugin_registry.h"
#include "shell/home_shell_slots.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>

using namespace ProfileTestData;

namespace {

// Base of the profile tests and, further down, of the sign-out tests. The helpers read the page
// through the "page" member, which openPage() or a home page builder has to fill first.
class ProfilePageTest : public ProfileUiTest {
protected:
    // These slots are shared by the whole process, so what one test registers would still be there
    // for the next. Some builders also capture a test's locals or its fixture, which are gone by
    // then.
    void TearDown() override {
        ProfilePage::changePasswordPage().set({});
        HomeShellSlots::instance().syncModeSettingsCard = {};
        HomeShellSlots::instance().serverConnectionSettingsCard = {};
        AuthWrapper::homePage().set({});
        AuthWrapper::signInPage().set({});
        ProfileUiTest::TearDown();
    }

    ProfilePage* openPage() {
        page = show(new ProfilePage);
        return page;
    }
    // False as well when the page doesn't exist yet or has been destroyed, so it can be polled
    // from the start.
    bool loaded() const { return page && !page->isLoading(); }
    // Names the view on top of the page's stacked layout by its object name; gives an empty text
    // when there is no such layout or no current view.
    QString currentView() const {
        auto* views = qobject_cast<QStackedLayout*>(page->layout());
        return views && views->currentWidget() ? views->currentWidget()->objectName() : QString();
    }
    // Gives null when the header isn't found; the callers use the result directly, so they wait
    // for the content first.
    ProfileHeader* header() const { return page->findChild<ProfileHeader*>(QStringLiteral("profileHeader")); }
    ProfileTile* tileNamed(const char* name) const { return page->findChild<ProfileTile*>(QString::fromLatin1(name)); }

    // Becomes null when the page is destroyed, which loaded() tests for. The other helpers need a
    // live page.
    QPointer<ProfilePage> page;
};

}  // namespace

TEST_F(ProfilePageTest, Open_ServerAnswers_ShowsTheUserAndRefreshesTheSession) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(fullUser()));

    openPage();
    // Checked before any wait, so the answer has not been handled yet; with no user to show in the
    // meantime, the loading view is up.
    EXPECT_EQ(currentView(), QStringLiteral("profileLoading"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    EXPECT_EQ(currentView(), QStringLiteral("profileContent"));
    EXPECT_EQ(header()->displayName(), QStringLiteral("Mbuyi Kanku Awa"));
    // First letters of the first and last words: "Mbuyi Kanku Awa" gives M and A, and the middle
    // name is skipped.
    EXPECT_EQ(header()->initials(), QStringLiteral("MA"));
    EXPECT_EQ(header()->emailLine(), QStringLiteral("awa@ecole.example"));
    // roles under their French titles, never the raw keys
    EXPECT_EQ(header()->roleChips(), (QStringList{"Administrateur (système)", "Enseignant"}));
    EXPECT_TRUE(tileNamed("informationsTile")->isEnabled());
    EXPECT_FALSE(page->error());
    // The session holder hears of the refreshed user.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthAuthenticated>(bloc()->state()); }));
    // The first read of the user must carry no value under "with"; an absent one compares equal to
    // the empty QString.
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/auth/me")).first().query.value("with"), QString());
}

// The failure is played as a 500 answer, not as a dropped connection. The cached user then fills
// the page, and the failure stays silent because there is something to show.
TEST_F(ProfilePageTest, Open_ServerUnreachableWithACachedUser_ShowsItWithoutAMessage) {
    seedSession(kToken, fullUser());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Erreur interne"})", 500);

    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    EXPECT_EQ(currentView(), QStringLiteral("profileContent"));
    EXPECT_EQ(header()->displayName(), QStringLiteral("Mbuyi Kanku Awa"));
    EXPECT_FALSE(page->error());
    EXPECT_FALSE(std::holds_alternative<AuthAuthenticated>(bloc()->state()));  // nothing sent on a failure
}

TEST_F(ProfilePageTest, Open_FailsWithoutCachedUser_ShowsTheErrorThenRetries) {
    // A stored text that isn't valid JSON must count as no cached user, so that the 401 leads to
    // the error view rather than to a half-read user.
    Preferences::instance().setString(TokenStorage::kUserKey, QStringLiteral("{pas du json"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Session expirée"})", 401);

    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    EXPECT_EQ(currentView(), QStringLiteral("profileError"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("profileErrorText"))->text(), QStringLiteral("Session expirée"));
    // The error view has its own layout, so its widths are checked while it is showing.
    EXPECT_TRUE(LayoutCheck::problemsAtWidths(&window).isEmpty()) << LayoutCheck::problemsAtWidths(&window).join('\n').toStdString();

    // The good answers replace the 401 before the click, because the retry sends its requests at
    // once.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
    click(page->findChild<QWidget*>(QStringLiteral("profileRetryButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return currentView() == QStringLiteral("profileContent"); }));
    EXPECT_EQ(header()->displayName(), QStringLiteral("Awa Mbuyi"));
    // One read for the opening and one for the retry; giving a path a new answer doesn't reset its
    // count.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 2);
}

TEST_F(ProfilePageTest, Open_WhileLoading_ShowsTheSessionUserAtOnce) {
    // The session's user has another e-mail than the server's, which tells the two apart on the
    // page.
    signIn(userJson({}, "session@ecole.example"));
    // A handler instead of onJson(), because the answer needs a delay; the 400 ms keep the load
    // open while the first checks run.
    server.on(QStringLiteral("GET"), QStringLiteral("/auth/me"), [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(envelope(userJson()));
        r.delayMs = 400;
        return r;
    });

    openPage();

    // Loading and showing content go together here: the loading view is for a page with no user at
    // hand, not for every load.
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(currentView(), QStringLiteral("profileContent"));
    EXPECT_EQ(header()->emailLine(), QStringLiteral("session@ecole.example"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));
    EXPECT_EQ(header()->emailLine(), QStringLiteral("awa@ecole.example"));
}

TEST_F(ProfilePageTest, Reload_FailsAfterASuccess_ShowsTheCopyThatSuccessCached) {
    // A token without a user: if the failed reload still shows a user, the copy was stored by the
    // first load and not by the test.
    seedSession(kToken, std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(fullUser()));
    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Hors service"})", 503);
    // F5 on the page starts a reload, as the read count below confirms.
    QTest::keyClick(page, Qt::Key_F5);
    // Both conditions are needed: the count could reach 2 while the answer is still on its way,
    // and loaded() is already true from the first load.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")) == 2 && loaded(); }));

    EXPECT_EQ(currentView(), QStringLiteral("profileContent"));
    EXPECT_EQ(header()->displayName(), QStringLiteral("Mbuyi Kanku Awa"));
    EXPECT_FALSE(page->error());
}

TEST_F(ProfilePageTest, ThemeSwitch_OnThenOff_PersistsDarkThenLightNeverSystem) {
    // The read fails on purpose, so the page shows the user seeded below; the theme doesn't depend
    // on the server.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"x"})", 500);
    seedSession(kToken, userJson());
    // The starting point matters: the test follows the mode from system to dark to light, and the
    // switch has just two positions.
    ASSERT_EQ(theme()->state(), ThemeMode::system);
    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));
    auto* themeSwitch = page->findChild<ProfileSwitch*>(QStringLiteral("themeSwitch"));
    ProfileTile* themeTile = tileNamed("themeTile");
    EXPECT_FALSE(themeSwitch->isChecked());
    EXPECT_EQ(themeTile->subtitle(), QStringLiteral("Mode clair"));

    click(themeSwitch);
    EXPECT_EQ(theme()->state(), ThemeMode::dark);
    // The choice is stored as the enum's integer value, so reordering ThemeMode would change the
    // meaning of stored settings.
    EXPECT_EQ(Preferences::instance().getInt(ThemeCubit::kKey), std::optional<int>(int(ThemeMode::dark)));
    EXPECT_TRUE(themeSwitch->isChecked());
    EXPECT_EQ(themeTile->subtitle(), QStringLiteral("Mode sombre"));

    click(themeTile);  // the whole row toggles its switch
    // The second toggle ends on light and not on the system mode the test began with, so system
    // can't be reached again through the switch.
    EXPECT_EQ(theme()->state(), ThemeMode::light);
    EXPECT_EQ(Preferences::instance().getInt(ThemeCubit::kKey), std::optional<int>(int(ThemeMode::light)));
    EXPECT_FALSE(themeSwitch->isChecked());
    EXPECT_EQ(themeTile->subtitle(), QStringLiteral("Mode clair"));
}

// A 200 answer with success false and no message is still a failure. With no text from the server
// and no cached user, the error view shows the request's own fallback text.
TEST_F(ProfilePageTest, Open_RefusedWithoutCachedUser_ShowsTheRequestsText) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"success":false})");
    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));
    EXPECT_EQ(currentView(), QStringLiteral("profileError"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("profileErrorText"))->text(),
              QStringLiteral("Impossible de récupérer les informations utilisateur"));
}

TEST_F(ProfilePageTest, Tiles_Actions_NotificationSwitchesStayOnAndPasswordGetsTheEmail) {
    seedSession(kToken, userJson());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"x"})", 500);
    // The outer optional tells whether the builder was called at all, the inner one whether it was
    // given an e-mail. A single optional would mix up the two cases.
    std::optional<std::optional<QString>> passedEmail;
    // The builder captures passedEmail by reference, so it must not outlive this test; TearDown()
    // clears the slot.
    ProfilePage::changePasswordPage().set([&](std::optional<QString> email) {
        passedEmail = email;
        auto* w = new QLabel(QStringLiteral("mot de passe"));
        w->setObjectName(QStringLiteral("testChangePassword"));
        return w;
    });
    // Set before the page opens, so that the version tile finds it.
    Plugins::registry().host = HostInfo{QStringLiteral("1.0.1"), QStringLiteral("20")};
    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    auto* push = page->findChild<ProfileSwitch*>(QStringLiteral("pushSwitch"));
    // Clicking a notification switch must leave it on; the e-mail switch is checked in the same
    // way below.
    click(push);
    EXPECT_TRUE(push->isChecked());
    click(page->findChild<ProfileSwitch*>(QStringLiteral("emailSwitch")));
    EXPECT_TRUE(page->findChild<ProfileSwitch*>(QStringLiteral("emailSwitch"))->isChecked());
    // the version the running program says it is, not a fixed text
    EXPECT_EQ(tileNamed("versionTile")->subtitle(), QStringLiteral("1.0.1"));
    EXPECT_EQ(tileNamed("languageTile")->subtitle(), QStringLiteral("Français"));

    click(tileNamed("changePasswordTile"));
    // Fails here if the tile never called the builder, before the value is dereferenced.
    ASSERT_TRUE(passedEmail);
    // The address comes from the cached user, as the server's answer was an error.
    EXPECT_EQ(*passedEmail, std::optional<QString>(QStringLiteral("awa@ecole.example")));
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("testChangePassword"));
}

TEST_F(ProfilePageTest, SettingsCards_OnlyRegisteredOnes_Show) {
    seedSession(kToken, userJson());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"x"})", 500);
    // Only the server card is registered. The sync slot stays empty, so its whole section, title
    // included, must be missing.
    HomeShellSlots::instance().serverConnectionSettingsCard = [] {
        auto* card = new QLabel(QStringLiteral("Carte serveur"));
        card->setObjectName(QStringLiteral("testServerCard"));
        return card;
    };

    openPage();

    // Checked without waiting for the load: the settings sections depend on the slots and not on
    // the user.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("syncSection")));
    auto* section = page->findChild<ProfileSection*>(QStringLiteral("serverSection"));
    // Stops the test before the pointer is used.
    ASSERT_TRUE(section);
    EXPECT_EQ(section->title(), QStringLiteral("Connexion serveur"));
    EXPECT_TRUE(section->findChild<QLabel*>(QStringLiteral("testServerCard")));
}

TEST_F(ProfilePageTest, Layout_ThreeWidths_NothingCutOrOverlappingAndTheColumnIsBounded) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(fullUser()));
    // Fills the sync slot so that a settings card takes part in the layout checks as well.
    HomeShellSlots::instance().syncModeSettingsCard = [] { return new QLabel(QStringLiteral("Mode de synchronisation")); };
    openPage();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(); }));

    const QStringList problems = LayoutCheck::problemsAtWidths(&window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    auto* column = page->findChild<QWidget*>(QStringLiteral("profileColumn"));
    // Pairs of window width and widest column allowed: at 390 the column may fill the window, at
    // 800 it stops at 600, and at 1280 at 800.
    for (const auto& [width, maxColumn] : QList<std::pair<int, int>>{{390, 390}, {800, 600}, {1280, 800}}) {
        window.resize(width, 844);
        // Lets the resize reach the layouts; the column would otherwise be measured at its old
        // width.
        QApplication::processEvents();
        EXPECT_LE(column->width(), maxColumn) << width;
        // At 390 the column may take the full width, so there is no margin to compare.
        if (width > 390) {
            const QPoint left = column->mapTo(&window, QPoint(0, 0));
            // Compares the left and right margins. In an 800 window a 600 column at x = 100 leaves
            // 800 - (100 + 600) = 100 on the right; a difference of up to 20 pixels is accepted.
            EXPECT_NEAR(left.x(), window.width() - (left.x() + column->width()), 20) << "centred at " << width;
        }
    }
}

// Icons are looked up by text, so the compiler can't catch a wrong name. The list is kept by hand:
// an icon added to one of the screens needs its name here too.
TEST_F(ProfilePageTest, Icons_UsedByTheScreens_AllExist) {
    for (const char* name : {"person_outline", "light_mode_outlined", "dark_mode_outlined", "language", "lock_outlined",
                             "notifications_outlined", "email_outlined", "info_outlined", "description_outlined",
                             "privacy_tip_outlined", "logout", "chevron_right", "arrow_back", "edit", "calendar_today"})
        EXPECT_TRUE(AppIcons::exists(QString::fromLatin1(name))) << name;
}

// --- sign-out ----------------------------------------------------------------------------------

class SignOutTest : public ProfilePageTest {
protected:
    // The first screen as the app builds it, its home page being the profile screen.
    void startSignedIn() {
        // Stored state and server answers are put in place before the wrapper is built, because
        // showing it starts the session check.
        OnboardingStorage::setOnboardingSeen();
        seedSession(kToken, userJson());
        server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
        // The wrapper builds its home page itself, so the builder keeps the pointer for the
        // helpers. It captures the fixture, which is why TearDown() has to clear the slot.
        AuthWrapper::homePage().set([this] {
            page = new ProfilePage;
            return page.data();
        });
        // A plain label stands in for the sign-in page, and the tests recognise it by its object
        // name.
        AuthWrapper::signInPage().set([] {
            auto* w = new QLabel(QStringLiteral("Connexion"));
            w->setObjectName(QStringLiteral("testSignIn"));
            return w;
        });
        AuthWrapper::Session session;
        // The wrapper works on the fixture's own bloc, so the state the tests read is the one that
        // drives the screens.
        session.view = bloc();
        show(new AuthWrapper(session));
        // The page is null until the wrapper has reached its home page, so this waits for its
        // creation and then for its load.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page && loaded(); }));
        // The first screen registers the push token once signed in, and the session check and the
        // profile's refresh each end by registering it: once all three have, nothing is in flight.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return pushRegistrations >= 3; }));
    }
    // Clicks the tile and hands back the dialog opened under the page; the dialog belongs to the
    // page, so callers don't delete it.
    QDialog* openLogoutDialog() {
        click(page->findChild<ProfileTile*>(QStringLiteral("logoutTile")));
        return openedDialog(page, QStringLiteral("logoutDialog"));
    }
};

// The order counts here: the screen changes first and the server call may follow, so the request
// is waited for after the sign-in page and not before it.
TEST_F(SignOutTest, Logout_Confirmed_EndsTheSessionAndShowsSignIn) {
    startSignedIn();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");

    QDialog* dialog = openLogoutDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("logoutDialogText"))->text(),
              QStringLiteral("Êtes-vous sûr de vouloir vous déconnecter ?"));
    click(dialog->findChild<QPushButton*>(QStringLiteral("logoutConfirmButton")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator->top() && navigator->top()->objectName() == "testSignIn"; }));
    // the server is told after the sign-in page is back
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/auth/logout")) == 1; }));
    EXPECT_TRUE(std::holds_alternative<AuthUnauthenticated>(bloc()->state()));
    // The stored session must be gone too, or the next start could take the user for signed in.
    EXPECT_FALSE(sessionStored());
}

TEST_F(SignOutTest, Logout_ServerUnreachable_StillEndsOnSignIn) {
    startSignedIn();
    server.on(QStringLiteral("POST"), QStringLiteral("/auth/logout"), [](const RecordedRequest&) {
        FakeResponse r;
        // The connection closes without any HTTP answer, so the logout call fails outright. The
        // local sign-out must not depend on it.
        r.dropConnection = true;
        return r;
    });

    click(openLogoutDialog()->findChild<QPushButton*>(QStringLiteral("logoutConfirmButton")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator->top() && navigator->top()->objectName() == "testSignIn"; }));
    EXPECT_FALSE(sessionStored());
}

TEST_F(SignOutTest, Logout_WhileARefreshIsInFlight_StaysSignedOut) {
    // Given a profile refresh whose registration check answers late
    startSignedIn();
    // Replaces the quick answer once start-up is over, so the 300 ms delay applies to the refresh
    // started below.
    server.on(QStringLiteral("GET"), QStringLiteral("/register/status"), [](const RecordedRequest&) {
        FakeResponse r;
        r.body = status("approved");
        r.delayMs = 300;
        return r;
    });
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");
    // Start-up has already made such checks, so the wait below looks for a count above this one
    // rather than for a fixed number.
    const int checks = server.count(QStringLiteral("GET"), QStringLiteral("/register/status"));
    // Created before the refresh starts, so that it can see that request finish.
    const TestSupport::NetworkWatch network;
    page->loadProfile();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/register/status")) > checks; }));

    // When the user signs out before it answers
    click(openLogoutDialog()->findChild<QPushButton*>(QStringLiteral("logoutConfirmButton")));
    // The sign-out has taken effect at this point; what remains is to let the delayed answer
    // arrive on top of it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthUnauthenticated>(bloc()->state()); }));
    // Without this wait the checks below could pass simply because the late answer had not come
    // yet.
    ASSERT_TRUE(network.waitForFinished(QStringLiteral("/register/status")));  // the late answer is in

    // Then the late answer does not sign them back in
    EXPECT_TRUE(std::holds_alternative<AuthUnauthenticated>(bloc()->state()));
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("testSignIn"));
    EXPECT_FALSE(sessionStored());
}

// Tries both ways out of the dialog in one session, the Cancel button and then Escape; that the
// dialog opens a second time also shows that cancelling left the page usable.
TEST_F(SignOutTest, Logout_CancelledOrDismissed_KeepsTheUserSignedIn) {
    startSignedIn();

    click(openLogoutDialog()->findChild<QPushButton*>(QStringLiteral("logoutCancelButton")));
    QDialog* dialog = openLogoutDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // A dismissed dialog may be deleted or merely hidden, and either counts as closed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->findChild<QDialog*>(QStringLiteral("logoutDialog")) ||
                                                     !page->findChild<QDialog*>(QStringLiteral("logoutDialog"))->isVisible(); }));
    // Gives a sign-out queued by mistake the chance to run before the state is read.
    QApplication::processEvents();

    EXPECT_TRUE(std::holds_alternative<AuthAuthenticated>(bloc()->state()));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/auth/logout")), 0);
    EXPECT_TRUE(sessionStored());
}

TEST_F(ProfilePageTest, HomeLogoutTileAndIconButton_Confirmed_SendSignOut) {
    signIn();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");
    // The two widgets sit on a bare host without the profile page, so their sign-out must work on
    // its own.
    auto* host = show(new QWidget);
    auto* tile = new HomeLogoutTile(host);
    auto* icon = new HomeLogoutIconButton(host);
    // The host has no layout, so positions and sizes are set by hand. At y = 60 the icon stays
    // clear of the tile at the top, and each click reaches its own widget.
    icon->move(0, 60);
    host->resize(240, 120);
    tile->resize(200, tile->sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Déconnexion"));

    click(icon);
    // The dialog is looked up from the widget that was clicked, here the icon and later the tile.
    QDialog* dialog = openedDialog(icon, QStringLiteral("logoutDialog"));
    ASSERT_TRUE(dialog);
    click(dialog->findChild<QPushButton*>(QStringLiteral("logoutCancelButton")));
    // Cancelling from the icon must not sign out. This also keeps the last wait meaningful: the
    // signed-out state can then only come from the tile.
    EXPECT_FALSE(std::holds_alternative<AuthUnauthenticated>(bloc()->state()));

    click(tile);
    dialog = openedDialog(tile, QStringLiteral("logoutDialog"));
    ASSERT_TRUE(dialog);
    click(dialog->findChild<QPushButton*>(QStringLiteral("logoutConfirmButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthUnauthenticated>(bloc()->state()); }));
}
