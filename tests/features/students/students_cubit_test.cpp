// The students list state against a real back end: which page, size, search and filters each
// load asks for, what a load keeps or clears, and that only the latest load is published.
#include "support/local_store_test.h"

#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/students_pagination.h"
#include "features/students/presentation/widgets/students_stats_section.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/storage/token_storage.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Three pages of 15 of 40 students, every third a girl (27 boys, 13 girls), the gender filter
// applied; a search for "slow" answers after 300 ms, one for "fail" is refused.
QByteArray pageBody(int page, int perPage, const QString& search, const QString& gender = {}) {
    // Ids 1 and 2 are boys, 3 is a girl, and so on: the multiples of 3 up to 40 are 3 to 39, which
    // makes 13 girls and leaves 27 boys.
    const auto genderOf = [](int id) { return id % 3 ? QStringLiteral("male") : QStringLiteral("female"); };
    QList<int> ids;
    // A search leaves student 1 alone, a boy, whatever the text is. Together with the gender
    // "female" it would give an empty list.
    for (int id = 1; id <= (search.isEmpty() ? 40 : 1); ++id)
        if (gender.isEmpty() || genderOf(id) == gender) ids << id;
    const int total = int(ids.size());
    // Division rounded up: 40 students at 15 a page give 54 / 15 = 3 pages. An empty list still
    // has one page.
    const int last = std::max(1, (total + perPage - 1) / perPage);
    // Positions count from 1, as in the answer's "from" and "to": page 2 of 15 runs from 16 to 30,
    // page 3 from 31 to 40. With no students "from" is 1 and "to" is 0, so the loop adds no row.
    const int from = (page - 1) * perPage + 1;
    const int to = std::min(total, page * perPage);
    QStringList rows;
    for (int i = from; i <= to; ++i)
        rows << QStringLiteral(R"({"id":%1,"person":{"last_name":"%2","first_name":"P","gender":"%3"}})")
                    .arg(ids[i - 1])
                    .arg(search.isEmpty() ? QStringLiteral("N%1").arg(ids[i - 1]) : search)
                    .arg(genderOf(ids[i - 1]));
    return QStringLiteral(R"({"success":true,"data":{"data":[%1],"current_page":%2,"last_page":%3,"per_page":%4,)"
                          R"("from":%5,"to":%6,"total":%7}})")
        .arg(rows.join(u','))
        .arg(page)
        .arg(last)
        .arg(perPage)
        .arg(from)
        .arg(to)
        .arg(total)
        .toUtf8();
}

class StudentsCubitTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        // The scopes already copied are remembered in a static; without the reset a test would
        // depend on the ones run before it.
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        useCloud();
        setNetwork(true);
        // In this mode the tests can read the cubit's behaviour from the requests, without an
        // answer kept by an earlier load taking the server's place.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::onlineOnly));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        server.on("GET", "/students", [](const RecordedRequest& r) {
            const QString search = r.query.value("search");
            // The search text chooses the behaviour: "fail" is refused before a page is built,
            // "slow" gets a normal page late, and other text is answered at once.
            if (search == "fail") return FakeApiServer::json(R"({"success":false,"message":"Refusé."})", 500);
            // The defaults serve a request that leaves out the page or the size. A missing gender
            // comes out empty, which pageBody takes as no filter.
            FakeResponse response = FakeApiServer::json(pageBody(
                r.query.value("page", "1").toInt(), r.query.value("per_page", "15").toInt(), search, r.query.value("gender")));
            if (search == "slow") response.delayMs = 300;
            return response;
        });
    }
    // The list's own loads: neither the copy to the local store (100 a page) nor the gender counts (1).
    QMap<QString, QString> lastQuery() {
        QMap<QString, QString> out;
        // Each match overwrites the one before, so the last list request stays. With none the map
        // is empty, and value() then gives an empty string.
        for (const RecordedRequest& r : server.requests("GET", "/students"))
            if (r.query.value("per_page") != "100" && r.query.value("per_page") != "1") out = r.query;
        return out;
    }
    QList<QMap<QString, QString>> countQueries() {
        QList<QMap<QString, QString>> out;
        for (const RecordedRequest& r : server.requests("GET", "/students"))
            if (r.query.value("per_page") == "1") out << r.query;
        return out;
    }

    // A member is built before SetUp runs, so the routes, the mode and the token come after it.
    // The loads must therefore start in the test bodies.
    StudentsCubit cubit;
};

}  // namespace

