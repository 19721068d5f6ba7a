/*
 * Drives the notification screens, the bell and the shared unread count the way a user or a server
 * event would, against the fake server. Tests set the server's answers first, then push a page or
 * click, and wait for a visible effect before checking requests and state. NotificationsController
 * holds the unread count that the bell shows and that the list, the detail page and realtime
 * events change. Because requests finish later, waitUntil is used for things that must happen and
 * staysTrue for things that must not.
 */
#include "features/notifications/presentation/pages/notification_detail_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/notifications/presentation/widgets/notification_icon_button.h"
#include "features/notifications/presentation/widgets/notification_tile_delegate.h"

#include "notifications_fixture.h"

#include "core/navigation/app_navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"

#include <boost/json.hpp>

#include <QLabel>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>

using namespace NotificationsTestData;

namespace {

// The text must hold a valid JSON object: the parse result is dereferenced without a check.
JsonObject obj(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

// Counts the requests for the list path, which also serve to refresh the unread count.
int gets(const FakeApiServer& server) { return server.count(QStringLiteral("GET"), QStringLiteral("/notifications")); }

// Gives null when the page on top is of another type, so a test can assert the page's type and get
// the pointer in one step.
template <typename T>
T* top(Navigator* navigator) {
    return qobject_cast<T*>(navigator->top());
}

}  // namespace

TEST_F(NotificationsTest, Controller_ChangesAndRefreshesNotifyAsTheBadgeNeeds) {
    NotificationsController& c = NotificationsController::instance();
    QSignalSpy changed(&c, &NotificationsController::changed);
    // The count starts at 0 after the fixture's reset. Lowering, clearing or setting it to 0
    // changes nothing, so no signal may go out and the count may not go below zero.
    c.decrementUnread();
    c.clearUnread();
    c.setUnreadCount(0);
    EXPECT_EQ(changed.count(), 0);
    // Two real changes, 0 to 3 and 3 to 2, give two signals.
    c.setUnreadCount(3);
    c.decrementUnread();
    EXPECT_EQ(c.unreadCount(), 2);
    EXPECT_EQ(changed.count(), 2);

    // The server reports the same 2 the controller already holds, which separates a refresh from
    // setUnreadCount: a completed refresh signals even without a change.
    servePages({page({}, 1, 1, 2)});
    TestSupport::await(c.refreshUnreadCount());
    EXPECT_EQ(changed.count(), 3);  // notified although the count did not change
    EXPECT_EQ(c.unreadCount(), 2);

    server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications"), "nope", 500);
    TestSupport::await(c.refreshUnreadCount());
    EXPECT_EQ(c.unreadCount(), 2);  // a failed refresh keeps the count
}

TEST_F(NotificationsTest, Controller_RequestsDuringARefreshCoalesceIntoOneMoreRun) {
    // The first answer is slow and stale (1); the server's count has become 5 meanwhile.
    int served = 0;
    // The counter is raised while the body is built, before the delay is chosen. The first request
    // thus answers 1 and sees served at 1, which gives the 300 ms delay; the second answers 5 at
    // once. The counter is captured by reference and lives as long as the test's local scope.
    server.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [&served](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(page({}, 1, 1, served++ == 0 ? 1 : 5));
        r.delayMs = served == 1 ? 300 : 0;
        return r;
    });
    NotificationsController& c = NotificationsController::instance();
    // The first call starts a request. The other two arrive while it is under way and must share a
    // single follow-up request, because the running one may have read the count before they asked.
    auto first = c.refreshUnreadCount();
    auto second = c.refreshUnreadCount();
    auto third = c.refreshUnreadCount();
    // The last caller is awaited first, so the check that follows would see the stale 1 if this
    // call had merely joined the running request.
    TestSupport::await(std::move(third));  // a late caller ends with a count read after its call
    EXPECT_EQ(c.unreadCount(), 5);
    TestSupport::await(std::move(first));
    TestSupport::await(std::move(second));
    // Three calls, two requests: the slow one and the shared follow-up.
    EXPECT_EQ(gets(server), 2);
}

