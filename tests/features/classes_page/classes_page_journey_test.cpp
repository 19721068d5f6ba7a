// The classes page of menu 4 driven as a user does, against a back end that keeps the classes it
// is sent: paging, filters, a search typed fast, opening a class and coming back, bulk creation
// with a code taken on another page and a refused line, editing, deleting, and a teacher who sees
// only the classes they hold.
#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/attendance/presentation/pages/class_attendance_page.h"
#include "features/class_workspace/class_workspace_feature.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/classes_page/classes_page_feature.h"
#include "features/classes_page/presentation/pages/classes_page.h"
#include "features/classes_page/presentation/utils/class_room_codes.h"
#include "features/classes_page/presentation/widgets/class_room_form.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "features/home/presentation/widgets/home_quick_shortcuts.h"

#include "shell/home_content_hooks.h"
#include "shell/shell_registry.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/tablet_sidebar_provider.h"
#include "core/widgets/tailwind_data_table.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <boost/json.hpp>

#include <functional>
#include <mutex>

namespace {

// A QString because it is compared with query values and model fields; the identifiers below are
// plain char pointers because they are spliced into JSON text.
const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
// The last digits of these level and option uuids repeat the numeric ids of the filters context,
// so 1 and 2 are levels and 10 to 12 are options.
const char* const kL1 = "10000000-0000-4000-8000-000000000001";
const char* const kL2 = "10000000-0000-4000-8000-000000000002";
const char* const kO10 = "20000000-0000-4000-8000-000000000010";
const char* const kO11 = "20000000-0000-4000-8000-000000000011";
const char* const kO12 = "20000000-0000-4000-8000-000000000012";

// Pads n with zeros to the twelve digits of the last uuid group, so 16 ends in 000000000016.
QString classUuid(int n) { return QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// Throws when the body isn't a JSON object, which makes a malformed request fail the test instead
// of passing unnoticed.
JsonObject parse(const QByteArray& body) { return boost::json::parse(body.toStdString()).as_object(); }
QByteArray text(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }

// The class rooms of one degree school, kept between requests.
struct ClassRoomsBackEnd {
    // Held by each handler while it reads or changes rows, and by the tests that read or insert
    // rows themselves.
    std::mutex lock;
    // Kept in list order: at the start, index i holds class i + 1, which the tests rely on when
    // they take rows[15] for class 16.
    QList<JsonObject> rows;
    // Receives the posted body, so a test can refuse one line and accept the others. Left empty,
    // it refuses nothing.
    std::function<bool(const JsonObject&)> refusePost;  // true: 422
    bool refusePut = false;
    bool refuseDelete = false;
    // Keyed by the exact search text; a text without an entry is answered with no delay.
    QMap<QString, int> searchDelays;  // search text → answer delay (ms)

    // Twenty classes make two pages of 15 and 5. All start with level 1 and option 10, and a few
    // then differ: class 1 has a teacher, class 18 a code that new lines would collide with, class
    // 19 no level or option, class 20 no title.
    ClassRoomsBackEnd() {
        for (int n = 1; n <= 20; ++n) {
            JsonObject row{{"id", n},
                           {"uuid", classUuid(n).toStdString()},
                           {"code", QStringLiteral("C%1").arg(n).toStdString()},
                           {"title", QStringLiteral("Classe %1").arg(n, 2, 10, QLatin1Char('0')).toStdString()},
                           {"degree_school_id", kDegreeSchool.toStdString()},
                           {"level_id", kL1},
                           {"option_id", kO10},
                           {"registrations_count", n}};
            if (n == 1) {
                row["user_id"] = "t-1";
                row["teacher"] = JsonObject{{"uuid", "t-1"}, {"name", "M. Kabila"}};
            }
            if (n == 18) row["code"] = "1e-sc-a";  // the listed page does not show it
            if (n == 20) row["title"] = "";
            if (n == 19) {  // sent without its level and option
                row.erase("level_id");
                row.erase("option_id");
            }
            rows << row;
        }
    }

    // Connects the routes to the same rows, so what a test creates, edits or deletes through the
    // page shows up in the list the page loads next.
    void install(FakeApiServer& server) {
        server.on("GET", "/class-rooms", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString search = request.query.value("search");
            const QString user = request.query.value("user_id");
            QList<JsonObject> matching;
            for (const JsonObject& row : rows) {
                // The search looks at the title alone and ignores case. "Classe 1" matches Classe
                // 10 to Classe 19, ten rows, but not Classe 01, where a zero stands in between.
                const QString title = JsonParse::asText(row, "title").value_or(QString());
                if (!search.isEmpty() && !title.contains(search, Qt::CaseInsensitive)) continue;
                // A class without a teacher reads as an empty text here and so can't match a
                // requested user.
                if (!user.isEmpty() && JsonParse::asText(row, "user_id").value_or(QString()) != user) continue;
                matching << row;
            }
            const int perPage = request.query.value("per_page", "15").toInt();
            const int page = request.query.value("page", "1").toInt();
            const int total = int(matching.size());
            // Rounds up: 20 rows at 15 a page give (20 + 14) / 15 = 2. The lower bound of 1 keeps
            // an empty list at one page instead of none.
            const int last = std::max(1, (total + perPage - 1) / perPage);
            JsonArray data;
            // Page 2 covers indexes 15 to 19. A page past the end starts beyond the limit and
            // gives an empty array.
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(matching[i]);
            // "from" counts from 1 across the whole result, so page 2 starts at 16; the page uses
            // it to number its rows.
            JsonObject paginator{{"current_page", page}, {"data", data},        {"from", (page - 1) * perPage + 1},
                                 {"last_page", last},    {"per_page", perPage}, {"to", std::min(total, page * perPage)},
                                 {"total", total}};
            FakeResponse response = FakeApiServer::json(text(JsonObject{{"success", true}, {"data", paginator}}));
            // The delay applies to an answer whose rows are already chosen, so a slow answer
            // carries the list as it was when the request came in.
            response.delayMs = searchDelays.value(search);
            return response;
        });
        // Sends every class without filter or paging, so it includes the code of class 18, which
        // the first page doesn't carry.
        server.on("GET", "/class-rooms/degree-school/*", [this](const RecordedRequest&) {
            std::lock_guard guard(lock);
            JsonArray data;
            for (const JsonObject& row : rows) data.push_back(row);
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", data}}));
        });
        server.on("POST", "/class-rooms", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            JsonObject body = parse(request.body);
            // Refusal is decided before anything is stored, so a refused line leaves the rows as
            // they were and can be sent again.
            if (refusePost && refusePost(body))
                return FakeApiServer::json(
                    R"({"success":false,"message":"Le code est déjà utilisé.","errors":{"code":["Le code est déjà utilisé."]}})",
                    422);
            // With 20 rows the first new class gets id 120, clear of the seeded ids 1 to 20.
            body["id"] = int(rows.size()) + 100;
            rows << body;
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", body}}), 201);
        });
        server.on("PUT", "/class-rooms/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (refusePut)
                return FakeApiServer::json(
                    R"({"success":false,"message":"Le titre est obligatoire.","errors":{"title":["Le titre est obligatoire."]}})",
                    422);
            const std::string uuid = request.relativePath.section(QLatin1Char('/'), -1).toStdString();
            // Merges the sent fields into the stored row: a field that is absent keeps its old
            // value, while one sent as null overwrites it. The edit test depends on that
            // difference when it removes a teacher.
            for (JsonObject& row : rows)
                if (row.at("uuid").as_string() == uuid)
                    for (const auto& entry : parse(request.body)) row[entry.key()] = entry.value();
            // The answer repeats the fields that were sent, not the whole merged row.
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", parse(request.body)}}));
        });
        server.on("DELETE", "/class-rooms/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (refuseDelete) return FakeApiServer::json(R"({"success":false,"message":"Classe utilisée."})", 409);
            const std::string uuid = request.relativePath.section(QLatin1Char('/'), -1).toStdString();
            // Answers with success whether or not a row matched, so tests check the list
            // afterwards to see that the class is gone.
            rows.removeIf([&](const JsonObject& row) { return row.at("uuid").as_string() == uuid; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
    }
};

// Signs in an admin who works in one degree school and gives each test a new back end. A test
// opens the page itself, once it has prepared the user, the hooks or the refusals it needs.
class ClassesPageJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // The levels are sent with order 2 before order 1, so a filter that kept the received
        // sequence would be caught. The combinations allow Première with Scientifique or
        // Commerciale and Deuxième with Latin only, all named by uuid.
        server.onJson("GET", "/academic-structure/filters-context",
                      QByteArray(R"({"success":true,"data":{
            "levels":[{"id":2,"uuid":")") +
                          kL2 + R"(","title":"Deuxième","abbreviation":"2E","order":2},
                      {"id":1,"uuid":")" +
                          kL1 + R"(","title":"Première","abbreviation":"1E","order":1}],
            "options":[{"id":10,"uuid":")" +
                          kO10 + R"(","title":"Scientifique","abbreviation":"SC"},
                       {"id":11,"uuid":")" +
                          kO11 + R"(","title":"Commerciale","abbreviation":"CO"},
                       {"id":12,"uuid":")" +
                          kO12 + R"(","title":"Latin","abbreviation":"LA"}],
            "class_combinations":[{"level_id":")" +
                          kL1 + R"(","option_id":")" + kO10 + R"("},
                                  {"level_id":")" +
                          kL1 + R"(","option_id":")" + kO11 + R"("},
                                  {"level_id":")" +
                          kL2 + R"(","option_id":")" + kO12 + R"("}]}})");
        // The two teachers come in different shapes: one has a uuid and a full name, the other a
        // numeric id and a person with separate first and last names. The form has to read both,
        // the second as "Awa Diallo" with id 42. Other roles get an empty list.
        server.on("GET", "/user-degree-assignments/degree-school/*", [](const RecordedRequest& request) {
            if (request.query.value("role") == "enseignant")
                return FakeApiServer::json(R"({"success":true,"data":[
                    {"user":{"uuid":"t-1","name":"M. Kabila"}},
                    {"user":{"id":42,"person":{"first_name":"Awa","last_name":"Diallo"}}}]})");
            return FakeApiServer::json(R"({"success":true,"data":[]})");
        });
        server.onJson("GET", "/attendance-sessions/context",
                      R"({"success":true,"data":{"students":[],"sessions":[]}})");
        backEnd.install(server);
        // The cubit has to be provided at the root before it is looked up below with no widget to
        // start from. The degree school is then selected before a page opens, since the list
        // request carries its uuid.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        cacheUser(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    }
    // The shell registry and the home hooks are shared by the whole process, so what one test
    // registers would otherwise reach the next.
    void TearDown() override {
        ShellRegistry::clear();
        HomeContentHooks::instance().reset();
    }

    // Replaces the signed-in user. A test that needs another role calls it before opening the page
    // or before asking for a new load.
    static void cacheUser(const char* json) { TokenStorage::saveUserData(boost::json::parse(json).as_object()); }

    // Returns once the first load has ended with at least one class, so it can't serve a case
    // where the list is expected to be empty. The default width gives the table; the phone widths
    // give cards.
    std::unique_ptr<ClassesPage> openPage(int width = 1280) {
        auto page = std::make_unique<ClassesPage>();
        page->resize(width, 1000);
        page->show();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->classRooms().isEmpty(); }));
        return page;
    }
    int listRequests() { return server.count("GET", "/class-rooms"); }
    // Gives an empty map when no list request was made, so a lookup on the result yields an empty
    // text rather than a crash.
    QMap<QString, QString> lastListQuery() {
        const auto list = server.requests("GET", "/class-rooms");
        return list.isEmpty() ? QMap<QString, QString>() : list.last().query;
    }
    QString snack(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        return label ? label->text() : QString();
    }
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand. A failed assertion leaves only this helper, not the
    // test that called it.
    static void choose(QComboBox* combo, const QString& itemText) {
        const int index = combo->findText(itemText);
        ASSERT_GE(index, 0) << itemText.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static QStringList items(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    // Looks for a visible dialog by object name and gives null when the wait runs out. A dialog
    // that is still closing would match too, so a test that asks twice waits for the first one to
    // hide.
    QDialog* waitDialog(const QString& name) {
        QDialog* found = nullptr;
        TestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
            return found != nullptr;
        });
        return found;
    }
    // The actions are painted and have no widget of their own, so the click goes to the viewport
    // at the centre of the action's rectangle. An empty rectangle means the row doesn't offer that
    // action at the moment.
    void clickAction(ClassesPage& page, int row, const QString& action) {
        const QRect rect = page.table()->actionRect(row, action);
        ASSERT_FALSE(rect.isEmpty()) << action.toStdString();
        QTest::mouseClick(page.table()->view()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Column 0 holds the row number, 1 the class, 2 its titular and 3 the number of registrations.
    QString cellText(ClassesPage& page, int row, int column) {
        return page.table()->model()->index(row, column).data().toString();
    }

    FakeApiServer server;
    ClassRoomsBackEnd backEnd;
};

TEST_F(ClassesPageJourney, QuickShortcuts_TheClassesStripBetweenTheFiltersAndThePageSize) {
    // without the shell's strip the page stands on its own
    auto bare = openPage();
    EXPECT_FALSE(bare->findChild<HomeQuickShortcuts*>());
    bare.reset();

    // Set only after the first page is gone, so that page was built without the hook. It answers
    // for the classes strip alone and gives null for others.
    HomeContentHooks::instance().quickShortcuts = [](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        return strip == HomeShortcutStrip::classes ? HomeQuickShortcuts::classes(parent) : nullptr;
    };
    auto page = openPage();
    auto* strip = page->findChild<HomeQuickShortcuts*>();
    ASSERT_TRUE(strip);
    QStringList chips;
    for (const HomeShortcutItem& item : strip->items())
        chips << item.label + QLatin1Char(' ') + QString::number(item.menuIndex);
    EXPECT_EQ(chips, (QStringList{"Élèves 9", "Horaires 7", "Cours 5", "Options 3", "Niveaux 2", "Agents 10"}));

    // under the search and filter card, above "Afficher :"
    auto* search = page->findChild<QWidget*>("classSearch");
    auto* pageSize = page->findChild<QComboBox*>("pageSizeCombo");
    ASSERT_TRUE(search && pageSize);
    // The three widgets may have different parents, so their positions are mapped to the page
    // before they are compared.
    const auto top = [&](QWidget* w) { return w->mapTo(page.get(), QPoint(0, 0)).y(); };
    EXPECT_GT(top(strip), top(search));
    EXPECT_LT(top(strip), top(pageSize));
}

// Walks one page through its whole cycle: first load, level and option filters, back to all
// levels, page 2, opening a class and returning. Each stage starts from the state the previous one
// left, so the order of the blocks matters.
TEST_F(ClassesPageJourney, ListFiltersPagesAndBack) {
    auto page = openPage();

    // Page 1 of 20 with the degree school and the relations asked for.
    ASSERT_EQ(page->classRooms().size(), 15);
    // The fifteen rows stand in the page, which scrolls: the table has no scroll of its own.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return page->table()->view()->verticalScrollBar()->maximum() == 0; }))
        << "viewport " << page->table()->view()->viewport()->height() << " for rows of "
        << page->table()->view()->verticalHeader()->length();
    auto query = lastListQuery();
    EXPECT_EQ(query.value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(query.value("per_page"), "15");
    EXPECT_FALSE(query.contains("user_id"));
    EXPECT_EQ(cellText(*page, 0, 0), "1");
    EXPECT_EQ(cellText(*page, 0, 2), "M. Kabila");
    // Class 2 has no teacher and shows a short hyphen; a missing title, further down, shows a long
    // dash instead. The next line reads its registrations, seeded equal to the class number.
    EXPECT_EQ(cellText(*page, 1, 2), "-");
    EXPECT_EQ(cellText(*page, 1, 3), "2");

    // Levels in order, only those of a combination; the option list follows the level.
    auto* level = page->findChild<QComboBox*>("levelFilter");
    auto* option = page->findChild<QComboBox*>("optionFilter");
    // The filter lists arrive by a request of their own, apart from the classes, so they get their
    // own wait: two levels plus the "all" entry make three.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return level->count() == 3; }));
    EXPECT_EQ(items(level), (QStringList{"Tous les niveaux", "Première", "Deuxième"}));
    EXPECT_FALSE(option->isEnabled());
    choose(level, QStringLiteral("Première"));
    EXPECT_EQ(items(option), (QStringList{"Toutes les options", "Commerciale", "Scientifique"}));
    choose(option, QStringLiteral("Scientifique"));
    // Loads may reach the server out of order; the page applies the last one started.
    auto withOption = [&] {
        for (const auto& r : server.requests("GET", "/class-rooms"))
            if (r.query.value("option_id") == kO10) return std::optional(r.query);
        return std::optional<QMap<QString, QString>>();
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return withOption().has_value() && !page->isLoading(); }));
    EXPECT_EQ(withOption()->value("level_id"), kL1);
    choose(level, QStringLiteral("Deuxième"));  // a new level clears the option
    EXPECT_EQ(items(option), (QStringList{"Toutes les options", "Latin"}));
    // An index of -1 means nothing is chosen. Had the old option stayed, the next request would
    // ask for Deuxième together with Scientifique, a pair that doesn't exist here.
    EXPECT_EQ(option->currentIndex(), -1);
    auto withLevel2 = [&] {
        for (const auto& r : server.requests("GET", "/class-rooms"))
            if (r.query.value("level_id") == kL2) return std::optional(r.query);
        return std::optional<QMap<QString, QString>>();
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return withLevel2().has_value() && !page->isLoading(); }));
    EXPECT_FALSE(withLevel2()->contains("option_id"));
    // "Tous les niveaux" takes the list back to every class of the section.
    const int beforeAll = listRequests();
    choose(level, QStringLiteral("Tous les niveaux"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listRequests() > beforeAll && !page->isLoading(); }));
    EXPECT_FALSE(lastListQuery().contains("level_id"));
    EXPECT_FALSE(option->isEnabled());
    EXPECT_EQ(page->classRooms().size(), 15);

    // Page 2 numbers its rows from the block's "from"; the title-less class reads "—".
    TestSupport::await(page->loadClassRooms(false, 2));
    ASSERT_EQ(page->classRooms().size(), 5);
    EXPECT_EQ(cellText(*page, 0, 0), "16");
    EXPECT_EQ(cellText(*page, 4, 1), QStringLiteral("—"));

    // Opening a class shows its workspace, which asks for the class with its relations; back
    // brings the list as it was, without a request.
    ClassWorkspaceFeature::registerAll();
    server.on("GET", "/class-rooms/" + classUuid(16), [this](const RecordedRequest&) {
        // Index 15 is class 16, the first row of page 2 and the one clicked next.
        std::lock_guard guard(backEnd.lock);
        return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", backEnd.rows[15]}}));
    });
    const int before = listRequests();
    QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {},
                      page->table()->view()->visualRect(page->table()->model()->index(0, 1)).center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->openPage() != nullptr && page->openPage()->isVisible(); }));
    ASSERT_TRUE(qobject_cast<ClassRoomDetailContent*>(page->openPage()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/class-rooms/" + classUuid(16)) == 1; }));
    EXPECT_EQ(server.requests("GET", "/class-rooms/" + classUuid(16)).last().query.value("with"),
              "degree_school,level,option,teacher,registrations");
    QTest::mouseClick(page->openPage()->findChild<QAbstractButton*>("backButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->table()->isVisible(); }));
    EXPECT_EQ(cellText(*page, 0, 0), "16");
    // An unchanged count together with row number 16 shows that the list returned on page 2 from
    // memory.
    EXPECT_EQ(listRequests(), before);
}

// Sends an older search that answers after the newer one. If the late answer were applied, the
// list would end with the ten classes matching "Classe 1" instead of the single Classe 15.
TEST_F(ClassesPageJourney, SearchTypedFast_OnlyTheLastTextIsShown) {
    auto page = openPage();
    backEnd.searchDelays.insert(QStringLiteral("Classe 1"), 1200);  // the older search answers last
    auto* field = page->findChild<QLineEdit*>("searchField");
    QTest::keyClicks(field, QStringLiteral("Classe 1"));
    // The first search must have reached the server before another character is typed; otherwise
    // the typing pause would merge both texts into one request.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lastListQuery().value("search") == "Classe 1"; }));
    // Created while the slow answer is still pending, so it can count both that one and the answer
    // to "Classe 15".
    TestSupport::NetworkWatch watch;
    QTest::keyClicks(field, QStringLiteral("5"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lastListQuery().value("search") == "Classe 15"; }));
    ASSERT_TRUE(watch.waitForFinished(2, 3000));        // the slow "Classe 1" answer has arrived too
    EXPECT_EQ(server.count("GET", "/class-rooms"), 3);  // typing waits for a pause: one request per pause
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->classRooms().size(), 1);
    EXPECT_EQ(page->classRooms()[0].title, "Classe 15");

    // The field now reads "Classe 159", which no title contains, so the list is empty because of a
    // search and the message says so.
    QTest::keyClicks(field, QStringLiteral("9"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QLabel*>("classesEmpty")->isVisible(); }));
    EXPECT_EQ(page->emptyMessage(), QStringLiteral("Aucune classe trouvée pour cette recherche"));
}