TEST_F(StudentsCubitTest, FreshLoad_Page1Size15NoFilter) {
    TestSupport::await(cubit.loadStudents());
    const QMap<QString, QString> q = lastQuery();
    EXPECT_EQ(q.value("page"), "1");
    EXPECT_EQ(q.value("per_page"), "15");
    // A filter that is not set must be left out of the query altogether, not sent with an empty
    // value.
    for (const char* absent : {"search", "gender", "class_room_id", "degree_school_id", "school_year_id"})
        EXPECT_FALSE(q.contains(absent)) << absent;
    EXPECT_EQ(cubit.state().students.size(), 15);
    EXPECT_FALSE(cubit.state().isLoading);
}

TEST_F(StudentsCubitTest, PageSizeAndFilters_KeptByEveryLaterLoad) {
    StudentsLoadRequest fifty;
    fifty.perPage = 50;
    fifty.degreeSchoolId = QStringLiteral("ds-1");
    TestSupport::await(cubit.loadStudents(fifty));
    // The arguments are class, gender, level and option. The degree school is not among them, so
    // "ds-1" has to come from the load before, like the size of 50.
    TestSupport::await(cubit.applyFilters(3, QStringLiteral("female"), 1, 10));
    EXPECT_EQ(lastQuery().value("per_page"), "50");
    EXPECT_EQ(lastQuery().value("class_room_id"), "3");
    EXPECT_EQ(lastQuery().value("degree_school_id"), "ds-1");

    // a class of none clears that filter only; -999 ("not given") keeps it
    StudentsLoadRequest noClass;
    // An optional without a value means "clear" here, which is why "not given" needs a value of
    // its own.
    noClass.classRoomId = std::optional<qint64>();
    TestSupport::await(cubit.loadStudents(noClass));
    EXPECT_FALSE(cubit.state().filterClassRoomId);
    EXPECT_EQ(cubit.state().filterGender, QStringLiteral("female"));
    EXPECT_EQ(lastQuery().value("level_id"), "1");
    StudentsLoadRequest emptyGender;
    // The gender is cleared in another way than the class: by an optional that holds an empty
    // string. The load just before did not touch the field, and "female" was kept.
    emptyGender.gender = std::optional<QString>(QString());
    TestSupport::await(cubit.loadStudents(emptyGender));
    EXPECT_FALSE(cubit.state().filterGender);
    EXPECT_FALSE(lastQuery().contains("gender"));

    // an empty search clears it; paging on keeps the filters and the size
    TestSupport::await(cubit.searchStudents(QString()));
    EXPECT_FALSE(cubit.state().searchQuery);
    TestSupport::await(cubit.refresh());
    EXPECT_EQ(lastQuery().value("per_page"), "50");
    EXPECT_EQ(lastQuery().value("option_id"), "10");

    TestSupport::await(cubit.resetFilters());
    EXPECT_FALSE(cubit.state().hasActiveFilters());
    EXPECT_FALSE(lastQuery().contains("level_id"));
}

TEST_F(StudentsCubitTest, Paging_StopsAtBothEndsRefreshBackToPage1) {
    TestSupport::await(cubit.loadPreviousPage());  // no paging block yet: nothing
    EXPECT_EQ(server.count("GET", "/students"), 0);
    TestSupport::await(cubit.loadStudents());
    TestSupport::await(cubit.loadNextPage());
    TestSupport::await(cubit.loadNextPage());
    EXPECT_EQ(cubit.state().pagination->currentPage, 3);
    // 40 students at 15 a page make three pages, so the two steps from page 1 have reached the
    // end. One more step must send nothing.
    const int before = server.count("GET", "/students");
    TestSupport::await(cubit.loadNextPage());  // the last page
    EXPECT_EQ(server.count("GET", "/students"), before);
    TestSupport::await(cubit.refresh());
    EXPECT_EQ(cubit.state().pagination->currentPage, 1);
}