TEST_F(NotificationsTest, RealtimeEvent_CountTakenOrFetched) {
    // The server's 6 differs from the 4 in the events, so the final count tells which source was
    // used.
    servePages({page({}, 1, 1, 6)});
    NotificationRealtimeService& realtime = NotificationRealtimeService::instance();
    // An integer count is taken from the event itself, so no request is made.
    realtime.onNotificationEvent(obj(R"({"unread_count":4})"));
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 4);
    EXPECT_EQ(gets(server), 0);
    // Text, a missing key and a floating-point 4.0 are not accepted as a count, and each leads to
    // one request.
    for (const char* payload : {R"({"unread_count":"4"})", R"({})", R"({"unread_count":4.0})"}) {
        const int before = gets(server);
        realtime.onNotificationEvent(obj(payload));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return gets(server) == before + 1; })) << payload;
        // The refresh has to end before the next event is sent. An event during a running refresh
        // would be merged with it, and the expected single extra request per payload would no
        // longer be exact.
        EXPECT_TRUE(TestSupport::waitUntil([] { return !NotificationsController::instance().isRefreshing(); }));
    }
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 6);
}

TEST_F(NotificationsTest, Bell_BadgeTextAndOpensTheList) {
    // The limits on both sides are covered: 0 gives no text, 99 is still written out, and 100 is
    // the first to become "99+".
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(NotificationIconButton::badgeText(count), QString::fromUtf8(text));

    // One record but 150 unread: the badge has to follow the count in meta and not the number of
    // items on the page.
    servePages({page({item(QStringLiteral("a"), false)}, 1, 1, 150)});
    auto* bell = new NotificationIconButton;
    window.addWidget(bell);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bell->shownBadge() == QStringLiteral("99+"); }));
    QTest::mouseClick(bell, Qt::LeftButton);
    ASSERT_TRUE(top<NotificationsPage>(navigator));
}

TEST_F(NotificationsTest, Bell_ASecondBellOfTheSameSessionTakesTheCountJustRead_AnotherSessionAsksAgain) {
    // The 200 ms delay keeps the sign-in request open while the first bell is created, which is
    // the overlap under test.
    server.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(page({}, 1, 1, 3));
        r.delayMs = 200;
        return r;
    });
    // The sign-in asks for the count; the home's bell appears while that answer is on its way.
    auto signIn = NotificationsController::instance().refreshUnreadCount();
    auto* first = new NotificationIconButton;
    window.addWidget(first);
    showWindow();
    TestSupport::await(std::move(signIn));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->shownBadge() == QStringLiteral("3"); }));
    // Waits until no refresh is running, so that the second bell meets a finished count and not
    // one still on its way.
    ASSERT_TRUE(TestSupport::waitUntil([] { return !NotificationsController::instance().isRefreshing(); }));

    // The home page rebuilt its app bar: the new bell shows the count without asking again.
    auto* second = new NotificationIconButton;
    window.addWidget(second);
    EXPECT_EQ(second->shownBadge(), QStringLiteral("3"));
    // Still one request in total: neither the first bell, created during the sign-in refresh, nor
    // the second one has asked again. The condition is watched for a while, as an unwanted request
    // could come a little later.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return gets(server) == 1; }));

    // Signed in again: the count of the new session is read.
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("another-session-token")));
    auto* third = new NotificationIconButton;
    window.addWidget(third);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return gets(server) == 2; }));
}

TEST_F(NotificationsTest, List_SeeMoreLinksFollowLengthAndLines) {
    // Exactly 140 characters is the longest single-line body without the link; one more character
    // is enough to need it.
    const QString exactly140(140, u'a');
    EXPECT_FALSE(NotificationsPage::needsSeeMore(exactly140));
    // The raw text has 143 characters, but spaces and breaks at the ends are not counted, which
    // leaves 140.
    EXPECT_FALSE(NotificationsPage::needsSeeMore(QStringLiteral("  ") + exactly140 + QStringLiteral("\n")));
    EXPECT_FALSE(NotificationsPage::needsSeeMore(QStringLiteral("1\n2\n3")));
    EXPECT_TRUE(NotificationsPage::needsSeeMore(exactly140 + u'b'));
    // Far below the length limit, but with four lines, one more than a collapsed row shows.
    EXPECT_TRUE(NotificationsPage::needsSeeMore(QStringLiteral("1\n2\n3\n4")));

    // One character over the limit and without any line break, so length alone brings the link.
    const QString longBody = QString(141, u'x');
    servePages({page({item(QStringLiteral("a"), false, {}, longBody), item(QStringLiteral("b"), true)}, 1, 1, 1)});
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list->isLoading(); }));
    // The rows as drawn at the list's width: only the long body offers "Voir plus".
    const int width = list->listView()->viewport()->width();
    ASSERT_EQ(list->items().size(), 2);
    // An empty link rectangle is how the layout says that a row has no link, so the rectangle is
    // tested and not the drawn text.
    EXPECT_FALSE(list->tileDelegate()->layoutFor(list->items().at(0), false, width).seeMore.isEmpty());
    EXPECT_TRUE(list->tileDelegate()->layoutFor(list->items().at(1), false, width).seeMore.isEmpty());
}

