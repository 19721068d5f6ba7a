// The shared weekly-loads holder against the fake back end: the query it sends, the states it
// publishes, errors that keep the data shown, and only the latest of overlapping loads counting.
#include "weekly_loads_test_support.h"

#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"

#include <QThread>

using namespace WeeklyLoadsSample;

namespace {

// Drives a TeachersWeeklyHoursCubit through load, refresh and close, and compares the state it
// publishes with the requests recorded by the fixture's fake server. The answer for the path is
// installed before a load starts, and installing another one changes what the following load
// receives. Loads are coroutines: most tests await them at once, while the overlap and close tests
// keep the task so that something else can happen while the answer is pending. Failures must leave
// the teacher list alone, so the names are compared again after each kind of error.
QStringList names(const TeachersWeeklyHoursState& state) {
    QStringList out;
    for (const auto& t : state.teachers) out << t.name;
    return out;
}

}  // namespace

using TeachersWeeklyHoursCubitTest = WeeklyLoadsTest;

TEST_F(TeachersWeeklyHoursCubitTest, Load_SendsSectionAndCurrentYear_PublishesLoadingThenAnswer) {
    server.onJson("GET", kPath, teachers({"Zoé", "Awa"}));
    TeachersWeeklyHoursCubit cubit;
    QList<bool> loadingFlags;
    // The flag is sampled at each change signal, so the list shows the order of the publications
    // and not just the final state.
    QObject::connect(&cubit, &StateHolder::changed, [&] { loadingFlags << cubit.state().isLoading; });

    // The section carries a leading space and the year is no usable identifier. The recorded query
    // must hold the trimmed section, and the fixture's current year in place of the bad text.
    TestSupport::await(cubit.load(QStringLiteral(" ") + kSection, QStringLiteral("pas-une-annee")));

    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query,
              (QMap<QString, QString>{{"degree_school_id", kSection}, {"school_year_id", kYear}}));
    EXPECT_EQ(loadingFlags, (QList<bool>{true, false}));
    EXPECT_EQ(names(cubit.state()), (QStringList{"Zoé", "Awa"}));  // the server's order
    EXPECT_FALSE(cubit.state().errorMessage);
}

TEST_F(TeachersWeeklyHoursCubitTest, Load_UnknownYearIsLeftOut_InvalidSectionSendsNothing) {
    // Replaces the loader set by SetUp with a failing one, so a null year has nothing to fall back
    // on. The co_return is never reached, but it makes the lambda a coroutine: the exception then
    // travels in the task instead of leaving the call itself.
    ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
        throw std::runtime_error("hors ligne");
        co_return std::nullopt;
    });
    server.onJson("GET", kPath, teachers({"Awa"}));
    TeachersWeeklyHoursCubit cubit;
    TestSupport::await(cubit.load(kSection, std::nullopt, {QStringLiteral("c1")}));
    // Failing to find the year does not stop the load; the request goes out without that key.
    EXPECT_FALSE(server.last()->query.contains("school_year_id"));
    EXPECT_EQ(server.last()->query.value("class_room_ids"), "c1");

    // "7" is refused as a section before any request, so the count stays at the one made above and
    // the teachers of that load remain.
    TestSupport::await(cubit.load(QStringLiteral("7"), kYear));
    EXPECT_EQ(requestCount(), 1);
    EXPECT_EQ(cubit.state().errorMessage, TeachersWeeklyHoursCubit::kInvalidSection);
    EXPECT_FALSE(cubit.state().isLoading);
    EXPECT_EQ(names(cubit.state()), (QStringList{"Awa"}));
}

TEST_F(TeachersWeeklyHoursCubitTest, Failure_ShowsTheMessageAndKeepsTheTeachers) {
    server.onJson("GET", kPath, teachers({"Awa"}));
    TeachersWeeklyHoursCubit cubit;
    TestSupport::await(cubit.load(kSection, kYear));

    server.onJson("GET", kPath, R"({"success":false,"message":"Calcul impossible"})", 500);
    TestSupport::await(cubit.load(kSection, kYear));
    EXPECT_EQ(cubit.state().errorMessage, "Calcul impossible");
    EXPECT_EQ(names(cubit.state()), (QStringList{"Awa"}));

    // A refusal without a message of its own: the state takes the fixed French text instead.
    server.onJson("GET", kPath, R"({"success":false})");
    TestSupport::await(cubit.load(kSection, kYear));
    EXPECT_EQ(cubit.state().errorMessage, "Erreur lors de la récupération des heures enseignants");
}

