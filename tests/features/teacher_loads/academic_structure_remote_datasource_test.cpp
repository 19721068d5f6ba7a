// The academic-structure contexts against the fake back end: queries, the envelope's refusals and
// type errors, the filter context's lists and the options a filter menu offers.
#include "core/network/network_test_fixture.h"

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/utils/json.h"

#include <stdexcept>

namespace {

JsonObject obj(const char* text) { return JsonText::parse(QByteArray(text))->get_object(); }

OptionModel option(qint64 id, std::optional<QString> uuid, const char* title) {
    OptionModel o;
    o.id = id;
    o.uuid = std::move(uuid);
    o.title = QString::fromUtf8(title);
    return o;
}

QStringList titles(const QList<OptionModel>& options) {
    QStringList out;
    for (const auto& o : options) out << o.title;
    return out;
}

const QString kUuidA = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kUuidB = QStringLiteral("22222222-2222-4222-8222-222222222222");

class AcademicStructureRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    AcademicStructureRemoteDataSource remote{ApiClient()};
    FakeApiServer server;
};

TEST_F(AcademicStructureRemoteDataSourceTest, FiltersContext_ReadsTheFourListsWithTrimmedId) {
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{
        "levels":[{"id":1,"title":"1ère"}],
        "options":[{"id":4,"title":"Sciences"},{"id":5,"title":"Lettres"}],
        "option_degree_schools":[{"id":9,"option_id":4,"option":{"id":4,"title":"Sciences"}}],
        "class_combinations":[{"level_id":1,"option_id":"4"}]}})");

    const FiltersContextModel context =
        TestSupport::await(remote.getFiltersContext(QStringLiteral("  ") + kUuidA + QStringLiteral(" ")));

    EXPECT_EQ(server.last()->query.value("degree_school_id"), kUuidA);
    ASSERT_EQ(context.levels.size(), 1);
    EXPECT_EQ(context.levels[0].title, "1ère");
    EXPECT_EQ(titles(context.options), (QStringList{"Sciences", "Lettres"}));
    ASSERT_EQ(context.optionDegreeSchools.size(), 1);
    ASSERT_EQ(context.classCombinations.size(), 1);
    EXPECT_EQ(context.classCombinations[0].levelId, "1");
    EXPECT_EQ(context.classCombinations[0].optionId, "4");
    EXPECT_EQ(titles(context.resolvedOptions()), (QStringList{"Sciences", "Lettres"}));
}

TEST_F(AcademicStructureRemoteDataSourceTest, Queries_OptionalKeysOnlyWhenGiven) {
    const QByteArray empty = R"({"success":true,"data":{}})";
    server.onJson("GET", "/academic-structure/class-rooms-context", empty);
    server.onJson("GET", "/academic-structure/class-combinations", empty);
    server.onJson("GET", "/academic-structure/teachers-weekly-hours", empty);

    TestSupport::await(remote.getClassRoomsContext(kUuidA));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"degree_school_id", kUuidA}}));
    TestSupport::await(remote.getClassRoomsContext(kUuidA, QStringLiteral(" 3 "), QStringLiteral("8")));
    EXPECT_EQ(server.last()->query,
              (QMap<QString, QString>{{"degree_school_id", kUuidA}, {"level_id", "3"}, {"option_id", "8"}}));

    TestSupport::await(remote.getClassCombinations(QStringLiteral("12")));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"degree_id", "12"}}));

    TestSupport::await(remote.getTeachersWeeklyHours(kUuidA, kUuidB, {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(server.last()->query,
              (QMap<QString, QString>{{"degree_school_id", kUuidA}, {"school_year_id", kUuidB}, {"class_room_ids", "a,b"}}));
    TestSupport::await(remote.getTeachersWeeklyHours(kUuidA));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"degree_school_id", kUuidA}}));
}

