// The fee types page as a user meets it: the list of the working degree school, the add form of
// the app bar's button with its exact request, a search that asks once per pause, the page size,
// the school-year chip, and what a user without the right to manage fees sees.
#include "fee_journey_support.h"

#include "features/fees/presentation/pages/school_fees_page.h"
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FeeJourney;

namespace {

// Builds one row of the fake server's list. The id is padded to twelve decimal digits at the end
// of the UUID, so feeType(2, ...) gets f0000000-0000-4000-8000-000000000002, the very path the
// delete test looks for. Each row carries the same school year as the reply for the current year.
JsonObject feeType(qint64 id, const QString& title) {
    JsonObject o = parse(R"({"school_year":{"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"}})").as_object();
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(QStringLiteral("f0000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    return o;
}

// Each test gets its own server, cubit, host widget and page. A test first calls open() with a set
// of permissions, then drives the page through its child widgets, found by object name, and checks
// both what is shown and what the server recorded.
class SchoolFeesPageTest : public NetworkTest {
protected:
    // Replies and the working school are in place before open() builds the page, because the page
    // starts loading without any further call from the test. Seventeen rows are chosen against the
    // page size of 15: page 1 is full and page 2 holds rows 16 and 17.
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("GET", "/school-years/current",
                      R"({"success":true,"data":{"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"}})");
        QList<JsonObject> rows;
        for (int i = 1; i <= 17; ++i) rows << feeType(i, QStringLiteral("Frais %1").arg(i));
        server.addCollection("/fee-types", rows);
        // The layout installs itself on the host and belongs to it; open() reaches it again
        // through host.layout().
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        cubit.set(section());
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
    }

    // Returns once the first load is over and has brought at least one row, so the tests can use
    // row 0 at once. A test that wants an empty list must therefore change the server's reply
    // after this call, as the search test does.
    void open(AgentPermissions permissions) {
        page = new SchoolFeesPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->feeTypes().isEmpty(); }));
    }
    // The two kinds of user the tests compare: the manager gets the form and the edit and delete
    // buttons, the viewer may only look.
    static AgentPermissions manager() { return AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}); }
    static AgentPermissions viewer() { return AgentPermissions::fromRoleNames({QStringLiteral("enseignant")}); }

    TailwindDataTable* table() const { return child<TailwindDataTable>(page, "feeTypesTable"); }
    int listRequests() const { return server.count("GET", "/fee-types"); }
    // Needs at least one recorded list request, since last() may not be called on an empty list.
    // After open() there is one.
    RecordedRequest lastList() const { return server.requests("GET", "/fee-types").last(); }

    // Members are destroyed in reverse order, so the host goes first and takes the page with it
    // while the cubit and the server still exist. Keep the host declared after both.
    FakeApiServer server;
    ManualDegreeSchoolCubit cubit;
    QWidget host;
    SchoolFeesPage* page = nullptr;
};

TEST_F(SchoolFeesPageTest, FirstPage_OfTheWorkingSchoolAndCurrentYear_NumberedFromTheServer) {
    open(manager());
    const RecordedRequest list = lastList();
    EXPECT_EQ(list.query.value("degree_school_id"), QString::fromLatin1(kSection));
    EXPECT_EQ(list.query.value("school_year_id"), QString::fromLatin1(kYear));
    EXPECT_EQ(list.query.value("per_page"), "15");
    EXPECT_EQ(list.query.value("with"), "degreeSchool,schoolYear");
    ASSERT_EQ(table()->model()->rowCount(), 15);
    EXPECT_EQ(table()->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(table()->model()->index(0, 2).data().toString(), "2025-2026");
    EXPECT_EQ(child<QPushButton>(page, "feeTypeOpen_0")->text(), "Configurer");

    // Waits for the page number and the end of loading together, as either one alone could hold
    // before the new rows are in the table.
    click(table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));  // the footer's page 2
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoading(); }));
    // With 15 rows a page, the first row of page 2 is number 16. A number taken from the row's
    // place in the table would start again at 1.
    EXPECT_EQ(table()->model()->index(0, 0).data().toString(), "16");  // the server's "from"
}

