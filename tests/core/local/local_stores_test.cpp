/*
 * Exercises the SQLite-backed local stores from the outside: entity rows, cached lists, the entity
 * cache and sync conflicts. Most cases write through a store's coroutine, wait for it with
 * TestSupport::await, then read back through the same store or with raw SQL from the fixture's
 * query and count, so the stored columns are pinned as well as the API. Raw INSERTs plant damaged
 * rows, to show that one unreadable entry does not spoil a read. Key building and hashing need no
 * database and are checked as tables of cases in parameterised suites.
 */
#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/box_store.h"
#include "core/local/entity_cache_store.h"
#include "core/local/list_cache_store.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync_conflict_store.h"

#include <QThread>

#include <atomic>

namespace {

using Stores = LocalStoreTest;

// Keeps the list order, so one comparison checks both which rows came back and in what order. at()
// throws when a row has no uuid, so such a row fails the test instead of being passed over.
QStringList uuidsOf(const QList<JsonObject>& rows) {
    QStringList out;
    for (const JsonObject& r : rows) out << JsonValue::toQString(r.at("uuid").as_string());
    return out;
}

// Smallest record the tests need. An empty uuid is allowed and stands for a record without a key
// in the batch tests.
JsonObject student(const char* uuid, const char* name) {
    JsonObject o;
    o["uuid"] = uuid;
    o["name"] = name;
    return o;
}

}  // namespace

TEST_F(Stores, LocalEntity_UpsertAndList_RoundTripNewestFirstByScope) {
    // given three students in two scopes, written one after the other
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"), student("a", "Amani"), QStringLiteral("a"),
                                                QStringLiteral("ds-1")));
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"), student("b", "Baraka"), QStringLiteral("b"),
                                                QStringLiteral("ds-2")));
    // The fifth argument is the sync status, read back at the end of the test; the two upserts
    // above leave it out.
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"), student("c", "Chance"), QStringLiteral("c"),
                                                QStringLiteral("ds-1"), QStringLiteral("pending")));

    // then each scope reads back its own records, newest first, JSON intact
    EXPECT_EQ(
        uuidsOf(TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("ds-1")))),
        (QStringList{"c", "a"}));
    // Without a scope the listing spans ds-1 and ds-2, still in reverse order of writing.
    EXPECT_EQ(uuidsOf(TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student")))),
              (QStringList{"c", "b", "a"}));
    const auto found = TestSupport::await(LocalEntityStore::find(QStringLiteral("student"), QStringLiteral("c")));
    // Stops here when nothing was found, because the next line dereferences the optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, student("c", "Chance"));
    EXPECT_EQ(TestSupport::await(LocalEntityStore::syncStatus(QStringLiteral("student"), QStringLiteral("c"))),
              QStringLiteral("pending"));
}

// An upsert replaces the whole row and merges nothing: the second call names no scope, so the ds-1
// of the first call is gone. A caller that updates a record and wants it to stay in its scope has
// to pass the scope again.
TEST_F(Stores, LocalEntity_UpsertAgainWithoutScope_LosesScope) {
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"), student("a", "Amani"), QStringLiteral("a"),
                                                QStringLiteral("ds-1")));
    TestSupport::await(
        LocalEntityStore::upsert(QStringLiteral("student"), student("a", "Amani 2"), QStringLiteral("a")));

    EXPECT_TRUE(
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("ds-1"))).isEmpty());
    // One row remains, so the second write took the place of the first under the same type and
    // uuid and left no copy without a scope beside it.
    EXPECT_EQ(count(QStringLiteral("local_entities")), 1);
}

