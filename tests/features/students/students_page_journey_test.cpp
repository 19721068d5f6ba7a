// The students page of menu 9 driven as a user does, against a back end of 40 students: paging,
// the page size, a search typed fast, the filter dialog and its chips, clearing them, and what a
// teacher limited to their classes sees. Every list request the server receives is checked.
#include "support/layout_check.h"
#include "support/local_store_test.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/create_student_form.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/students_filter_dialog.h"
#include "features/students/students_feature.h"

#include "shell/shell_registry.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tablet_sidebar_provider.h"
#include "core/widgets/tailwind_data_table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <boost/json.hpp>

#include <algorithm>
#include <mutex>

namespace {

// Selected in the fixture's SetUp and expected back as degree_school_id, so a request that carries
// it proves the page read the selected section.
const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
// The server announces this uuid as the current year and every registration carries it, so the
// value expected in school_year_id can only come from the /school-years/current answer.
const QString kYear = QStringLiteral("5f1d2c3b-0a9e-4d8c-b7a6-123456789abc");

QByteArray text(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }

// 40 students: even ones in class 3 ("6e A"), odd ones in class 4; genders alternate; numbers 5
// and 25 are named KABILA.
struct StudentsBackEnd {
    // Held by the /students handler while it reads rows, and by a test that rewrites rows once the
    // server is installed. The constructor fills rows without it because no handler exists yet.
    std::mutex lock;
    QList<JsonObject> rows;

    // Everything about a student follows from its number. Number 25 is odd, so it is male, in
    // class 4 "6e B", named Kabila, with matricule MAT-25 and a uuid whose last group is 25 padded
    // with zeros to 12 digits. The totals and matches the tests expect are worked out from this
    // rule, so changing it changes them too.
    StudentsBackEnd() {
        for (int n = 1; n <= 40; ++n) {
            const bool even = n % 2 == 0;
            JsonObject person{{"last_name", (n == 5 || n == 25) ? "Kabila" : QStringLiteral("Nom%1").arg(n).toStdString()},
                              {"first_name", QStringLiteral("Prénom%1").arg(n).toStdString()},
                              {"gender", even ? "female" : "male"}};
            JsonObject room{{"id", even ? 3 : 4}, {"title", even ? "6e A" : "6e B"}, {"code", even ? "6A" : "6B"}};
            JsonObject registration{{"id", n}, {"school_year_id", kYear.toStdString()}, {"class_room", room}};
            rows << JsonObject{{"id", n},
                               {"uuid", QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
                               {"person", person},
                               {"student_id", JsonObject{{"registration_number", QStringLiteral("MAT-%1").arg(n).toStdString()}}},
                               {"registrations", JsonArray{registration}}};
        }
    }

    // The /students handler captures this object by pointer, so the server must be stopped before
    // the back end is destroyed. The two other routes answer fixed JSON and read nothing from
    // rows.
    void install(FakeApiServer& server) {
        server.on("GET", "/students", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString search = request.query.value("search");
            const QString gender = request.query.value("gender");
            const QString room = request.query.value("class_room_id");
            QList<JsonObject> matching;
            for (const JsonObject& row : rows) {
                const JsonObject& person = row.at("person").as_object();
                const QString last = QString::fromStdString(std::string(person.at("last_name").as_string()));
                // Only the last name is searched, as a part of it and in any case. "KABILA" finds
                // numbers 5 and 25, "Nom40" finds one student, while "Nom4" would find both 4 and
                // 40.
                if (!search.isEmpty() && !last.contains(search, Qt::CaseInsensitive)) continue;
                // An empty or missing parameter means no filter; otherwise the value must equal
                // "male" or "female" exactly.
                if (!gender.isEmpty() && QString::fromStdString(std::string(person.at("gender").as_string())) != gender)
                    continue;
                // Each student has exactly one registration, so its first entry decides the class.
                // The id was stored from an int, which Boost.JSON keeps as a signed 64-bit number,
                // as as_int64 requires.
                const qint64 roomId = row.at("registrations").as_array()[0].as_object().at("class_room").as_object().at("id").as_int64();
                if (!room.isEmpty() && room.toLongLong() != roomId) continue;
                matching << row;
            }
            // The defaults serve requests that name no page or size; a size of 15 splits the 40
            // students into pages of 15, 15 and 10.
            const int perPage = request.query.value("per_page", "15").toInt();
            const int page = request.query.value("page", "1").toInt();
            const int total = int(matching.size());
            // Division rounded up: 40 students at 15 a page give (40 + 14) / 15 = 3 pages, and at
            // 50 a page 1. With no match the division gives 0, and max keeps one empty page.
            const int last = std::max(1, (total + perPage - 1) / perPage);
            JsonArray data;
            // Page 3 at 15 a page runs from index 30 up to min(40, 45) = 40, so 10 rows. A page
            // past the last starts beyond the total and returns an empty array.
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(matching[i]);
            // Positions are counted from 1: page 2 at 15 a page says from 16 to 30. An empty
            // result says from 0 to 0.
            JsonObject paginator{{"current_page", page},   {"data", data}, {"from", total ? (page - 1) * perPage + 1 : 0},
                                 {"last_page", last},      {"per_page", perPage},
                                 {"to", std::min(total, page * perPage)}, {"total", total}};
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", paginator}}));
        });
        // The raw literal is cut in two so that kYear can be put in as the uuid; the rest of the
        // answer is fixed.
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":9,"uuid":")") + kYear.toUtf8() +
                          R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"}})");
        // The class ids and titles are those of the rows, so choosing "6e A" in the filter dialog
        // must send class_room_id 3, which the /students handler then matches.
        server.onJson("GET", "/academic-structure/class-rooms-context", R"({"success":true,"data":{
            "levels":[{"id":1,"title":"Sixième"}],"options":[{"id":10,"title":"Générale"}],
            "class_rooms":[{"id":3,"title":"6e A","code":"6A"},{"id":4,"title":"6e B","code":"6B"}]}})");
    }
};

