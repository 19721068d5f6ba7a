// The schools administration page: counters over every address, search on the first address,
// location filters through the dialog, the empty states, the detail and back, stale answers, the
// pending registrations (busy per row, reasons, real-time reloads).
#include "admin_test_support.h"

#include "features/schools/presentation/pages/school_detail_content.h"
#include "features/schools/presentation/pages/schools_page.h"
#include "features/schools/presentation/utils/school_list_index.h"
#include "features/schools/presentation/widgets/pending_schools_section.h"

#include "support/fake_pusher_server.h"
#include "support/layout_check.h"
#include "core/theme/app_theme.h"

#include "core/realtime/reverb_service.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/tailwind_data_table.h"

#include <QSet>
#include <QAbstractItemModelTester>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <atomic>

namespace {

const QString kUmoja = QStringLiteral("5c000000-0000-4000-8000-000000000001");
// The two pending schools of the fixture, in list order: Tujenge first, then Imani. Their ids are
// also part of the button names, such as "approve_" followed by the id.
const QString kTujenge = QStringLiteral("5c000000-0000-4000-8000-000000000051");
const QString kImani = QStringLiteral("5c000000-0000-4000-8000-000000000052");

// Reads the paged shape, where the rows are in a "data" array inside "data".
QList<SchoolModel> fixtureSchools() {
    const Json answer = FakeApiServer::fixtureJson(QStringLiteral("schools/schools_all.json"));
    QList<SchoolModel> out;
    for (const Json& row : answer.as_object().at("data").as_object().at("data").as_array())
        out << SchoolModel::fromJson(row);
    return out;
}

// Row numbers refer to the index's own list of schools, so they have to come from the same index.
QStringList names(const SchoolListIndex& index, const QList<int>& rows) {
    QStringList out;
    for (int i : rows) out << index.schools()[i].name;
    return out;
}

// Tests the index without a page: visible() turns a query and a filter into row numbers, and
// counters() then counts over those rows alone.
TEST(SchoolListIndexTest, SearchFiltersOrderAndCounters) {
    SchoolListIndex index;
    index.setSchools(fixtureSchools());
    struct Case {
        QString query;
        // Fields not named in a case stay unset and filter nothing.
        SchoolLocationFilter filter;
        QStringList expected;
    };
    // The first case shows the order: "école Sans Adresse" comes last because "é" has a higher
    // code point than the plain letters. Sorting by the language's rules would place it before
    // "Institut Bakanja".
    const QList<Case> cases = {
        {{}, {}, {"Complexe scolaire Amani", "Institut Bakanja", "Lycée Umoja", QStringLiteral("école Sans Adresse")}},
        // The search reads the first address only; the city filter reads them all.
        {"KIN", {}, {"Lycée Umoja"}},
        {{}, {.city = 100}, {"Complexe scolaire Amani", "Lycée Umoja"}},
        // Each filter may be met by a different address.
        {{}, {.country = 1, .province = 20}, {"Institut Bakanja", "Lycée Umoja"}},
        {{}, {.country = 2, .city = 7}, {}},
        {"umoja.cd", {}, {"Lycée Umoja"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(index, index.visible(c.query, c.filter)), c.expected) << c.query.toStdString();
    }
    // Counts over the rows passed in, so the same call gives the narrowed figures once a filter is
    // set.
    const SchoolCounters all = index.counters(index.visible({}, {}));
    // The school without an address counts as a school but adds no place to the other three
    // figures.
    EXPECT_EQ(all.schools, 4);
    EXPECT_EQ(all.countries, 2);
    EXPECT_EQ(all.provinces, 2);
    EXPECT_EQ(all.cities, 3);  // city 0 counts for nothing

    QStringList cities;
    // The choices are gathered from the addresses of the schools given to setSchools. A city
    // without a title is labelled by its number, hence "Ville #7".
    for (const auto& o : index.cityOptions(std::nullopt, std::nullopt)) cities << o.label;
    EXPECT_EQ(cities, (QStringList{"Kinshasa", "Lubumbashi", "Ville #7"}));
    QStringList provincesOf2;
    // Restricted to the provinces found in addresses of country 2, so Kinshasa is not offered.
    for (const auto& o : index.provinceOptions(2)) provincesOf2 << o.label;
    EXPECT_EQ(provincesOf2, QStringList{"Haut-Katanga"});
    EXPECT_EQ(index.createdLabel(0), QStringLiteral("01/05/2024"));  // the UTC date, not moved
    // A school without a creation date shows a dash instead of an empty or invalid date.
    EXPECT_EQ(index.createdLabel(1), QStringLiteral("—"));
}

// Runs the whole page against the fake back end with four schools and two pending registrations.
// Tests that change an answer register a later route and then trigger the reload through the page.
class SchoolsPageTest : public AdminPageTest {
protected:
    void SetUp() override {
        AdminPageTest::SetUp();
        // The real-time service is one instance for the whole process, so it is reset before and
        // after each test; a connection or suspension would otherwise carry over.
        ReverbService::instance().resetForTests();
        // Later routes win: the detail's route first, the pending list over it.
        server.onJson("GET", "/schools/*", R"({"success":true,"data":null})");
        server.routeFixture("GET", "/schools", "schools/schools_all.json");
        server.routeFixture("GET", "/schools/pending", "schools/schools_pending.json");
        server.onJson("GET", "/regimes/active", R"({"success":true,"data":[]})");
    }
    void TearDown() override {
        ReverbService::instance().resetForTests();
        AdminPageTest::TearDown();
    }
    // Waits for both lists, since they are loaded by separate requests and may arrive in either
    // order.
    SchoolsPage* open() {
        page = new SchoolsPage;
        host(page);
        EXPECT_TRUE(TestSupport::waitUntil([this] {
            return page->index().schools().size() == 4 && page->pendingSection()->pendingSchools().size() == 2;
        }));
        return page;
    }
    // Takes a QString because many names are put together from a prefix and a school's id.
    template <typename T>
    T* child(const QString& name) {
        return page->findChild<T*>(name);
    }
    // Finds the counter by its French label and then the value inside it. The label is therefore
    // part of the object name, accents included.
    QString stat(const QString& label) {
        return child<QWidget>("stat_" + label)->findChild<QLabel*>("statValue")->text();
    }
    SchoolsPage* page = nullptr;
};

TEST_F(SchoolsPageTest, Open_ShowsCountersTableAndRequestsEverySchoolUnpaged) {
    open();
    const auto get = server.requests("GET", "/schools");
    // Exactly one request: the full list must come in a single unpaged answer, as the counters and
    // filters work on what is loaded.
    ASSERT_EQ(get.size(), 1);
    EXPECT_EQ(get[0].query.value("paginate"), QStringLiteral("false"));
    EXPECT_EQ(get[0].query.value("with"), QStringLiteral("addresses,regime"));
    EXPECT_EQ(stat("Écoles"), "4");
    EXPECT_EQ(stat("Pays"), "2");
    EXPECT_EQ(stat("Villes"), "3");
    EXPECT_EQ(child<QLabel>("schoolsCount")->text(), QStringLiteral("4 écoles"));
    auto* table = child<TailwindDataTable>("schoolsTable");
    QAbstractItemModelTester tester(table->model());
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("Non défini"));
    EXPECT_EQ(table->model()->index(2, 4).data().toString(), QStringLiteral("Oui"));
    // Amani is a test school: its name carries the painted "TEST" mark
    bool tagged = false;
    // Looks through the rows for the mark instead of relying on a fixed position. The mark belongs
    // to the cell and is not part of the text that data() returns, so the cell itself is read.
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        const TailwindTableCell* name = table->model()->cellAt(r, 1);
        if (name && name->tag && name->tag->text == QStringLiteral("TEST")) tagged = true;
    }
    EXPECT_TRUE(tagged);
}