TEST_F(Stores, LocalEntity_UpsertMany_SkipsEmptyKeysStoresTheRest) {
    const QList<JsonObject> items{student("a", "A"), student("", "No key"), student("b", "B")};
    // The callback gives each record its key. No entity type is passed here; the test below reads
    // rows written this way back as "student".
    TestSupport::await(LocalEntityStore::upsertMany(items, QStringLiteral("ds-1"), [](const JsonObject& o) {
        return JsonValue::toQString(o.at("uuid").as_string());
    }));

    // Sorting by uuid fixes the indexes used below: rows[0] is a and rows[1] is b. The second
    // index follows the SELECT, so [1][1] is the sync_status of b and [1][2] its scope_key.
    const SqlRows rows = query(QStringLiteral("SELECT uuid, sync_status, scope_key FROM local_entities ORDER BY uuid"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows.rows[0][0]), QStringLiteral("a"));
    EXPECT_EQ(std::get<QString>(rows.rows[1][1]), QStringLiteral("synced"));
    EXPECT_EQ(std::get<QString>(rows.rows[1][2]), QStringLiteral("ds-1"));
}

TEST_F(Stores, LocalEntity_UpsertManyAgain_ReplacedRowsReadFirstJsonIntact) {
    const auto keyOf = [](const JsonObject& o) { return JsonValue::toQString(o.at("uuid").as_string()); };
    const QList<JsonObject> first{student("a", "Amani"), student("b", "Baraka"), student("c", "Chance")};
    // Accent, escaped quotes, 2.0 and a control character are the places where writing JSON again
    // can easily change a value or its spelling.
    const QList<JsonObject> again{object(R"({"uuid":"c","name":"Chancé \"2\"","n":2.0,"t":"\u0001"})"),
                                  student("a", "Amani 2")};

    // given a batch, then a second batch replacing two of its records, and one row of another scope
    TestSupport::await(LocalEntityStore::upsertMany(first, QStringLiteral("ds-1"), keyOf));
    TestSupport::await(LocalEntityStore::upsertMany(again, QStringLiteral("ds-1"), keyOf));
    // z is written last, so it would head the list below if the scope were not applied.
    TestSupport::await(LocalEntityStore::upsertMany({student("z", "Zawadi")}, QStringLiteral("ds-2"), keyOf));

    // then the scope reads the latest batch first, in batch order reversed, each record as written
    const auto rows =
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("ds-1")));
    // The second batch wrote c and then a, so a is the newest and c comes next; b was only in the
    // first batch and falls to the end.
    EXPECT_EQ(uuidsOf(rows), (QStringList{"a", "c", "b"}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], student("a", "Amani 2"));
    EXPECT_EQ(rows[1], again[0]);
    EXPECT_EQ(std::get<QString>(query(QStringLiteral("SELECT json FROM local_entities WHERE uuid = 'c'")).rows[0][0]),
              QStringLiteral(R"({"uuid":"c","name":"Chancé \"2\"","n":2.0,"t":"\u0001"})"));
    // and the callers' lists are left as they were
    EXPECT_EQ(first[2], student("c", "Chance"));
    // a, b and c in ds-1 plus z in ds-2: the two replaced records added no rows.
    EXPECT_EQ(count(QStringLiteral("local_entities")), 4);
}