// Fills the lines of the creation form the way a user would, finding the fields by object names
// that end in the line's index.
class BulkForm {
public:
    explicit BulkForm(ClassRoomForm* form) : m_form(form) {}
    // An empty level, option or titular leaves that choice untouched, which is how a test makes an
    // incomplete line. The name is typed after whatever the field already holds.
    void line(int i, const QString& level, const QString& option, const QString& name,
              const QString& titular = QString()) {
        // Adds lines until index i exists: with one line present, asking for index 2 clicks the
        // button twice.
        while (m_form->rowCount() <= i)
            QTest::mouseClick(m_form->findChild<QPushButton*>("addRowButton"), Qt::LeftButton);
        // The level goes first because the options offered depend on it.
        if (!level.isEmpty()) pick(combo("rowLevel_%1", i), level);
        if (!option.isEmpty()) pick(combo("rowOption_%1", i), option);
        if (!titular.isEmpty()) pick(combo("rowTitular_%1", i), titular);
        QTest::keyClicks(m_form->findChild<QLineEdit*>(QStringLiteral("rowName_%1").arg(i)), name);
    }
    QComboBox* combo(const char* pattern, int i) const {
        return m_form->findChild<QComboBox*>(QString::fromLatin1(pattern).arg(i));
    }
    static void pick(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

private:
    ClassRoomForm* m_form;
};

// Follows a batch with mixed results: three lines are sent, one is refused, and that one is sent
// again until the form can close.
TEST_F(ClassesPageJourney, BulkCreate_CodeTakenElsewhere_RefusedLineStays) {
    ClassesPageFeature::registerAll();
    auto page = openPage();
    // The create action exists only once the feature is registered, hence the registration at the
    // top of the test.
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::classes));
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible() && !form->isLoadingData(); }));
    EXPECT_EQ(form->teachers().size(), 2);
    // A form with a single line offers no way to remove it; the button shows once there are more,
    // as checked below.
    EXPECT_FALSE(form->findChild<QPushButton*>("rowRemove_0")->isVisible());

    // Five lines: "b" twice up to case, one without option, a titular on the last.
    BulkForm lines(form);
    lines.line(0, QStringLiteral("Première"), QStringLiteral("Scientifique"), QStringLiteral("a"));
    lines.line(1, QStringLiteral("Première"), QStringLiteral("Scientifique"), QStringLiteral("b"));
    lines.line(2, QStringLiteral("Première"), QStringLiteral("Scientifique"), QStringLiteral("B"));
    lines.line(3, QStringLiteral("Première"), QString(), QStringLiteral("c"));
    lines.line(4, QStringLiteral("Première"), QStringLiteral("Commerciale"), QStringLiteral("d"),
               QStringLiteral("Awa Diallo"));
    EXPECT_TRUE(form->findChild<QPushButton*>("rowRemove_0")->isVisible());
    // Of the five lines, "a", "b" and "d" count. "B" repeats "b" on the same level and option, and
    // "c" has no option.
    EXPECT_EQ(form->findChild<QLabel*>("draftCounter")->text(), QStringLiteral("3 classes à enregistrer"));
    EXPECT_EQ(form->findChild<QPushButton*>("saveFormButton")->text(), QStringLiteral("Enregistrer 3 classes"));

    // Names are sent in uppercase, so the line typed as "b" arrives with the title "B" and is the
    // one refused.
    backEnd.refusePost = [](const JsonObject& body) { return body.at("title").as_string() == "B"; };
    const int listBefore = listRequests();
    auto* save = form->findChild<QPushButton*>("saveFormButton");
    QTest::mouseClick(save, Qt::LeftButton);
    // While the lines are sent, the app's ring stands in place of the label and the button is off.
    ASSERT_TRUE(form->isSaving());
    EXPECT_EQ(save->text(), QString());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(save->findChild<QWidget*>(QStringLiteral("saveFormButtonRing"))->isVisible());
    // Two lines were stored, so the page also reloads its list; waiting for that request keeps it
    // from mixing with the checks that follow.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSaving() && listRequests() > listBefore; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));

    // The three POSTs, in line order, with the codes unique across the degree school.
    const auto posts = server.requests("POST", "/class-rooms");
    ASSERT_EQ(posts.size(), 3);
    const JsonObject first = parse(posts[0].body);
    // The line gives 1E + SC + A = 1ESCA, which equals the code 1e-sc-a once that is cleaned, so
    // the number 2 is added.
    EXPECT_EQ(first.at("code").as_string(), "1ESCA2");  // 1e-sc-a is on page 2
    EXPECT_EQ(first.at("title").as_string(), "A");
    EXPECT_EQ(first.at("degree_school_id").as_string(), kDegreeSchool.toStdString());
    EXPECT_EQ(first.at("level_id").as_string(), kL1);
    EXPECT_EQ(first.at("option_id").as_string(), kO10);
    // A new class without a titular leaves the field out, whereas the edit form sends null to
    // remove one.
    EXPECT_FALSE(first.contains("user_id"));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(first, "uuid")));
    EXPECT_EQ(parse(posts[1].body).at("code").as_string(), "1ESCB");
    const JsonObject third = parse(posts[2].body);
    EXPECT_EQ(third.at("code").as_string(), "1ECOD");
    // The second teacher has no uuid, so the numeric id 42 is sent, written as text.
    EXPECT_EQ(third.at("user_id").as_string(), "42");

    // Orange counts; the refused line (with its repeat and the incomplete one) stays in the form.
    EXPECT_EQ(snack(page.get()), QStringLiteral("2 classe(s) enregistrée(s), 1 erreur(s)"));
    EXPECT_TRUE(form->isVisible());
    // The lines typed as "b", "B" and "c" remain. Only the first counts as a draft: the second
    // repeats it and the third is still incomplete.
    EXPECT_EQ(form->rowCount(), 3);
    EXPECT_EQ(form->findChild<QLineEdit*>("rowName_0")->text(), "B");
    EXPECT_EQ(form->draftCount(), 1);
    // The label comes back counting what is left, not what was sent.
    EXPECT_EQ(save->text(), QStringLiteral("Enregistrer 1 classe"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(save->findChild<QWidget*>(QStringLiteral("saveFormButtonRing"))->isVisible());

    // Sent again as it is: the same client id, now refused no more.
    backEnd.refusePost = {};
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.requests("POST", "/class-rooms").size() == 4 && !form->isSaving(); }));
    // The line keeps the uuid it was given on the first attempt, so a repeated POST still speaks
    // of the same class. Without this, a retry would look like a new one.
    EXPECT_EQ(parse(server.requests("POST", "/class-rooms")[3].body).at("uuid"), parse(posts[1].body).at("uuid"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormOpen(); }));
    EXPECT_EQ(snack(page.get()), QStringLiteral("1 classe créée avec succès"));
}

