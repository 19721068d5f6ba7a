/*
 * Checks the resolvers that turn loosely known records into ids the API accepts: sources at hand
 * are tried in a fixed order before any request, and the end is an id, none or a French error.
 * Tasks are run to their end by TestSupport::await, often through outcomeOf so that a failure can
 * be compared as data. Fake look-ups record their calls, which shows when an earlier source spared
 * a request. Tests that register a default loader clear it again afterwards.
 */
#include "core/network/api_exception.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/course_api_id.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/json_parse.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>

namespace {

const QString kUuidA = QStringLiteral("3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c");
const QString kUuidB = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QString kUuidC = QStringLiteral("11111111-2222-4333-8444-555555555555");

// The outcome of a resolver: its text, or the message it failed with.
struct Outcome {
    QString value;
    QString error;
};

// Takes the task by value, so the coroutine frame owns it while it waits. Just ApiException
// becomes an Outcome; another exception type passes through to the awaiting test.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<QString> task) {
    try {
        QString value = co_await task;  // not inside an aggregate: GCC 12 mis-destroys those around co_await
        co_return Outcome{value, QString()};
    } catch (const ApiException& e) {
        co_return Outcome{QString(), e.message()};
    }
}

// A loader answering from a table of id -> UUID; unknown ids fail like a 404.
struct FakeLoader {
    // Copied by fn(), so an answer has to be added before fn() is called. An id listed without a
    // UUID answers nullopt; an id not listed throws.
    QMap<QString, std::optional<QString>> answers;
    // Shared with the functions made by fn(), so the test can read the requests whichever copy
    // received them.
    std::shared_ptr<QStringList> asked = std::make_shared<QStringList>();

    std::function<QCoro::Task<std::optional<QString>>(QString)> fn() const {
        // The body never suspends and QCoro tasks start at once, so the captures are read during
        // the call itself. With a co_await in it, the closure would have to outlive the task.
        return [answers = answers, asked = asked](QString id) -> QCoro::Task<std::optional<QString>> {
            asked->append(id);
            if (!answers.contains(id)) throw ApiException(QStringLiteral("Introuvable"), {}, 404);
            co_return answers.value(id);
        };
    }
};

RecordIdentity identity(qint64 id, std::optional<QString> uuid = std::nullopt) { return {id, std::move(uuid)}; }

const QString kDegreeMissing = QStringLiteral("UUID du diplôme introuvable. Resélectionnez la section.");

}  // namespace

// Each call takes one more source away, so the next in line must answer: the degree itself, then
// the school link, then the level link.
TEST(DegreeApiId, Records_FirstUuidWins_WithoutRequest) {
    FakeLoader loader;
    const DegreeLink school{identity(1, kUuidB), std::nullopt, 1};
    const DegreeLink level{std::nullopt, kUuidC, 2};
    auto run = [&](std::optional<RecordIdentity> degree, std::optional<DegreeLink> ds, std::optional<DegreeLink> lv) {
        return TestSupport::await(outcomeOf(DegreeApiId::resolve(degree, ds, lv, std::nullopt, loader.fn()))).value;
    };
    EXPECT_EQ(run(identity(5, kUuidA), school, level), kUuidA);
    // "short" is no UUID, so the degree is passed over for the identity inside the school link.
    EXPECT_EQ(run(identity(5, QStringLiteral("short")), school, level), kUuidB);
    EXPECT_EQ(run(std::nullopt, DegreeLink{std::nullopt, QStringLiteral("7"), 7}, level), kUuidC);
    EXPECT_TRUE(loader.asked->isEmpty());
}

