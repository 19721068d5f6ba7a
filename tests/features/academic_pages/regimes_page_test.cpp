// The super admin's regimes: the cards and their counts, the search on screen, create and update
// bodies, the deletion message, and the regime-chief dialog that a refusal leaves open with what
// was typed, whose password never reaches the log.
#include "academic_pages_test_support.h"

#include "features/academic_pages/presentation/pages/regimes_page.h"

#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// Each test starts on a page that has already loaded two regimes from a fake server. SetUp
// registers the routes, shows the page inside a host widget and waits for the first load. The
// tests then drive widgets found by object name and check both what the page shows and what the
// server recorded.
class RegimesPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // Capturing starts before the page exists, so the password check on logLines() also covers
        // what is logged from the first request on.
        captureLog();
        // The rows differ on purpose: the first carries counts and the status "active", while the
        // second has no counts, no description and the status "suspendu". The card test expects
        // the second to read as 0 schools, 0 chiefs and Inactif.
        server.addCollection("/regimes",
                             {*parse(R"({"id":1,"uuid":"c1000000-0000-4000-8000-000000000001","title":"privé",
                                        "description":"Écoles privées","status":"active","schools_count":3,"chiefs_count":1})")
                                   .if_object(),
                              *parse(R"({"id":2,"uuid":"c1000000-0000-4000-8000-000000000002","title":"Public",
                                        "status":"suspendu"})")
                                   .if_object()},
                             {.defaultPerPage = 1000});
        // The rows are read again on each call, so a regime created through POST appears in the
        // next listing. The wait for three regimes after the creation depends on this.
        server.on("GET", "/regimes", [this](const RecordedRequest&) {
            JsonArray rows;
            for (const JsonObject& row : server.collectionRows(QStringLiteral("/regimes"))) rows.push_back(Json(row));
            return FakeApiServer::json(envelope(Json(rows)));
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        page = new RegimesPage(&host);
        host.layout()->addWidget(page);
        host.show();
        // A fatal failure in SetUp keeps the test body from running, so the tests can index
        // regimes()[0] and [1] without checking the size again.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->regimes().size() == 2; }));
    }
    CustomTextField* chiefField(QDialog* d, const char* name) { return d->findChild<CustomTextField*>(name); }

    // Members are destroyed in reverse order, so host, and the page it owns, goes away while the
    // server still exists.
    FakeApiServer server;
    QWidget host;
    RegimesPage* page = nullptr;
};