TEST_F(ClassesPageJourney, BulkCreate_EveryLineRefused_FormKeepsThemAll) {
    auto page = openPage();
    page->toggleAddForm();
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoadingData() && form->isVisible(); }));
    // Nothing complete yet: nothing is sent.
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    // Read without a wait: an incomplete form is turned down on the click itself, before any
    // request.
    EXPECT_EQ(snack(page.get()), QStringLiteral("Ajoutez au moins une classe (niveau, option et nom)"));
    BulkForm lines(form);
    lines.line(0, QStringLiteral("Première"), QStringLiteral("Scientifique"), QStringLiteral("x"));
    lines.line(1, QStringLiteral("Deuxième"), QStringLiteral("Latin"), QStringLiteral("y"));
    backEnd.refusePost = [](const JsonObject&) { return true; };

    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    // Both requests are made although the first is refused: a refusal doesn't stop the lines after
    // it.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.requests("POST", "/class-rooms").size() == 2 && !form->isSaving(); }));

    // With no line saved, the message carries the server's reason instead of the counts shown for
    // a mixed result.
    EXPECT_EQ(snack(page.get()), QStringLiteral("Erreur lors de l'enregistrement: Le code est déjà utilisé."));
    EXPECT_TRUE(page->isFormOpen());
    EXPECT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->draftCount(), 2);
}

