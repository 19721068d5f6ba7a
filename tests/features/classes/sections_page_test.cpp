// The sections page: sorting by order (a section without order first), the count line, and the
// deletion of the section the super admin works in, which forgets that choice and its stored keys,
// and the stored list shown at once while the server is asked again.
#include "core/network/network_test_fixture.h"
#include "support/layout_check.h"

#include "features/classes/presentation/pages/sections_page.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes/presentation/widgets/sections_data_table.h"
#include "features/schools/data/datasources/degrees_cache.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"

#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Maternelle comes last and without an order, so a page that kept the server's sequence would fail
// the sorting test.
constexpr const char* kSections = R"({"success":true,"data":[
  {"id":1,"uuid":"d1000000-0000-4000-8000-000000000001","title":"Primaire","code":"PRI","order":2},
  {"id":2,"uuid":"d2000000-0000-4000-8000-000000000002","title":"Secondaire","code":"SEC","order":3},
  {"id":3,"uuid":"d3000000-0000-4000-8000-000000000003","title":"Maternelle","code":"MAT"}]})";

// Polls the top-level and child widgets of the whole application, because the page creates its
// dialog itself and gives the test no pointer. Returns null when the wait runs out, so callers
// assert on the result.
QDialog* visibleDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// Runs the page against a fake server, with the section cubit provided on the host widget, where
// the page can find it through its parent.
class SectionsPageTest : public NetworkTest {
protected:
    // The scope has to be filled before open() builds the page, since the page is created as a
    // child of host.
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("GET", "/degrees", kSections);
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
    }
    SectionsPage* open() {
        auto* page = new SectionsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        return page;
    }
    // Reads the titles from column 1 of the table's model, so they come in displayed order. Gives
    // an empty list while the table doesn't exist yet, which lets the waits below poll it from the
    // start.
    QStringList titles(SectionsPage* page) const {
        QStringList out;
        auto* table = page->findChild<TailwindDataTable*>(QStringLiteral("sectionsTable"));
        if (!table) return out;
        for (int r = 0; r < table->model()->rowCount(); ++r) out << table->model()->index(r, 1).data().toString();
        return out;
    }

    // Members are destroyed in reverse order: host goes first and takes the page with it, while
    // the cubit and the server it uses still exist.
    FakeApiServer server;
    SectionCubit sections;
    QWidget host;
};

TEST_F(SectionsPageTest, SortedByOrder_CountLine_Layout) {
    SectionsPage* page = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->sections().size() == 3; }));
    // The page's own list and the table's rows are waited for separately, since having the first
    // doesn't prove that the second is filled.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titles(page).size() == 3; }));
    // No order counts as 0: Maternelle first.
    EXPECT_EQ(titles(page), QStringList({"Maternelle", "Primaire", "Secondaire"}));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("sectionsCount"))->text(), "3 sections");
    auto* sort = page->findChild<CatalogueSortButton*>(QStringLiteral("catalogueSortButton"));
    ASSERT_TRUE(sort);
    // Descending turns the orders 0, 2, 3 into 3, 2, 0, so Secondaire moves to the first row.
    sort->action(QStringLiteral("desc"))->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titles(page).value(0) == "Secondaire"; }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(SectionsPageTest, DeletingTheSelectedSection_ForgetsTheChoiceAndItsKeys) {
    DegreeModel primaire;
    primaire.id = 1;
    primaire.uuid = QStringLiteral("d1000000-0000-4000-8000-000000000001");
    primaire.title = QStringLiteral("Primaire");
    TestSupport::await(sections.selectSection(primaire));
    // Without this check, the absence of the key at the end would prove nothing.
    ASSERT_TRUE(Preferences::instance().contains(SectionCubit::kUuidKey));
    // The wildcard accepts whatever identifier is sent; the exact count further down then shows
    // that the uuid was used and not the number 1.
    server.onJson("DELETE", "/degrees/*", R"({"success":true,"data":null})");
    SectionsPage* page = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && titles(page).size() == 3; }));
    // The call returns while the confirm dialog is still open, so the test can answer it.
    page->deleteSection(page->sections()[1]);  // Primaire, second by order
    QDialog* confirm = visibleDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    // The click only starts the deletion. The cubit becoming empty is the sign that the choice was
    // forgotten, so the keys are checked after it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sections.state().has_value(); }));
    EXPECT_EQ(server.count("DELETE", "/degrees/d1000000-0000-4000-8000-000000000001"), 1);
    EXPECT_FALSE(Preferences::instance().contains(SectionCubit::kIdKey));
    EXPECT_FALSE(Preferences::instance().contains(SectionCubit::kUuidKey));
}

