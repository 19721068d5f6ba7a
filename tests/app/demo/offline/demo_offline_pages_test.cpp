// The app against the demo back end (the real veltra-demo-server as its own process) when that
// server stops: every page of every role, opened with the server stopped before any visit and
// after one visit, ends within a few seconds on what the device keeps (under the offline banner)
// or on the message that the list is not on this device. A student is created offline right after
// the students list was shown, through the cascade of the identification sheet, and reaches the
// server once it is back; and the app started again without the server opens on the stored
// session and its stored students.
#include "support/demo_walk_parts.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/offline_audit.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/di/startup_hooks.h"
#include "core/local/local_data_module.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/server_reachability.h"
#include "core/widgets/loading_indicator.h"
#include "core/network/session_answers.h"
#include "core/storage/token_storage.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/create_student_form.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

using Role = DemoAccount::Role;


class DemoOfflineTest : public ::testing::Test, protected DemoWalkParts {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        beginRun();
    }
    // What the program does at start: the offline store opened after the first frame (its queue
    // then goes out when the server answers again), and a request that gets no answer tells that
    // the server is gone, its return noticed by asking it again now and then.
    void beginRun() {
        AppRun::begin(server.baseUrl());
        StartupHooks::instance().initLocalData = [] { return LocalDataModule::init(); };
        ServerReachability::instance().resetForTests();
        ServerReachability::instance().enableForTests(500);
    }
    void TearDown() override { AppRun::end(window); }

    void stopServer() {
        server.stop();
        ASSERT_FALSE(server.running());
    }
    // The server back on the same port, noticed by the app.
    void restartServer() {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        TestSupport::waitUntil([] { return !ServerReachability::instance().isUnreachable(); }, 10'000);
    }

    static void click(QWidget* w) { DemoPageWalk::click(w); }
    static void typeIn(QWidget* root, const char* name, const QString& text) {
        auto* field = root->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        field->setFocus();
        field->selectAll();
        field->insert(text);
    }
    static void chooseData(QWidget* root, const char* name, const QVariant& value) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(combo) << name;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isEnabled() && combo->findData(value) >= 0; }, 10'000))
            << name;
        const int index = combo->findData(value);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The first entry the combo offers (its placeholder carries no value); false when it offers none.
    static bool chooseFirst(QWidget* root, const char* name) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        if (!combo) return false;
        const auto firstValue = [combo] {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).isValid()) return i;
            return -1;
        };
        if (!TestSupport::waitUntil([&] { return combo->isEnabled() && firstValue() >= 0; }, 10'000)) return false;
        const int index = firstValue();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    }
    StudentsPage* openStudents() {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(MenuId::students)) return qobject_cast<StudentsPage*>(walk.open(entry));
        return nullptr;
    }
    bool studentListed(StudentsPage* page, const QString& matricule) {
        for (const StudentModel& s : page->cubit()->state().students)
            if (s.registrationNumber() == matricule) return true;
        return false;
    }
    static QString spinners(QWidget* page) {
        QStringList names;
        for (LoadingIndicator* spinner : page->findChildren<LoadingIndicator*>())
            if (spinner->isVisible())
                names << spinner->objectName() + u'<' + (spinner->parentWidget() ? spinner->parentWidget()->objectName() : QString());
        return names.join(u',');
    }
    QLabel* offlineBanner() { return ScreenState::shown<QLabel>(OfflineAudit::kBannerName + QStringLiteral("Text")); }

    QStringList problems;
};

class DemoOfflineRoleTest : public DemoOfflineTest, public ::testing::WithParamInterface<Role> {};

// Signed in, the server stops: every page is opened before it was ever visited; then, the server
// back, each is visited once; stopped again, each is opened again.
TEST_P(DemoOfflineRoleTest, EveryPage_ServerStopped_EndsOnKeptDataOrSaysItIsNotOnTheDevice) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(GetParam())));
    ASSERT_NO_FATAL_FAILURE(stopServer());
    OfflineAudit::walkOffline(walk, window, QStringLiteral("sans visite"), problems);

    ASSERT_NO_FATAL_FAILURE(restartServer());
    const OfflineAudit::OnlineEmpties online = OfflineAudit::walkOnline(walk);
    ASSERT_NO_FATAL_FAILURE(stopServer());
    OfflineAudit::walkOffline(walk, window, QStringLiteral("après une visite"), problems, &online);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoOfflineRoleTest,
                         ::testing::Values(Role::administrator, Role::cashier, Role::teacher, Role::student,
                                           Role::superAdministrator),
                         DemoPageWalk::roleName);