// A name is its own among the classes of one level and option, in any case: "classe 05" beside
// "Classe 05" (on page 1 or on another page) is refused before anything is sent.
TEST_F(ClassesPageJourney, BulkCreate_NameOfAClassOfTheSameLevelAndOptionInAnotherCase_NothingSent) {
    auto page = openPage();
    page->toggleAddForm();
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoadingData() && form->isVisible(); }));
    BulkForm lines(form);
    // Classe 05 exists, but under Scientifique, so this line under Commerciale is allowed. The
    // next one clashes with Classe 17, which is on page 2 and not among the rows listed.
    lines.line(0, QStringLiteral("Première"), QStringLiteral("Commerciale"), QStringLiteral("Classe 05"));
    lines.line(1, QStringLiteral("Première"), QStringLiteral("Scientifique"), QStringLiteral("classe 17"));

    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);

    EXPECT_EQ(snack(page.get()), QStringLiteral("La classe « CLASSE 17 » existe déjà pour ce niveau et cette option."));
    // One clash holds back the whole batch, so the valid first line isn't sent either.
    EXPECT_EQ(server.count("POST", "/class-rooms"), 0);
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(form->rowCount(), 2);

    // the same name in another option is another class
    QLineEdit* second = form->findChild<QLineEdit*>("rowName_1");
    // Cleared first because typed keys are added to the text already there.
    second->clear();
    QTest::keyClicks(second, QStringLiteral("nouvelle"));
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormOpen(); }));
    EXPECT_EQ(server.count("POST", "/class-rooms"), 2);
}

