// The super admin's terms: a term created with its two days picked in calendars, a term sharing
// a day with another refused with the exact message, the status and date cells, sorting, delete,
// and a section change that reloads and closes the form.
#include "academic_pages_test_support.h"
#include "date_picker_steps.h"

#include "features/academic_pages/presentation/pages/all_terms_page.h"
#include "features/academic_pages/presentation/widgets/create_term_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// Runs the terms page against a fake HTTP server and checks both what the table shows and which
// requests go out. The fixture publishes a section through the host widget's scope and the page
// loads the terms of that section, so tests change the data through the server's collection, the
// section cubit or the page's own controls. Steps inside a test build on each other: the overlap
// check needs the term created just before it, and the delete check needs the order left by the
// sort. Loads and saves finish later, so their results are polled before they are compared.
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";

// The title is "Primaire" whichever uuid is given, because these tests tell sections apart by uuid
// only.
DegreeModel section(const char* uuid) {
    JsonObject o;
    o["uuid"] = uuid;
    o["title"] = "Primaire";
    return DegreeModel::fromJson(o);
}

// An empty start or end leaves its key out of the row, which is how a term without a last day is
// made. The id is padded to twelve digits, so id 1 gives a uuid ending in 000000000001, the one
// the edit test spells out in its PUT path.
JsonObject termRow(qint64 id, const QString& title, const QString& start, const QString& end, const char* degree) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(QStringLiteral("70000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    if (!start.isEmpty()) o["start_date"] = JsonValue::fromQString(start);
    if (!end.isEmpty()) o["end_date"] = JsonValue::fromQString(end);
    o["degree_id"] = degree;
    return o;
}

class AllTermsPageTest : public NetworkTest {
protected:
    // The routes, the scope and the current section are in place before the page is built, so its
    // first load already has a section to ask for. Waiting for rows at the end lets each test read
    // the table at once.
    void SetUp() override {
        useCloud(server.baseUrl());
        server.addCollection("/terms",
                             {termRow(1, QStringLiteral("Trimestre 2"), "2026-01-05", "2026-03-31", kPrimaire),
                              termRow(2, QStringLiteral("Trimestre 3"), "2026-04-10", "", kPrimaire),
                              termRow(3, QStringLiteral("Semestre A"), "2025-09-01", "2026-01-31", kSecondaire)},
                             {.defaultPerPage = 1000});
        // Filters the collection at request time, not a copy taken here, so rows a test puts there
        // later are served by the next load. The degree is the last path segment.
        server.on("GET", "/terms/degree/*", [this](const RecordedRequest& r) {
            const QString degree = r.relativePath.section(u'/', -1);
            JsonArray rows;
            for (const JsonObject& row : server.collectionRows(QStringLiteral("/terms")))
                if (text(row, "degree_id") == degree) rows.push_back(Json(row));
            return FakeApiServer::json(envelope(Json(rows)));
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
        sections.set(section(kPrimaire));
        page = new AllTermsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->terms().isEmpty(); }));
    }
    // Looked up through page->form() on each call, so a test that closes the form and opens it
    // again gets the field of the form now shown. The form must be open.
    CustomTextField* title() const { return child<CustomTextField>(page->form(), "termTitleField"); }

    // Members are destroyed in reverse order: host goes first and deletes page, its child, while
    // the cubit and the server still exist.
    FakeApiServer server;
    ManualSectionCubit sections;
    QWidget host;
    AllTermsPage* page = nullptr;
};

TEST_F(AllTermsPageTest, ManyTerms_EveryRowInSight_ThePageScrollsNotTheTable) {
    QList<JsonObject> rows = server.collectionRows(QStringLiteral("/terms"));
    // Ids 10 to 17 add eight terms to the single Secondaire row of the fixture, hence the nine
    // rows expected below.
    for (int i = 10; i < 18; ++i) rows << termRow(i, QStringLiteral("Période %1").arg(i), "", "", kSecondaire);
    server.addCollection("/terms", rows, {.defaultPerPage = 1000});
    // Set after the rows are stored, since the section change is what makes the page load them.
    sections.set(section(kSecondaire));
    auto* table = page->findChild<TailwindDataTable*>(QStringLiteral("termsTable"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && everyRowInSight(table, 9); }))
        << table->height() << " px for " << table->heightForRows(9);
}

