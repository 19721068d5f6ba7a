// The super admin's periods after the terms: the term filter that finds a period by its term's
// UUID as well as by its number, a period sharing a day with a sibling or leaving its term refused
// with the exact messages, the last-day picker refused when the term ends on the first day, a
// valid period created, and a section change that reloads the terms and drops the term filter.
#include "term_dated_test_support.h"

#include "features/academic_pages/presentation/pages/all_periods_page.h"
#include "features/academic_pages/presentation/widgets/create_period_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

using namespace AcademicPages;

namespace {

// The two section UUIDs split the seeded rows: three periods and two terms under the first, one
// period and one term under the second, so a list of the wrong section shows up as a wrong count.
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";
// Périodes 1 and 2 name their term by this text, and the create test expects it in the request
// once "Trimestre 1" is chosen, so it has to stay equal to the UUID the first term row carries.
constexpr const char* kTerm1 = "70000000-0000-4000-8000-000000000001";

// The term id is taken as Json so that one builder can make both shapes the page must read: a UUID
// text, as in Json(kTerm1), or a plain number, as in Json(2).
JsonObject periodRow(qint64 id, const QString& title, const char* start, const char* end, const Json& termId,
                     std::optional<JsonObject> term, const char* degree) {
    JsonObject o;
    o["id"] = id;
    // The id is padded with zeros to twelve decimal digits to fill the last UUID group: 9 gives
    // 80000000-0000-4000-8000-000000000009. Distinct ids therefore give distinct UUIDs.
    o["uuid"] = JsonValue::fromQString(QStringLiteral("80000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    o["start_date"] = start;
    o["end_date"] = end;
    o["term_id"] = termId;
    o["degree_id"] = degree;
    // Without a nested term the key is left out altogether rather than sent as null. The term
    // column then has no name to draw, which the filter test checks.
    if (term) o["term"] = *term;
    return o;
}

// Each test starts from a shown page whose first lists have arrived. The page reads its section
// from the cubit provided on the host and its rows from the fake server, so a test changes the
// section through the cubit and looks for the effect in the page, the table and the recorded
// requests.
class AllPeriodsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        const JsonObject t1 = termRow(1, QStringLiteral("Trimestre 1"), "2025-09-01", "2025-12-20", kPrimaire);
        const JsonObject t2 = termRow(2, QStringLiteral("Trimestre 2"), "2026-01-05", "2026-03-31", kPrimaire);
        const JsonObject t9 = termRow(9, QStringLiteral("Semestre A"), "2025-09-01", "2026-01-31", kSecondaire);
        terms = {t1, t2, t9};
        // The periods are a stateful collection, not a fixed answer: a period accepted by POST
        // joins these rows and comes back in the next list, which is how the create tests reach
        // four periods.
        server.addCollection(
            "/periods",
            {// Names its term by UUID (the integer read from it is a hash, not 1).
             periodRow(1, QStringLiteral("Période 1"), "2025-09-01", "2025-10-15", Json(kTerm1), t1, kPrimaire),
             // Names its term by number only.
             periodRow(2, QStringLiteral("Période 3"), "2026-01-05", "2026-02-15", Json(2), std::nullopt, kPrimaire),
             // Stored outside its term.
             periodRow(3, QStringLiteral("Période 2"), "2025-12-15", "2026-01-10", Json(kTerm1), t1, kPrimaire),
             periodRow(9, QStringLiteral("Période A"), "2025-09-01", "2025-11-30", Json(9), t9, kSecondaire)},
            {.defaultPerPage = 1000});
        // Terms and periods are handed over as callables, so their rows are read when a request is
        // answered and not frozen at set-up.
        serveByDegree(server, QStringLiteral("/terms"), [this] { return terms; });
        serveByDegree(server, QStringLiteral("/periods"),
                      [this] { return server.collectionRows(QStringLiteral("/periods")); });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // The cubit is provided and given its section before the page is built, so the page finds
        // a chosen section from the start.
        Scope::provide<SectionCubit>(&host, &sections);
        sections.set(section(kPrimaire));
        page = new AllPeriodsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        // Of the four periods and three terms seeded, the rows numbered 9 belong to the other
        // section, which leaves 3 and 2. Waiting for both counts keeps a test from opening a
        // filter or a form whose terms are still on their way.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !page->isLoading() && page->periods().size() == 3 && page->terms().size() == 2; }));
    }
    QComboBox* filter() const { return child<QComboBox>(page, "periodsTermFilter"); }
    void chooseFilter(const QString& label) {
        const int index = filter()->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        filter()->setCurrentIndex(index);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal
        // is sent by hand to act as a real pick.
        emit filter()->activated(index);
    }
    // The combo is looked up in the form open at that moment, so a form must be shown before this
    // is called.
    void chooseFormTerm(const QString& label) {
        auto* combo = child<QComboBox>(page->form(), "periodTermCombo");
        ASSERT_TRUE(combo);
        const int index = combo->findText(label);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Members are destroyed in reverse order: the host goes first and deletes the page, its child,
    // while the cubit and the server are still there.
    FakeApiServer server;
    QList<JsonObject> terms;
    ManualSectionCubit sections;
    QWidget host;
    AllPeriodsPage* page = nullptr;
};

TEST_F(AllPeriodsPageTest, TermFilter_FindsPeriodsByUuidOrNumber) {
    // The periods are asked for with their degree and term nested, while the terms go without any
    // "with" parameter.
    EXPECT_EQ(server.requests("GET", QStringLiteral("/periods/degree/") + kPrimaire).first().query.value("with"),
              "degree,term");
    EXPECT_FALSE(server.requests("GET", QStringLiteral("/terms/degree/") + kPrimaire).first().query.contains("with"));
    EXPECT_EQ(filter()->itemText(0), "Tous les trimestres de la section");
    chooseFilter(QStringLiteral("Trimestre 1"));
    // Both rows name their term by UUID, and they come in order of first day: 01/09, then 15/12.
    // The next choice finds Période 3 through the bare number 2.
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Période 1", "Période 2"}));
    chooseFilter(QStringLiteral("Trimestre 2"));
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Période 3"}));
    EXPECT_EQ(cell(page->table(), 0, 3), "—");  // no nested term

    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    chooseFilter(QStringLiteral("Tous les trimestres de la section"));
    trigger(sort->sortMenu(), QStringLiteral("sortKey_term"));
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    // In descending order the row without a nested term comes last. Its term id of 2 does match
    // Trimestre 2 in the filter, yet the column shows and sorts it as a dash.
    EXPECT_EQ(columnTexts(page->table(), 3), QStringList({"Trimestre 1", "Trimestre 1", "—"}));
}

TEST_F(AllPeriodsPageTest, PeriodForm_RefusesOverlapContainmentAndImpossibleLastDay_ThenCreates) {
    // Stored outside its term: saving it as it is names the term's bounds.
    clickRow(page->table(), 1);  // sorted by first day: Période 2 (15/12) comes second
    ASSERT_TRUE(page->form());
    ASSERT_EQ(child<CustomTextField>(page->form(), "periodTitleField")->text(), "Période 2");
    // Nothing was edited: the stored dates run from 15/12/2025 to 10/01/2026, past the term's end
    // on 20/12, so the refusal comes from the saved values themselves.
    click(child(page->form(), "periodFormSave"));
    ASSERT_TRUE(waitForSnack(page,
                             "Les dates de la période doivent être comprises dans l'intervalle du trimestre "
                             "« Trimestre 1 » (01/09/2025 - 20/12/2025)."));
    page->cancelEdit();

    click(child(page, "periodsAddButton"));
    ASSERT_TRUE(page->form());
    typeText(child<CustomTextField>(page->form(), "periodTitleField")->lineEdit(), QStringLiteral("Période 1 bis"));
    click(child(page->form(), "periodFormSave"));
    EXPECT_EQ(child<QLabel>(page->form(), "periodTermError")->text(), "Le trimestre est requis");
    chooseFormTerm(QStringLiteral("Trimestre 1"));

    // The term ends on the first day chosen: no last day can be picked.
    pickDay(child(page->form(), "periodStartButton"), QDate(2025, 12, 20));
    // With the first day on 20/12, the term's own last day, there is nothing left to offer, which
    // shows that a last day must come after the first day and not fall on it.
    click(child(page->form(), "periodEndButton"));
    ASSERT_TRUE(waitForSnack(page, "Aucune date de fin possible dans l'intervalle du trimestre"));

    // One shared day with Période 1 (ends 15/10).
    pickDay(child(page->form(), "periodStartButton"), QDate(2025, 10, 15));
    pickDay(child(page->form(), "periodEndButton"), QDate(2025, 11, 30));
    click(child(page->form(), "periodFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Cette période chevauche période « Période 1 » (01/09/2025 - 15/10/2025)."));
    // The refusals so far were all decided in the form; nothing has reached the server.
    EXPECT_EQ(server.count("POST", "/periods"), 0);

    // One day later is enough: 16/10 follows the sibling's last day, 15/10. The last day picked
    // earlier stays in place, as the 2025-11-30 in the request shows.
    pickDay(child(page->form(), "periodStartButton"), QDate(2025, 10, 16));
    typeText(child<CustomTextField>(page->form(), "periodEvaluationsField")->lineEdit(), QStringLiteral("-1"));
    click(child(page->form(), "periodFormSave"));
    EXPECT_EQ(child<CustomTextField>(page->form(), "periodEvaluationsField")->errorText(),
              "Veuillez entrer un nombre valide (≥ 0)");
    child<CustomTextField>(page->form(), "periodEvaluationsField")->lineEdit()->clear();
    typeText(child<CustomTextField>(page->form(), "periodEvaluationsField")->lineEdit(), QStringLiteral("2"));
    click(child(page->form(), "periodFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Période créée avec succès"));
    // QList::value gives a default request when the list is empty, where an index would be out of
    // range.
    const Json body = parse(server.requests("POST", "/periods").value(0).body);
    EXPECT_EQ(keysOf(body),
              QStringList({"uuid", "title", "start_date", "end_date", "evaluations_count", "degree_id", "term_id"}));
    EXPECT_EQ(text(body.at("start_date")), "2025-10-16");
    EXPECT_EQ(text(body.at("end_date")), "2025-11-30");
    // The term goes out as its UUID even though rows may also name it by number.
    EXPECT_EQ(text(body.at("term_id")), kTerm1);
    // Three seeded periods and the new one make four, and the form closes by itself after a
    // successful create.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->periods().size() == 4 && !page->isFormShown(); }));
}

TEST_F(AllPeriodsPageTest, SectionChange_ReloadsTermsAndPeriods_DropsTheTermFilter) {
    chooseFilter(QStringLiteral("Trimestre 1"));
    click(child(page, "periodsAddButton"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    // The layout check tries the host at several widths, so the size the fixture chose is set
    // again before going on.
    host.resize(1100, 900);
    // Counted before the switch, so that the wait below can ask for exactly one more load of the
    // new section's terms.
    const int termLoads = server.count("GET", QStringLiteral("/terms/degree/") + kSecondaire);
    sections.set(section(kSecondaire));
    // No wait here: the open form must be gone as soon as the section changes, since its terms
    // belong to the section just left.
    EXPECT_FALSE(page->isFormShown());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", QStringLiteral("/terms/degree/") + kSecondaire) == termLoads + 1 &&
               page->terms().size() == 1 && !page->isLoading() && page->periods().size() == 1;
    }));
    EXPECT_FALSE(page->chosenTerm().has_value());
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Période A"}));
    // The form offers the new section's terms.
    click(child(page, "periodsAddButton"));
    ASSERT_TRUE(page->form());
    auto* combo = child<QComboBox>(page->form(), "periodTermCombo");
    // One entry means that the old section's terms are gone and that no placeholder row is added
    // to the form's list.
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "Semestre A");
}

