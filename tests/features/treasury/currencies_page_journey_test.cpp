// The currencies page as a finance user and a read-only user meet it, against the stateful
// treasury fake: paging and numbering, the search sent once after a pause, create, edit (a
// blanked symbol really cleared) and delete, and the form kept with its values on a refusal.
#include "core/network/network_test_fixture.h"
#include "support/fake_treasury_backend.h"
#include "support/layout_check.h"

#include "features/treasury/presentation/pages/currencies_page.h"
#include "features/treasury/treasury_feature.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/widgets/search_bar.h"
#include "shell/shell_registry.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drives the currencies page with key and mouse events while a fake API server answers from an
// in-memory treasury backend, so that what the widgets show can be compared with the requests that
// were logged. SetUp prepares the base URL, the section published through the scope and twenty
// seeded currencies; open() then builds the page for a set of permissions and waits for its first
// list. Loads are asynchronous: a test reads the request count before it acts, then waits for that
// count plus one and an idle page before it looks at the table. The uuid below must stay equal to
// the one in the section's JSON in SetUp.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";

// Lets a test publish a section directly: set() goes through emitState, and the base is given
// empty lookups, so the value doesn't depend on a lookup.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// Gives null for a null root as well as for an unknown name. Without a template argument it looks
// for a plain QWidget, which is enough for a mouse click.
template <typename T = QWidget>
T* child(const QWidget* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

// A missing snack bar reads as an empty text, so a wait for a message can poll this before the bar
// exists.
QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Looks through the application's widgets by object name, without needing the dialog's parent. The
// visibility test leaves out a dialog that was closed but still exists. When the wait runs out the
// result is null, so callers assert on it before use.
QDialog* openDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// Selecting first makes the typed text replace the old one. keyClicks with an empty text would
// press no key, so clearing a field goes through Delete on the selection. The assertion leaves
// this helper only: the calling test goes on after a missing field.
void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// The order of the members matters: the backend is built on the server, and destruction in reverse
// order takes the host, with the page it parents, before the cubit, the backend and the server.
class CurrenciesPageJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // A layout built with a parent installs itself on that widget and belongs to it, so no
        // pointer is kept; open() gets it back through host.layout().
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        cubit.set(DegreeSchoolModel::fromJson(*JsonText::parse(
            QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})"))));
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        // Twenty rows at 15 per page give a full first page and a second one that starts at row
        // 16. Numbers are padded to two digits: i = 3 gives a uuid ending in 03 and the code C03.
        // The first row alone has a symbol and the default flag, which the star, the dash and the
        // blanked symbol checked later depend on.
        QList<JsonObject> rows;
        for (int i = 1; i <= 20; ++i)
            rows << FakeTreasuryBackend::makeCurrency(
                QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(i, 2, 10, QChar('0')),
                QStringLiteral("C%1").arg(i, 2, 10, QChar('0')), QStringLiteral("Devise %1").arg(i), i == 1 ? "FC" : "",
                i == 1);
        backend.state().currencies = rows;
    }
    // Waits for a logged request as well as for an idle page, since a page that has not started
    // its load is idle too.
    void open(AgentPermissions permissions) {
        page = new CurrenciesPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return server.count("GET", "/currencies") >= 1 && !page->isLoading(); }));
    }
    static AgentPermissions finance() { return AgentPermissions::fromRoleNames({QStringLiteral("caissier")}); }
    QTableWidget* table() const { return child<QTableWidget>(page, "currenciesTable"); }
    // The argument is a total since the start of the test, not a number of new requests.
    bool settled(int gets) const { return server.count("GET", "/currencies") >= gets && !page->isLoading(); }

    FakeApiServer server;
    FakeTreasuryBackend backend{server, kSection};
    ManualDegreeSchoolCubit cubit;
    QWidget host;
    CurrenciesPage* page = nullptr;
};