// The entity cache as a map held by the test.
class CachedSectionsTest : public SectionsPageTest {
protected:
    // The base SetUp runs first for the server and the host; the cache is filled before a test
    // opens the page, so its first read already finds the stored list.
    void SetUp() override {
        SectionsPageTest::SetUp();
        auto& cache = DegreesCache::instance();
        cache.init = []() -> QCoro::Task<> { co_return; };
        // Key and value are taken by value, so the coroutine frame owns them instead of referring
        // to the caller's objects.
        cache.putJson = [this](QString key, Json value) -> QCoro::Task<> {
            values.insert(key, std::move(value));
            co_return;
        };
        // A missing key or a value that isn't an array gives nullopt, which differs from a stored
        // empty list. Checking contains first also keeps operator[] from inserting an empty entry.
        cache.readList = [this](const QString& key) -> std::optional<QList<JsonObject>> {
            if (!values.contains(key) || !values[key].is_array()) return std::nullopt;
            QList<JsonObject> out;
            for (const Json& item : values[key].as_array()) out << item.as_object();
            return out;
        };
        cache.readMap = [](const QString&) -> std::optional<JsonObject> { return std::nullopt; };
        cache.remove = [this](QString key) -> QCoro::Task<> {
            values.remove(key);
            co_return;
        };
        // What an earlier visit stored: two sections only.
        values.insert(DegreesCache::degreesListKey(DegreesRemoteDataSource::degreesListQueryParams()),
                      *JsonText::parse(QByteArray(R"([{"id":1,"uuid":"d1000000-0000-4000-8000-000000000001","title":"Primaire",
                                           "code":"PRI","order":2},
                                          {"id":4,"uuid":"d4000000-0000-4000-8000-000000000004","title":"Ancienne",
                                           "code":"ANC","order":9}])")));
    }
    // The cache is one shared instance and its functions capture this fixture, so they must not
    // remain for the next test.
    void TearDown() override { DegreesCache::instance().reset(); }

    QMap<QString, Json> values;
};

TEST_F(CachedSectionsTest, StoredListShowsAtOnce_ThenTheServerListReplacesIt) {
    // Replaces the immediate answer from SetUp with one that takes 600 ms, which leaves time to
    // observe the page while only the stored list is there.
    server.on("GET", "/degrees", [](const RecordedRequest&) {
        FakeResponse out = FakeApiServer::json(kSections);
        out.delayMs = 600;
        return out;
    });
    SectionsPage* page = open();
    auto* banner = page->findChild<QWidget*>(QStringLiteral("sectionsCacheBanner"));
    ASSERT_TRUE(banner);
    // Before the answer: the stored sections, not a spinner, with the banner saying a refresh runs.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titles(page) == QStringList({"Primaire", "Ancienne"}); }));
    EXPECT_TRUE(page->isFromCache());
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(banner->isVisible());
    // The refresh leaves after the stored list is shown: on a loaded machine it may not have reached the server yet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/degrees") >= 1; }));
    EXPECT_EQ(server.count("GET", "/degrees"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titles(page).size() == 3; }));
    // Ancienne, known only to the cache, is gone and Maternelle has appeared: the server's list
    // replaces the stored one and isn't merged with it.
    EXPECT_EQ(titles(page), QStringList({"Maternelle", "Primaire", "Secondaire"}));
    EXPECT_FALSE(page->isFromCache());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(CachedSectionsTest, ServerUnreachable_TheStoredListStays_WithoutAnError) {
    server.onJson("GET", "/degrees", R"({"success":false,"message":"Erreur serveur"})", 500);
    SectionsPage* page = open();
    // The request count rules out the moment before the refresh begins. After that, isFromCache
    // turning false marks the end of the refresh, even a failed one, while the rows still come
    // from the cache.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/degrees") >= 1 && !page->isLoading() && !page->isFromCache(); }));
    EXPECT_EQ(titles(page), QStringList({"Primaire", "Ancienne"}));
    auto* error = page->findChild<QWidget*>(QStringLiteral("sectionsError"));
    // Both a missing error widget and a hidden one count as no error shown.
    EXPECT_TRUE(!error || !error->isVisible());
}

}  // namespace