// A whole school's list has its texts made on several threads: each row still holds its own
// record and its own matricule, keys skipped in the middle included.
TEST_F(Stores, LocalEntity_UpsertManyLargeList_EachRowItsOwnRecordAndMatricule) {
    QList<JsonObject> items;
    for (int i = 0; i < 1500; ++i) {
        // Record 700 has an empty key, so there is a gap in mid-batch: if keys and texts were
        // matched by position after the skip, later rows would hold a neighbour's record.
        // qPrintable points into a temporary that lives until the end of the statement, long
        // enough for student to copy the text.
        JsonObject o = student(i == 700 ? "" : qPrintable(QStringLiteral("u%1").arg(i)),
                               qPrintable(QStringLiteral("Élève %1").arg(i)));
        // The matricule is padded and in lower case on purpose of the check below: " mat-12 " must
        // give MAT-12 in matricule_key, while the json column keeps it as written.
        o["student_id"] = boost::json::object{{"registration_number", qPrintable(QStringLiteral(" mat-%1 ").arg(i))}};
        items << o;
    }
    TestSupport::await(LocalEntityStore::upsertMany(items, QStringLiteral("ds-1"), [](const JsonObject& o) {
        return JsonValue::toQString(o.at("uuid").as_string());
    }));

    const SqlRows rows = query(QStringLiteral("SELECT uuid, json, matricule_key FROM local_entities"));
    // 1500 records less the one without a key.
    ASSERT_EQ(rows.rows.size(), 1499);
    for (const auto& row : rows.rows) {
        const QString uuid = std::get<QString>(row[0]);
        // The uuid carries the index of its source record, u12 giving 12, so the check does not
        // depend on the order in which the SELECT returns the rows.
        const int i = uuid.mid(1).toInt();
        ASSERT_EQ(object(std::get<QString>(row[1]).toUtf8()), items[i]) << uuid.toStdString();
        EXPECT_EQ(std::get<QString>(row[2]), QStringLiteral("MAT-%1").arg(i));
    }
}

TEST_F(Stores, LocalEntity_UpsertAllMade_RecordsMadeOffTheUiThreadAndReadByTheNextRead) {
    // given records that are made by the job itself, which is not awaited
    std::atomic<bool> madeOnUiThread{true};
    QThread* const ui = QThread::currentThread();
    std::function<QList<LocalEntityWrite>()> make = [&madeOnUiThread, ui] {
        madeOnUiThread = QThread::currentThread() == ui;
        // Each write holds a key, a record and a scope. The second has no key but shares ev-1, so
        // it would show up in the read below if it were kept; s-3 is in ev-2 and must not show up
        // either.
        return QList<LocalEntityWrite>{{QStringLiteral("s-1"), student("s-1", "Note 1"), QStringLiteral("ev-1")},
                                       {QString(), student("s-2", "Sans clé"), QStringLiteral("ev-1")},
                                       {QStringLiteral("s-3"), student("s-3", "Note 3"), QStringLiteral("ev-2")}};
    };
    TestSupport::await(AppSqlite::open());
    // A QCoro task starts running when it is called, so the write is already under way when the
    // read is asked, although nobody has waited for it.
    QCoro::Task<> write = LocalEntityStore::upsertAllMade(QStringLiteral("period_evaluation_score"), std::move(make));

    // when a read is asked at once
    const auto kept =
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("period_evaluation_score"), QStringLiteral("ev-1")));

    // then it finds what the write made on the database thread; a record without a key is left out
    EXPECT_FALSE(madeOnUiThread);
    EXPECT_EQ(uuidsOf(kept), QStringList{"s-1"});
    // Waiting here brings out an error held by the task, and ends the task while madeOnUiThread,
    // which the lambda holds by reference, still exists.
    TestSupport::await(std::move(write));
}

TEST_F(Stores, LocalEntity_RowWithBrokenJson_LeftOutLoggedOthersRead) {
    // given a kept row whose JSON was cut, and one that is a list, beside a good one
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"), student("a", "A"), QStringLiteral("a")));
    // x is cut inside its second field; y is valid JSON but an array, not an object. Both count as
    // unreadable, hence the 2 in the expected log line.
    query(
        QStringLiteral("INSERT INTO local_entities (entity_type, uuid, json, updated_at_local) VALUES "
                       "('student', 'x', '{\"uuid\":\"x\",\"na', 1), ('student', 'y', '[1,2]', 2)"));

    const auto rows = TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student")));

    EXPECT_EQ(uuidsOf(rows), QStringList{"a"});
    EXPECT_TRUE(logged(QStringLiteral("2 enregistrement(s) « student » illisible(s) ignoré(s)")));
}

