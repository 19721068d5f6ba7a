// A user sets up the tranches of a fee type in its configuration workspace: several at once in
// the add panel (a partial failure keeps what was not created), a change that keeps the tranche's
// own currency and stays open until it is stored, an end day before the start refused, deletion.
#include "fee_journey_support.h"

#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

using namespace FeeJourney;

namespace {

// The uuids the requests are addressed by: the edit tests look for PUT under this text and not
// under the numeric id 21. They are distinct so that a request for the wrong tranche can't be
// mistaken for the right one.
constexpr const char* kTrancheA = "a1a1a1a1-0000-4000-8000-000000000001";
constexpr const char* kTrancheB = "b2b2b2b2-0000-4000-8000-000000000002";

// Each test first seeds the backend, then calls open(), then drives the widgets by object name and
// checks both what is shown and what the server recorded. Seeding after open() would be too late,
// as open() waits for as many tabs as the backend holds at that moment.
class TranchesJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The layout installs itself on the window and belongs to it; open() relies on
        // window.layout() not being null.
        new QVBoxLayout(&window);
        window.resize(1000, 800);
    }

    // Returns once the workspace has finished its first load, so tests may click at once.
    // EXPECT_TRUE is used since the ASSERT macros only work in functions that return void.
    SchoolFeeConfigWorkspace* open() {
        SchoolFeeConfigWorkspace::Inputs inputs;
        inputs.feeType = FeeTypeModel::fromJson(parse(R"({"id":7,"uuid":"1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f","title":"Minerval"})"));
        inputs.degreeSchool = section();
        inputs.schoolYear = year();
        inputs.onBack = [] {};
        workspace = new SchoolFeeConfigWorkspace(inputs, &window);
        window.layout()->addWidget(workspace);
        window.show();
        // The lambda, called on the spot, keeps the lock for this one read, so it is not held
        // during the wait below.
        const int expected = [&] {
            const auto held = backend.lock();
            return int(backend.tranches.size());
        }();
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            // What marks the end of loading depends on the data: with no tranche the empty label
            // shows, otherwise the amounts view of the selected tranche. The tab count is checked
            // too, so a half-filled list does not pass.
            const bool listed = expected == 0 ? child(workspace, "tranchesEmptyLabel")->isVisible()
                                              : child(workspace, "amountsView")->isVisible();
            return listed && child<QTabBar>(workspace, "trancheTabs")->count() == expected;
        }));
        return workspace;
    }

    // The panel opens once the section's currencies are known, which may take a request.
    bool openAddPanel() {
        // Call this with the panel closed: once it is open the same button reads « Fermer ».
        click(child(workspace, "trancheAddToggle"));
        return TestSupport::waitUntil([&] {
            QWidget* panel = child(workspace, "trancheAddPanel");
            // The condition runs again and again while the panel may not exist yet, hence the null
            // check before isVisible(). The first draft line must be there too, because tests type
            // into it next.
            return panel && panel->isVisible() && child(workspace, "draftTitle_0");
        });
    }

    // Typing goes in at the cursor, so the present text is selected first and gets replaced; the
    // edit field comes filled with the old title. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void typeTitle(const QString& name, const QString& text) {
        auto* field = child<QLineEdit>(workspace, name);
        ASSERT_TRUE(field);
        field->selectAll();
        typeText(field, text);
    }

    // Fills all four values a line needs to count as complete. i is the zero-based position that
    // ends the widgets' names, and currencyIndex is the position in the combo box, where 1 is the
    // dollar.
    void completeLine(int i, const QString& title, QDate start, QDate end, int currencyIndex) {
        const QString n = QString::number(i);
        typeTitle(QStringLiteral("draftTitle_") + n, title);
        pickDay(child(workspace, QStringLiteral("draftStart_") + n), start);
        pickDay(child(workspace, QStringLiteral("draftEnd_") + n), end);
        child<QComboBox>(workspace, QStringLiteral("draftCurrency_") + n)->setCurrentIndex(currencyIndex);
    }

    QTabBar* tabs() const { return child<QTabBar>(workspace, "trancheTabs"); }

    // The order of these members matters. The backend takes a reference to the server, so the
    // server is built first; on teardown the window goes first, with the workspace it owns, while
    // the server and the backend still exist.
    FakeApiServer server;
    Backend backend{server};
    QWidget window;
    // Null until open() is called. The window owns the widget through Qt's parent link, so it is
    // not deleted here.
    SchoolFeeConfigWorkspace* workspace = nullptr;
};