// Each test gets a signed-in admin, a reachable server with 40 students and a selected degree
// school. Tests that need another user, no section or a failing server change that before they
// build their page.
class StudentsPageJourney : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        // A static call: what it resets is shared by all the tests of the process, so it is done
        // before any page of this test exists.
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        useCloud();
        setNetwork(true);
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        backEnd.install(server);
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        // Selected before any page is built, so that the page finds its section at once. Without
        // it the page shows its error text and asks for no list, as the test without a degree
        // school checks.
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        // An administrator sees the whole list; the teacher test overwrites this user before it
        // builds its page.
        cacheUser(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    }
    void TearDown() override {
        server.stop();  // its handlers read backEnd, which goes before the base's server
        // The registry and the root scope are static, so what a test registered or provided would
        // otherwise still be there for the next one.
        ShellRegistry::clear();
        Scope::resetRoot();
        LocalStoreTest::TearDown();
    }

    // Parsing throws on malformed JSON and as_object throws on anything but an object, so a
    // mistake in the literal stops the test here.
    static void cacheUser(const char* json) { TokenStorage::saveUserData(boost::json::parse(json).as_object()); }

    // The list requests (the background copy of the whole school asks 100 a page, the gender
    // counters 1, apart).
    QList<QMap<QString, QString>> listQueries() {
        // The page size is what tells the kinds of request apart. A test that counts list requests
        // must therefore keep to sizes other than 1 and 100; 15 and 50 are the ones used here.
        QList<QMap<QString, QString>> out;
        for (const RecordedRequest& r : server.requests("GET", "/students"))
            if (r.query.value("per_page") != "100" && r.query.value("per_page") != "1") out << r.query;
        return out;
    }

    // Returns once loading is over and at least one student is there. Tests that expect an error,
    // a notice or an empty start build the page themselves, since this wait would run out for
    // them. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<StudentsPage> openPage(int width = 1280) {
        auto page = std::make_unique<StudentsPage>();
        page->resize(width, 900);
        page->show();
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return !page->cubit()->state().isLoading && !page->cubit()->state().students.isEmpty(); }));
        return page;
    }
    // Waits for the list to answer request number `n` (1-based) of the log.
    bool waitForListRequest(StudentsPage& page, int n) {
        // The log counts from the start of the test, so the opening request is number 1. More than
        // n requests pass as well: a test that must rule out extra ones compares the size of
        // listQueries itself.
        return TestSupport::waitUntil(
            [&] { return listQueries().size() >= n && !page.cubit()->state().isLoading; });
    }
    static QString cell(StudentsPage& page, int row, int column) {
        // Rows and columns start at 0: row number, name, matricule, gender, class. Without a table
        // the result is an empty string, so the comparison fails instead of crashing.
        auto* table = page.findChild<TailwindDataTable*>("studentsTable");
        return table ? table->model()->index(row, column).data().toString() : QString();
    }
    static void choose(QComboBox* combo, const QString& itemText) {
        const int index = combo->findText(itemText);
        ASSERT_GE(index, 0) << itemText.toStdString();
        // Qt emits activated only when the user picks an item, not on setCurrentIndex, so the
        // signal is emitted by hand for code that listens to it. A failed ASSERT above leaves this
        // helper only; the calling test goes on.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // A member of the derived fixture, so it is destroyed before the server that the base class
    // owns.
    StudentsBackEnd backEnd;
};

}  // namespace