// Items without an id expand and collapse together, and opening them marks nothing read.
TEST_F(NotificationsTest, List_ItemsWithoutAnIdExpandTogetherAndAreNeverMarkedRead) {
    // Four lines: three show until the row is expanded.
    const QByteArray noId =
        R"({"type":"info","title":"Sans identifiant","body":"Un\nDeux\nTrois\nQuatre","read_at":null})";
    // Both records lack uuid and id, so they share the same empty id. The raw literal keeps the
    // backslash sequences for the JSON parser, which makes four lines of each body.
    servePages({page({noId, noId}, 1, 1, 2)});
    // An answer is ready for mark-read requests, so the final zero count means that none was sent.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/notifications/*/read"), R"({"success":true})");
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->items().size() == 2; }));
    QListView* view = list->listView();
    // Computes the link's centre in viewport coordinates. The row's place is read at the time of
    // the call, as it moves when rows above it grow.
    const auto seeMoreOf = [&](int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        return list->tileDelegate()
            ->layoutFor(list->items().at(row), false, rect.width())
            .seeMore.translated(rect.topLeft())
            .center();
    };
    const int collapsed = view->visualRect(view->model()->index(0, 0)).height();
    // The click is on row 0, but the wait is for row 1 to grow: the expanded state goes by id, and
    // both rows have the same one.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, seeMoreOf(0));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return view->visualRect(view->model()->index(1, 0)).height() > collapsed; }));
    EXPECT_GT(view->visualRect(view->model()->index(0, 0)).height(), collapsed);

    // A point near the row's top left corner is clear of the link further down, so the click opens
    // the notification instead of folding the row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).topLeft() + QPoint(30, 20));
    ASSERT_TRUE(top<NotificationDetailPage>(navigator));
    // There is no id to send, so the item must stay unread locally as well.
    EXPECT_TRUE(list->items().at(1).isUnread());
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/notifications/*/read")) == 0; }));
}

TEST_F(NotificationsTest, List_LoadsTheNextPageOnceNearTheEnd) {
    QList<QByteArray> first, second;
    // Twenty and five records give 25 in the end, so a page loaded twice or left out would show in
    // the item count.
    for (int i = 0; i < 20; ++i) first << item(QStringLiteral("p1-%1").arg(i), true);
    for (int i = 0; i < 5; ++i) second << item(QStringLiteral("p2-%1").arg(i), true);
    servePages({page(first, 1, 2, 0), page(second, 2, 2, 0)}, 0);
    // The window is made low so that twenty rows do not fit and there is something to scroll.
    window.resize(800, 500);
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list->isLoading(); }));
    // Attached after the first page is in place, so it watches the rows of the second page being
    // added. In Fatal mode a broken model rule ends the run at once.
    QAbstractItemModelTester modelTester(list->listView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QScrollBar* bar = list->listView()->verticalScrollBar();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bar->maximum() > 0; }));
    // Jumping to the end starts the load of page 2. The step back that follows is another scroll
    // change close to the end, while that load is still open.
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum() - 10);  // a second scroll event during the load does nothing
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->items().size() == 25 && !list->isLoadingMore(); }));
    // Page 2 is the last one, so reaching the end again must not ask for more; the total stays at
    // one request per page.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/notifications")) == 2; }));
    EXPECT_EQ(server.requests().last().query.value(QStringLiteral("page")), QStringLiteral("2"));
}

TEST_F(NotificationsTest, List_MarkAllReadClearsTheBadgeAndHidesTheAction) {
    // The server counts 3 unread while this page shows one, so setting the badge to 0 cannot come
    // from counting the visible items.
    servePages({page({item(QStringLiteral("a"), false), item(QStringLiteral("b"), true)}, 1, 1, 3)});
    server.onJson(QStringLiteral("POST"), QStringLiteral("/notifications/read-all"), R"({"success":true})");
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list->isLoading(); }));
    // Loading the list also passes the unread count from its answer to the controller, without a
    // bell being present.
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 3);
    auto* markAll = list->findChild<QPushButton*>(QStringLiteral("markAllReadButton"));
    ASSERT_TRUE(markAll && markAll->isVisible());
    QTest::mouseClick(markAll, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([] { return NotificationsController::instance().unreadCount() == 0; }));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/notifications/read-all")), 1);
    EXPECT_FALSE(markAll->isVisible());
    // The served page still lists this record as unread, so its read state comes from the page's
    // own change after the request succeeded.
    EXPECT_FALSE(list->items().first().isUnread());
}

TEST_F(NotificationsTest, List_MarkAllReadRefusedKeepsItemsAndShowsTheMessage) {
    servePages({page({item(QStringLiteral("a"), false)}, 1, 1, 1)});
    server.onJson(QStringLiteral("POST"), QStringLiteral("/notifications/read-all"), R"({"message":"Serveur occupé"})",
                  500);
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list->isLoading(); }));
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("markAllReadButton")), Qt::LeftButton);
    // The snack bar shows that the refusal has been handled, so the two checks that follow see the
    // final state: nothing is marked read and the count is not lowered.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(list) != nullptr; }));
    EXPECT_TRUE(list->items().first().isUnread());
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 1);
}

TEST_F(NotificationsTest, OpeningAnUnreadItem_MarksItReadOnceAndLowersTheBadge) {
    // A count of 4 with one unread record on the page makes the expected step to 3 easy to tell
    // from a recount of the items.
    servePages({page({item(QStringLiteral("a"), false), item(QStringLiteral("b"), true)}, 1, 1, 4)});
    server.onJson(QStringLiteral("POST"), QStringLiteral("/notifications/*/read"), R"({"success":true})");
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list->isLoading(); }));
    QListView* view = list->listView();
    // Gives a point inside the given row, away from its edges, in the viewport coordinates that
    // the click needs.
    const auto rowPoint = [&](int row) {
        return view->visualRect(view->model()->index(row, 0)).topLeft() + QPoint(30, 20);
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(0));
    // Checked without waiting: the item changes during the click itself, while the badge below is
    // given time to follow.
    EXPECT_FALSE(list->items().at(0).isUnread());  // at once, before the server answers
    auto* detail = top<NotificationDetailPage>(navigator);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(TestSupport::waitUntil([] { return NotificationsController::instance().unreadCount() == 3; }));
    // The path holds the item's own uuid, so this also shows that the right record was marked.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/notifications/a/read")), 1);
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("detailTitle"))->text(), QStringLiteral("Titre a"));

    // An item already read sends nothing.
    navigator->pop();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(1));
    ASSERT_TRUE(top<NotificationDetailPage>(navigator));
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/notifications/b/read")) == 0; }));
    // The badge stays at 3, as opening an item that was already read must not lower it a second
    // time.
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 3);
}