TEST_F(TranchesJourney, ThreeLinesOneComplete_CreatesThatOne) {
    open();
    EXPECT_EQ(child<QLabel>(workspace, "tranchesEmptyLabel")->text(), "Aucune tranche. Appuyez sur « Ajouter » pour en créer.");
    EXPECT_EQ(child<QLabel>(workspace, "amountsNoSelection")->text(),
              "Sélectionnez une tranche pour saisir les montants par classe.");
    ASSERT_TRUE(openAddPanel());
    EXPECT_EQ(child<QPushButton>(workspace, "trancheAddToggle")->text(), "Fermer");
    EXPECT_FALSE(child(workspace, "draftRemove_0")->isVisible());  // a single line stays
    click(child(workspace, "addDraftLineButton"));
    click(child(workspace, "addDraftLineButton"));
    // The button counts the lines, complete or not: one at the start plus two clicks makes three,
    // though nothing is filled in yet.
    EXPECT_EQ(child<QPushButton>(workspace, "createDraftsButton")->text(), "Créer 3 tranches");
    EXPECT_TRUE(child(workspace, "draftRemove_0")->isVisible());
    completeLine(0, QStringLiteral("  Première tranche "), QDate(2025, 9, 1), QDate(2025, 10, 15), 1);
    typeTitle(QStringLiteral("draftTitle_1"), QStringLiteral("Sans dates"));

    click(child(workspace, "createDraftsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "1 tranche créée"));
    // Read after the snack, when the batch is over: exactly one request shows that the incomplete
    // lines were skipped and not sent to be refused.
    ASSERT_EQ(server.count("POST", "/payment-installments"), 1);
    const Json body = parse(server.requests("POST", "/payment-installments").first().body);
    EXPECT_EQ(text(body.at("title")), "Première tranche");
    EXPECT_EQ(text(body.at("start_date")), "2025-09-01");
    EXPECT_EQ(text(body.at("end_date")), "2025-10-15");
    EXPECT_EQ(text(body.at("currency_id")), QString::fromLatin1(kUsd));
    EXPECT_EQ(text(body.at("fee_type_id")), QString::fromLatin1(kFeeType));
    EXPECT_EQ(text(body.at("degree_school_id")), QString::fromLatin1(kSection));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs()->count() == 1; }));
    // Skipped lines do not keep the panel open; only a failed creation does, as the test with two
    // tranches shows.
    EXPECT_FALSE(child(workspace, "trancheAddPanel")->isVisible());
    EXPECT_EQ(tabs()->tabText(0), "Première tranche");
}

TEST_F(TranchesJourney, NoCompleteLine_NothingSent) {
    open();
    ASSERT_TRUE(openAddPanel());
    // A title without dates does not make a line complete.
    typeTitle(QStringLiteral("draftTitle_0"), QStringLiteral("Sans rien"));
    click(child(workspace, "createDraftsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Renseignez au moins une tranche complète"));
    EXPECT_TRUE(child(workspace, "trancheAddPanel")->isVisible());
    EXPECT_EQ(server.count("POST", "/payment-installments"), 0);
}

TEST_F(TranchesJourney, SecondOfTwoFails_CreatedOneListed_FailedLineKeptAndResentWithItsUuid) {
    {
        // The braces release the lock before open(), which takes it again itself.
        const auto held = backend.lock();
        backend.failingTitles = {QStringLiteral("Deuxième")};
    }
    open();
    ASSERT_TRUE(openAddPanel());
    click(child(workspace, "addDraftLineButton"));
    completeLine(0, QStringLiteral("Première"), QDate(2025, 9, 1), QDate(2025, 9, 30), 0);
    completeLine(1, QStringLiteral("Deuxième"), QDate(2025, 10, 1), QDate(2025, 10, 31), 0);

    click(child(workspace, "createDraftsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Le titre de cette tranche est déjà utilisé"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs()->count() == 1; }));  // the created one is listed
    EXPECT_TRUE(child(workspace, "trancheAddPanel")->isVisible());
    // The created line has left the panel, so the failed one moves up from position 1 to 0, with
    // its text intact, and no second line remains.
    EXPECT_EQ(child<QLineEdit>(workspace, "draftTitle_0")->text(), "Deuxième");
    EXPECT_FALSE(child(workspace, "draftTitle_1"));
    // The lines are sent in order, so the last request is the one for « Deuxième ».
    const QString failedUuid = text(parse(server.requests("POST", "/payment-installments").last().body).at("uuid"));

    {
        const auto held = backend.lock();
        backend.failingTitles.clear();
    }
    click(child(workspace, "createDraftsButton"));
    // The count covers this attempt only: one created now, though two tabs are listed afterwards.
    ASSERT_TRUE(waitForSnack(workspace, "1 tranche créée"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs()->count() == 2; }));
    // The uuid belongs to the draft line, not to the click. Making a new one at each attempt would
    // fail here.
    EXPECT_EQ(text(parse(server.requests("POST", "/payment-installments").last().body).at("uuid")), failedUuid);
}