// One page goes through the whole journey, so each step starts from the state the previous one
// left, and the request numbers run on from 1 to 7. A step added in the middle shifts every number
// after it.
TEST_F(StudentsPageJourney, ListPagingSearchFiltersAndChips) {
    auto page = openPage();

    // One list request at start: page 1 of 15, the degree school and the current year, no filter.
    QList<QMap<QString, QString>> queries = listQueries();
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries[0].value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(queries[0].value("school_year_id"), kYear);
    EXPECT_EQ(queries[0].value("page"), "1");
    EXPECT_EQ(queries[0].value("per_page"), "15");
    // The keys must be missing altogether: a parameter sent with an empty value would fail here.
    for (const char* absent : {"search", "gender", "class_room_id", "level_id", "option_id"})
        EXPECT_FALSE(queries[0].contains(absent)) << absent;
    auto* count = page->findChild<QLabel*>("studentsCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "40 élèves");
    EXPECT_EQ(cell(*page, 0, 0), "1");
    // The server sends "Nom1" and "Prénom1"; the table joins them and puts them in capitals,
    // accents included.
    EXPECT_EQ(cell(*page, 0, 1), "NOM1 PRÉNOM1");
    EXPECT_EQ(cell(*page, 0, 2), "MAT-1");
    EXPECT_EQ(cell(*page, 0, 3), "M");
    EXPECT_EQ(cell(*page, 0, 4), "6e B");
    auto* total = page->findChild<QLabel*>("statTotal");
    // Odd numbers are male: 20 among the 40 students, but only 8 among the first 15. A figure of 8
    // would mean the page counted its loaded rows.
    auto* male = page->findChild<QLabel*>("statMale");
    ASSERT_TRUE(total && male);
    EXPECT_EQ(total->text(), "40");
    // of the whole list, not of the 15 loaded
    EXPECT_TRUE(TestSupport::waitUntil([&] { return male->text() == "20"; })) << male->text().toStdString();

    // Page 2 is numbered from 16.
    auto* next = page->findChild<QWidget*>("nextPageButton");
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(waitForListRequest(*page, 2));
    // The request being answered does not mean the table is redrawn, so the cell is waited for.
    // With 15 rows on page 1, the second page starts at 15 + 1 = 16.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(*page, 0, 0) == "16"; }));
    EXPECT_EQ(listQueries().last().value("page"), "2");

    // 50 a page reloads page 1.
    auto* size = page->findChild<QComboBox*>("pageSizeCombo");
    ASSERT_TRUE(size);
    choose(size, "50");
    ASSERT_TRUE(waitForListRequest(*page, 3));
    EXPECT_EQ(listQueries().last().value("page"), "1");
    EXPECT_EQ(listQueries().last().value("per_page"), "50");

    // "KABILA" typed fast: one request after the pause, for the whole text.
    auto* search = page->findChild<CustomSearchBar*>("studentsSearch");
    ASSERT_TRUE(search);
    // The last argument is the delay in milliseconds between keys; it has to stay shorter than the
    // search pause, or the parts of the word would be searched on their own.
    QTest::keyClicks(search->field(), "KABILA", Qt::NoModifier, 30);
    // The query is awaited first because the page is idle until the pause ends: waiting only for
    // loading to be over would succeed before the search had begun.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->cubit()->state().searchQuery == QStringLiteral("KABILA"); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->cubit()->state().isLoading; }));
    queries = listQueries();
    // An exact count: opening, page 2, 50 a page, and a single search for the six keys.
    ASSERT_EQ(queries.size(), 4);
    EXPECT_EQ(queries[3].value("search"), "KABILA");
    EXPECT_EQ(queries[3].value("per_page"), "50");
    EXPECT_EQ(count->text(), "2 élèves");
    // typing back to the same text asks nothing more
    QTest::keyClick(search->field(), Qt::Key_Backspace);
    // Backspace left "KABIL" and this key restores "KABILA" within the pause, so when the pause
    // ends the text is the one already searched.
    QTest::keyClicks(search->field(), "A");
    QTest::qWait(StudentsPage::kSearchPauseMs + 150);  // nothing to wait for: no request must come
    EXPECT_EQ(listQueries().size(), 4);

    // The filter dialog: class and gender, then the chips.
    ASSERT_TRUE(search->filterButton());
    QTest::mouseClick(search->filterButton(), Qt::LeftButton);
    StudentsFilterDialog* dialog = nullptr;
    // The dialog only exists after the click, so it is looked up again on each try. The two
    // classes must have arrived from the server before a class can be chosen.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = page->findChild<StudentsFilterDialog*>();
        return dialog && dialog->isVisible() && !dialog->isLoading() && dialog->classes().size() == 2;
    }));
    auto* classCombo = dialog->findChild<QComboBox*>("filterClassCombo");
    auto* genderCombo = dialog->findChild<QComboBox*>("filterGenderCombo");
    ASSERT_TRUE(classCombo && genderCombo);
    EXPECT_EQ(classCombo->itemText(0), "Toutes les classes");
    choose(classCombo, "6e A");
    // Choosing in the combos is not expected to ask for anything; the request comes with the apply
    // button, one for both filters.
    choose(genderCombo, "Féminin");
    auto* apply = dialog->findChild<QPushButton*>("filterApplyButton");
    ASSERT_TRUE(apply);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(waitForListRequest(*page, 5));
    queries = listQueries();
    // The two Kabila, numbers 5 and 25, are male and in class 4, so this search with class 3 and
    // "female" matches nobody. The checks that follow read the query and the chips, which must be
    // there over an empty list too.
    EXPECT_EQ(queries[4].value("class_room_id"), "3");
    EXPECT_EQ(queries[4].value("gender"), "female");
    EXPECT_EQ(queries[4].value("search"), "KABILA");
    EXPECT_EQ(queries[4].value("page"), "1");
    EXPECT_EQ(page->activeFilterLabels(), (QStringList{"Classe: 6e A", "Sexe: Féminin"}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QWidget*>("chip_class") != nullptr; }));

    // Closing the class chip keeps the gender.
    auto* classChip = page->findChild<QWidget*>("chip_class");
    ASSERT_TRUE(classChip);
    auto* closeClass = classChip->findChild<QToolButton*>("chipClose");
    ASSERT_TRUE(closeClass);
    QTest::mouseClick(closeClass, Qt::LeftButton);
    ASSERT_TRUE(waitForListRequest(*page, 6));
    // The class must leave the query altogether. The search text is still in force, so the list
    // remains empty at this step.
    EXPECT_FALSE(listQueries().last().contains("class_room_id"));
    EXPECT_EQ(listQueries().last().value("gender"), "female");
    EXPECT_EQ(page->activeFilterLabels(), (QStringList{"Sexe: Féminin"}));

    // "Tout effacer": search and filters gone, the whole list again.
    QPushButton* clear = nullptr;
    // The button is looked up on each try and must be visible, since a click is only meaningful on
    // a button the user can see.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        clear = page->findChild<QPushButton*>("clearFiltersButton");
        return clear && clear->isVisible();
    }));
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(waitForListRequest(*page, 7));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count->text() == "40 élèves"; }));
    for (const char* absent : {"search", "gender", "class_room_id"})
        EXPECT_FALSE(listQueries().last().contains(absent)) << absent;
    EXPECT_TRUE(search->field()->text().isEmpty());
    // No list request beyond the seven the user asked for (the pause is not retried).
    QTest::qWait(StudentsPage::kSearchPauseMs + 100);
    // The seven are: opening, page 2, 50 a page, search, filters applied, class chip closed,
    // everything cleared. Emptying the search field from code must not start a search of its own
    // once the pause is over.
    EXPECT_EQ(listQueries().size(), 7);
}