TEST_F(NotificationsTest, DetailFromAToast_UnknownUuidShowsTheServersMessageAndRetries) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications/*"),
                  R"({"success":false,"message":"Notification inconnue"})", 404);
    // No navigator is passed: the page opens on the root navigator that the fixture has set.
    AppNavigator::openNotificationsPage(QStringLiteral("nope"));
    // The detail page is on top at once, before the server has answered, so the error appears
    // inside a page that is already open.
    auto* detail = top<NotificationDetailPage>(navigator);
    ASSERT_TRUE(detail);
    showWindow();
    auto* error = detail->findChild<QLabel*>(QStringLiteral("notificationError"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), QStringLiteral("Notification inconnue"));
    // The answer is replaced before the button is clicked, so the retry meets the record and not
    // the 404. The single record sits directly under data, unlike the list answer.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications/*"),
                  R"({"success":true,"data":)" + item(QStringLiteral("nope"), true) + "}");
    QTest::mouseClick(detail->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
    // The page holds no notification until a load succeeds, so a value here means the retry has
    // come through.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail->notification().has_value(); }));
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("detailTitle"))->text(), QStringLiteral("Titre nope"));

    // With neither a uuid nor a record there is nothing to load, so the message must be there
    // right after construction, without any waiting.
    auto* nothing = new NotificationDetailPage(std::nullopt, std::nullopt);
    navigator->push(nothing);
    EXPECT_EQ(nothing->findChild<QLabel*>(QStringLiteral("notificationError"))->text(),
              QStringLiteral("Notification introuvable."));
}

TEST_F(NotificationsTest, Detail_PayrollHintAndUpdateButtonByType) {
    struct Case {
        const char* json;
        bool hint;
        bool update;
    };
    // The hint needs both the payroll type and text that is not blank: two spaces count as no
    // hint, and another type hides a valid one. All records carry a read_at, so opening them sends
    // no request, which the last check of the test relies on.
    const Case cases[] = {
        {R"({"uuid":"1","type":"payroll_payment","read_at":"2026-01-01","data":{"hint":" Passez à la caisse "}})", true,
         false},
        {R"({"uuid":"2","type":"payroll_payment","read_at":"2026-01-01","data":{"hint":"  "}})", false, false},
        {R"({"uuid":"3","type":"treasury_movement","read_at":"2026-01-01","data":{"hint":"x"}})", false, false},
        {R"({"uuid":"4","type":"app_update","read_at":"2026-01-01"})", false, true},
    };
    std::optional<JsonObject> prompted;
    NotificationDetailPage::updatePrompt() = [&](QWidget*, JsonObject data, QString, QString) { prompted = data; };
    for (const Case& c : cases) {
        auto* detail = new NotificationDetailPage(std::nullopt, AppNotificationModel::fromJson(obj(c.json)));
        navigator->push(detail);
        showWindow();
        // In Qt a widget is visible only when its parents are shown too, so the window has to be
        // shown before this is read.
        EXPECT_EQ(detail->findChild<QWidget*>(QStringLiteral("payrollHintRow"))->isVisible(), c.hint) << c.json;
        auto* update = detail->findChild<QPushButton*>(QStringLiteral("updateButton"));
        EXPECT_EQ(update->isVisible(), c.update) << c.json;
        // The served hint has a space at each end, and the label must show it trimmed.
        if (c.hint) {
            EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("payrollHint"))->text(),
                      QStringLiteral("Passez à la caisse"));
        }
        if (c.update) {
            QTest::mouseClick(update, Qt::LeftButton);
            // A value shows that the click reached the prompt; its being empty shows what the
            // prompt gets when the record has no data.
            ASSERT_TRUE(prompted);
            EXPECT_TRUE(prompted->empty());  // no data object: an empty map
        }
    }
    // The function is shared and refers to the local variable of this test, so it has to be
    // cleared before that variable goes out of scope.
    NotificationDetailPage::updatePrompt() = {};
    EXPECT_EQ(server.requests().size(), 0);  // every one was already read
}

TEST_F(NotificationsTest, Detail_BodyLinesStandOneAndAHalfApart_AsTallAsTheText) {
    const QString body = QStringLiteral("Premier paragraphe <b>tel quel</b>.\nDeuxième paragraphe, "
                                        "assez long pour passer à la ligne dans une fenêtre étroite.");
    JsonObject record = obj(R"({"uuid":"9","type":"info","title":"Note","read_at":"2026-01-01"})");
    // Set on the parsed object instead of in the literal, so the line break needs no JSON escape.
    record["body"] = body.toStdString();
    auto* detail = new NotificationDetailPage(std::nullopt, AppNotificationModel::fromJson(record));
    navigator->push(detail);
    showWindow();
    auto* text = detail->findChild<QTextEdit*>(QStringLiteral("detailBody"));
    ASSERT_TRUE(text);
    // If the body were read as HTML, the b tags would disappear from the plain text; the exact
    // match shows they are kept as characters.
    EXPECT_EQ(text->toPlainText(), body);  // never read as markup
    EXPECT_TRUE(text->isReadOnly());
    int blocks = 0;
    // Each line break in the body starts a new text block, and every block carries its own format,
    // so all of them are checked and counted.
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next(), ++blocks) {
        EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 145.0);
    }
    // One line break gives two blocks. The count also guards the loop, whose checks would pass
    // unnoticed if it never ran.
    EXPECT_EQ(blocks, 2);
    // The whole text shows without a scroll bar of its own.
    EXPECT_GE(text->height(), int(text->document()->size().height()));
}