TEST_F(TranchesJourney, Edit_KeepsItsUnlistedCurrency_StaysOpenUntilStored) {
    // The euro comes with the tranche itself and is not among the section's currencies.
    backend.addTranche(21, kTrancheA, "Tranche A", "2025-09-01", "2025-10-01",
                       R"({"id":9,"uuid":"e0e0e0e0-1111-4222-8333-444455556666","code":"EUR","title":"Euro"})");
    open();
    click(child(workspace, "trancheEditButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(workspace, "trancheEditPanel")->isVisible(); }));
    // The currencies arrive after the panel opens on a loaded machine.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QComboBox>(workspace, "editTrancheCurrency")->count() == 3; }));
    EXPECT_EQ(child<QComboBox>(workspace, "editTrancheCurrency")->currentText(), "EUR — Euro");
    typeTitle(QStringLiteral("editTrancheTitle"), QStringLiteral("Tranche A bis"));

    {
        const auto held = backend.lock();
        backend.failUpdates = true;
    }
    click(child(workspace, "editTrancheSave"));
    ASSERT_TRUE(waitForSnack(workspace, "Serveur indisponible"));
    EXPECT_TRUE(child(workspace, "trancheEditPanel")->isVisible());
    // The typed title survives the failure, so the second click below saves it without typing
    // again.
    EXPECT_EQ(child<QLineEdit>(workspace, "editTrancheTitle")->text(), "Tranche A bis");

    {
        const auto held = backend.lock();
        backend.failUpdates = false;
    }
    click(child(workspace, "editTrancheSave"));
    ASSERT_TRUE(waitForSnack(workspace, "Tranche mise à jour"));
    EXPECT_FALSE(child(workspace, "trancheEditPanel")->isVisible());
    // The refused attempt was recorded as well, so the last PUT is the one that was stored.
    const RecordedRequest put = server.requests("PUT", QStringLiteral("/payment-installments/%1").arg(kTrancheA)).last();
    // The title alone: its currency, missing from the list, is neither lost nor sent again.
    EXPECT_EQ(JsonText::toString(parse(put.body)), R"({"title":"Tranche A bis"})");
    EXPECT_EQ(put.query.value("with"), "feeType,degreeSchool,currency");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs()->tabText(0) == "Tranche A bis"; }));
}

TEST_F(TranchesJourney, Edit_EndBeforeStart_RefusedWithoutRequest) {
    backend.addTranche(21, kTrancheA, "Tranche A", "2025-09-01", "2025-10-01");
    open();
    click(child(workspace, "trancheEditButton"));
    // One day before the start of 1 September.
    pickDay(child(workspace, "editTrancheEnd"), QDate(2025, 8, 31));
    click(child(workspace, "editTrancheSave"));
    ASSERT_TRUE(waitForSnack(workspace, "La date de fin doit être après la date de début"));
    EXPECT_TRUE(child(workspace, "trancheEditPanel")->isVisible());
    EXPECT_EQ(server.count("PUT", QStringLiteral("/payment-installments/%1").arg(kTrancheA)), 0);
}

TEST_F(TranchesJourney, DeleteSelected_AfterConfirmation_FirstRemainingSelected) {
    // Added out of date order on purpose: B before A. Tabs in order of arrival, or by descending
    // id, would not pass the checks below.
    backend.addTranche(22, kTrancheB, "Tranche B", "2025-11-01", "2025-11-30");
    backend.addTranche(21, kTrancheA, "Tranche A", "2025-09-01", "2025-10-01");
    backend.addTranche(23, "c3c3c3c3-0000-4000-8000-000000000003", "Sans date", "", "");
    open();
    ASSERT_EQ(tabs()->tabText(0), "Tranche A");  // by start day, the undated one last
    EXPECT_EQ(tabs()->tabText(2), "Sans date");
    // On opening, the first tab in date order is selected, here the one added second.
    ASSERT_EQ(workspace->selected()->id, 21);

    click(child(workspace, "trancheDeleteButton"));
    QDialog* confirm = dialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    click(child(confirm, "cancelButton"));
    // A request could still leave a moment after the dialog closes, so the count is watched for a
    // while rather than read once.
    ASSERT_TRUE(TestSupport::staysTrue([&] { return server.count("DELETE", QStringLiteral("/payment-installments/%1").arg(kTrancheA)) == 0; }));

    click(child(workspace, "trancheDeleteButton"));
    // The second click opens another dialog, so it is looked up again; the earlier pointer belongs
    // to the one that was cancelled.
    confirm = dialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(child<QLabel>(confirm, "dialogTitle")->text(), "Supprimer la tranche");
    click(child(confirm, "confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs()->count() == 2; }));
    // There may be no selection for a moment while the list changes, hence the null check before
    // the id is read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->selected() && workspace->selected()->id == 22; }));
    EXPECT_EQ(child<QLabel>(workspace, "trancheCardTitle")->text(), "Tranche B");
}

}  // namespace