// A refused save leaves the form as typed with its buttons back, and the retry is the same period
// to the server (one client UUID per submission until it succeeds).
TEST_F(AllPeriodsPageTest, RefusedSave_KeepsTheFormAsTyped_AndTheRetrySendsTheSameUuid) {
    // The handler keeps its own share of the counter, so the count lives as long as the handler
    // does. It is atomic because requests are answered on the server's threads.
    auto posts = std::make_shared<std::atomic<int>>(0);
    // The collection is registered again with the rows it already holds; the hook that can refuse
    // a write is the only addition.
    server.addCollection(
        "/periods", server.collectionRows(QStringLiteral("/periods")),
        {.defaultPerPage = 1000, .beforeWrite = [posts](const RecordedRequest& r) -> std::optional<FakeResponse> {
             // The method is tested first, so reads do not advance the counter. The first POST
             // makes it 1 and is refused with 422; the second makes it 2 and falls through to the
             // normal create.
             if (r.method == QLatin1String("POST") && ++*posts == 1)
                 return FakeApiServer::json(R"({"success":false,"message":"Période refusée par le serveur"})", 422);
             return std::nullopt;
         }});
    click(child(page, "periodsAddButton"));
    ASSERT_TRUE(page->form());
    typeText(child<CustomTextField>(page->form(), "periodTitleField")->lineEdit(), QStringLiteral("Période 4"));
    chooseFormTerm(QStringLiteral("Trimestre 2"));
    // These days pass the form's own checks: 16/02 follows Période 3, which ends on 15/02, and
    // 20/03 lies before the term's end on 31/03. The refusal can then come from the server alone.
    pickDay(child(page->form(), "periodStartButton"), QDate(2026, 2, 16));
    pickDay(child(page->form(), "periodEndButton"), QDate(2026, 3, 20));
    // The same button is used again for the retry, so the form must survive the refusal and not be
    // rebuilt.
    auto* save = child<QPushButton>(page->form(), "periodFormSave");
    ASSERT_TRUE(save);
    click(save);
    ASSERT_TRUE(waitForSnack(page, "Période refusée par le serveur"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return save->isEnabled(); }));
    EXPECT_EQ(save->text(), "Enregistrer");
    EXPECT_FALSE(child(page->form(), "periodFormSpinner")->isVisible());
    EXPECT_TRUE(child(page->form(), "periodFormCancel")->isEnabled());
    EXPECT_TRUE(page->isFormShown());
    EXPECT_EQ(child<CustomTextField>(page->form(), "periodTitleField")->text(), "Période 4");
    EXPECT_EQ(page->form()->startDay(), QDate(2026, 2, 16));
    EXPECT_EQ(page->form()->endDay(), QDate(2026, 3, 20));

    click(save);
    ASSERT_TRUE(waitForSnack(page, "Période créée avec succès"));
    const QList<RecordedRequest> sent = server.requests("POST", "/periods");
    ASSERT_EQ(sent.size(), 2);
    // Checked on its own because two missing UUIDs would also compare equal on the next line.
    EXPECT_FALSE(text(parse(sent[0].body).at("uuid")).isEmpty());
    EXPECT_EQ(text(parse(sent[1].body).at("uuid")), text(parse(sent[0].body).at("uuid")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->periods().size() == 4 && !page->isFormShown(); }));
}