// A teacher already titular of a class is made titular of another one only once the user agrees.
TEST_F(ClassesPageJourney, BulkCreate_TitularOfAnotherClass_AskedFirst) {
    auto page = openPage();
    page->toggleAddForm();
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoadingData() && form->isVisible(); }));
    BulkForm lines(form);
    // No class exists for Deuxième and Latin, so the name raises no objection and the titular is
    // the only question left: M. Kabila already holds Classe 01.
    lines.line(0, QStringLiteral("Deuxième"), QStringLiteral("Latin"), QStringLiteral("a"),
               QStringLiteral("M. Kabila"));

    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    QDialog* question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QStringList texts;
    for (const QLabel* label : question->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "« M. Kabila » est déjà titulaire de la classe « Classe 01 ». Le désigner aussi titulaire de « A » ?")))
        << texts.join(u'|').toStdString();
    QTest::mouseClick(question->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // The first dialog must be hidden before the second save, or the search by name could return
    // it again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !question->isVisible(); }));
    EXPECT_EQ(server.count("POST", "/class-rooms"), 0);
    // Cancelling keeps the form and its line, so the next click on save asks the same question
    // again.
    EXPECT_TRUE(page->isFormOpen());

    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("POST", "/class-rooms") == 1 && !page->isFormOpen(); }));
    EXPECT_EQ(parse(server.requests("POST", "/class-rooms")[0].body).at("user_id").as_string(), "t-1");
}

