// What the client tells the app it changed: each write the server accepted is announced by the
// collection of its records and its kind; a refused write, a read, a sign-out or a computation
// asked by POST announce nothing; a GET is noted as a read of its collection's list, one record (and
// what belongs to it) and a follower's own reload excepted.
#include "network_test_fixture.h"

#include "core/network/record_changes.h"

#include <QSignalSpy>

namespace {

class RecordChangesTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        RecordChanges::instance().resetForTests();
        for (const char* method : {"POST", "PUT", "DELETE"}) server.onJson(method, "/**", R"({"success":true})");
        server.onJson("GET", "/**", R"({"success":true,"data":[]})");
        server.onJson("PUT", "/levels/refused", R"({"success":false,"message":"Non"})", 422);
    }

    // What one request announced.
    QList<RecordChange> send(const QByteArray& method, const QString& path) {
        QSignalSpy spy(&RecordChanges::instance(), &RecordChanges::changed);
        const QString url = server.baseUrl() + path;
        const ApiClient client;
        try {
            if (method == "POST")
                TestSupport::await(client.post(url, Json(JsonObject{})));
            else if (method == "PUT")
                TestSupport::await(client.put(url, Json(JsonObject{})));
            else if (method == "DELETE")
                TestSupport::await(client.del(url));
            else
                TestSupport::await(client.get(url));
        } catch (const std::exception&) {
        }
        QList<RecordChange> out;
        for (const QList<QVariant>& args : spy) out << args.at(0).value<RecordChange>();
        return out;
    }

    FakeApiServer server;
};

struct WriteCase {
    const char* method;
    const char* path;
    const char* collection;  // "" when nothing is announced
    RecordChange::Kind kind;
};

TEST_F(RecordChangesTest, AcceptedWrites_AnnounceTheirCollectionAndKind_OthersNothing) {
    using K = RecordChange::Kind;
    const WriteCase cases[] = {
        {"POST", "/students", "students", K::created},
        {"PUT", "/students/00000000-0000-4000-8000-000000000001", "students", K::updated},
        {"DELETE", "/levels/3", "levels", K::deleted},
        {"POST", "/registrations/existing-student", "registrations", K::created},
        {"POST", "/loans/5/approve", "loans", K::updated},
        {"PUT", "/levels/refused", "", K::updated},        // refused by the server
        {"GET", "/students", "", K::updated},              // a read
        {"POST", "/auth/logout", "", K::updated},          // the session, no record
        {"POST", "/notifications/read-all", "", K::updated},  // read marks
        {"POST", "/schedules/proposal", "", K::updated},   // a computation asked by POST
        {"POST", "/payroll/bootstrap/dddddddd-dddd-4ddd-8ddd-dddddddddddd", "", K::updated},  // a context, by POST
    };
    for (const WriteCase& c : cases) {
        const QList<RecordChange> got = send(c.method, QString::fromLatin1(c.path));
        const QString expected = QString::fromLatin1(c.collection);
        if (expected.isEmpty()) {
            EXPECT_TRUE(got.isEmpty()) << c.method << ' ' << c.path;
            continue;
        }
        ASSERT_EQ(got.size(), 1) << c.method << ' ' << c.path;
        EXPECT_EQ(got[0].collection, expected) << c.path;
        EXPECT_EQ(got[0].kind, c.kind) << c.method << ' ' << c.path;
        EXPECT_FALSE(got[0].queued);
    }
}

TEST_F(RecordChangesTest, Gets_AreListReadsOfTheirCollection_ButOneRecord) {
    RecordChanges& changes = RecordChanges::instance();
    quint64 since = changes.serial();
    send("GET", QStringLiteral("/students/00000000-0000-4000-8000-000000000001"));
    EXPECT_FALSE(changes.listReadAfter(QStringLiteral("students"), since));
    send("GET", QStringLiteral("/students/00000000-0000-4000-8000-000000000001/schooling"));  // the record's
    EXPECT_FALSE(changes.listReadAfter(QStringLiteral("students"), since));
    send("GET", QStringLiteral("/students"));
    EXPECT_TRUE(changes.listReadAfter(QStringLiteral("students"), since));
    since = changes.serial();
    send("GET", QStringLiteral("/class-rooms/degree-school/dddddddd-dddd-4ddd-8ddd-dddddddddddd"));
    EXPECT_TRUE(changes.listReadAfter(QStringLiteral("class-rooms"), since));
    EXPECT_FALSE(changes.listReadAfter(QStringLiteral("students"), since));
    // A follower's own reload keeps another view up to date: it does not stand for the page's.
    since = changes.serial();
    {
        const RecordChanges::FollowerReload own;
        changes.noteRead(server.baseUrl() + QStringLiteral("/students"));
    }
    EXPECT_FALSE(changes.listReadAfter(QStringLiteral("students"), since));
}

TEST_F(RecordChangesTest, Affects_TheSameRecords_AndTheListsThatCarryThem) {
    EXPECT_TRUE(RecordChanges::affects(QStringLiteral("students"), QStringLiteral("students")));
    EXPECT_TRUE(RecordChanges::affects(QStringLiteral("registrations"), QStringLiteral("students")));  // the class shown
    EXPECT_TRUE(RecordChanges::affects(QStringLiteral("registrations"), QStringLiteral("class-rooms")));  // the counts
    EXPECT_TRUE(RecordChanges::affects(QStringLiteral("levels"), QStringLiteral("academic-structure")));  // pickers
    EXPECT_TRUE(RecordChanges::affects(QStringLiteral("payments"), QStringLiteral("activities")));
    EXPECT_FALSE(RecordChanges::affects(QStringLiteral("payments"), QStringLiteral("levels")));
    EXPECT_FALSE(RecordChanges::affects(QString(), QStringLiteral("levels")));
}

}  // namespace