TEST_F(StudentsCubitTest, OverlappingLoads_OnlyTheLatestPublished) {
    // the slow search answers last; the later one is what stays
    auto slow = cubit.searchStudents(QStringLiteral("slow"));
    auto quick = cubit.searchStudents(QStringLiteral("quick"));
    TestSupport::await(std::move(quick));
    // The slow load is awaited as well, so that its late answer has come in before the checks.
    // Without this they could pass before the old answer had a chance to overwrite the new one.
    TestSupport::await(std::move(slow));
    EXPECT_EQ(cubit.state().searchQuery, QStringLiteral("quick"));
    ASSERT_EQ(cubit.state().students.size(), 1);
    EXPECT_EQ(cubit.state().students.first().person->lastName, QStringLiteral("quick"));

    // an older failure is not shown either
    auto failing = cubit.searchStudents(QStringLiteral("fail"));
    auto fine = cubit.searchStudents(QStringLiteral("fine"));
    TestSupport::await(std::move(fine));
    TestSupport::await(std::move(failing));
    EXPECT_FALSE(cubit.state().error);
    // while the latest failure is, with the students of the last page kept
    TestSupport::await(cubit.searchStudents(QStringLiteral("fail")));
    // The list kept is the single student found by "fine": a failed load sets the error and leaves
    // the rows alone.
    EXPECT_TRUE(cubit.state().error);
    EXPECT_EQ(cubit.state().students.size(), 1);
}

TEST_F(StudentsCubitTest, SetError_EmptiesListKeepsPagingAndFilters) {
    TestSupport::await(cubit.applyFilters(std::nullopt, QStringLiteral("male"), std::nullopt, std::nullopt));
    // Unlike a failed load, which keeps the rows, setError empties the list. Paging and filters
    // stay, so a later load can go on from them.
    cubit.setError(QStringLiteral("Veuillez sélectionner un degré scolaire"));
    EXPECT_TRUE(cubit.state().students.isEmpty());
    EXPECT_TRUE(cubit.state().pagination);
    EXPECT_EQ(cubit.state().filterGender, QStringLiteral("male"));
    EXPECT_EQ(cubit.state().error, QStringLiteral("Veuillez sélectionner un degré scolaire"));
}

TEST_F(StudentsCubitTest, Closed_PublishesNothing) {
    int published = 0;
    // Connected before close(), so a change published by closing would be counted too.
    QObject::connect(&cubit, &StateHolder::changed, [&] { ++published; });
    cubit.close();
    TestSupport::await(cubit.loadStudents());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(server.count("GET", "/students"), 0);
}

TEST(StudentListCard, Fields_NamesGenderAndFirstClassOnly) {
    const auto student = [](const char* json) { return StudentModel::fromJson(LocalStoreTest::object(json)); };
    const StudentListCard::Fields none = StudentListCard::fieldsOf(student(R"({"id":12})"), 1);
    // Without a person the name falls back on the id, so the card never has an empty title.
    EXPECT_EQ(none.name, QStringLiteral("Élève #12"));
    EXPECT_TRUE(none.genderLabel.isEmpty());
    const StudentListCard::Fields named = StudentListCard::fieldsOf(
        student(R"({"id":1,"person":{"last_name":"Mbuyi","first_name":"Aïcha","gender":"other"},
                    "registrations":[{"id":1},{"id":2,"class_room":{"id":3,"title":"6e A"}}]})"),
        2);
    // Last name first, both in capitals, accents included: "ï" becomes "Ï".
    EXPECT_EQ(named.name, QStringLiteral("MBUYI AÏCHA"));
    EXPECT_EQ(named.genderLabel, QStringLiteral("Autre"));
    EXPECT_FALSE(named.classLabel);  // the first registration has no class
    StudentListCard card(named, {});
    // The card shows a row only for a field it has. With no class label the gender row is the only
    // one.
    EXPECT_EQ(card.shownFieldLabels(), QStringList{QStringLiteral("Sexe")});
}