TEST(DegreeApiId, NoUuidAtHand_CandidatesFetchedInOrderFailuresSkipped) {
    // given records that only know numeric degree ids (and a reference that is no UUID)
    FakeLoader loader;
    loader.answers[QStringLiteral("8")] = QStringLiteral("not-uuid");  // answers, but no usable UUID
    loader.answers[QStringLiteral("9")] = kUuidA;
    // The candidates are 7, 8 and 7 again. 7 is unknown and throws, 8 answers text that is no
    // UUID, and the second 7 is dropped as a duplicate; 9 has an answer but no link names it.
    const auto result = TestSupport::await(outcomeOf(DegreeApiId::resolve(
        std::nullopt, DegreeLink{std::nullopt, QStringLiteral("x7"), 7}, DegreeLink{std::nullopt, std::nullopt, 8},
        DegreeLink{std::nullopt, std::nullopt, 7}, loader.fn())));
    // then each id is fetched once, in order, past the failures, until one gives a UUID
    EXPECT_EQ(result.value, QString());
    EXPECT_EQ(result.error, kDegreeMissing);
    EXPECT_EQ(*loader.asked, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));

    loader.asked->clear();
    const auto found = TestSupport::await(outcomeOf(DegreeApiId::resolve(
        std::nullopt, DegreeLink{std::nullopt, std::nullopt, 7}, DegreeLink{std::nullopt, std::nullopt, 8},
        DegreeLink{std::nullopt, std::nullopt, 9}, loader.fn())));
    EXPECT_EQ(found.value, kUuidA);
    EXPECT_EQ(*loader.asked, (QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}));
}

TEST(DegreeApiId, NothingResolves_FrenchError) {
    FakeLoader loader;
    const auto result = TestSupport::await(outcomeOf(DegreeApiId::resolve(
        std::nullopt, DegreeLink{std::nullopt, std::nullopt, 4}, std::nullopt, std::nullopt, loader.fn())));
    EXPECT_EQ(result.error, kDegreeMissing);
    EXPECT_EQ(*loader.asked, QStringList{QStringLiteral("4")});
    const auto empty = TestSupport::await(
        outcomeOf(DegreeApiId::resolve(std::nullopt, std::nullopt, std::nullopt, std::nullopt, loader.fn())));
    EXPECT_EQ(empty.error, kDegreeMissing);
}

TEST(DegreeApiId, NoLoaderGiven_RegisteredOneUsed) {
    FakeLoader loader;
    loader.answers[QStringLiteral("3")] = kUuidB;
    DegreeApiId::setDefaultLoader(loader.fn());
    const auto result = TestSupport::await(outcomeOf(
        DegreeApiId::resolve(std::nullopt, std::nullopt, DegreeLink{std::nullopt, std::nullopt, 3}, std::nullopt)));
    // The registration outlives the test, so it is cleared for those that run after.
    DegreeApiId::setDefaultLoader({});
    EXPECT_EQ(result.value, kUuidB);
}

TEST(CourseApiId, OwnUuid_CachedAndReturned) {
    // Maps a course's numeric id to its UUID; the resolver writes into it even when the course
    // brought its own.
    auto cache = std::make_shared<QHash<qint64, QString>>();
    FakeLoader loader;
    const auto result = TestSupport::await(
        outcomeOf(CourseApiId::resolve(CourseRef{identity(12, kUuidA), QStringLiteral("Maths")}, loader.fn(), cache)));
    EXPECT_EQ(result.value, kUuidA);
    EXPECT_EQ(cache->value(12), kUuidA);
    EXPECT_TRUE(loader.asked->isEmpty());
}

TEST(CourseApiId, CacheThenNestedRowsThenFetch) {
    auto cache = std::make_shared<QHash<qint64, QString>>();
    FakeLoader loader;
    // from the screen's cache
    cache->insert(12, kUuidB);
    // The loader has no answer for 12, so only the cache can supply this value.
    EXPECT_EQ(TestSupport::await(outcomeOf(CourseApiId::resolve(CourseRef{identity(12)}, loader.fn(), cache))).value,
              kUuidB);
    // from the nested rows, in order: max periods, max exams, schedules
    CourseRef nested{identity(13)};
    // Exams and schedules carry different UUIDs, so the result shows which list was read first.
    nested.maxExams = JsonText::parse(QStringLiteral(R"([{"course_id":"%1"}])").arg(kUuidC))->as_array();
    nested.schedules = JsonText::parse(QStringLiteral(R"([{"course_id":"%1"}])").arg(kUuidA))->as_array();
    // Nothing here is usable: a bare number, a numeric course_id and an object without the key.
    // The scan has to skip all three without failing and go on to the exams.
    nested.maxPeriods = JsonText::parse(QByteArray(R"([7, {"course_id":13}, {"x":1}])"))->as_array();
    EXPECT_EQ(CourseApiId::scanUuidFromNested(nested), (QStringList{kUuidC, kUuidA}));
    EXPECT_EQ(TestSupport::await(outcomeOf(CourseApiId::resolve(nested, loader.fn(), cache))).value, kUuidC);
    EXPECT_EQ(cache->value(13), kUuidC);
    // fetched by its id
    loader.answers[QStringLiteral("14")] = kUuidA;
    EXPECT_EQ(TestSupport::await(outcomeOf(CourseApiId::resolve(CourseRef{identity(14)}, loader.fn(), cache))).value,
              kUuidA);
    EXPECT_EQ(cache->value(14), kUuidA);
    // One request in three resolutions: 12 came from the cache and 13 from its nested rows.
    EXPECT_EQ(*loader.asked, QStringList{QStringLiteral("14")});
}