TEST_F(RegimesPageTest, CardsCounts_Search_CreateAndUpdateBodies) {
    EXPECT_EQ(server.requests("GET", "/regimes").first().query.value("with_counts"), "true");
    EXPECT_EQ(RegimesPage::countsLine(page->regimes()[0]), "3 école(s) · 1 chef(s) · Actif");
    EXPECT_EQ(RegimesPage::countsLine(page->regimes()[1]), "0 école(s) · 0 chef(s) · Inactif");
    // Typed in capitals while the title is "privé", so the match has to ignore case. "Public"
    // contains no "priv" and drops out.
    typeText(child<CustomSearchBar>(page, "regimesSearch")->field(), QStringLiteral("PRIV"));
    ASSERT_EQ(page->filteredRegimes().size(), 1);
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return child(page, "regimeCard_1") && child(page, "regimeCard_1")->isVisible(); }));
    child<CustomSearchBar>(page, "regimesSearch")->field()->clear();

    RegimesPage::showAddForm();
    click(child(page, "regimeFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Le titre est requis"));
    typeText(child<CustomTextField>(page, "regimeTitleField")->lineEdit(), QStringLiteral(" Conventionné "));
    click(child(page, "regimeFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Régime créé avec succès"));
    // value(0) is the first POST received. Had the save with an empty title sent anything, that
    // body would be read here and the title check would fail.
    const Json created = parse(server.requests("POST", "/regimes").value(0).body);
    EXPECT_EQ(keysOf(created), QStringList({"uuid", "title", "status"}));  // no empty description
    EXPECT_EQ(text(created.at("title")), "Conventionné");
    // The snack alone does not show that the list was read again or that the form closed, so both
    // are awaited before an edit opens the form anew.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->regimes().size() == 3 && !page->isFormShown(); }));

    page->startEdit(page->regimes()[0]);
    child<CustomTextField>(page, "regimeDescriptionField")->plainTextEdit()->clear();
    click(child(page, "regimeFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Régime mis à jour"));
    // Creation leaves an empty description out, but an edit must send it as an empty string: with
    // the key absent, nothing would tell the server that "Écoles privées" was erased.
    const Json updated = parse(server.requests("PUT", "/regimes/c1000000-0000-4000-8000-000000000001").value(0).body);
    EXPECT_EQ(keysOf(updated), QStringList({"description"}));  // the cleared description alone
    EXPECT_EQ(text(updated.at("description")), "");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(RegimesPageTest, ChiefDialog_RefusalKeepsTheFields_PasswordNeverLogged) {
    server.onJson("POST", "/regimes/*/chiefs", R"({"success":false,"message":"L'adresse e-mail est déjà utilisée."})",
                  422);
    QDialog* d = page->showCreateChiefDialog(page->regimes()[0]);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return d->isVisible(); }));
    // The surrounding spaces separate three behaviours: the fields keep them after a refusal, the
    // name is sent trimmed as "Awa Kabila", and the password is sent exactly as typed, since
    // spaces can be part of it.
    typeText(chiefField(d, "chiefName")->lineEdit(), QStringLiteral(" Awa Kabila "));
    typeText(chiefField(d, "chiefEmail")->lineEdit(), QStringLiteral("awa@ecole.cd"));
    typeText(chiefField(d, "chiefPassword")->lineEdit(), QStringLiteral(" s3cret-Pass "));
    typeText(chiefField(d, "chiefPasswordConfirmation")->lineEdit(), QStringLiteral(" s3cret-Pass "));
    click(d->findChild<QPushButton*>(QStringLiteral("chiefCreate")));
    ASSERT_TRUE(waitForSnack(page, "L'adresse e-mail est déjà utilisée."));
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(chiefField(d, "chiefName")->text(), " Awa Kabila ");
    EXPECT_EQ(chiefField(d, "chiefPassword")->text(), " s3cret-Pass ");
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("chiefCreate"))->isEnabled());
    const Json refused =
        parse(server.requests("POST", "/regimes/c1000000-0000-4000-8000-000000000001/chiefs").value(0).body);
    EXPECT_EQ(keysOf(refused), QStringList({"uuid", "name", "email", "password", "password_confirmation"}));
    EXPECT_EQ(text(refused.at("name")), "Awa Kabila");
    EXPECT_EQ(text(refused.at("password")), " s3cret-Pass ");

    // Accepted the second time: the dialog closes, the counts are read again.
    server.onJson("POST", "/regimes/*/chiefs", R"({"success":true,"data":null})", 201);
    // Counted before the second click. Taken after it, the number could already include the
    // reload, and the wait for a higher count would never end well.
    const int loads = server.count("GET", "/regimes");
    click(d->findChild<QPushButton*>(QStringLiteral("chiefCreate")));
    ASSERT_TRUE(waitForSnack(page, "Chef de régime créé avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/regimes") > loads; }));
    const QList<RecordedRequest> posts =
        server.requests("POST", "/regimes/c1000000-0000-4000-8000-000000000001/chiefs");
    ASSERT_EQ(posts.size(), 2);
    // The same account on both attempts, never a second one.
    EXPECT_EQ(text(parse(posts[0].body).at("uuid")), text(parse(posts[1].body).at("uuid")));
    // The fragment leaves out the spaces and the "-Pass" ending, so a line holding the password
    // trimmed or cut short is caught too.
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
}

TEST_F(RegimesPageTest, Delete_AfterConfirmation_RefusalShown) {
    server.onJson("DELETE", "/regimes/*", R"({"success":false,"message":"Des écoles sont rattachées à ce régime."})",
                  422);
    // deleteRegime has to return while its dialog is still open, because the dialog is answered by
    // the next statements of this same test.
    page->deleteRegime(page->regimes()[0]);
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le régime"), true, &question));
    EXPECT_EQ(question, "Supprimer « privé » ? Cette action est impossible si des écoles ou chefs y sont rattachés.");
    ASSERT_TRUE(waitForSnack(page, "Des écoles sont rattachées à ce régime."));
    // A refused deletion must not take the card away: both regimes are still held by the page.
    EXPECT_EQ(page->regimes().size(), 2);
}

}  // namespace
