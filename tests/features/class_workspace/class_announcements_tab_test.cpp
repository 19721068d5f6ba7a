// The announcements tab of a class's workspace against a back end holding the class's
// announcements: pages of 20 with "Charger plus", the answer without a paging block, the empty
// class, when the tab asks again, a title shown as written, and the failures.
#include "class_workspace_test_support.h"

#include "features/class_workspace/presentation/widgets/class_announcements_tab.h"
#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"
#include "features/communication/presentation/widgets/announcement_card.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

// The class's announcements, kept between requests; GET pages them by "page" and "per_page"
// with the paging block beside the data, as the back end answers this route.
struct AnnouncementsBackEnd {
    std::mutex lock;
    QList<JsonObject> rows;
    bool withMeta = true;
    int failPage = 0;  // that page answers 500
    int slowPage = 0;  // that page answers after 300 ms

    void fill(int count) {
        rows.clear();
        for (int n = 1; n <= count; ++n)
            rows << JsonObject{
                {"id", n},
                {"uuid", QStringLiteral("a0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
                {"title", QStringLiteral("Communiqué %1").arg(n).toStdString()},
                {"content", R"([{"insert":"Bonjour\n"}])"},
                {"created_at", "2025-10-01T08:00:00Z"}};
    }
    void install(FakeApiServer& server) {
        server.on("GET", "/announcements/class-room/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const int page = request.query.value("page", "1").toInt();
            const int perPage = request.query.value("per_page", "15").toInt();
            if (page == failPage)
                return FakeApiServer::json(R"({"success":false,"message":"Service des communiqués indisponible"})",
                                           500);
            const int total = int(rows.size());
            JsonArray data;
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[i]);
            JsonObject body{{"success", true}, {"data", data}};
            if (withMeta)
                body["meta"] = JsonObject{{"current_page", page},
                                          {"last_page", std::max(1, (total + perPage - 1) / perPage)},
                                          {"per_page", perPage},
                                          {"total", total}};
            FakeResponse response = FakeApiServer::json(jsonText(body));
            if (page == slowPage) response.delayMs = 300;
            return response;
        });
    }
};

class ClassAnnouncementsTabTest : public WorkspaceFixture {
protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        announcements.install(server);
    }
    void TearDown() override {
        WorkspaceFixture::TearDown();
        server.stop();
    }
    ClassAnnouncementsTab* openTab() {
        open();
        workspace->showTab("communiques");
        auto* tab = qobject_cast<ClassAnnouncementsTab*>(workspace->pane("communiques"));
        EXPECT_TRUE(tab);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return asked() >= 1 && !tab->isLoading(); }));
        return tab;
    }
    int asked() { return server.count("GET", "/announcements/class-room/" + kClass); }
    QList<AnnouncementCard*> cards() const {
        // A card laid into a shown tab is shown by a queued call: deliver it before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QList<AnnouncementCard*> out;
        for (AnnouncementCard* card : workspace->pane("communiques")->findChildren<AnnouncementCard*>())
            if (!card->isHidden()) out << card;
        return out;
    }
    QAbstractButton* more() const { return child<QAbstractButton>("announcementsMore"); }

    AnnouncementsBackEnd announcements;
};

TEST_F(ClassAnnouncementsTabTest, FortyFive_PagesOfTwenty_ThenNoMoreButton) {
    announcements.fill(45);
    ClassAnnouncementsTab* tab = openTab();
    const auto first = server.requests("GET", "/announcements/class-room/" + kClass).first();
    EXPECT_EQ(first.query.value("per_page"), "20");
    EXPECT_EQ(first.query.value("page"), "1");
    EXPECT_EQ(first.query.value("paginate"), "true");
    EXPECT_EQ(cards().size(), 20);
    ASSERT_TRUE(more()->isVisible());

    QTest::mouseClick(more(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->announcements().size() == 40 && !tab->isLoading(); }));
    QTest::mouseClick(more(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->announcements().size() == 45 && !tab->isLoading(); }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return cards().size() == 45; })) << cards().size();
    EXPECT_FALSE(more()->isVisible());
    QStringList pages;
    for (const auto& r : server.requests("GET", "/announcements/class-room/" + kClass)) pages << r.query.value("page");
    EXPECT_EQ(pages, (QStringList{"1", "2", "3"}));

    // A list that holds announcements is not asked again when the tab comes back.
    workspace->showTab("sorties");
    workspace->showTab("communiques");
    EXPECT_TRUE(TestSupport::staysTrue([&] { return asked() == 3; }, 300));

    // Pulling down starts again from the first page alone.
    TestSupport::await(tab->load(true));
    EXPECT_EQ(tab->announcements().size(), 20);
    EXPECT_EQ(cards().size(), 20);
    EXPECT_EQ(server.requests("GET", "/announcements/class-room/" + kClass).last().query.value("page"), "1");
    EXPECT_TRUE(more()->isVisible());
}