TEST_F(SchoolsPageTest, Counters_FourInARowOnADesktop_TwoOnSmallerWindows) {
    open();
    QWidget* window = page->window();
    // The rows the four counters stand on.
    const auto rows = [&] {
        // Counters side by side share the same top edge, so the number of different tops is the
        // number of rows.
        QSet<int> tops;
        for (const char* label : {"Écoles", "Pays", "Provinces", "Villes"})
            tops.insert(child<QWidget>(QStringLiteral("stat_") + QString::fromUtf8(label))->mapTo(window, QPoint()).y());
        return tops.size();
    };
    // The last width repeats the first, to check that the layout also goes back to one row when
    // the window grows again.
    for (const auto& [width, expected] : {std::pair{1280, 1}, std::pair{800, 2}, std::pair{390, 2}, std::pair{1280, 1}}) {
        window->resize(width, 900);
        // The new arrangement may come some time after the resize, so the row count is polled for
        // up to two seconds.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return rows() == expected; }, 2000)) << width << " : " << rows();
    }
}

TEST_F(SchoolsPageTest, SearchAndFiltersDialog_NarrowTheListAndEmptyStateSaysWhy) {
    open();
    QTest::keyClicks(child<CustomSearchBar>("schoolsSearch")->field(), "KIN");
    EXPECT_EQ(child<QLabel>("schoolsCount")->text(), QStringLiteral("1 école"));
    // The query and the filters combine, so the search is emptied before the filters are tried
    // alone.
    child<CustomSearchBar>("schoolsSearch")->field()->clear();

    QTest::mouseClick(child<CustomSearchBar>("schoolsSearch")->filterButton(), Qt::LeftButton);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = child<QDialog>("schoolFiltersDialog")) && dialog->isVisible(); }));
    // Stands for a user's choice: setCurrentIndex alone does not send activated, so it is emitted
    // as well. A failed ASSERT in here leaves the lambda, not the whole test.
    const auto choose = [&](const char* combo, const QString& text) {
        auto* box = dialog->findChild<QComboBox*>(combo);
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << combo << " " << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    };
    // The order matters, because each choice decides what the next combo offers: provinces depend
    // on the country, and cities on both.
    choose("filterCountry", "RD Congo");
    choose("filterProvince", "Kinshasa");
    choose("filterCity", "Ville #7");
    QTest::mouseClick(dialog->findChild<QPushButton*>("applyFiltersButton"), Qt::LeftButton);
    // The dialog hands its choices over when they are applied, so the page's filter is what to
    // wait for.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filter().city == 7; }));
    EXPECT_EQ(page->visibleSchools().size(), 1);
    EXPECT_EQ(stat("Écoles"), "1");

    // Typed on top of the filter still in force, which leaves no school. The counters are then
    // hidden instead of showing zeros.
    QTest::keyClicks(child<CustomSearchBar>("schoolsSearch")->field(), "zzz");
    EXPECT_TRUE(child<QWidget>("schoolsNoMatch")->isVisible());
    EXPECT_FALSE(child<QWidget>("stat_Écoles")->isVisible());
}