TEST_F(TeachersWeeklyHoursCubitTest, OverlappingLoads_OnlyTheLatestPublishes) {
    // Given: the first call's answer (a failure) comes after the second's.
    server.on("GET", kPath, [](const RecordedRequest& request) {
        // The class filter serves only to tell the two requests apart: "lent" gets a failure held
        // back 300 ms, the other an immediate success.
        if (request.query.value("class_room_ids") == "lent") {
            FakeResponse slow = FakeApiServer::json(R"({"success":false,"message":"Trop tard"})", 500);
            slow.delayMs = 300;
            return slow;
        }
        return FakeApiServer::json(teachers({"Récent"}));
    });
    TeachersWeeklyHoursCubit cubit;

    // Both tasks are started before either is awaited; awaiting the first here would remove the
    // overlap.
    QCoro::Task<> first = cubit.load(kSection, kYear, {QStringLiteral("lent")});
    QCoro::Task<> second = cubit.load(kSection, kYear);
    TestSupport::await(std::move(second));
    // The slow failure must have arrived before the checks, otherwise they could pass merely
    // because it was still on its way.
    TestSupport::await(std::move(first));

    // Then
    EXPECT_EQ(requestCount(), 2);
    EXPECT_EQ(names(cubit.state()), (QStringList{"Récent"}));
    EXPECT_FALSE(cubit.state().errorMessage);
    // The load whose answer was dropped is counted too.
    EXPECT_EQ(cubit.requestCounter(), 2);
}

TEST_F(TeachersWeeklyHoursCubitTest, ClassFilters_KeptOnAnEmptyFilteredAnswerOnly) {
    server.onJson("GET", kPath, teachers({"Awa"}, R"([{"id":"c1","label":"6e A"}])"));
    TeachersWeeklyHoursCubit cubit;
    TestSupport::await(cubit.load(kSection, kYear));
    ASSERT_EQ(cubit.state().classFilters.size(), 1);

    // The same teacher, now with an empty class_filters list. Since this load asks for class c1,
    // the filter known from the previous load is kept.
    server.onJson("GET", kPath, teachers({"Awa"}));
    TestSupport::await(cubit.load(kSection, kYear, {QStringLiteral("c1")}));
    ASSERT_EQ(cubit.state().classFilters.size(), 1);
    EXPECT_EQ(cubit.state().classFilters[0].label, "6e A");

    // The same empty list without a class asked for is taken at its word, and the filters are
    // cleared.
    TestSupport::await(cubit.refresh(kSection, kYear));
    EXPECT_TRUE(cubit.state().classFilters.isEmpty());
}

TEST_F(TeachersWeeklyHoursCubitTest, Closed_PublishesNothingMore) {
    FakeResponse slow = FakeApiServer::json(teachers({"Awa"}));
    slow.delayMs = 100;
    server.on("GET", kPath, [slow](const RecordedRequest&) { return slow; });
    TeachersWeeklyHoursCubit cubit;
    int changes = 0;
    QObject::connect(&cubit, &StateHolder::changed, [&] { ++changes; });

    QCoro::Task<> running = cubit.load(kSection, kYear);
    // The loading state is already visible when the call returns, before the task is awaited.
    EXPECT_TRUE(cubit.state().isLoading);
    // Closing while the answer is pending: the task still has to finish normally, but its result
    // is not published.
    cubit.close();
    TestSupport::await(std::move(running));
    // A load started after closing completes without sending anything, hence the single request
    // below.
    TestSupport::await(cubit.load(kSection, kYear));

    EXPECT_EQ(changes, 1);  // the loading state only
    EXPECT_TRUE(cubit.state().teachers.isEmpty());
    EXPECT_EQ(requestCount(), 1);
}

TEST(TeachersWeeklyHoursState, CopyWith_FlagAndMessageAlwaysListsWhereGiven) {
    TeachersWeeklyHoursState s;
    s.teachers = {TeacherWeeklyHoursModel{}};
    s.errorMessage = QStringLiteral("x");
    // No message is passed, so the old "x" is cleared, while the teachers, also not passed, are
    // carried over.
    const TeachersWeeklyHoursState loading = s.copyWith(true);
    EXPECT_TRUE(loading.isLoading);
    EXPECT_FALSE(loading.errorMessage);
    EXPECT_EQ(loading.teachers.size(), 1);
    TeachersWeeklyHoursState::Changes changes;
    // A list that is given but empty replaces the old one; it is not the same as a list left
    // unset.
    changes.teachers = QList<TeacherWeeklyHoursModel>{};
    EXPECT_TRUE(s.copyWith(false, QStringLiteral("y"), changes).teachers.isEmpty());
}