TEST_F(StudentsPageJourney, FilterDialog_ResetThenClose_ListUnchanged) {
    auto page = openPage();
    auto* search = page->findChild<CustomSearchBar*>("studentsSearch");
    ASSERT_TRUE(search && search->filterButton());
    QTest::mouseClick(search->filterButton(), Qt::LeftButton);
    StudentsFilterDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = page->findChild<StudentsFilterDialog*>();
        return dialog && dialog->isVisible() && !dialog->isLoading();
    }));
    auto* reset = dialog->findChild<QPushButton*>("filterResetButton");
    auto* close = dialog->findChild<QToolButton*>("filterCloseButton");
    ASSERT_TRUE(reset && close);
    QTest::mouseClick(reset, Qt::LeftButton);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The one request is that of the opening: neither resetting filters that were not set nor
    // closing the dialog loads the list again.
    EXPECT_EQ(listQueries().size(), 1);
    EXPECT_FALSE(page->cubit()->state().hasActiveFilters());
}

TEST_F(StudentsPageJourney, TeacherOnly_NoticeAndNoListRequest) {
    cacheUser(R"({"id":2,"uuid":"u-teacher","role":"enseignant"})");
    // Built directly, because openPage waits for students and a restricted teacher gets none.
    StudentsPage page;
    page.resize(1280, 900);
    page.show();
    auto* notice = page.findChild<QWidget*>("teacherNotice");
    ASSERT_TRUE(notice);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return notice->isVisible(); }));
    // the current year answers; still no list
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/school-years/current") == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(page.isRestrictedTeacher());
    // Counted on the server's whole log, not through listQueries, so the background copy and the
    // gender counters must be absent as well.
    EXPECT_EQ(server.count("GET", "/students"), 0);
}