TEST_F(SchoolFeesPageTest, AddFromTheAppBar_PostsTheNewFeeType_FormClosesAndListReloads) {
    open(manager());
    SchoolFeesPage::showAddForm();
    ASSERT_TRUE(child(page, "feeTypeForm")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "feeTypeFormTitle")->text(), "Nouveau type de frais");
    // Saving with an empty title is stopped in the form: the error appears and no POST leaves.
    click(child(page, "feeTypeFormSave"));
    EXPECT_EQ(child<QLabel>(page, "feeTypeFormError")->text(), "Le titre est requis");
    EXPECT_EQ(server.count("POST", "/fee-types"), 0);

    typeText(child<QLineEdit>(page, "feeTypeTitleField"), QStringLiteral("  Frais de scolarité "));
    // Counted before the click, so that the reload that follows the creation shows up as a higher
    // count.
    const int before = listRequests();
    click(child(page, "feeTypeFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Type de frais créé avec succès"));
    ASSERT_EQ(server.count("POST", "/fee-types"), 1);
    const RecordedRequest post = server.requests("POST", "/fee-types").first();
    EXPECT_EQ(post.query.value("with"), "degreeSchool,schoolYear");
    const Json body = parse(post.body);
    QStringList keys;
    // The key is a view with its own length, hence the explicit size. The object is walked in the
    // order of the text, so the comparison below checks the order of the keys as well as their
    // names, and fails if the request gains a field.
    for (const auto& e : body.as_object()) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    EXPECT_EQ(keys, QStringList({"uuid", "title", "degree_school_id", "school_year_id"}));
    // The title was typed with two blanks before and one after; it is sent trimmed.
    EXPECT_EQ(text(body.at("title")), "Frais de scolarité");
    EXPECT_EQ(text(body.at("degree_school_id")), QString::fromLatin1(kSection));
    EXPECT_EQ(text(body.at("school_year_id")), QString::fromLatin1(kYear));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listRequests() > before && !page->isLoading(); }));
    EXPECT_FALSE(child(page, "feeTypeForm")->isVisible());
    EXPECT_TRUE(child<QLineEdit>(page, "feeTypeTitleField")->text().isEmpty());
    // The fake server keeps what is posted: 17 rows and the new one.
    EXPECT_EQ(server.collectionRows("/fee-types").size(), 18);

    SchoolFeesPage::showAddForm();  // the button again: open, then closed
    SchoolFeesPage::showAddForm();
    EXPECT_FALSE(child(page, "feeTypeForm")->isVisible());
}

TEST_F(SchoolFeesPageTest, DoubleClickOnEnregistrer_CreatesOne_TheSecondClickOpensNothingBehind) {
    // However slow the machine, both clicks fall within one double click.
    const int interval = QApplication::doubleClickInterval();
    // The interval is a setting of the whole application, so the guard below puts it back on every
    // way out, including an early return from a failed ASSERT. Ten seconds leave room for the
    // waits between the two clicks.
    QApplication::setDoubleClickInterval(10'000);
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    open(manager());
    SchoolFeesPage::showAddForm();
    typeText(child<QLineEdit>(page, "feeTypeTitleField"), QStringLiteral("Frais de bibliothèque"));
    auto* save = child<QPushButton>(page, "feeTypeFormSave");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(waitForSnack(page, "Type de frais créé avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !child(page, "feeTypeForm")->isVisible() && !page->isLoading(); }));
    // The form closed under the pointer: the double click's second press lands on the row that
    // moved up there, its "Configurer".
    auto* under = child<QPushButton>(page, "feeTypeOpen_0");
    // The button is looked up only after the form is hidden and the reload is over, so it is the
    // one that row 0 has now.
    ASSERT_TRUE(under);
    QTest::mouseDClick(under, Qt::LeftButton, {}, under->rect().center());
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->rect().center());
    QApplication::processEvents();
    // No workspace may exist, not even a hidden one: the second press must neither open the row
    // nor create a second fee type.
    EXPECT_FALSE(page->findChild<SchoolFeeConfigWorkspace*>());
    EXPECT_EQ(server.count("POST", "/fee-types"), 1);
}

TEST_F(SchoolFeesPageTest, Search_OneRequestPerPause_FromPageOne_EmptyResultSaysSo) {
    open(manager());
    const int before = listRequests();
    auto* field = child<CustomSearchBar>(page, "feeTypesSearch")->field();
    QTest::keyClicks(field, QStringLiteral("scol"));
    // Four keys, one request. The exact count matters here: a request per letter would overshoot
    // it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listRequests() == before + 1 && !page->isLoading(); }));
    EXPECT_EQ(lastList().query.value("search"), "scol");
    EXPECT_EQ(lastList().query.value("page"), "1");
    // Watches for a little longer than one pause, so a late second request would still be caught.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return listRequests() == before + 1; }, SchoolFeesPage::kSearchPauseMs + 100));

    // From here on the list comes back empty, whatever is searched. The next key makes the search
    // "scolx" and triggers the request that receives this reply.
    server.onJson("GET", "/fee-types", R"({"success":true,"data":{"current_page":1,"last_page":1,"data":[]}})");
    QTest::keyClicks(field, QStringLiteral("x"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "feeTypesEmptyLabel")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "feeTypesEmptyLabel")->text(), "Aucun type de frais ne correspond à votre recherche");
}

TEST_F(SchoolFeesPageTest, PageSizeAndYearChip_ReloadPageOne) {
    open(manager());
    auto* sizes = child<QComboBox>(page, "pageSizeCombo");
    sizes->setCurrentIndex(2);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the test emits it itself.
    emit sizes->activated(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lastList().query.value("per_page") == "25" && !page->isLoading(); }));
    // All 17 rows now fit on one page of 25.
    EXPECT_EQ(table()->model()->rowCount(), 17);
    // The list is already limited to the current year, yet the chip stays hidden until a year is
    // applied through the filter.
    EXPECT_FALSE(child(page, "yearChip")->isVisible());

    click(child<CustomSearchBar>(page, "feeTypesSearch")->filterButton());
    QDialog* filter = dialog(QStringLiteral("feeTypeFilterDialog"));
    ASSERT_TRUE(filter);
    auto* years = child<QComboBox>(filter, "yearFilterCombo");
    ASSERT_EQ(years->count(), 2);
    EXPECT_EQ(years->currentText(), "2025-2026");  // starts at the current year
    emit years->activated(1);
    // Taken after the page size reload, so applying the year is request before + 1 and closing the
    // chip is before + 2. The year sent is the same in both, so only the count shows that each
    // step reloaded the list.
    const int before = listRequests();
    click(child(filter, "yearFilterApply"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listRequests() == before + 1 && !page->isLoading(); }));
    EXPECT_TRUE(child(page, "yearChip")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "yearChipLabel")->text(), "Année: 2025-2026");
    EXPECT_EQ(lastList().query.value("school_year_id"), QString::fromLatin1(kYear));  // its UUID, not a derived id

    click(child(page, "yearChipClose"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listRequests() == before + 2 && !page->isLoading(); }));
    EXPECT_FALSE(child(page, "yearChip")->isVisible());
    EXPECT_EQ(lastList().query.value("school_year_id"), QString::fromLatin1(kYear));  // the current year, as at start
    EXPECT_EQ(lastList().query.value("page"), "1");
}

