// The student's communication against the demo back end, the real veltra-demo-server on a data
// folder of its own: signed in with the matricule, the home's "À faire" names the newest
// announcement addressed to the student, and opening it leads to the student's own situation page
// on its "Communiqués" tab, with only the announcements addressed to the student. The staff's
// announcements page and its list of the whole programme are never asked for.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/communication/presentation/widgets/announcement_card.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/students/presentation/pages/student_detail_content.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

using ScreenState::shown;
using ScreenState::waitFor;

class DemoStudentAnnouncementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dataDir.path()};
    QMainWindow window;
};

TEST_F(DemoStudentAnnouncementsTest, Student_HomeNamesTheNewest_OpensTheirOwnAnnouncementsNotTheStaffPage) {
    window.resize(1280, 900);
    window.show();
    TestSupport::await(AppMain::startUp(&window));
    click(waitFor<CustomButton>(QStringLiteral("matriculeButton")));
    auto* field = waitFor<CustomTextField>(QStringLiteral("matriculeField"));
    ASSERT_TRUE(field);
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("DEMO-0001"));
    click(shown<CustomButton>(QStringLiteral("matriculeSignInButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("studentHomeContent")));

    // "À faire": the newest of the student's announcements (the demo lists them oldest first).
    auto* latest = waitFor<HomeListEntry>(QStringLiteral("studentAnnouncementEntry"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->title(), QStringLiteral("Examens du premier trimestre"));
    const QStringList homeReads = server.reads();
    EXPECT_TRUE(std::any_of(homeReads.begin(), homeReads.end(), [](const QString& r) {
        return r.startsWith(QLatin1String("/announcements/student/"));
    })) << homeReads.join(u'\n').toStdString();

    // Opening it: the student's own situation page, on its "Communiqués" tab.
    server.clearReads();
    click(latest);
    auto* detail = waitFor<StudentDetailContent>(QStringLiteral("studentDetailContent"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->currentTabKey(), QStringLiteral("announcements"));
    auto* tab = waitFor(QStringLiteral("studentAnnouncementsTab"));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->findChildren<AnnouncementCard*>().isEmpty(); }));
    // Both of the section's announcements are addressed to the whole section, the student's.
    EXPECT_EQ(tab->findChildren<AnnouncementCard*>().size(), 2);
    EXPECT_FALSE(shown(QStringLiteral("announcementsPage")));
    for (const QString& read : server.reads())
        EXPECT_FALSE(read.startsWith(QLatin1String("/announcements?"))) << read.toStdString();
    // (a section without a logo answers 404, as the real back end does)
    QStringList failures = server.failures();
    failures.removeIf([](const QString& f) { return f.contains(QLatin1String("/logo")); });
    EXPECT_EQ(failures, QStringList());
}

}  // namespace