TEST_F(SchoolsPageTest, Detail_BackReturnsToListAndReloads) {
    open();
    page->openSchoolDetail(page->index().schools().first());
    ASSERT_NE(page->detail(), nullptr);
    EXPECT_TRUE(page->detail()->isVisible());
    // Taken once the detail is open, so the load made on opening the page does not count and the
    // difference is the reload caused by going back.
    const int before = server.count("GET", "/schools");
    QTest::mouseClick(page->detail()->findChild<QToolButton*>("backButton"), Qt::LeftButton);
    // Also waits for the end of loading, because the server counts the request before the page has
    // taken in the answer.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/schools") == before + 1 && !page->isLoading(); }));
    EXPECT_FALSE(page->selectedSchool().has_value());
    EXPECT_TRUE(child<TailwindDataTable>("schoolsTable")->isVisible());
}

TEST_F(SchoolsPageTest, Load_SlowOlderAnswerNeverReplacesNewer) {
    open();
    auto calls = std::make_shared<std::atomic<int>>(0);
    server.on("GET", "/schools", [calls](const RecordedRequest&) {
        // The first reload gets one school after 600 ms, the second gets two at once, so the older
        // answer arrives last.
        if (calls->fetch_add(1) == 0) {
            FakeResponse r = FakeApiServer::json(R"({"success":true,"data":[{"id":1,"name":"Ancienne"}]})");
            r.delayMs = 600;
            return r;
        }
        return FakeApiServer::json(R"({"success":true,"data":[{"id":2,"name":"Récente"},{"id":3,"name":"B"}]})");
    });
    auto slow = page->loadSchools();
    // Makes sure that the slow answer belongs to the first reload before the second one starts.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls->load() == 1; }));
    TestSupport::await(page->loadSchools());
    TestSupport::await(std::move(slow));
    // Two schools prove that the late answer was dropped; accepting it would leave the single
    // "Ancienne".
    ASSERT_EQ(page->index().schools().size(), 2);
    EXPECT_EQ(page->index().schools().first().name, QStringLiteral("Récente"));
}

TEST_F(SchoolsPageTest, Load_UnexpectedShapeWithNoDataShowsTheError) {
    // Replaces the fixture before the page exists, so the page never has a list to fall back on
    // and must show the error in its place.
    server.onJson("GET", "/schools", R"({"success":true,"data":{"items":[]}})");
    page = new SchoolsPage;
    host(page);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->error().has_value(); }));
    EXPECT_EQ(*page->error(), QStringLiteral("Format de réponse inattendu pour les écoles"));
    EXPECT_TRUE(child<QWidget>("schoolsError")->isVisible());
}