TEST_F(ClassesPageJourney, Edit_NameOfAnotherClassOrTitularOfAnother_RefusedOrAsked) {
    auto page = openPage();
    clickAction(*page, 1, QStringLiteral("edit"));
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible() && !form->isLoadingData(); }));
    auto* name = form->findChild<QLineEdit*>("editName");
    name->clear();
    // Row 1 is class 2, and Classe 03 has the same level and option, so the new name clashes once
    // case is ignored.
    QTest::keyClicks(name, QStringLiteral("classe 03"));
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    EXPECT_EQ(snack(page.get()), QStringLiteral("La classe « CLASSE 03 » existe déjà pour ce niveau et cette option."));

    // its own name again, in another case, is no conflict; a titular of another class is asked about
    name->clear();
    // The comparison has to leave out the class being edited; otherwise it would clash with its
    // own stored name.
    QTest::keyClicks(name, QStringLiteral("classe 02"));
    choose(form->findChild<QComboBox*>("editTitular"), QStringLiteral("M. Kabila"));
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    QDialog* question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    // Nothing may be sent while the question is still open.
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + classUuid(2)), 0);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormOpen(); }));
    const JsonObject body = parse(server.requests("PUT", "/class-rooms/" + classUuid(2))[0].body);
    EXPECT_EQ(body.at("user_id").as_string(), "t-1");
}