TEST_F(StudentsPageJourney, NoDegreeSchool_ErrorViewWithRetry_ListLoadsOnceTheSectionComes) {
    // Replaces the cubit that SetUp had given a section by a new one with none, before the page is
    // built.
    Scope::resetRoot();
    Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    ASSERT_FALSE(Scope::of<DegreeSchoolCubit>(nullptr)->state());
    StudentsPage page;
    page.resize(1280, 900);
    page.show();
    auto* error = page.findChild<QLabel*>("studentsErrorText");
    ASSERT_TRUE(error);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "Veuillez sélectionner un degré scolaire");
    EXPECT_TRUE(page.findChild<QPushButton*>("studentsRetryButton"));
    EXPECT_EQ(server.count("GET", "/students"), 0);

    // The section comes later (the page restored at sign-in while the school loads): the list loads.
    DegreeSchoolModel ds;
    ds.id = 7;
    ds.uuid = kDegreeSchool;
    ds.title = QStringLiteral("Secondaire");
    // The same cubit the page already found in the root scope: the selection has to reach a page
    // that is open, with no press on the retry button.
    TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page.cubit()->state().isLoading && !page.cubit()->state().students.isEmpty(); }));
    EXPECT_FALSE(error->isVisible());
    // The failed opening sent nothing, so this is the first list request, and the late selection
    // must cause one only.
    ASSERT_EQ(listQueries().size(), 1);
    EXPECT_EQ(listQueries()[0].value("degree_school_id"), kDegreeSchool);
}

// A window width and the view expected at it: cards when true, the table when false.
struct WidthCase {
    int width;
    bool cards;
};

class StudentsPageLayout : public StudentsPageJourney, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(StudentsPageLayout, EveryWidth_ListFitsTheWindow) {
    auto page = openPage(GetParam().width);
    auto* table = page->findChild<QWidget*>("studentsTable");
    auto* cards = page->findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(table && cards);
    // The view is awaited, since the page may settle on it only after the first layout.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (GetParam().cards ? cards : table)->isVisible(); }));
    EXPECT_EQ(cards->isVisible(), GetParam().cards);
    if (GetParam().cards) {
        const QList<StudentListCard*> shown = cards->findChildren<StudentListCard*>();
        ASSERT_EQ(shown.size(), 15);
        EXPECT_EQ(shown.first()->fields().position, 1);
        EXPECT_EQ(shown.first()->shownFieldLabels(), (QStringList{"Matricule", "Sexe", "Classe"}));
    } else {
        // Every row of the page in sight: the page scrolls, not a box inside it.
        auto* view = static_cast<TailwindDataTable*>(table)->view();
        // A scroll bar whose maximum is 0 has nothing to scroll, so all 15 rows fit in the view's
        // own height.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view->verticalScrollBar()->maximum() == 0; }, 2000))
            << view->verticalScrollBar()->maximum();
        EXPECT_EQ(view->model()->rowCount(), 15);
    }
    // Nothing wider than the window: the search bar and the list stay inside it.
    for (const char* name : {"studentsSearch", "pageSizeCombo", "studentsCount"}) {
        auto* w = page->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        // The widget's right edge in the page's coordinates; mapTo needs the page to be an
        // ancestor, which findChild guarantees.
        const QPoint right = w->mapTo(page.get(), QPoint(w->width(), 0));
        EXPECT_LE(right.x(), GetParam().width) << name;
    }
}