// A pull to refresh while "Charger plus" reads the next page waits for that read, then starts
// again from the first page (it returned at once and nothing was refreshed).
TEST_F(ClassAnnouncementsTabTest, RefreshDuringTheNextPage_StartsOverOnceThatPageIsIn) {
    announcements.fill(45);
    announcements.slowPage = 2;
    ClassAnnouncementsTab* tab = openTab();
    QTest::mouseClick(more(), Qt::LeftButton);
    ASSERT_TRUE(tab->isLoading());
    TestSupport::await(tab->load(true));
    EXPECT_EQ(tab->announcements().size(), 20);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return cards().size() == 20; })) << cards().size();
    QStringList pages;
    for (const auto& r : server.requests("GET", "/announcements/class-room/" + kClass)) pages << r.query.value("page");
    EXPECT_EQ(pages, (QStringList{"1", "2", "1"}));
}

TEST_F(ClassAnnouncementsTabTest, AnswerWithoutPagingBlock_CardsWithoutMoreButton_TitleAsWritten) {
    announcements.fill(20);
    announcements.withMeta = false;
    announcements.rows[0]["title"] = "<b>Réunion</b> des parents";
    openTab();
    ASSERT_EQ(cards().size(), 20);
    EXPECT_FALSE(more()->isVisible());
    auto* title = cards().first()->findChild<QLabel*>("announcementCardTitle");
    EXPECT_EQ(title->text(), QStringLiteral("<b>Réunion</b> des parents"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(ClassAnnouncementsTabTest, NoAnnouncement_SaysSo_AskedAgainOnlyAfterTheLeaversOrProclamations) {
    announcements.fill(0);
    openTab();
    EXPECT_TRUE(child("announcementsEmpty")->isVisible());
    QStringList texts;
    for (QLabel* label : child("announcementsEmpty")->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Aucun communiqué")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Aucun communiqué n'a été envoyé à cette classe")));

    // The user stays on each tab until it shows its own data, as a tab's load waits for it to be painted.
    workspace->showTab("presences");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/attendance-sessions/context") >= 1; }));
    workspace->showTab("communiques");
    EXPECT_TRUE(TestSupport::staysTrue([&] { return asked() == 1; }, 300));
    workspace->showTab("sorties");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* leavers = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane("sorties"));
        return leavers && !leavers->isLoading();
    }));
    workspace->showTab("communiques");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return asked() == 2; }));
}

TEST_F(ClassAnnouncementsTabTest, Failures_FirstPageShowsTheErrorAndRetry_ALaterPageKeepsTheCards) {
    announcements.fill(45);
    announcements.failPage = 1;
    ClassAnnouncementsTab* tab = openTab();
    ASSERT_TRUE(child("announcementsError")->isVisible());
    EXPECT_EQ(child<QLabel>("announcementsErrorText")->text(), QStringLiteral("Service des communiqués indisponible"));

    announcements.failPage = 2;
    QTest::mouseClick(child<QPushButton>("announcementsRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->announcements().size() == 20 && !tab->isLoading(); }));
    QTest::mouseClick(more(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked() == 3 && !tab->isLoading(); }));
    EXPECT_EQ(cards().size(), 20);
    EXPECT_TRUE(more()->isVisible());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return snack(tab) == QStringLiteral("Service des communiqués indisponible"); }));

    announcements.failPage = 0;
    QTest::mouseClick(more(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->announcements().size() == 40 && !tab->isLoading(); }));
    EXPECT_EQ(server.requests("GET", "/announcements/class-room/" + kClass).last().query.value("page"), "2");
}

}  // namespace