TEST_F(Stores, ListCache_PutRead_RoundTripAndBrokenEntryReadsAsNothing) {
    const JsonObject answer = object(R"({"data":[{"id":1,"score":12.5}],"meta":{"total":1}})");
    TestSupport::await(ListCacheStore::put(QStringLiteral("k1"), answer));
    EXPECT_EQ(TestSupport::await(ListCacheStore::readMap(QStringLiteral("k1"))), answer);
    // A key that was never stored gives an empty optional, not an empty object.
    EXPECT_FALSE(TestSupport::await(ListCacheStore::readMap(QStringLiteral("absent"))));

    query(QStringLiteral("INSERT INTO list_cache VALUES ('broken', '{\"data\":[', 1)"));
    // A damaged entry reads like an absent one, so callers have a single case to handle; only the
    // log tells the two apart.
    EXPECT_FALSE(TestSupport::await(ListCacheStore::readMap(QStringLiteral("broken"))));
    EXPECT_TRUE(logged(QStringLiteral("[ListCacheStore] liste en cache illisible, ignorée : broken")));
}

struct ListKeyCase {
    const char* name;
    // A value may be std::nullopt: the name is in the query, but with no value.
    ListQueryMap query;
    QString expected;  // empty: hashed
};
// GoogleTest picks this up to show the case name in a failure instead of the bytes of the struct.
inline void PrintTo(const ListKeyCase& c, std::ostream* os) { *os << c.name; }

class StudentsListKey : public ::testing::TestWithParam<ListKeyCase> {};

TEST_P(StudentsListKey, Key_FromQuery_SortedJoinedAndShortened) {
    const ListKeyCase& c = GetParam();
    const QString key = ListCacheStore::studentsListKey(c.query);
    // An empty text can serve as the mark for "hashed", since even an empty query gives a key that
    // is not empty.
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(key.startsWith(u'h')) << key.toStdString();
        // The letter h and the 16 hex digits of a 64-bit hash. Only the shape is checked here; the
        // hash itself has its own cases below.
        EXPECT_EQ(key.size(), 17);
    } else {
        EXPECT_EQ(key, c.expected);
    }
}

// These relations take 205 characters. With page=1 and per_page=15 the whole key has 243 and is
// kept; a degree_school_id adds 54, which makes 297, and the key is hashed. Both fit the limit of
// 255 tested for normalizeKey below, so lengthening this text can turn the kept case into a hashed
// one.
const QString kRelations = QStringLiteral(
    "user,person.birth,studentID,address,address.country,address.province,address.city,registrations,"
    "registrations.classRoom,registrations.classRoom.level,registrations.classRoom.option,registrations.schoolYear");

// The parameters come out sorted by name whatever order they are given in: per_page then page
// gives page=1&per_page=20. A value of std::nullopt is written as the word null and not dropped.
// The closing lambda makes each case name part of the test name, so names must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentsListKey,
    ::testing::Values(
        ListKeyCase{"Empty", {}, QStringLiteral("students_list")},
        ListKeyCase{"PageAndSize",
                    {{QStringLiteral("per_page"), QStringLiteral("20")}, {QStringLiteral("page"), QStringLiteral("1")}},
                    QStringLiteral("students_list|page=1&per_page=20")},
        ListKeyCase{"AbsentValueIsNull",
                    {{QStringLiteral("search"), std::nullopt}},
                    QStringLiteral("students_list|search=null")},
        ListKeyCase{"WithDegreeSchoolHashed",
                    {{QStringLiteral("degree_school_id"), QStringLiteral("7d3f0c2a-1b2c-4d5e-8f90-a1b2c3d4e5f6")},
                     {QStringLiteral("page"), QStringLiteral("1")},
                     {QStringLiteral("per_page"), QStringLiteral("15")},
                     {QStringLiteral("with"), kRelations}},
                    QString()},
        ListKeyCase{"WithoutDegreeSchoolKept",
                    {{QStringLiteral("page"), QStringLiteral("1")},
                     {QStringLiteral("per_page"), QStringLiteral("15")},
                     {QStringLiteral("with"), kRelations}},
                    QStringLiteral("students_list|page=1&per_page=15&with=") + kRelations}),
    [](const auto& info) { return std::string(info.param.name); });