// With the whole window to itself the page shows cards at 390 and the table at 800 and 1280.
INSTANTIATE_TEST_SUITE_P(Widths, StudentsPageLayout,
                         ::testing::Values(WidthCase{390, true}, WidthCase{800, false}, WidthCase{1280, false}));

TEST_F(StudentsPageJourney, Layout_RealLengthMatriculesAndNames_ShowWholeAtEachWidth) {
    // given matricules and names as schools give them, and two-digit row numbers on the page
    {
        // The server is already installed, so the rows are changed under the handler's lock. The
        // block ends before the page opens: the handler takes the same lock and could not answer
        // while it is held.
        std::lock_guard guard(backEnd.lock);
        for (int i = 0; i < backEnd.rows.size(); ++i) {
            // Index 0 becomes SEC2025-000001 and index 39 SEC2025-000040. All last names are
            // replaced, so no student is called Kabila in this test.
            JsonObject& row = backEnd.rows[i];
            row["student_id"].as_object()["registration_number"] =
                JsonValue::fromQString(QStringLiteral("SEC2025-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            JsonObject& person = row["person"].as_object();
            person["last_name"] = JsonValue::fromQString(QStringLiteral("Tshibangu-Kalonji %1").arg(i + 1));
            person["middle_name"] = "Mukendi";
        }
    }
    auto page = openPage();
    // Makes sure the first page is full, down to a row number of two digits, before the layout is
    // measured.
    ASSERT_EQ(cell(*page, 14, 0), QStringLiteral("15"));
    // then no cell, heading or card text is cut
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

TEST_F(StudentsPageJourney, Feature_RegistersThePageOfMenu9) {
    // Emptied first, so that the registration found below can only come from registerAll.
    ShellRegistry::clear();
    StudentsFeature::registerAll();
    ASSERT_TRUE(ShellRegistry::isRegistered(MenuId::students));
    // Created without a parent, so the unique_ptr is its owner. The cast below gives null if the
    // registry built some other widget.
    std::unique_ptr<QWidget> page(ShellRegistry::createPage(MenuId::students, HomePageVariant::standard, {}));
    EXPECT_TRUE(qobject_cast<StudentsPage*>(page.get()));
}

TEST_F(StudentsPageJourney, Phone_ScrollingToTheEndLoadsTheNextPages_UpToTheLastStudent) {
    auto page = openPage(390);
    auto* cards = page->findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    auto* scroll = page->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(scroll);
    // Counts the cards that exist under the column, visible or not.
    const auto shown = [&] { return cards->findChildren<StudentListCard*>().size(); };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown() >= 15; }));
    // The user keeps scrolling down, loads running or not, as far as the list goes (a count of
    // rounds ran out on a loaded machine before the cards of a page were laid out).
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Each added page raises the maximum, so the bar is pushed to the new end on every try.
        // Setting a bar to the value it already has emits nothing in Qt, so scrolling resumes only
        // once new cards are laid out.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return shown() >= 40;
    })) << shown();
    // The wait accepts 40 or more; this rules out a page whose cards were added twice.
    ASSERT_EQ(shown(), 40);
    QList<StudentListCard*> all = cards->findChildren<StudentListCard*>();
    // findChildren follows the object tree, which need not be the order on screen, so the cards
    // are sorted by the position they show.
    std::sort(all.begin(), all.end(), [](StudentListCard* a, StudentListCard* b) {
        return a->fields().position < b->fields().position;
    });
    EXPECT_EQ(all.first()->fields().matricule, "MAT-1");
    EXPECT_EQ(all.last()->fields().matricule, "MAT-40");
    EXPECT_EQ(all.last()->fields().position, 40);
    // Pages 1, 2 and 3 once each, and nothing past the last one.
    QStringList pages;
    for (const auto& q : listQueries()) pages << q.value("page");
    EXPECT_EQ(pages, (QStringList{"1", "2", "3"}));
    // The bar is still at the end of the list, where a fourth page would be asked for if the last
    // page were not recognised.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return listQueries().size() == 3; }, 300));
    // The count is the school's, not the cards'.
    EXPECT_EQ(page->findChild<QLabel*>("studentsCount")->text(), "40 élèves");
}