TEST_F(AllTermsPageTest, CreateWithPickedDays_ThenAnOverlappingTermIsRefusedByName) {
    EXPECT_EQ(server.requests("GET", QStringLiteral("/terms/degree/") + kPrimaire).first().query.value("with"),
              "degree");
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Trimestre 2", "Trimestre 3"}));
    EXPECT_EQ(cell(page->table(), 1, 2), "—");  // no last day
    EXPECT_EQ(child<QLabel>(page, "termsCount")->text(), "2 trimestres");

    click(child(page, "termsAddButton"));
    ASSERT_TRUE(page->form());
    EXPECT_FALSE(child(page, "termsAddButton")->isVisible());
    typeText(title()->lineEdit(), QStringLiteral("Trimestre 1"));
    // The last day is tried first on purpose: without a first day the page answers with a message.
    click(child(page->form(), "termEndButton"));
    ASSERT_TRUE(waitForSnack(page, "Veuillez d'abord sélectionner la date de début"));
    pickDay(child(page->form(), "termStartButton"), QDate(2025, 9, 1));
    pickDay(child(page->form(), "termEndButton"), QDate(2025, 12, 20));
    EXPECT_EQ(child<QPushButton>(page->form(), "termStartButton")->text(), "01/09/2025");
    click(child(page->form(), "termFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Trimestre créé avec succès"));
    const Json body = parse(server.requests("POST", "/terms").value(0).body);
    EXPECT_EQ(keysOf(body), QStringList({"uuid", "title", "start_date", "end_date", "degree_id"}));
    // Days travel as ISO text, while the button shows the same day as 01/09/2025.
    EXPECT_EQ(text(body.at("start_date")), "2025-09-01");
    EXPECT_EQ(text(body.at("end_date")), "2025-12-20");
    EXPECT_EQ(text(body.at("degree_id")), kPrimaire);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page->table()->model()->rowCount() == 3 && !page->isFormShown(); }));
    EXPECT_EQ(cell(page->table(), 0, 2), "01/09/2025 - 20/12/2025");

    // A term sharing the 20th of December with Trimestre 1.
    click(child(page, "termsAddButton"));
    ASSERT_TRUE(page->form());
    typeText(title()->lineEdit(), QStringLiteral("Intercalaire"));
    // The two ranges touch on a single day, which pins that both bounds count as part of a term.
    pickDay(child(page->form(), "termStartButton"), QDate(2025, 12, 20));
    pickDay(child(page->form(), "termEndButton"), QDate(2025, 12, 31));
    click(child(page->form(), "termFormSave"));
    ASSERT_TRUE(waitForSnack(page,
                             "Ce trimestre chevauche le trimestre « Trimestre 1 » (01/09/2025 - 20/12/2025). "
                             "Les trimestres ne doivent pas se chevaucher."));
    // Still the one POST of Trimestre 1: the overlap is refused before a request is sent.
    EXPECT_EQ(server.count("POST", "/terms"), 1);

    // A first day after the last one clears it.
    pickDay(child(page->form(), "termStartButton"), QDate(2026, 2, 1));
    // The form stayed open after the refusal with 31 December 2025 as last day, which lies before
    // the new first day of 1 February 2026.
    EXPECT_FALSE(page->form()->endDay().has_value());
}

TEST_F(AllTermsPageTest, EditKeepsItsOwnDays_Sort_Delete_SectionChange) {
    clickRow(page->table(), 0);
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "termFormTitle")->text(), "Modifier le trimestre");
    EXPECT_EQ(title()->text(), "Trimestre 2");
    title()->lineEdit()->clear();
    typeText(title()->lineEdit(), QStringLiteral("Trimestre 2 bis"));
    click(child(page->form(), "termFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Trimestre modifié avec succès"));
    // The name changed goes alone: the term's days stay as the server holds them.
    const Json put = parse(server.requests("PUT", "/terms/70000000-0000-4000-8000-000000000001").value(0).body);
    // The section's id goes along with the title although it did not change.
    EXPECT_EQ(keysOf(put), QStringList({"degree_id", "title"}));
    EXPECT_EQ(text(put.at("title")), "Trimestre 2 bis");

    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    ASSERT_TRUE(sort);
    trigger(sort->sortMenu(), QStringLiteral("sortKey_title"));
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return columnTexts(page->table(), 1) == QStringList({"Trimestre 3", "Trimestre 2 bis"}); }))
        << columnTexts(page->table(), 1).join(u',').toStdString();

    // Row 0 is Trimestre 3 only because of the descending sort awaited above.
    clickAction(page->table(), 0, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le trimestre"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer le trimestre \"Trimestre 3\" ?");
    ASSERT_TRUE(waitForSnack(page, "Trimestre \"Trimestre 3\" supprimé avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->table()->model()->rowCount() == 1; }));

    page->toggleAddForm();
    ASSERT_TRUE(page->isFormShown());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    // Puts back the fixture's size after the check at several widths.
    host.resize(1100, 900);
    sections.set(section(kSecondaire));
    // Checked without waiting: the form must be closed by the time set() returns, while the new
    // rows may arrive later.
    EXPECT_FALSE(page->isFormShown());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return columnTexts(page->table(), 1) == QStringList({"Semestre A"}); }));
}

TEST(AllTermsPageDates, RangeText) {
    EXPECT_EQ(AllTermsPage::formatDateRange(QStringLiteral("2025-09-01"), QStringLiteral("2025-12-20")),
              "01/09/2025 - 20/12/2025");
    // A missing last day turns the whole range into one dash, whereas a null first day, as in the
    // next check, replaces only its own half.
    EXPECT_EQ(AllTermsPage::formatDateRange(QStringLiteral("2025-09-01"), std::nullopt), "—");
    EXPECT_EQ(AllTermsPage::formatDateRange(QString(), QStringLiteral("2025-12-20")), "— - 20/12/2025");
}

}  // namespace