// Takes class 1 through a local refusal, a refusal by the server and a successful save, all in the
// same open form.
TEST_F(ClassesPageJourney, Edit_NoTeacherSendsNull_RefusalKeepsTheForm) {
    auto page = openPage();
    clickAction(*page, 0, QStringLiteral("edit"));
    ClassRoomForm* form = page->form();
    // The level, option and teacher are matched against the loaded lists, so they can be read only
    // once loading has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible() && !form->isLoadingData(); }));
    EXPECT_TRUE(form->isEditMode());
    EXPECT_EQ(form->findChild<QLabel*>("formTitle")->text(), QStringLiteral("Modifier la classe"));
    // The class names its level and option by UUID only: found among the form's lists.
    EXPECT_EQ(form->editLevelId(), 1);
    EXPECT_EQ(form->editOptionId(), 10);
    EXPECT_EQ(form->editTitular(), QStringLiteral("t-1"));
    auto* levelCombo = form->findChild<QComboBox*>("editLevel");
    auto* optionCombo = form->findChild<QComboBox*>("editOption");
    // on a wide form the level, the option and the name in equal shares on one line
    auto* nameField = form->findChild<QLineEdit*>("editName");
    ASSERT_TRUE(levelCombo && optionCombo && nameField);
    EXPECT_EQ(levelCombo->y(), nameField->y());
    // One pixel of difference is allowed, since the width may not divide evenly by three.
    EXPECT_LE(std::abs(levelCombo->width() - optionCombo->width()), 1);
    EXPECT_LE(std::abs(levelCombo->width() - nameField->width()), 1);
    choose(levelCombo, QStringLiteral("Deuxième"));
    EXPECT_EQ(optionCombo->currentIndex(), -1);
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    EXPECT_EQ(snack(page.get()), QStringLiteral("Veuillez sélectionner le niveau et l'option"));
    // The missing option is caught in the form, before any request.
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + classUuid(1)), 0);

    choose(form->findChild<QComboBox*>("editOption"), QStringLiteral("Latin"));
    choose(form->findChild<QComboBox*>("editTitular"), QStringLiteral("Aucun enseignant"));
    backEnd.refusePut = true;
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/class-rooms/" + classUuid(1)) == 1 && !form->isSaving(); }));

    const JsonObject body = parse(server.requests("PUT", "/class-rooms/" + classUuid(1))[0].body);
    // Null has to be sent explicitly: the back end merges what it receives, so leaving the field
    // out would keep M. Kabila as titular.
    EXPECT_TRUE(body.at("user_id").is_null());
    EXPECT_FALSE(body.contains("code"));  // untouched: not sent
    EXPECT_EQ(body.at("level_id").as_string(), kL2);
    EXPECT_EQ(body.at("option_id").as_string(), kO12);
    EXPECT_EQ(snack(page.get()), QStringLiteral("Erreur lors de l'enregistrement: Le titre est obligatoire."));
    // After the refusal the form still holds the new choices, so the same edit can be sent again
    // without filling it in anew.
    EXPECT_TRUE(form->isEditMode());
    EXPECT_EQ(form->editOptionId(), 12);
    EXPECT_EQ(form->findChild<QLineEdit*>("editName")->text(), QStringLiteral("Classe 01"));

    backEnd.refusePut = false;
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormOpen(); }));
    EXPECT_FALSE(form->isEditMode());
}

TEST_F(ClassesPageJourney, ClassWithoutLevelOrOption_ListedButNotSavedBlind) {
    auto page = openPage();
    TestSupport::await(page->loadClassRooms(false, 2));
    ASSERT_EQ(cellText(*page, 3, 1), "Classe 19");

    // Page 2 starts at class 16, so row 3 is class 19, the one sent without a level or an option.
    clickAction(*page, 3, QStringLiteral("edit"));
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible() && !form->isLoadingData(); }));
    // The choice stays empty rather than falling on the first level of the list, which a save
    // would then have written to the class.
    EXPECT_FALSE(form->editLevelId());
    QTest::mouseClick(form->findChild<QPushButton*>("saveFormButton"), Qt::LeftButton);

    EXPECT_EQ(snack(page.get()), QStringLiteral("Veuillez sélectionner le niveau et l'option"));
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + classUuid(19)), 0);
}

TEST_F(ClassesPageJourney, Delete_ConfirmedFailureGivesTheButtonsBack) {
    auto page = openPage();
    backEnd.refuseDelete = true;
    clickAction(*page, 1, QStringLiteral("delete"));
    QDialog* question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("DELETE", "/class-rooms/" + classUuid(2)) == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snack(page.get()).isEmpty(); }));
    EXPECT_EQ(snack(page.get()), QStringLiteral("Erreur lors de la suppression: Classe utilisée."));
    // The row offers no delete action while its deletion runs; a rectangle that isn't empty shows
    // that the action has come back after the failure.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->table()->actionRect(1, QStringLiteral("delete")).isEmpty(); }));
    EXPECT_EQ(page->classRooms().size(), 15);

    backEnd.refuseDelete = false;
    clickAction(*page, 1, QStringLiteral("delete"));
    question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    // Waits for the text itself, because the earlier error message may still be the current one.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snack(page.get()) == QStringLiteral("Classe supprimée avec succès"); }));
    // With class 2 gone, the rows move up and row 1 becomes Classe 03.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->isLoading() && page->classRooms()[1].title == "Classe 03"; }));
}

TEST_F(ClassesPageJourney, TeacherOnly_SeesTheirClasses_WithoutIdSeesNone) {
    // Set before the page opens, so the first list request already carries the teacher's uuid;
    // only class 1 has that user.
    cacheUser(R"({"id":5,"uuid":"t-1","role":"enseignant"})");
    auto page = openPage();
    EXPECT_EQ(lastListQuery().value("user_id"), "t-1");
    ASSERT_EQ(page->classRooms().size(), 1);
    EXPECT_EQ(page->classRooms()[0].title, "Classe 01");
    EXPECT_FALSE(page->mayManage());

    // This user has neither uuid nor id to filter by. The page must then show nothing and send no
    // request, because a request without user_id would return the classes of everyone.
    cacheUser(R"({"role":"enseignant"})");
    const int before = listRequests();
    TestSupport::await(page->loadClassRooms(false, 1));
    EXPECT_TRUE(page->classRooms().isEmpty());
    EXPECT_EQ(listRequests(), before);
    EXPECT_TRUE(page->findChild<QLabel*>("classesError")->isVisible());
}

TEST_F(ClassesPageJourney, MobileCardMenu_DrawsItsDotsAlone) {
    // given the cards of a phone-width window
    auto page = openPage(390);
    auto* menuButton = page->findChild<QToolButton*>("cardMenu_0");
    ASSERT_TRUE(menuButton && menuButton->isVisible() && menuButton->menu());
    // then the "⋮" button looks as it would without its menu: no arrow drawn under the dots
    const QImage withMenu = menuButton->grab().toImage();
    QMenu* menu = menuButton->menu();
    menuButton->setMenu(nullptr);
    const QImage without = menuButton->grab().toImage();
    menuButton->setMenu(menu);
    EXPECT_EQ(withMenu, without);
}