TEST_F(CurrenciesPageJourney, PagingNumbersAcrossPages_SearchSentOnceAfterThePause) {
    open(finance());
    const RecordedRequest first = server.requests("GET", "/currencies").value(0);
    EXPECT_EQ(first.query.value("degree_school_id"), kSection);
    EXPECT_EQ(first.query.value("per_page"), "15");
    ASSERT_EQ(table()->rowCount(), 15);
    // Column 1 holds the code, with a star for the default currency; column 3 holds the symbol,
    // with a dash where it is empty.
    EXPECT_EQ(table()->item(0, 1)->text(), "C01 ★");
    EXPECT_EQ(table()->item(1, 3)->text(), "—");
    EXPECT_EQ(table()->horizontalHeaderItem(4)->text(), "ACTIONS");
    // The columns fill the table at every load, without waiting for a resize of the window.
    TestSupport::await(page->loadCurrencies());
    EXPECT_EQ(table()->horizontalHeader()->length(), table()->viewport()->width());

    QTest::mouseClick(child(page, "paginationNext"), Qt::LeftButton);
    // The first load and the reload above already account for two requests, so the count can be
    // met before the click has any effect; the page number is what waits for the new rows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(2) && page->currentPage() == 2; }));
    // Numbering runs on across pages: (2 - 1) * 15 + 1 = 16.
    EXPECT_EQ(table()->item(0, 0)->text(), "16");
    EXPECT_EQ(server.requests("GET", "/currencies").last().query.value("page"), "2");

    const int before = server.count("GET", "/currencies");
    auto* field = child<CustomSearchBar>(page, "currenciesSearch")->field();
    field->setFocus();
    QTest::keyClicks(field, "devise 1");
    // Eight keystrokes must end in one request. The count is reached first, then watched for 500
    // ms to see that no second one follows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(before + 1); }));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/currencies") == before + 1; }, 500));
    const RecordedRequest search = server.requests("GET", "/currencies").last();
    EXPECT_EQ(search.query.value("search"), "devise 1");
    // A new search goes back to page 1 although page 2 was on screen, as a shorter result may have
    // no second page.
    EXPECT_EQ(search.query.value("page"), "1");

    // These keys are added to the text already there, giving "devise 1zzz", which matches no
    // seeded currency.
    QTest::keyClicks(field, "zzz");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(before + 2); }));
    EXPECT_EQ(child<QLabel>(page, "currenciesEmpty")->text(), "Aucune devise ne correspond à votre recherche");
}

TEST_F(CurrenciesPageJourney, LateAnswerOfAnOlderLoadNeverReplacesTheLatest) {
    open(finance());
    backend.setDelay([](const RecordedRequest& r) { return r.query.value("page") == "2" ? 400 : 0; });
    TestSupport::NetworkWatch watch;
    // Not awaited, so that the load of page 1 below overlaps this one.
    page->loadCurrencies(2);  // answered late
    TestSupport::await(page->loadCurrencies(1));
    // Both answers must have come in before the checks: stopping at the first would pass even if
    // the late page 2 then replaced the rows.
    ASSERT_TRUE(watch.waitForFinished(2, 5000));
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(table()->item(0, 0)->text(), "1");
}

