/*
 * Drives back handling and page navigation through their public calls. Back presses go to a
 * process-wide dispatcher, where the newest registered handler decides, and a NestedBackScope
 * registers or withdraws its handler as its flag changes. A Navigator keeps its routes in a
 * QStackedWidget and can hand a popped value to an awaiting coroutine, while AppNavigator opens
 * pages on the root navigator through replaceable factories. The last test covers the home menu
 * history kept in Preferences. The dispatcher, root navigator, factories and preferences are
 * shared by the process, not owned by a test.
 */
#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/home_navigation_storage.h"
#include "core/navigation/navigator.h"
#include "core/navigation/nested_back_scope.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

#include <QStackedWidget>

#include <stdexcept>

TEST(AppBackDispatcher, Handle_NoEntry_False) { EXPECT_FALSE(AppBackDispatcher::instance().handle()); }

TEST(AppBackDispatcher, Handle_AsksNewestOnly) {
    auto& d = AppBackDispatcher::instance();
    int firstCalls = 0;
    d.push([&] { ++firstCalls; return true; });
    d.push([] { return false; });
    // False from the newest handler is the answer for the whole press; there is no fall-through,
    // although the handler pushed before it would return true.
    EXPECT_FALSE(d.handle());
    EXPECT_EQ(firstCalls, 0) << "older entries are not asked in the same press";
}

TEST(AppBackDispatcher, Handle_ThrowingHandler_CountsAsNotConsumed) {
    auto& d = AppBackDispatcher::instance();
    d.push([]() -> bool { throw std::runtime_error("boom"); });
    // handle() has to catch the exception itself: if it came out here, the test would fail before
    // the result was compared.
    EXPECT_FALSE(d.handle());
}

TEST(AppBackDispatcher, Remove_UnknownEntry_NoEffect) {
    auto& d = AppBackDispatcher::instance();
    auto e = d.push([] { return true; });
    d.remove(e);
    // The second call passes an entry that is already out, so removing twice must be harmless.
    d.remove(e);
    EXPECT_EQ(d.size(), 0);
}

TEST(NestedBackScope, EnabledFlag_RegistersAndUnregisters) {
    auto& d = AppBackDispatcher::instance();
    QObject owner;
    int aCalls = 0, bCalls = 0;
    // The last argument is the enabled flag; true registers during construction, hence the size of
    // 2 below.
    auto* a = new NestedBackScope(&owner, [&] { ++aCalls; return true; }, true);
    auto* b = new NestedBackScope(&owner, [&] { ++bCalls; return true; }, true);
    EXPECT_EQ(d.size(), 2);
    EXPECT_TRUE(d.handle());
    EXPECT_EQ(bCalls, 1);

    // switched off and on again, a becomes the newest
    a->setEnabled(false);
    EXPECT_FALSE(a->isRegistered());
    // The order was a, b. Switching a off leaves b, and switching it on appends it, giving b, a,
    // so the next press goes to a although it was created first.
    a->setEnabled(true);
    EXPECT_TRUE(d.handle());
    EXPECT_EQ(aCalls, 1);

    // a new handler serves without registering again
    int cCalls = 0;
    a->setHandler([&] { ++cCalls; return true; });
    EXPECT_EQ(d.size(), 2);
    d.handle();
    EXPECT_EQ(cCalls, 1);

    // disposing the newest hands the next press to the previous one
    delete a;
    EXPECT_EQ(d.size(), 1);
    d.handle();
    // One call from the first press and one from this one; the presses in between went to a.
    EXPECT_EQ(bCalls, 2);
    delete b;
    EXPECT_EQ(d.size(), 0);
}

// nav is declared after stack, so it is built on a live stack and destroyed before it.
class NavigatorTest : public ::testing::Test {
protected:
    QStackedWidget stack;
    Navigator nav{&stack};
};

TEST_F(NavigatorTest, PushPopReplaceAll_StackFollows) {
    auto* a = new QWidget;
    auto* b = new QWidget;
    nav.push(a);
    // canPop needs a route to go back to: false with a alone, true with a and b.
    EXPECT_FALSE(nav.canPop());
    nav.push(b);
    EXPECT_TRUE(nav.canPop());
    EXPECT_EQ(stack.currentWidget(), b);
    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(stack.currentWidget(), a);
    EXPECT_FALSE(nav.pop()) << "the last route stays";

    auto* c = new QWidget;
    // Makes the depth 2, so replaceAll has several routes to drop. The count of 1 then shows that
    // their widgets left the stack too, not just the route list.
    nav.push(new QWidget);
    nav.replaceAll(c);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(stack.currentWidget(), c);
    EXPECT_EQ(stack.count(), 1);

    auto* d = new QWidget;
    nav.replace(d);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.top(), d);
}