TEST_F(ClassesPageJourney, MobileWidth_AppendsPagesWithoutRepeats) {
    auto page = openPage(420);
    ASSERT_TRUE(page->findChild<QWidget*>("classCardsColumn")->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("mobilePagingLine")->text(), QStringLiteral("15 sur 20 classes"));
    auto* more = page->findChild<QPushButton*>("loadMoreButton");
    EXPECT_EQ(more->text(), QStringLiteral("Suivant (page 2/2)"));
    // A class of page 1 comes again on page 2 (the list moved meanwhile): shown once.
    {
        std::lock_guard guard(backEnd.lock);
        // A copy of class 4 now stands at index 15, so page 2 holds six rows: that copy and
        // classes 16 to 20. Added to the 15 cards shown this makes 21, and dropping the repeat
        // leaves 20.
        backEnd.rows.insert(15, backEnd.rows[3]);
    }
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return more->text() == QStringLiteral("Fin de la liste"); }));
    EXPECT_EQ(page->classRooms().size(), 20);
}

}  // namespace

// The list at each width as the Part lays it out: on a wide window the table with its CLASSE in
// bold and every row of the page in sight (no box cutting the last one); on a tablet with its
// sidebar open the cards, as on a phone, since the table's actions would need a sideways scroll;
// on a phone "Niveau" above "Option".
TEST_F(ClassesPageJourney, Layout_TableOnAWideWindow_CardsWithTheSidebarOpen_FiltersStackedOnAPhone) {
    auto* page = new ClassesPage;
    // The provider is the window being resized and the page sits inside it, so opening the sidebar
    // takes width from the page while the window stays the same.
    TabletSidebarProvider provider(false, page);
    provider.resize(1280, 1000);
    provider.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->classRooms().isEmpty(); }));
    TailwindDataTable* table = page->table();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
    const QModelIndex firstClass = table->model()->index(0, 1);
    EXPECT_EQ(firstClass.data().toString(), "Classe 01");
    // The cells are checked for null first because the next lines read through the pointers.
    ASSERT_TRUE(table->model()->cellAt(0, 1) && table->model()->cellAt(0, 2));
    EXPECT_EQ(table->model()->cellAt(0, 1)->weight, QFont::Bold);
    EXPECT_EQ(table->model()->cellAt(0, 2)->weight, QFont::Normal);
    const QTableView* view = table->view();
    const QRect lastRow = view->visualRect(table->model()->index(table->model()->rowCount() - 1, 0));
    EXPECT_LE(lastRow.bottom(), view->viewport()->height());  // the whole page in sight, no inner scroll
    auto* level = page->findChild<QComboBox*>("levelFilter");
    auto* option = page->findChild<QComboBox*>("optionFilter");
    ASSERT_TRUE(level && option);
    EXPECT_EQ(level->y(), option->y());  // side by side
    EXPECT_EQ(level->width(), option->width());

    auto* cards = page->findChild<QWidget*>("classCardsColumn");
    ASSERT_TRUE(cards);
    // The window stays 800 wide for both checks: with the sidebar open the page shows cards, with
    // it closed the table returns. The layout therefore depends on the width left to the page, not
    // on the window's.
    provider.resize(800, 1000);
    provider.setSidebarExpanded(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(LayoutCheck::widerThanTheirView(&provider), QStringList());
    provider.setSidebarExpanded(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));

    provider.resize(390, 1000);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible(); }));
    // Delivers the pending layout events, so the filter positions read next belong to the new
    // width.
    QApplication::processEvents();
    EXPECT_GT(option->y(), level->y());  // stacked
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&provider, 390, 1000), QStringList());
}

// A level deleted elsewhere (the levels page) leaves every choice that offered it: the lines of
// the form left open and the page's level filter, without reopening anything.
TEST_F(ClassesPageJourney, LevelDeletedElsewhere_LeavesTheOpenFormAndTheFilter) {
    auto page = openPage();
    page->toggleAddForm();
    ClassRoomForm* form = page->form();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoadingData() && form->isVisible(); }));
    auto* line = form->findChild<QComboBox*>("rowLevel_0");
    auto* filter = page->findChild<QComboBox*>("levelFilter");
    ASSERT_TRUE(line && filter);
    ASSERT_TRUE(items(line).contains("Deuxième"));
    // The level must be seen in both places first; otherwise its absence at the end could just
    // mean that the lists hadn't loaded. The filter loads apart from the form, hence its own wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return items(filter).contains("Deuxième"); }));

    // The reduced context has to be in place before the deletion, so that the reload it triggers
    // no longer receives Deuxième.
    server.onJson("GET", "/academic-structure/filters-context",
                  QByteArray(R"({"success":true,"data":{
            "levels":[{"id":1,"uuid":")") +
                      kL1 + R"(","title":"Première","abbreviation":"1E","order":1}],
            "options":[{"id":10,"uuid":")" +
                      kO10 + R"(","title":"Scientifique","abbreviation":"SC"}],
            "class_combinations":[{"level_id":")" +
                      kL1 + R"(","option_id":")" + kO10 + R"("}]}})");
    server.onJson("DELETE", "/levels/*", R"({"success":true,"data":null})");
    // Deletes through the data source alone, with no call on the page or the form: they have to
    // learn of the change by themselves.
    TestSupport::await(LevelsRemoteDataSource().deleteLevel(QString::fromLatin1(kL2)));

    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !items(line).contains("Deuxième") && !items(filter).contains("Deuxième"); }))
        << items(line).join(", ").toStdString() << " / " << items(filter).join(", ").toStdString();
    // Première still being offered shows that the lists were refreshed and not simply emptied.
    EXPECT_TRUE(items(line).contains("Première"));
    EXPECT_TRUE(page->isFormOpen());
}
