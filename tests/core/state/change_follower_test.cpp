// A widget that shows records follows the changes of them: on screen it is asked again once the
// change settled, unless its list was asked again meanwhile; hidden, when it comes back into
// sight, once for any number of changes; a change of other records leaves it alone.
#include "core/state/change_follower.h"

#include "core/network/api_endpoints.h"
#include "core/network/record_changes.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

class ChangeFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordChanges::instance().resetForTests();
        stack.addWidget(&list);
        stack.addWidget(&detail);
        auto* column = new QVBoxLayout(&list);
        column->addWidget(&table);
        follower = new ChangeFollower(&list, {ApiEndpoints::students()}, [this] { ++reloads; });
        stack.show();
    }

    static void write(const QString& url, const QByteArray& method = "PUT") {
        RecordChanges::instance().noteWrite(method, url);
    }
    static QString student() { return ApiEndpoints::studentDetail(ApiPathId(QStringLiteral("00000000-0000-4000-8000-000000000001"))); }
    // Long enough for a follower on screen to settle.
    static void settle() { QTest::qWait(ChangeFollower::kSettleMs * 3); }

    QStackedWidget stack;
    QWidget list;
    QWidget detail;
    QWidget table;
    ChangeFollower* follower = nullptr;
    int reloads = 0;
};

TEST_F(ChangeFollowerTest, Hidden_ReloadsOnceWhenShownAgain) {
    stack.setCurrentWidget(&detail);
    write(student());
    RecordChanges::instance().noteQueued(ApiEndpoints::students(), RecordChange::Kind::created);
    // The detail reads its record and its tabs meanwhile: the list is still behind.
    RecordChanges::instance().noteRead(student() + QStringLiteral("/schooling"));
    settle();
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(follower->isStale());
    stack.setCurrentWidget(&list);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 1; }));
    settle();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(follower->isStale());
    // Shown again with nothing new: nothing asked.
    stack.setCurrentWidget(&detail);
    stack.setCurrentWidget(&list);
    settle();
    EXPECT_EQ(reloads, 1);
}

TEST_F(ChangeFollowerTest, OnScreen_ReloadsAfterSettling_UnlessTheListWasAskedAgain) {
    write(student());
    write(ApiEndpoints::students(), "POST");  // a burst makes one reload
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 1; }));
    settle();
    EXPECT_EQ(reloads, 1);

    // The page that wrote reloads its list itself: not asked a second time.
    write(student());
    RecordChanges::instance().noteRead(ApiEndpoints::students());
    settle();
    EXPECT_EQ(reloads, 1);

    // Reading one record is not reading the list.
    write(student());
    RecordChanges::instance().noteRead(student());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 2; }));
}

TEST_F(ChangeFollowerTest, OtherRecords_NoReload_RecordsItCarries_Reload) {
    write(ApiEndpoints::levels(), "POST");
    settle();
    EXPECT_EQ(reloads, 0);
    // A student's class changes with his registrations.
    write(ApiEndpoints::registerExistingStudent(), "POST");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 1; }));
}

// A list's filter and an open form's choices show the same records: the first one's reload, which
// asks them at once, does not stand for the second one's.
TEST_F(ChangeFollowerTest, TwoViewsOfTheSameRecords_BothFollow) {
    int formReloads = 0;
    delete follower;
    follower = new ChangeFollower(&list, {ApiEndpoints::students()}, [this] {
        ++reloads;
        RecordChanges::instance().noteRead(ApiEndpoints::students());
    });
    new ChangeFollower(&table, {ApiEndpoints::students()}, [&formReloads] { ++formReloads; });
    write(student());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 1 && formReloads == 1; }));
}

TEST_F(ChangeFollowerTest, Of_FindsTheFollowersOfAWidgetAndItsParents) {
    EXPECT_EQ(ChangeFollower::of(&table), QList<ChangeFollower*>{follower});
    EXPECT_TRUE(ChangeFollower::follows(&table, QStringLiteral("registrations")));
    EXPECT_FALSE(ChangeFollower::follows(&table, QStringLiteral("levels")));
    EXPECT_TRUE(ChangeFollower::of(&detail).isEmpty());
}

}  // namespace