// The loader's 404 is replaced by a message that names the course by its title. The cache is
// optional: nullptr is accepted.
TEST(CourseApiId, NothingResolves_FrenchErrorWithTitle) {
    FakeLoader loader;
    const auto result = TestSupport::await(
        outcomeOf(CourseApiId::resolve(CourseRef{identity(15), QStringLiteral("Français")}, loader.fn(), nullptr)));
    EXPECT_EQ(result.error, QStringLiteral("UUID du cours « Français » introuvable. Rechargez la classe."));
}

TEST(ApiContextIds, SchoolYearUuid_UuidOrUuidRouteIdElseNone) {
    EXPECT_EQ(ApiContextIds::schoolYearUuid(std::nullopt), std::nullopt);
    EXPECT_EQ(ApiContextIds::schoolYearUuid(identity(3, kUuidA)), kUuidA);
    EXPECT_EQ(ApiContextIds::schoolYearUuid(identity(3)), std::nullopt);
    EXPECT_EQ(ApiContextIds::schoolYearUuid(identity(3, QStringLiteral("2024-25"))), std::nullopt);
}

// A UUID is preferred, and the number is used when the record has no text reference. With "an3"
// the call throws although the number 3 is there. The second argument is the year's name as the
// message quotes it.
TEST(ApiContextIds, ResolveSchoolYearApiId_DigitsAllowedOtherwiseFrenchError) {
    EXPECT_EQ(ApiContextIds::resolveSchoolYearApiId(identity(3, kUuidA), QStringLiteral("2024-2025")), kUuidA);
    EXPECT_EQ(ApiContextIds::resolveSchoolYearApiId(identity(3), QStringLiteral("2024-2025")), QStringLiteral("3"));
    try {
        ApiContextIds::resolveSchoolYearApiId(identity(3, QStringLiteral("an3")), QStringLiteral("2024-2025"));
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no error";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Année scolaire « 2024-2025 » sans identifiant API valide. Rechargez la "
                                              "page puis réessayez."));
        EXPECT_TRUE(e.errors().isEmpty());
    }
}

TEST(ApiContextIds, CurrentSchoolYearUuid_AnswerOrNoneOnAnyFailure) {
    auto ok = []() -> QCoro::Task<std::optional<RecordIdentity>> { co_return RecordIdentity{4, kUuidB}; };
    auto offline = []() -> QCoro::Task<std::optional<RecordIdentity>> {
        throw ApiException(QStringLiteral("Pas de connexion Internet"));
        // Never reached, but a co_return is what makes the lambda a coroutine: the exception then
        // travels in the task instead of leaving the call itself.
        co_return std::nullopt;
    };
    auto broken = []() -> QCoro::Task<std::optional<RecordIdentity>> {
        // Not an ApiException: a failure of another type has to end as none too.
        throw std::invalid_argument("Expected JSON object map, got String");
        co_return std::nullopt;
    };
    EXPECT_EQ(TestSupport::await(ApiContextIds::currentSchoolYearUuid(ok)), kUuidB);
    EXPECT_EQ(TestSupport::await(ApiContextIds::currentSchoolYearUuid(offline)), std::nullopt);
    EXPECT_EQ(TestSupport::await(ApiContextIds::currentSchoolYearUuid(broken)), std::nullopt);
    EXPECT_EQ(TestSupport::await(ApiContextIds::currentSchoolYearUuid()), std::nullopt);  // none registered
    ApiContextIds::setCurrentSchoolYearLoader(ok);
    EXPECT_EQ(TestSupport::await(ApiContextIds::currentSchoolYearUuid()), kUuidB);
    // Put back to none, which the check without a loader relies on if the tests are repeated in
    // one process.
    ApiContextIds::setCurrentSchoolYearLoader({});
}