TEST(StudentsPagination, RangeAndButtons) {
    // One paging block with the texts and button states it must give. The same loop checks the
    // state and the effect of a click.
    struct Case {
        PaginationMeta meta;
        QString range;
        QString page;
        bool previous;
        bool next;
    };
    PaginationMeta middle;
    middle.currentPage = 2;
    middle.lastPage = 3;
    middle.from = 16;
    middle.to = 30;
    middle.total = 40;
    // Left at its defaults: the bar must still read as one page, "1 / 1", with both buttons off.
    PaginationMeta single;
    PaginationMeta empty;
    empty.total = 0;
    for (const Case& c : {Case{middle, "16-30 sur 40", "2 / 3", true, true}, Case{single, "0 sur 0", "1 / 1", false, false}}) {
        int next = 0;
        int previous = 0;
        StudentsPagination bar(c.meta, [&] { ++next; }, [&] { ++previous; });
        EXPECT_EQ(bar.findChild<QLabel*>("paginationRange")->text(), c.range);
        EXPECT_EQ(bar.findChild<QLabel*>("paginationPage")->text(), c.page);
        auto* prev = bar.findChild<QToolButton*>("paginationPrevious");
        auto* nxt = bar.findChild<QToolButton*>("paginationNext");
        ASSERT_TRUE(prev && nxt);
        EXPECT_EQ(prev->isEnabled(), c.previous);
        EXPECT_EQ(nxt->isEnabled(), c.next);
        // Qt ignores click() on a disabled button, so a counter that stays at 0 shows that the
        // callback is out of reach at that end.
        prev->click();
        nxt->click();
        EXPECT_EQ(previous, c.previous ? 1 : 0);
        EXPECT_EQ(next, c.next ? 1 : 0);
    }
}

TEST_F(StudentsCubitTest, GenderCounts_CoverTheWholeFilteredList_NotThePage) {
    StudentsStatsSection section(&cubit);
    // Reads the label at each call, so it gives what the section shows after the latest state
    // change.
    const auto shown = [&](const char* name) { return section.findChild<QLabel*>(QLatin1String(name))->text(); };
    TestSupport::await(cubit.loadStudents());
    EXPECT_EQ(shown("statMale"), QStringLiteral("—"));  // asked, not known yet
    // The list is published first and the two counts follow from requests of their own, so
    // awaiting loadStudents is not enough.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cubit.state().maleCount && cubit.state().femaleCount; }));
    EXPECT_EQ(shown("statTotal"), "40");
    EXPECT_EQ(shown("statMale"), "27");
    EXPECT_EQ(shown("statFemale"), "13");
    QStringList asked;
    for (const auto& q : countQueries()) asked << q.value("gender");
    // The two count requests may arrive in either order.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"female", "male"}));

    // another page of the same list: the counts stay, nothing more is asked
    TestSupport::await(cubit.loadNextPage());
    EXPECT_EQ(cubit.state().maleCount, 27);
    EXPECT_EQ(countQueries().size(), 2);

    // the gender filter decides them; a list on one page is counted as it stands
    TestSupport::await(cubit.applyFilters(std::nullopt, QStringLiteral("female"), std::nullopt, std::nullopt));
    // With a gender filter the other gender is 0 and the chosen one is the list's total, here 13,
    // so no count request is needed.
    EXPECT_EQ(cubit.state().maleCount, 0);
    EXPECT_EQ(cubit.state().femaleCount, 13);
    TestSupport::await(cubit.applyFilters(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    TestSupport::await(cubit.searchStudents(QStringLiteral("Kabila")));
    // The search finds one boy, on a single page: the rows shown are the whole list and can be
    // counted directly.
    EXPECT_EQ(cubit.state().maleCount, 1);
    EXPECT_EQ(cubit.state().femaleCount, 0);
    EXPECT_EQ(shown("statFemale"), "0");

    // back to the whole list: asked again (the answers to the list before the search are dropped)
    TestSupport::await(cubit.searchStudents(QString()));
    // Count requests so far: 2 for the first list, 2 when the gender filter was removed and 2 now,
    // which makes 6. The "female" list and the search added none.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cubit.state().femaleCount == 13 && countQueries().size() == 6; }));
    EXPECT_EQ(cubit.state().maleCount, 27);

    // the list asked again after a change (a student created, imported or edited): counted again,
    // on the page shown as on the first one
    TestSupport::await(cubit.loadNextPage());
    // reloadAsItStands stays on page 2, where refresh goes back to page 1. Each asks for both
    // counts again, which takes the total from 6 to 8 and then to 10.
    TestSupport::await(cubit.reloadAsItStands());
    EXPECT_EQ(cubit.state().pagination->currentPage, 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return countQueries().size() == 8; }));
    TestSupport::await(cubit.refresh());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return countQueries().size() == 10 && cubit.state().maleCount == 27; }));
}