TEST_F(SchoolFeesPageTest, ReadOnlyUser_SeesVoir_NoFormNoEditOrDelete) {
    open(viewer());
    EXPECT_EQ(child<QPushButton>(page, "feeTypeOpen_0")->text(), "Voir");
    // These buttons are not created at all for this user, whereas the form exists and stays
    // hidden.
    EXPECT_FALSE(child(page, "feeTypeEdit_0"));
    EXPECT_FALSE(child(page, "feeTypeDelete_0"));
    SchoolFeesPage::showAddForm();
    EXPECT_FALSE(child(page, "feeTypeForm")->isVisible());

    // The workspace asks for these when it opens, so the replies must be set before the click.
    server.onJson("GET", "/payment-installments/fee-type/*", R"({"success":true,"data":[]})");
    server.onJson("GET", "/currencies/degree-school/*", R"({"success":true,"data":[]})");
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{}})");
    click(child(page, "feeTypeOpen_0"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->workspace() && page->workspace()->isVisible(); }));
    SchoolFeeConfigWorkspace* workspace = page->workspace();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(workspace, "tranchesEmptyLabel")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(workspace, "workspaceTitle")->text(), "Frais 1");
    EXPECT_EQ(child<QLabel>(workspace, "tranchesEmptyLabel")->text(), "Aucune tranche définie pour ce type de frais.");
    EXPECT_FALSE(child(workspace, "trancheAddToggle")->isVisible());
    EXPECT_FALSE(child(workspace, "workspaceDeleteButton")->isVisible());
    click(child(workspace, "workspaceBackButton"));
    // Going back removes the workspace, so workspace() is null again, and the table returns.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->workspace() && table()->isVisible(); }));
}

TEST_F(SchoolFeesPageTest, Delete_AfterConfirmation_ThenListReloads) {
    open(manager());
    // Row names count from 0, so feeTypeDelete_1 is the second row, the fee type with id 2.
    click(child(page, "feeTypeDelete_1"));
    QDialog* confirm = dialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(child<QLabel>(confirm, "dialogTitle")->text(), "Supprimer le type de frais");
    click(child(confirm, "confirmButton"));
    ASSERT_TRUE(waitForSnack(page, "Type de frais supprimé avec succès"));
    // Deleted by UUID, not by numeric id, and only once.
    EXPECT_EQ(server.count("DELETE", "/fee-types/f0000000-0000-4000-8000-000000000002"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && server.collectionRows("/fee-types").size() == 16; }));
}

}  // namespace