namespace {

// Builds selections whose look-ups count their calls. The counters sit behind shared pointers
// because the lambdas outlive the call to selection(), and they add up over all selections made
// from one probe.
struct SelectionProbe {
    std::shared_ptr<int> storedCalls = std::make_shared<int>(0);
    std::shared_ptr<int> resolveCalls = std::make_shared<int>(0);
    std::shared_ptr<std::optional<qint64>> schoolId = std::make_shared<std::optional<qint64>>();
    std::shared_ptr<std::optional<QString>> schoolRef = std::make_shared<std::optional<QString>>();

    DegreeSchoolSelection selection(std::optional<DegreeSchoolSelection::Selected> selected,
                                    std::optional<QString> stored, std::optional<QString> resolved) const {
        DegreeSchoolSelection s;
        s.selected = std::move(selected);
        s.storedUuid = [calls = storedCalls, stored]() -> QCoro::Task<std::optional<QString>> {
            ++*calls;
            co_return stored;
        };
        // The captures id and ref point to what the probe keeps; schoolId and schoolRef inside the
        // body are the call's arguments, stored as they arrive for the test to read. The list of
        // objects is ignored.
        s.resolveApiUuid = [calls = resolveCalls, id = schoolId, ref = schoolRef, resolved](
                               std::optional<qint64> schoolId, std::optional<QString> schoolRef,
                               QList<JsonObject>) -> QCoro::Task<std::optional<QString>> {
            ++*calls;
            *id = schoolId;
            *ref = schoolRef;
            co_return resolved;
        };
        return s;
    }
};

}  // namespace

// Both look-ups would give a valid UUID, so a result of none with both counters at zero shows that
// the missing selection ends the search first.
TEST(ApiContextIds, DegreeSchoolUuid_NothingSelected_NoneWithoutLookUp) {
    SelectionProbe probe;
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(probe.selection(std::nullopt, kUuidA, kUuidA))),
              std::nullopt);
    EXPECT_EQ(*probe.storedCalls, 0);
    EXPECT_EQ(*probe.resolveCalls, 0);
}

TEST(ApiContextIds, DegreeSchoolUuid_SourcesInOrder) {
    SelectionProbe probe;
    DegreeSchoolSelection::Selected selected;
    selected.uuid = kUuidC;
    selected.degreeSchoolRef = kUuidB;
    // the selection's reference comes before its uuid
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(probe.selection(selected, kUuidA, kUuidA))), kUuidB);
    EXPECT_EQ(*probe.storedCalls, 0);
    // then the stored selection
    selected = {};
    // The reference was cleared and "12" is no UUID, so the selection itself gives nothing and the
    // stored value is next.
    selected.uuid = QStringLiteral("12");
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(probe.selection(selected, kUuidA, kUuidB))), kUuidA);
    EXPECT_EQ(*probe.resolveCalls, 0);
    // then the holder's resolution, with the selection's school when the caller names none
    selected.schoolId = 6;
    selected.nestedSchoolRouteId = QStringLiteral("school-ref");
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(probe.selection(selected, std::nullopt, kUuidC))),
              kUuidC);
    EXPECT_EQ(*probe.schoolId, 6);
    EXPECT_EQ(*probe.schoolRef, QStringLiteral("school-ref"));
    // a given school wins; a resolution that is no UUID gives none
    EXPECT_EQ(TestSupport::await(ApiContextIds::degreeSchoolUuid(
                  probe.selection(selected, QStringLiteral("bad"), QStringLiteral("42")), {}, 9, QStringLiteral("r9"))),
              std::nullopt);
    // The caller's 9 and "r9" replace the selection's 6 and "school-ref". The stored "bad" and the
    // resolved "42" are both refused as UUIDs.
    EXPECT_EQ(*probe.schoolId, 9);
    EXPECT_EQ(*probe.schoolRef, QStringLiteral("r9"));
}