struct FnvCase {
    const char* name;
    QString key;
    QString hex;
};
inline void PrintTo(const FnvCase& c, std::ostream* os) { *os << c.name; }

class Fnv1a64 : public ::testing::TestWithParam<FnvCase> {};

TEST_P(Fnv1a64, Hash_OverUtf16Units_MatchesReference) {
    EXPECT_EQ(EntityCacheStore::fnv1a64Hex(GetParam().key), GetParam().hex);
}

// The empty key gives the FNV-1a start value untouched. The euro sign shows that a UTF-16 unit is
// mixed in whole: the low bits 2325 xor 20ac give 0389, and times 1b3 that ends in 01cb, as
// expected here. Taking its two bytes one after the other would give another hash, and keys
// already stored under the old one would no longer be found.
INSTANTIATE_TEST_SUITE_P(Cases, Fnv1a64,
                         ::testing::Values(FnvCase{"Empty", QString(), QStringLiteral("cbf29ce484222325")},
                                           FnvCase{"Abc", QStringLiteral("abc"), QStringLiteral("e71fa2190541574b")},
                                           FnvCase{"Euro", QString(QChar(0x20AC)), QStringLiteral("af44214c85cc01cb")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive: 255 characters stay as they are, and one more replaces the whole key
// with h and its hash, 17 characters in all.
TEST(EntityCacheKeys, NormalizeKey_255Kept256Hashed) {
    const QString at255(255, u'k');
    const QString at256(256, u'k');
    EXPECT_EQ(EntityCacheStore::normalizeKey(at255), at255);
    EXPECT_EQ(EntityCacheStore::normalizeKey(at256), QStringLiteral("h") + EntityCacheStore::fnv1a64Hex(at256));
    EXPECT_EQ(EntityCacheStore::degreeDetailKey(QStringLiteral("12")), QStringLiteral("degree_detail|12"));
    // With no parameters the key is the bare prefix, without a trailing bar.
    EXPECT_EQ(EntityCacheStore::degreesListKey({}), QStringLiteral("degrees_list"));
}

TEST_F(Stores, EntityCache_ReadBeforeInit_NothingThenValuesFromDisk) {
    // given a degrees list stored by an earlier run
    TestSupport::await(
        EntityCacheStore::putJson(QStringLiteral("degrees_list"), parse(R"([{"id":1,"title":"Primaire"}])")));
    TestSupport::await(EntityCacheStore::putJson(QStringLiteral("degree_detail|1"), parse(R"({"id":1})")));
    // The two resets together imitate a restart: afterwards the values can only come from the
    // database file.
    EntityCacheStore::resetForTests();
    BoxStore::closeAllForTests();

    // when read before the box is opened, nothing; after init, the stored values
    EXPECT_FALSE(EntityCacheStore::readList(QStringLiteral("degrees_list")));
    TestSupport::await(EntityCacheStore::init());
    const auto list = EntityCacheStore::readList(QStringLiteral("degrees_list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->first(), object(R"({"id":1,"title":"Primaire"})"));
    EXPECT_EQ(EntityCacheStore::readMap(QStringLiteral("degree_detail|1")), object(R"({"id":1})"));
    EXPECT_FALSE(EntityCacheStore::readMap(QStringLiteral("degrees_list")));  // a list is not a map

    TestSupport::await(EntityCacheStore::remove(QStringLiteral("degree_detail|1")));
    EXPECT_FALSE(EntityCacheStore::readMap(QStringLiteral("degree_detail|1")));
    // the box lives in the same database file
    EXPECT_EQ(count(QStringLiteral("key_value_boxes")), 1);
}

TEST_F(Stores, SyncConflicts_AddTwiceForOneRecord_KeepsLatestOnly) {
    const JsonObject payload = object(R"({"uuid":"s1","registration_number":"M-1"})");
    TestSupport::await(SyncConflictStore::add(QStringLiteral("student"), QStringLiteral("s1"), payload,
                                              object(R"({"message":"first","kind":"generic"})")));
    // Taken before the second add, which replaces this conflict.
    const QString firstId = TestSupport::await(SyncConflictStore::listAll()).first().id;
    TestSupport::await(SyncConflictStore::add(QStringLiteral("student"), QStringLiteral("s1"), payload,
                                              object(R"({"message":"second","kind":"generic"})")));
    TestSupport::await(SyncConflictStore::add(QStringLiteral("student"), QStringLiteral("s2"), payload,
                                              object(R"({"message":"other","kind":"generic"})")));

    const auto all = TestSupport::await(SyncConflictStore::listAll());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].entityUuid, QStringLiteral("s2"));  // newest first
    EXPECT_EQ(all[1].errorMessage(), QStringLiteral("second"));
    // The replacement has an id of its own, so a conflict record held from before the second add
    // no longer matches a stored row.
    EXPECT_NE(all[1].id, firstId);
    EXPECT_EQ(TestSupport::await(SyncConflictStore::count()), 2);

    TestSupport::await(SyncConflictStore::resolve(all[0].id));
    EXPECT_EQ(TestSupport::await(SyncConflictStore::count()), 1);
}

TEST_F(Stores, SyncConflicts_UnreadableRow_StillListedToBeDiscarded) {
    // The row is inserted by hand before any store call, so the database is set up explicitly
    // first.
    TestSupport::await(AppSqlite::initSqlite());
    // Both JSON columns are unreadable: the local payload is not JSON at all and the server
    // payload stops after its first key.
    query(QStringLiteral("INSERT INTO sync_conflicts VALUES ('c1', 'student', 's1', 'not json', '{\"kind\":', 1)"));

    const auto all = TestSupport::await(SyncConflictStore::listAll());

    // Unlike entities and cached lists, an unreadable conflict is not left out: its contents read
    // as empty, but the row stays in the list.
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all[0].localPayload.empty());
    EXPECT_FALSE(all[0].errorMessage());
    // The log counts rows and not columns: two broken payloads in one row make 1.
    EXPECT_TRUE(logged(QStringLiteral("[SyncConflictStore] 1 conflit(s) au contenu illisible")));
}

struct ConflictKindCase {
    const char* name;
    const char* entityType;
    const char* serverPayload;
    bool duplicate;
};
inline void PrintTo(const ConflictKindCase& c, std::ostream* os) { *os << c.name; }

class ConflictRecordKind : public ::testing::TestWithParam<ConflictKindCase> {};

// The record is filled in by hand, since the answer depends only on its entity type and server
// payload.
TEST_P(ConflictRecordKind, IsDuplicateMatricule_FromKindElseMessage) {
    SyncConflictRecord record;
    record.entityType = QString::fromUtf8(GetParam().entityType);
    record.serverPayload = LocalStoreTest::object(GetParam().serverPayload);
    EXPECT_EQ(record.isDuplicateMatricule(), GetParam().duplicate);
}

// A kind of duplicate_matricule is enough, even for an unknown type. With the kind generic the
// message decides, but only for a student: "Matricule pris" counts there, while the word in a
// period_evaluation_score message does not. A student conflict with neither kind nor message is
// not a duplicate.
INSTANTIATE_TEST_SUITE_P(Cases, ConflictRecordKind,
                         ::testing::Values(ConflictKindCase{"KindSaysSo", "unknown",
                                                            R"({"kind":"duplicate_matricule"})", true},
                                           ConflictKindCase{"StudentMessage", "student",
                                                            R"({"kind":"generic","message":"Matricule pris"})", true},
                                           ConflictKindCase{"OtherTypeMessage", "period_evaluation_score",
                                                            R"({"message":"matricule"})", false},
                                           ConflictKindCase{"NoMessage", "student", R"({})", false}),
                         [](const auto& info) { return std::string(info.param.name); });