// Only the students list was shown before the server stopped: the identification sheet offers
// the levels, options and classes kept since sign-in, the student is kept and queued without a
// spinner, and the server receives it when it is back.
TEST_F(DemoOfflineTest, Administrator_OnlyTheStudentsListShown_CreatesAStudentOffline_SentWhenTheServerIsBack) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(Role::administrator)));
    StudentsPage* students = openStudents();
    ASSERT_TRUE(students);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !students->cubit()->state().students.isEmpty(); }, 30'000));
    ASSERT_NO_FATAL_FAILURE(stopServer());

    auto* add = ScreenState::waitFor<PermissionGatedCreateAction>(QStringLiteral("permissionGatedCreateAction_9"));
    ASSERT_TRUE(add && add->button());
    click(add->button());
    CreateStudentForm* form = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (form = students->createForm()) && form->isVisible(); }));
    typeIn(form, "matriculeField", QStringLiteral("HORS-0001"));
    typeIn(form, "createLastName", QStringLiteral("Mbuyi"));
    typeIn(form, "createFirstName", QStringLiteral("Grâce"));
    typeIn(form, "createBirthPlace", QStringLiteral("Kananga"));
    typeIn(form, "createFatherName", QStringLiteral("Paul Mbuyi"));
    chooseData(form, "createGenderCombo", QStringLiteral("female"));
    EXPECT_TRUE(chooseFirst(form, "cascadeLevelCombo")) << "« 14. NIVEAU » n'offre rien hors ligne";
    EXPECT_TRUE(chooseFirst(form, "cascadeOptionCombo")) << "« 15. OPTION » n'offre rien hors ligne";
    ASSERT_TRUE(chooseFirst(form, "cascadeClassCombo")) << "« 16. CLASSE » n'offre rien hors ligne";
    auto* save = form->findChild<QPushButton*>(QStringLiteral("createSaveButton"));
    ASSERT_TRUE(save && save->isEnabled());
    click(save);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !students->isCreateFormOpen(); }, 10'000));
    // Back on the list: the new student is there at once, without a spinner.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !ScreenState::busy(students) && studentListed(students, QStringLiteral("HORS-0001")); },
        OfflineAudit::kSettleMs))
        << "en chargement : " << ScreenState::busy(students) << " " << spinners(students).toStdString() << ", "
        << students->cubit()->state().isLoading << " ; listé : " << studentListed(students, QStringLiteral("HORS-0001"))
        << " ; élèves : " << students->cubit()->state().students.size() << " ; erreur : "
        << students->cubit()->state().error.value_or(QString()).toStdString();
    EXPECT_FALSE(students->cubit()->state().isLoading);

    server.clearWrites();
    ASSERT_NO_FATAL_FAILURE(restartServer());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.writes().contains(QStringLiteral("POST /students")); },
                                       30'000))
        << server.writes().join(u' ').toStdString();
    EXPECT_EQ(server.writes().count(QStringLiteral("POST /students")), 1);
    // Accepted: nothing waits any more, and the list is read again from the server.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return SyncCoordinator::instance().pendingCount() == 0 && !students->cubit()->state().isLoading; },
        30'000));
}

// The app closed, started again with the server stopped: it opens on the stored session, its last
// section and school year, and lists the students stored on the device, saying that it is offline.
TEST_F(DemoOfflineTest, Administrator_StartedAgainWithoutTheServer_OpensOnTheStoredSessionAndStudents) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(Role::administrator)));
    StudentsPage* students = openStudents();
    ASSERT_TRUE(students);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !students->cubit()->state().students.isEmpty(); }, 30'000));
    const int shownOnline = int(students->cubit()->state().students.size());
    // Whatever the background copy of the list still writes, written.
    TestSupport::waitUntil([] { return ApiClient::inFlightCount() == 0; }, 30'000);

    AppRun::end(window);
    TokenStorage::resetForTests();  // read again from the stores, as a new process does
    SessionAnswers::clear();
    ASSERT_NO_FATAL_FAILURE(stopServer());
    beginRun();  // a new process has heard nothing of the server yet
    window.show();
    TestSupport::await(AppMain::startUp(&window));

    EXPECT_TRUE(ScreenState::waitFor(QStringLiteral("homePage"), 10'000)) << ScreenState::describe().toStdString();
    EXPECT_FALSE(ScreenState::shown(QStringLiteral("emailField"))) << "la connexion est redemandée";
    students = openStudents();
    ASSERT_TRUE(students) << ScreenState::describe().toStdString();
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return !students->cubit()->state().isLoading && !students->cubit()->state().students.isEmpty(); },
        OfflineAudit::kSettleMs))
        << ScreenState::describe().toStdString();
    EXPECT_EQ(students->cubit()->state().error, std::nullopt);
    EXPECT_GE(int(students->cubit()->state().students.size()), shownOnline);
    QLabel* banner = offlineBanner();
    EXPECT_TRUE(banner) << "l'application ne dit pas qu'elle est hors ligne";
}

}  // namespace