TEST_F(AcademicStructureRemoteDataSourceTest, Refusals_ServerMessageElseTheCallsText) {
    struct Case {
        const char* path;
        std::function<QCoro::Task<void>()> call;
        QString fixedText;
    };
    const auto& r = remote;
    const QList<Case> cases = {
        {"/academic-structure/filters-context",
         [&r]() -> QCoro::Task<void> { co_await r.getFiltersContext(kUuidA); },
         AcademicStructureRemoteDataSource::kFiltersContextError},
        {"/academic-structure/class-combinations",
         [&r]() -> QCoro::Task<void> { co_await r.getClassCombinations(QStringLiteral("1")); },
         AcademicStructureRemoteDataSource::kClassCombinationsError},
        {"/academic-structure/class-rooms-context",
         [&r]() -> QCoro::Task<void> { co_await r.getClassRoomsContext(kUuidA); },
         AcademicStructureRemoteDataSource::kClassRoomsContextError},
        {"/academic-structure/teachers-weekly-hours",
         [&r]() -> QCoro::Task<void> { co_await r.getTeachersWeeklyHours(kUuidA); },
         AcademicStructureRemoteDataSource::kTeachersWeeklyHoursError},
    };
    for (const Case& c : cases) {
        server.onJson("GET", QString::fromLatin1(c.path), R"({"success":false})");
        EXPECT_EQ(failureOf(c.call()).message(), c.fixedText) << c.path;
        server.onJson("GET", QString::fromLatin1(c.path), R"({"success":"true","message":"Section inconnue"})");
        EXPECT_EQ(failureOf(c.call()).message(), "Section inconnue") << c.path;
        // A failed request keeps the client's own message.
        server.onJson("GET", QString::fromLatin1(c.path), R"({"success":false,"message":"Accès refusé"})", 403);
        EXPECT_EQ(failureOf(c.call()).message(), "Accès refusé") << c.path;
    }
}

TEST_F(AcademicStructureRemoteDataSourceTest, MisshapenAnswers_AreTypeErrorsNotApiExceptions) {
    const QList<QByteArray> bodies = {
        R"({"success":true,"data":[]})",                   // data not an object
        R"({"success":true,"data":{"levels":{"id":1}}})",  // a list key holding an object
        R"({"success":true,"data":{"options":[{"id":1,"title":"A"},3]}})",  // an item that is no object
        R"([1,2])",                                                          // a body that is no object
    };
    for (const QByteArray& body : bodies) {
        server.onJson("GET", "/academic-structure/filters-context", body);
        EXPECT_THROW(TestSupport::await(remote.getFiltersContext(kUuidA)), std::invalid_argument) << body.constData();
    }
}

TEST_F(AcademicStructureRemoteDataSourceTest, ClassRoomsContext_ClassRoomsAndNoCombinations) {
    server.onJson("GET", "/academic-structure/class-rooms-context", R"({"success":true,"data":{
        "options":null,
        "class_rooms":[{"id":3,"title":"6e A","option":{"id":4,"title":"Sciences"}}],
        "class_combinations":[{"level_id":1,"option_id":4}]}})");
    const ClassRoomsContextModel context = TestSupport::await(remote.getClassRoomsContext(kUuidA));
    ASSERT_EQ(context.classRooms.size(), 1);
    EXPECT_EQ(context.classRooms[0].title, "6e A");
    EXPECT_TRUE(context.options.isEmpty());
    EXPECT_TRUE(context.classCombinations.isEmpty());
}

TEST(FiltersContextModel, FromJson_AbsentOrNullListsAreEmpty) {
    const FiltersContextModel m = FiltersContextModel::fromJson(obj(R"({"levels":null})"));
    EXPECT_TRUE(m.levels.isEmpty());
    EXPECT_TRUE(m.options.isEmpty());
    EXPECT_TRUE(m.optionDegreeSchools.isEmpty());
    EXPECT_TRUE(m.classCombinations.isEmpty());
}

TEST(FiltersContextModel, ResolveOptionsList_OptionsWinThenOrganisedThenClassRooms) {
    // Options A and B share a uuid; C has none: A and C, in order.
    EXPECT_EQ(titles(FiltersContextModel::resolveOptionsList(
                  {}, {option(1, kUuidA, "A"), option(2, kUuidA, "B"), option(5, std::nullopt, "C")})),
              (QStringList{"A", "C"}));

    // No options: the options behind the organised ones, each once; one without option is skipped.
    OptionDegreeSchoolModel x, y, z;
    x.option = option(7, kUuidB, "O");
    y.option = option(7, kUuidB, "O bis");
    const QList<OptionDegreeSchoolModel> organised{x, y, z};
    EXPECT_EQ(titles(FiltersContextModel::resolveOptionsList(organised, {})), (QStringList{"O"}));
    // Options win even when organised options are there.
    EXPECT_EQ(titles(FiltersContextModel::resolveOptionsList(organised, {option(9, std::nullopt, "Seule")})),
              (QStringList{"Seule"}));

    // Neither: the options of the class rooms P, P, Q; nothing without class rooms.
    ClassRoomModel p1, p2, q;
    p1.option = option(11, std::nullopt, "P");
    p2.option = option(11, std::nullopt, "P");
    q.option = option(12, std::nullopt, "Q");
    EXPECT_EQ(titles(FiltersContextModel::resolveOptionsList({z}, {}, QList<ClassRoomModel>{p1, p2, q})),
              (QStringList{"P", "Q"}));
    EXPECT_TRUE(FiltersContextModel::resolveOptionsList({z}, {}).isEmpty());
}

}  // namespace