// "+" pressed on a phone's list scrolled down: the card opens at the top of the page and the page
// scrolls up to it, its matricule field ready to type in.
TEST_F(StudentsPageJourney, Phone_PlusOnAScrolledList_TheCardIsBroughtIntoView) {
    auto page = openPage(390);
    auto* cards = page->findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    auto* scroll = page->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(scroll);
    // The list must be long enough for its top, where the card opens, to be well out of sight once
    // scrolled to the end.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 1000; }));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    page->toggleCreateForm();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->createForm() && page->createForm()->isVisible(); }));
    CreateStudentForm* form = page->createForm();
    // The card's top in viewport coordinates: negative when it is still above the visible part.
    // The wait below wants it in the upper half.
    const auto top = [&] { return form->mapTo(scroll->viewport(), QPoint(0, 0)).y(); };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return top() >= 0 && top() < scroll->viewport()->height() / 2; }))
        << top();
    auto* matricule = form->findChild<QWidget*>("matriculeField");
    ASSERT_TRUE(matricule);
    EXPECT_TRUE(matricule->hasFocus() || QApplication::focusWidget() == matricule);
}

TEST_F(StudentsPageJourney, ServerDown_NoCountBesideTheFailure) {
    // Set after SetUp installed the back end, so that GET /students answers with an error 500 from
    // the first request on.
    server.onJson("GET", "/students", R"({"message":"Erreur serveur"})", 500);
    StudentsPage page;
    page.resize(1280, 900);
    page.show();
    auto* error = page.findChild<QLabel*>("studentsErrorText");
    // A longer limit than the other waits, as the failure may take its time to reach the page.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }, 15'000));
    EXPECT_FALSE(page.findChild<QLabel*>("studentsCount")->isVisible());
}

// A student created without the server heads the kept first page: the table shows the page and
// the student, instead of waiting for a first page that nobody asks again.
TEST_F(StudentsPageJourney, ServerDown_StudentCreatedOffline_HeadsTheKeptFirstPageInTheTable) {
    // Opened while the server still answers, so that a first page has been loaded before the
    // server goes down.
    auto page = openPage();
    ASSERT_EQ(page->cubit()->state().students.size(), 15);
    server.setDown(true);
    // Queued under the section and year the page shows; the list is read for that pair, so another
    // one would not put the student in it.
    queueStudent(QStringLiteral("HORS-1"), kDegreeSchool, QStringLiteral("3"), kYear);

    TestSupport::await(page->cubit()->refresh());

    const StudentsState& s = page->cubit()->state();
    // The 15 students kept from the first page plus the queued one. The new student comes first
    // and is marked pendingSync as the server does not know it.
    ASSERT_EQ(s.students.size(), 16);
    EXPECT_TRUE(s.students.first().pendingSync);
    auto* table = page->findChild<TailwindDataTable*>("studentsTable");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("studentsLoading")->isVisible());
    // The table shows all 16 rows, one more than the page size, and does not push the fifteenth
    // student off the page.
    EXPECT_EQ(table->model()->rowCount(), 16);
}

TEST_F(StudentsPageJourney, CreateForm_FitsThePhoneTabletAndDesktopWindows) {
    auto page = openPage(390);
    page->toggleCreateForm();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->createForm() && page->createForm()->isVisible(); }));
    // The same open form is taken through the three widths, so it also has to survive the page
    // changing from cards to the table.
    for (int width : {390, 800, 1280}) {
        EXPECT_EQ(LayoutCheck::problemsAtWidth(page.get(), width), QStringList()) << width;
        // Nothing of the sheet stands past the window's right edge.
        CreateStudentForm* form = page->createForm();
        EXPECT_LE(form->mapTo(page.get(), QPoint(form->width(), 0)).x(), width) << width;
    }
}