TEST_F(SchoolsPageTest, Approve_RowLeavesSchoolListedAndGreenSnack) {
    open();
    server.onJson("POST", "/schools/*/approve", R"({"success":true})");
    // From here on the server has nothing pending, so a reload after the approval agrees with the
    // row having left the list.
    server.onJson("GET", "/schools/pending", R"({"success":true,"data":[]})");
    const int schoolLoads = server.count("GET", "/schools");
    QTest::mouseClick(child<QPushButton>("approve_" + kImani), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The message is attached to the pending section and not to the page, so it is looked up
        // there.
        return SnackBar::current(page->pendingSection()) &&
               SnackBar::current(page->pendingSection())->text() == QStringLiteral("« Collège Imani » validée.");
    }));
    EXPECT_TRUE(page->pendingSection()->pendingSchools().isEmpty());
    // The approved school now belongs in the main list, which has to be loaded again exactly once.
    EXPECT_EQ(server.count("GET", "/schools"), schoolLoads + 1);
    EXPECT_TRUE(server.requests("POST", "/schools/" + kImani + "/approve").first().body.isEmpty());
}

TEST_F(SchoolsPageTest, TwoQuickActions_EachRowBusyOnItsOwnAndOnePostPerSchool) {
    open();
    // The delay keeps both approvals running while the checks below look at the busy rows.
    const auto slow = [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(R"({"success":true})");
        r.delayMs = 400;
        return r;
    };
    server.on("POST", "/schools/*/approve", slow);
    PendingSchoolsSection* section = page->pendingSection();
    QTest::mouseClick(child<QPushButton>("approve_" + kTujenge), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("approve_" + kImani), Qt::LeftButton);
    // Checked without waiting: a row must be busy as soon as it is clicked, or a quick second
    // click could send a second request.
    EXPECT_TRUE(section->isBusy(kTujenge));
    EXPECT_TRUE(section->isBusy(kImani));
    // While both run, neither school can be acted on again.
    EXPECT_FALSE(child<QPushButton>("approve_" + kTujenge)->isEnabled());
    EXPECT_FALSE(child<QPushButton>("reject_" + kTujenge)->isEnabled());
    // Calls the action directly on Tujenge, going past its disabled button. The guard has to be in
    // approveSchool itself, and the count of one POST below confirms it.
    TestSupport::await(section->approveSchool(section->pendingSchools().first()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section->isBusy(kTujenge) && !section->isBusy(kImani); }));
    EXPECT_EQ(server.count("POST", "/schools/" + kTujenge + "/approve"), 1);
    EXPECT_EQ(server.count("POST", "/schools/" + kImani + "/approve"), 1);
}

TEST_F(SchoolsPageTest, Reject_ReasonTrimmedBlankSendsNoBodyCancelSendsNothing) {
    open();
    server.onJson("POST", "/schools/*/reject", R"({"success":true})");
    struct Case {
        QString typed;
        bool confirm;
        // Tells three outcomes apart: a body with a reason, a request with an empty body, and no
        // request at all.
        std::optional<QByteArray> body;  // none: no request at all
    };
    const QList<Case> cases = {
        {"  motif  ", true, QByteArray(R"({"reason":"motif"})")},
        {"   ", true, QByteArray()},
        {"ignoré", false, std::nullopt},
    };
    // The pending route still returns both schools, so the row is there again after each reload
    // and all cases can use the same one.
    for (const Case& c : cases) {
        // Starts each case from zero, so that a count of 1 means this case's own request.
        server.clearRequests();
        // Looked up again each time, since a reload may have rebuilt the rows and their buttons.
        QPushButton* reject = child<QPushButton>("reject_" + kTujenge);
        ASSERT_NE(reject, nullptr);
        QTest::mouseClick(reject, Qt::LeftButton);
        QDialog* dialog = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            // A dialog closed in an earlier case may still exist under the same name, so the
            // visible one is picked.
            for (QDialog* d : page->findChildren<QDialog*>("rejectReasonDialog"))
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        }));
        dialog->findChild<QPlainTextEdit*>("reasonField")->setPlainText(c.typed);
        QTest::mouseClick(dialog->findChild<QPushButton*>(c.confirm ? "confirmRejectButton" : "cancelButton"),
                          Qt::LeftButton);
        if (c.body) {
            ASSERT_TRUE(
                TestSupport::waitUntil([&] { return server.count("POST", "/schools/" + kTujenge + "/reject") == 1; }));
            EXPECT_EQ(server.requests("POST", "/schools/" + kTujenge + "/reject").first().body, *c.body);
            // The next case can begin only when the row is free again; its reject button would be
            // disabled otherwise.
            ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->pendingSection()->isBusy(kTujenge); }));
        } else {
            // A cancelled dialog must send nothing, and that can be seen only by watching for a
            // while.
            EXPECT_TRUE(
                TestSupport::staysTrue([&] { return server.count("POST", "/schools/" + kTujenge + "/reject") == 0; }));
            EXPECT_TRUE(child<QPushButton>("reject_" + kTujenge)->isEnabled());
        }
    }
}