TEST_F(CurrenciesPageJourney, CreateEditDelete_WithTheirMessages) {
    open(finance());
    CurrenciesPage::showAddForm();
    ASSERT_TRUE(page->isFormVisible());
    // Code and title are both empty here, and the message names the code, the first one missing.
    QTest::mouseClick(child(page, "currencySave"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(page, "currencyFormError")->text(), "Le code est requis");

    typeInto(child<QLineEdit>(page, "currencyCode"), " EUR ");
    typeInto(child<QLineEdit>(page, "currencyTitle"), "Euro");
    typeInto(child<QLineEdit>(page, "currencySymbol"), "$");
    // Read before the click, so that the reload after the save is told apart from earlier loads.
    int gets = server.count("GET", "/currencies");
    QTest::mouseClick(child(page, "currencySave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Devise créée avec succès"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(gets + 1) && !page->isFormVisible(); }));
    const JsonObject created = JsonText::parse(server.requests("POST", "/currencies").value(0).body)->as_object();
    // Typed as " EUR " with a blank on each side, sent trimmed.
    EXPECT_EQ(JsonParse::asText(created, "code"), QString("EUR"));
    EXPECT_EQ(JsonParse::asText(created, "degree_school_id"), QString(kSection));

    // Edit the second row: the code is locked, a blanked symbol is sent empty.
    QTest::mouseClick(table()->cellWidget(0, 4)->findChild<QToolButton*>("currencyEdit"), Qt::LeftButton);
    EXPECT_FALSE(child<QLineEdit>(page, "currencyCode")->isEnabled());
    typeInto(child<QLineEdit>(page, "currencySymbol"), QString());
    gets = server.count("GET", "/currencies");
    QTest::mouseClick(child(page, "currencySave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Devise modifiée avec succès"; }));
    const RecordedRequest put = server.requests("PUT", "/currencies/00000000-0000-4000-8000-000000000001").value(0);
    EXPECT_EQ(put.body.toStdString(), R"({"symbol":""})");  // the change alone
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(gets + 1); }));

    // A refused update keeps the form and its values.
    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // A response given here is sent in place of the write; nullopt lets the fake backend carry
        // it out, so creates and deletes still work.
        if (r.method == "PUT") return FakeApiServer::json(R"({"success":false,"message":"Code déjà utilisé"})", 422);
        return std::nullopt;
    });
    QTest::mouseClick(table()->cellWidget(1, 4)->findChild<QToolButton*>("currencyEdit"), Qt::LeftButton);
    typeInto(child<QLineEdit>(page, "currencyTitle"), "Nouveau titre");
    QTest::mouseClick(child(page, "currencySave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>(page, "currencyFormError")->isVisible(); }));
    EXPECT_FALSE(child<QLabel>(page, "currencyFormError")->text().isEmpty());
    EXPECT_TRUE(page->isFormVisible());
    EXPECT_EQ(child<QLineEdit>(page, "currencyTitle")->text(), "Nouveau titre");
    backend.setBeforeWrite(nullptr);
    CurrenciesPage::showAddForm();  // the app-bar button closes the form and drops the edit
    EXPECT_FALSE(page->isFormVisible());

    // Delete: "Annuler" sends nothing; "Supprimer" deletes and reloads.
    QTest::mouseClick(table()->cellWidget(2, 4)->findChild<QToolButton*>("currencyDelete"), Qt::LeftButton);
    QDialog* confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(child(confirm, "cancelButton"), Qt::LeftButton);
    // The cancelled dialog must be hidden before the next one is looked for, because openDialog
    // would match it by the same name while it is visible.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirm->isVisible(); }));
    EXPECT_EQ(server.requests("DELETE", "/currencies/00000000-0000-4000-8000-000000000003").size(), 0);
    QTest::mouseClick(table()->cellWidget(2, 4)->findChild<QToolButton*>("currencyDelete"), Qt::LeftButton);
    confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(child(confirm, "confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Devise supprimée avec succès"; }));
    EXPECT_EQ(server.requests("DELETE", "/currencies/00000000-0000-4000-8000-000000000003").size(), 1);
}

// A currency still in use is not deleted: the server's reason is said, the currency stays.
TEST_F(CurrenciesPageJourney, DeleteRefusedByTheServer_ItsReasonShown_TheCurrencyKept) {
    open(finance());
    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "DELETE")
            return FakeApiServer::json(
                R"({"success":false,"message":"Cette devise est utilisée par 2 caisse(s) : suppression impossible."})",
                422);
        return std::nullopt;
    });
    const QString code = table()->item(2, 0)->text();
    QTest::mouseClick(table()->cellWidget(2, 4)->findChild<QToolButton*>("currencyDelete"), Qt::LeftButton);
    QDialog* confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(child(confirm, "confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snackText(page).contains("Cette devise est utilisée par 2 caisse(s) : suppression impossible."); }));
    EXPECT_FALSE(snackText(page).contains("succès"));
    EXPECT_EQ(table()->item(2, 0)->text(), code);
}

TEST_F(CurrenciesPageJourney, ReadOnly_NoActionsNoForm_CardsWhenNarrow) {
    open(AgentPermissions::fromRoleNames({QStringLiteral("visiteur")}));
    // Index 4, the actions column of a finance user, is not built for this role.
    EXPECT_EQ(table()->columnCount(), 4);
    // The entry point is called all the same: the page itself has to refuse when the role gives no
    // right to create.
    CurrenciesPage::showAddForm();
    EXPECT_FALSE(page->isFormVisible());
    EXPECT_TRUE(page->findChildren<QToolButton*>("currencyEdit").isEmpty());
    host.resize(390, 800);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "currenciesCards")->isVisible(); }));
    EXPECT_EQ(page->findChildren<QWidget*>("currencyCard").size(), 15);
    // Checked a second time because the cards are other widgets than the table's rows and could
    // bring buttons of their own.
    EXPECT_TRUE(page->findChildren<QToolButton*>("currencyEdit").isEmpty());
}

TEST_F(CurrenciesPageJourney, RegisteredForMenu11_WithItsCreateAction) {
    // Registration has to come before the registry is asked anything about these menus.
    TreasuryFeature::registerAll();
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::currencies));
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::treasurySettings));
    open(finance());
    EXPECT_TRUE(ShellRegistry::runCreateAction(MenuId::currencies));
    EXPECT_TRUE(page->isFormVisible());
    // The check gives back a list of problems; comparing it with an empty list makes a failure
    // print what was found.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

}  // namespace