// Each step fills one more field and the name changes at once: the abbreviation wins over the
// title, and the title over the number, which is used only when both are empty.
TEST(AllPeriodsPageNames, AbbreviationTitleOrNumber) {
    PeriodModel p;
    p.id = 12;
    EXPECT_EQ(AllPeriodsPage::periodName(p), "Période 12");
    p.title = QStringLiteral("Première période");
    EXPECT_EQ(AllPeriodsPage::periodName(p), "Première période");
    p.abbreviation = QStringLiteral("P1");
    EXPECT_EQ(AllPeriodsPage::periodName(p), "P1");
}

}  // namespace

namespace {

// The table keeps every period and a search only picks the rows shown: they are numbered among
// themselves and a tap edits the period drawn, not the one at that place in the full list.
TEST_F(AllPeriodsPageTest, Search_NumbersTheRowsShown_AndATapEditsThePeriodDrawn) {
    auto* field = child<CustomSearchBar>(page, "periodsSearch")->field();
    ASSERT_TRUE(field);
    typeText(field, QStringLiteral("3"));
    ASSERT_EQ(columnTexts(page->table(), 1), QStringList({"Période 3"}));
    // Période 3 is third in the full list, after the rows starting on 01/09 and 15/12, yet it is
    // numbered 1 here. If the tap used that place in the full list, the form would open on Période
    // 1.
    EXPECT_EQ(cell(page->table(), 0, 0), "1");
    clickRow(page->table(), 0);
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<CustomTextField>(page->form(), "periodTitleField")->text(), "Période 3");
    field->clear();
    EXPECT_EQ(columnTexts(page->table(), 0), QStringList({"1", "2", "3"}));
}

}  // namespace