TEST_F(SchoolsPageTest, OwnerTexts_FallBackToEmailAndDash) {
    open();
    const auto& pending = page->pendingSection()->pendingSchools();
    // This owner has no name, so the e-mail address takes its place.
    EXPECT_EQ(PendingSchoolsSection::ownerName(pending[0]), QStringLiteral("owner@tujenge.cd"));
    EXPECT_EQ(PendingSchoolsSection::ownerName(pending[1]), QStringLiteral("Marie Kanza"));
    // A school with no owner at all still gives a text that can be displayed.
    EXPECT_EQ(PendingSchoolsSection::ownerEmail(SchoolModel{}), QStringLiteral("—"));
}

TEST_F(SchoolsPageTest, RegistrationEvent_ReloadsBothListsOnceAndManualActionsStillWork) {
    FakePusherServer realtime;
    server.onJson("POST", "/broadcasting/auth", R"({"auth":"app-key:sig"})");
    // Points the real-time service at the local fake server. It has to be set before the page
    // opens, because the page subscribes on opening.
    ReverbConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = realtime.port();
    config.tls = false;
    config.appKey = QStringLiteral("app-key");
    ReverbService::instance().setConfigForTests(config);
    open();
    // An event pushed before the subscription has arrived would reach nobody, so the test waits
    // for that frame first.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !realtime.frames("pusher:subscribe").isEmpty(); }));
    // The private channel is authorised through the back end with the signed-in administrator's
    // token.
    EXPECT_EQ(server.requests("POST", "/broadcasting/auth").first().header("Authorization"),
              QStringLiteral("Bearer jeton-admin"));

    const int pendingLoads = server.count("GET", "/schools/pending");
    const int schoolLoads = server.count("GET", "/schools");
    realtime.push("private-super-admin", "school.registration.status",
                  R"({"school_uuid":"x","registration_status":"approved"})");
    // Each count must rise by exactly one. A handler that reloaded twice for one event could go
    // past the value awaited here.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/schools/pending") == pendingLoads + 1 &&
               server.count("GET", "/schools") == schoolLoads + 1;
    }));

    // A bad frame suspends the channel; the page keeps working by hand.
    realtime.sendRaw(QStringLiteral("pas du json"));
    // The text sent is not valid JSON. Waiting for the suspension makes sure that the approval
    // below really runs without real time.
    ASSERT_TRUE(TestSupport::waitUntil([] { return ReverbService::instance().isSuspended(); }));
    server.onJson("POST", "/schools/*/approve", R"({"success":true})");
    QTest::mouseClick(child<QPushButton>("approve_" + kImani), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/schools/" + kImani + "/approve") == 1; }));
}

}  // namespace