TEST_F(NavigatorTest, PushForResult_CompletesWithPoppedValue) {
    // A route must lie underneath, since pop refuses to remove the last one.
    nav.push(new QWidget);
    auto* page = new QWidget;
    std::optional<QVariant> result;
    // The lambda is a temporary that dies after this statement while its coroutine lives on, so it
    // captures nothing and takes pointers as parameters, which are copied into the coroutine
    // frame.
    auto task = [](Navigator* n, QWidget* p, std::optional<QVariant>* out) -> QCoro::Task<> {
        *out = co_await n->pushForResult(p);
    }(&nav, page, &result);
    EXPECT_FALSE(result);
    nav.pop(QStringLiteral("choisi"));
    // No event is processed after pop, so the caller must have been resumed inside it.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), QStringLiteral("choisi"));
}

// The owner of a navigator torn down with a result still awaited: the navigator may go before the
// routes it stacked, and the caller still ends (with no result) once its route goes.
TEST(NavigatorTeardown, NavigatorGoneFirst_AwaitingCallerEndsWhenItsRouteGoes) {
    QStackedWidget stack;
    auto* navigator = new Navigator(&stack);
    auto* page = new QWidget;
    std::optional<QVariant> result;
    auto task = [](Navigator* n, QWidget* p, std::optional<QVariant>* out) -> QCoro::Task<> {
        *out = co_await n->pushForResult(p);
    }(navigator, page, &result);
    delete navigator;
    EXPECT_FALSE(result);
    delete page;
    ASSERT_TRUE(result);
    // The optional is filled but its QVariant is invalid, which tells an ended wait without a
    // value from one still running.
    EXPECT_FALSE(result->isValid());
}

TEST_F(NavigatorTest, OpenNotificationsPage_UuidOpensDetailElseList) {
    Navigator::setRoot(&nav);
    nav.push(new QWidget);
    QStringList opened;
    AppNavigator::notificationsPage().set([&] {
        opened << QStringLiteral("list");
        return new QWidget;
    });
    AppNavigator::notificationDetailPage().set([&](QString uuid, std::optional<Json>) {
        opened << QStringLiteral("detail:") + uuid;
        return new QWidget;
    });
    AppNavigator::openNotificationsPage(QStringLiteral(""));
    AppNavigator::openNotificationsPage(QStringLiteral("n-1"));
    // A numeric id serves as the uuid in text form: 12 gives "detail:12".
    AppNavigator::openNotificationDetail(Json(JsonObject{{"id", 12}}));
    AppNavigator::openNotificationDetail();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("list"), QStringLiteral("detail:n-1"), QStringLiteral("detail:12"),
                                   QStringLiteral("list")}));
    // The first page plus the four opened ones; the two that showed the list were each pushed as
    // well.
    EXPECT_EQ(nav.depth(), 5);
    // nav dies with the fixture, so the root must not keep pointing at it.
    Navigator::setRoot(nullptr);
    // Both factories capture the local list by reference and are emptied before it goes out of
    // scope.
    AppNavigator::notificationsPage().set({});
    AppNavigator::notificationDetailPage().set({});
    AppNavigator::openNotificationsPage();  // no root navigator yet: nothing happens
}

TEST(HomeNavigationStorage, History_RoundTripDropsUnparsableAndCaps) {
    // Written straight to the preferences, because save takes integers and could not produce the
    // "x".
    Preferences::instance().setStringList(QStringLiteral("home_menu_history"),
                                          {QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("12")});
    EXPECT_EQ(HomeNavigationStorage::readHistory(), (QList<int>{3, 12}));
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), std::nullopt);

    QList<int> long_;
    for (int i = 0; i < 45; ++i) long_ << i;
    HomeNavigationStorage::save(long_, 7);
    const auto history = HomeNavigationStorage::readHistory();
    ASSERT_EQ(history.size(), HomeNavigationStorage::kMaxHistory);
    // Of 0 to 44, the entries 5 to 44 remain: 40 values, with the 5 oldest cut from the front.
    EXPECT_EQ(history.first(), 5) << "the newest entries are kept";
    EXPECT_EQ(history.last(), 44);
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), 7);

    HomeNavigationStorage::clear();
    EXPECT_TRUE(HomeNavigationStorage::readHistory().isEmpty());
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), std::nullopt);
}