TEST_F(StudentsPageJourney, Phone_AfterALongList_ASingleResultIsOneCardAndNoneShowsTheEmptyViewInSight) {
    auto page = openPage(390);
    auto* scroll = page->findChild<RefreshScrollArea*>();
    auto* cards = page->findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    // At most 20 rounds, each scrolling to the end and giving the list a second to grow. A round
    // without growth is not a failure; the check after the loop decides.
    for (int round = 0; round < 20 && page->cubit()->state().students.size() < 40; ++round) {
        const qsizetype before = page->cubit()->state().students.size();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        TestSupport::waitUntil(
            [&] { return page->cubit()->state().students.size() > before && !page->cubit()->state().isLoading; }, 1000);
    }
    ASSERT_EQ(page->cubit()->state().students.size(), 40);
    auto* search = page->findChild<CustomSearchBar*>("studentsSearch");
    // One student named KABILA on page 1's numbers 5 and 25: "Nom40" is one.
    search->field()->setText(QStringLiteral("Nom40"));
    // The list shrinks from 40 students to one while the page is scrolled far down, which is the
    // case this test is about.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->cubit()->state().isLoading && page->cubit()->state().students.size() == 1; }, 5000));
    QList<StudentListCard*> one;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        one.clear();
        // findChildren also returns hidden cards, so only the visible ones are counted.
        for (auto* c : cards->findChildren<StudentListCard*>())
            if (c->isVisible()) one << c;
        return one.size() == 1;
    }));
    // A lone card keeps the height its content asks for, within 4 pixels, and is not stretched
    // over the space the long list took.
    EXPECT_LE(one.first()->height(), one.first()->sizeHint().height() + 4);
    // Nobody: the empty view stands in the window, under the header, not far below.
    search->field()->setText(QStringLiteral("Personne"));
    auto* empty = page->findChild<QWidget*>("studentsEmpty");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return empty->isVisible(); }, 5000));
    // Measured in the scroll area's viewport; 900 is the window height set by openPage, so the top
    // of the view must be within the window.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return empty->mapTo(scroll->viewport(), QPoint()).y() < 900; }, 2000))
        << empty->mapTo(scroll->viewport(), QPoint()).y();
    EXPECT_LE(empty->height(), 600);
}

TEST_F(StudentsPageJourney, Tablet_WithTheSidebarOpen_CardsInPlaceOfATableTooWideForIt) {
    auto* page = new StudentsPage;
    TabletSidebarProvider provider(false, page);
    provider.resize(800, 900);
    provider.show();
    // The same condition as in openPage, written out because here the page is shown inside the
    // provider and not as a window of its own.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->cubit()->state().isLoading && !page->cubit()->state().students.isEmpty(); }));
    auto* table = page->findChild<QWidget*>("studentsTable");
    auto* cards = page->findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
    // The window stays 800 wide: the choice between table and cards must follow the width left to
    // the page beside the sidebar.
    provider.setSidebarExpanded(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    EXPECT_FALSE(table->isVisible());
    provider.setSidebarExpanded(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
}

TEST_F(StudentsPageJourney, PhonePagesAdded_ThenAWideWindow_TheTableShowsTheFirstPageAgain) {
    auto page = openPage(390);
    auto* scroll = page->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QWidget*>("studentCardsColumn")->isVisible(); }));
    // Two pages are enough: the loop stops at 30 students, so that the list holds more than one
    // table page when the window widens.
    for (int round = 0; round < 20 && page->cubit()->state().students.size() < 30; ++round) {
        const qsizetype before = page->cubit()->state().students.size();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        TestSupport::waitUntil(
            [&] { return page->cubit()->state().students.size() > before && !page->cubit()->state().isLoading; }, 1000);
    }
    ASSERT_GE(page->cubit()->state().students.size(), 30);
    page->resize(1280, 900);
    auto* table = page->findChild<TailwindDataTable*>("studentsTable");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible() && !page->cubit()->state().isLoading; }));
    // 15 rows and not 30: the pages added while scrolling are gone, and both the row numbers and
    // the pagination are back at the first page.
    EXPECT_EQ(table->model()->rowCount(), 15);
    EXPECT_EQ(cell(*page, 0, 0), "1");
    EXPECT_EQ(page->cubit()->state().pagination->currentPage, 1);
}