namespace {

// The pending schools as the super administrator reads them, in the app's style (on this window
// only): each label whole and readable, approving and rejecting told apart, a long name cut with
// an ellipsis and whole in its tooltip, the table at a desktop width and the cards on a phone.
TEST_F(SchoolsPageTest, PendingSection_ButtonsReadableAndToldApart_LongNameCutWithItsTooltip) {
    const QString longName = QStringLiteral("Complexe Scolaire Nouvelle Alliance de la Gombe et de Lingwala");
    server.on("GET", "/schools/pending", [&](const RecordedRequest&) {
        Json answer = FakeApiServer::fixtureJson(QStringLiteral("schools/schools_pending.json"));
        // Changes the second row, which is Imani, so the first keeps a name short enough to be
        // shown whole.
        answer.as_object()["data"].as_array()[1].as_object()["name"] = JsonValue::fromQString(longName);
        return FakeApiServer::json(JsonText::toBytes(answer));
    });
    // The fonts have to be loaded before one is requested by name; a fallback font would have
    // other widths and the measurements below would not hold.
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    // Font and style are set on this window and not on the application, so other tests keep their
    // own look.
    window->setFont(font);
    window->setStyleSheet(AppTheme::forMode(ThemeMode::light).styleSheet());
    // A phone's height: the list view scrolls as one, nothing in it squeezed.
    page = new SchoolsPage;
    host(page);
    window->resize(1280, 700);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->pendingSection()->pendingSchools().size() == 2; }));
    // 760: the table, narrower than its columns, scrolls sideways instead of widening the page
    for (int width : {1280, 760, 390}) {
        // Called for the resize and the layout it brings about. Its result is ignored because the
        // section may still be changing between table and cards; the problems are read after the
        // wait.
        LayoutCheck::problemsAtWidth(window.get(), width, 700);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            // Both sides are booleans: below 600 there must be cards, from 600 up there must be
            // none. So 390 gives cards, while 760 and 1280 give the table.
            return (width < 600) == !page->pendingSection()->findChildren<MobileListCard*>().isEmpty();
        })) << width;
        EXPECT_EQ(LayoutCheck::problems(page->pendingSection()), QStringList()) << width;
        EXPECT_EQ(LayoutCheck::widerThanTheirView(window.get(), true), QStringList()) << width;  // the page fits
        // Fetched at each width, since the table and the cards have different buttons under the
        // same name.
        auto* approve = child<QPushButton>("approve_" + kImani);
        auto* reject = child<QPushButton>("reject_" + kImani);
        ASSERT_TRUE(approve && reject);
        EXPECT_EQ(approve->height(), 32);
        EXPECT_EQ(reject->height(), 32);
        // filled against outlined: the two fills differ, the reject label in the error colour
        const QImage a = approve->grab().toImage();
        const QImage r = reject->grab().toImage();
        // Taken 4 pixels in from the left at mid height, so as to read the button's fill and not
        // its border or its label.
        const QColor approveFill = a.pixelColor(4, a.height() / 2);
        const QColor rejectFill = r.pixelColor(4, r.height() / 2);
        EXPECT_NE(approveFill.name(), rejectFill.name()) << width;
        EXPECT_EQ(reject->palette().color(QPalette::ButtonText).name(),
                  AppTheme::forMode(ThemeMode::light).error.name());
    }
    // Back to the desktop width for the checks on the busy row and on the cut name, which look at
    // the table.
    window->resize(1280, 900);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>("pendingName") != nullptr; }));
    // while a school is taken up, its buttons keep their size: the ring turns in "Valider"
    server.on("POST", "/schools/*/approve", [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(R"({"success":true})");
        r.delayMs = 600;
        return r;
    });
    QTest::mouseClick(child<QPushButton>("approve_" + kImani), Qt::LeftButton);
    // The 600 ms delay leaves time to look at the row while it is busy.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->pendingSection()->isBusy(kImani); }));
    // Lets the pending layout and paint events run, so the sizes read next are those of the busy
    // state.
    QApplication::processEvents();
    // Found again after the row became busy, in case its widgets were replaced.
    auto* busyApprove = child<QPushButton>("approve_" + kImani);
    auto* busyReject = child<QPushButton>("reject_" + kImani);
    ASSERT_TRUE(busyApprove && busyReject);
    EXPECT_FALSE(busyApprove->isEnabled());
    // An upper limit is enough here: a button stretched across the column would exceed it.
    EXPECT_LT(busyApprove->width(), 200);
    // Both positions are relative to the parent, so this shows that the two buttons stand side by
    // side without overlapping.
    EXPECT_GE(busyReject->geometry().left(), busyApprove->geometry().right());
    EXPECT_TRUE(busyReject->isVisible());
    // The row has to be settled before the labels are read, because the reload may replace them.
    // The pending route still returns the long name.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->pendingSection()->isBusy(kImani); }));
    // A name gets a tooltip when it has been cut, so the label with a tooltip is the long one. The
    // short name must not be picked here.
    QLabel* cut = nullptr;
    for (QLabel* name : page->pendingSection()->findChildren<QLabel*>(QStringLiteral("pendingName")))
        if (!name->toolTip().isEmpty()) cut = name;
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->text().endsWith(QStringLiteral("…"))) << cut->text().toStdString();
    // The column's limit for a name: the text is shortened to fit it instead of widening the
    // table.
    EXPECT_LE(cut->width(), 220);
    EXPECT_EQ(cut->toolTip(), longName);
}

}  // namespace
