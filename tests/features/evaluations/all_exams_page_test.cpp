// The exams of the selected section against the HTTP fake: count, search, term filter and sorts;
// the form keeps the days inside the term, refuses an end picker on the term's last day and an
// exam sharing a day with another one (also when a clock change falls between them, and when the
// server writes the other exam's days as date-times), then sends the exact POST; a deletion after
// confirmation; a section change reloads the list the overlap check uses.
#include "features/academic_pages/term_dated_test_support.h"

#include "features/evaluations/presentation/pages/all_exams_page.h"
#include "features/evaluations/presentation/widgets/create_exam_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <ctime>

using namespace AcademicPages;

namespace {

// Drives an AllExamsPage inside a host widget while a fake server answers its requests. SetUp
// seeds three terms and four exams over two sections, selects the secondary one through the
// section cubit and waits for its three exams and two terms, so each test starts from a loaded
// list. The tests then act on child widgets looked up by name and check the table, the page's own
// lists and the recorded requests. A local refusal shows as an error text or snack with no
// matching request on the server.
constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kTerm2 = "70000000-0000-4000-8000-000000000002";

// Null text arguments leave their key out altogether, which is how the undated, untitled exam 3 is
// made. The term goes in twice, as the term_id reference and as the nested object, both taken from
// the same row so that they agree.
JsonObject examRow(qint64 id, const char* title, const char* abbreviation, const char* start, const char* end,
                   const JsonObject& term, const char* degree) {
    JsonObject o;
    o["id"] = id;
    // The id is padded with zeros to the twelve digits of the last group: 2 gives 000000000002.
    // The PUT and DELETE paths checked below rely on this.
    o["uuid"] = JsonValue::fromQString(QStringLiteral("90000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    if (title) o["title"] = title;
    if (abbreviation) o["abbreviation"] = abbreviation;
    if (start) o["start_date"] = start;
    if (end) o["end_date"] = end;
    o["term_id"] = term.at("uuid");
    o["term"] = term;
    o["degree_id"] = degree;
    return o;
}

class AllExamsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        // A zone whose clocks move forward on 29 March 2026, between the exams compared below.
        const char* tz = std::getenv("TZ");
        // Copied into a string, because the pointer from getenv may stop being valid once setenv
        // changes the variable. The nullopt case remembers that TZ was not set at all, which
        // TearDown restores with unsetenv.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "Europe/Paris", 1);
        // setenv alone only changes the variable; tzset makes the C library read the zone again.
        tzset();
        useCloud(server.baseUrl());
        const JsonObject t1 = termRow(1, "Trimestre 1", "2025-09-01", "2025-12-20", kSecondaire);
        const JsonObject t2 = termRow(2, "Trimestre 2", "2026-01-05", "2026-04-30", kSecondaire);
        const JsonObject t9 = termRow(9, "Semestre A", "2025-09-01", "2026-01-31", kPrimaire);
        terms = {t1, t2, t9};
        server.addCollection(
            "/exams",
            {examRow(1, "Examen de Noël", "EXN", "2025-12-10", "2025-12-20", t1, kSecondaire),
             // Days written as date-times by the server.
             examRow(2, "Examen de mars", nullptr, "2026-03-20T00:00:00.000000Z", "2026-03-29T00:00:00.000000Z", t2,
                     kSecondaire),
             examRow(3, nullptr, nullptr, nullptr, nullptr, t2, kSecondaire),
             examRow(9, "Examen primaire", "EXP", "2025-10-01", "2025-10-05", t9, kPrimaire)},
            {.defaultPerPage = 1000});
        serveByDegree(server, QStringLiteral("/terms"), [this] { return terms; });
        // The lambda asks for the collection's rows when it is called instead of keeping a list
        // made here, so a reload after a create or a delete can show the change.
        serveByDegree(server, QStringLiteral("/exams"),
                      [this] { return server.collectionRows(QStringLiteral("/exams")); });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
        // The section is chosen before the page is built. Exam 9 and term 9 belong to the primary
        // section, so the wait below expects three exams and two terms.
        sections.set(section(kSecondaire));
        page = new AllExamsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs and puts the time zone back.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !page->isLoading() && page->exams().size() == 3 && page->terms().size() == 2; }));
    }
    void TearDown() override {
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        NetworkTest::TearDown();
    }
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the helper
    // emits it by hand for code that listens to that signal. The assertions end only this helper:
    // the calling test goes on after a failure.
    void chooseIn(QComboBox* combo, const QString& label) {
        ASSERT_TRUE(combo);
        const int index = combo->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    std::optional<std::string> savedTz;
    FakeApiServer server;
    QList<JsonObject> terms;
    ManualSectionCubit sections;
    // Members are destroyed in reverse order, so the host goes first and deletes the page, its
    // child, while the section cubit and the server still exist. Keep the host declared after
    // both.
    QWidget host;
    AllExamsPage* page = nullptr;
};

TEST_F(AllExamsPageTest, List_CountSearchTermFilterAndSorts) {
    EXPECT_EQ(server.requests("GET", QStringLiteral("/exams/degree/") + kSecondaire).value(0).query.value("with"),
              "degree,term");
    // By first day: the undated exam first.
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Examen 3", "EXN", "Examen de mars"}));
    // Exam 2 holds date-times, yet its cell shows plain days like that of exam 1, and an exam
    // without days shows a dash.
    EXPECT_EQ(columnTexts(page->table(), 2),
              QStringList({"—", "10/12/2025 - 20/12/2025", "20/03/2026 - 29/03/2026"}));
    EXPECT_EQ(child<QLabel>(page, "examsCount")->text(), "3 examens");
    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    ASSERT_TRUE(sort);
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Examen de mars", "EXN", "Examen 3"}));
    trigger(sort->sortMenu(), QStringLiteral("sortKey_title"));
    // The title key was picked while the order was still descending, so the direction has to be
    // set as well. "EXN" stands before "Examen de mars" because upper-case X precedes lower-case
    // x; ignoring case would compare n with a and swap the two.
    trigger(sort->sortMenu(), QStringLiteral("sortAscending"));
    // By abbreviation, else title: the exam with neither sorts as an empty text.
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Examen 3", "EXN", "Examen de mars"}));

    chooseIn(child<QComboBox>(page, "examsTermFilter"), QStringLiteral("Trimestre 2"));
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"Examen 3", "Examen de mars"}));
    // The search ignores case and works on top of the term filter still set above: of the two
    // exams of Trimestre 2, only "Examen de mars" is left, and the count label turns singular.
    child(page, "examsSearch")->findChild<QLineEdit*>()->setText(QStringLiteral("MARS"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(child<QLabel>(page, "examsCount")->text(), "1 examen");
    child(page, "examsSearch")->findChild<QLineEdit*>()->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "examsEmpty")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "examsEmpty")->text(), "Aucun examen trouvé");
}

// One form stays open through all the refusals, and each step builds on the fields left by the one
// before. The abbreviation, the term and the end day of 3 April are not entered again before the
// final save.
TEST_F(AllExamsPageTest, Form_DateRulesOverlapAcrossAClockChange_ThenExactPost) {
    click(child(page, "examsAddButton"));
    CreateExamForm* form = page->form();
    ASSERT_TRUE(form);
    EXPECT_EQ(child<QLabel>(form, "examFormTitle")->text(), "Nouvel examen");
    typeText(child<CustomTextField>(form, "examAbbreviationField")->lineEdit(), QStringLiteral("EXAMEN-MARS-2"));
    EXPECT_EQ(child<CustomTextField>(form, "examAbbreviationField")->text(), "EXAMEN-MAR");  // stops at 10
    click(child(form, "examFormSave"));
    EXPECT_EQ(child<QLabel>(form, "examTermError")->text(), "Le trimestre est requis");

    // A start outside the newly chosen term clears both days.
    pickDay(child(form, "examStartButton"), QDate(2025, 11, 3));
    pickDay(child(form, "examEndButton"), QDate(2025, 11, 5));
    // Trimestre 2 runs from 5 January to 30 April 2026, so 3 November 2025 lies before it. The end
    // day is dropped together with the start.
    chooseIn(child<QComboBox>(form, "examTermCombo"), QStringLiteral("Trimestre 2"));
    EXPECT_FALSE(form->startDay().has_value());
    EXPECT_FALSE(form->endDay().has_value());

    // The term's last day as start: no end day is possible.
    pickDay(child(form, "examStartButton"), QDate(2026, 4, 30));
    click(child(form, "examEndButton"));
    ASSERT_TRUE(waitForSnack(page, "Aucune date de fin possible dans l'intervalle du trimestre"));

    // Starts on the day "Examen de mars" ends, the day the clocks move: they share that day.
    pickDay(child(form, "examStartButton"), QDate(2026, 3, 29));
    // The new exam would run from 29 March to 3 April and the existing one from 20 to 29 March.
    // Both bounds count as exam days, so one common day is enough to refuse. In Paris that day
    // lasts 23 hours, which a comparison by elapsed time could get wrong.
    pickDay(child(form, "examEndButton"), QDate(2026, 4, 3));
    click(child(form, "examFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Cette examen chevauche examen « Examen de mars » (20/03/2026 - 29/03/2026)."));
    EXPECT_EQ(server.count("POST", "/exams"), 0);

    // Only the start moves, to the day after the other exam ends, so no day is shared any more and
    // the overlap no longer stops the save.
    pickDay(child(form, "examStartButton"), QDate(2026, 3, 30));
    typeText(child<CustomTextField>(form, "examEvaluationsField")->lineEdit(), QStringLiteral("1.5"));
    click(child(form, "examFormSave"));
    EXPECT_EQ(child<CustomTextField>(form, "examEvaluationsField")->errorText(),
              "Veuillez entrer un nombre valide (≥ 0)");
    child<CustomTextField>(form, "examEvaluationsField")->lineEdit()->clear();
    typeText(child<CustomTextField>(form, "examEvaluationsField")->lineEdit(), QStringLiteral(" 3 "));
    // A title of spaces counts as none: the body checked below has no title key. The count typed
    // as " 3 " arrives as the number 3.
    typeText(child<CustomTextField>(form, "examTitleField")->lineEdit(), QStringLiteral("   "));
    click(child(form, "examFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Examen créé avec succès"));
    const Json body = parse(server.requests("POST", "/exams").value(0).body);
    EXPECT_EQ(keysOf(body), QStringList({"uuid", "abbreviation", "start_date", "end_date", "evaluations_count",
                                         "degree_id", "term_id"}));
    EXPECT_EQ(text(body.at("start_date")), "2026-03-30");
    EXPECT_EQ(text(body.at("end_date")), "2026-04-03");
    EXPECT_EQ(body.at("evaluations_count").to_number<qint64>(), 3);
    EXPECT_EQ(text(body.at("degree_id")), kSecondaire);
    EXPECT_EQ(text(body.at("term_id")), kTerm2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->exams().size() == 4 && !page->isFormShown(); }));
}

TEST_F(AllExamsPageTest, EditingAnExam_NeverComparesItWithItself_AndKeepsItsServerDays) {
    clickRow(page->table(), 2);  // Examen de mars
    CreateExamForm* form = page->form();
    ASSERT_TRUE(form);
    EXPECT_EQ(child<QLabel>(form, "examFormTitle")->text(), "Modifier l'examen");
    // The row holds 2026-03-20T00:00:00.000000Z, from which the form must take the day alone. The
    // save below succeeds although these days are also in the page's list, so the edited exam is
    // left out of the overlap check.
    EXPECT_EQ(form->startDay(), QDate(2026, 3, 20));
    EXPECT_EQ(form->endDay(), QDate(2026, 3, 29));
    child<CustomTextField>(form, "examEvaluationsField")->lineEdit()->clear();
    typeText(child<CustomTextField>(form, "examEvaluationsField")->lineEdit(), QStringLiteral("4"));
    click(child(form, "examFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Examen modifié avec succès"));
    const QList<RecordedRequest> puts = server.requests("PUT", "/exams/90000000-0000-4000-8000-000000000002");
    ASSERT_EQ(puts.size(), 1);
    // Only the count changed (with the exam's section): the days stay as the server holds them.
    EXPECT_EQ(keysOf(parse(puts[0].body)), QStringList({"degree_id", "evaluations_count"}));
}

TEST_F(AllExamsPageTest, EditingAnExamOfATermNotOffered_ShowsNoTermAndAsksForOne) {
    ExamModel foreign = page->exams().value(1);
    // The nested term, the numeric id and the reference are all changed, so nothing in this copy
    // still leads back to Trimestre 2.
    foreign.term = {};
    foreign.termId.reset();
    foreign.termRef = QStringLiteral("70000000-0000-4000-8000-000000000009");  // the primary section's term
    page->startEdit(foreign);
    ASSERT_TRUE(page->form());
    // Index -1 means that no item is selected. Falling back to the first term offered would let a
    // save move the exam to another term unnoticed.
    EXPECT_EQ(child<QComboBox>(page->form(), "examTermCombo")->currentIndex(), -1);
    click(child(page->form(), "examFormSave"));
    EXPECT_EQ(child<QLabel>(page->form(), "examTermError")->text(), "Le trimestre est requis");
    EXPECT_TRUE(child(page->form(), "examTermError")->isVisibleTo(page->form()));
    EXPECT_EQ(server.requests("PUT", "/exams/90000000-0000-4000-8000-000000000002").size(), 0);
}

TEST_F(AllExamsPageTest, Delete_AfterConfirmation_ThenSectionChangeReloads) {
    // Row 1 of the table is exam 1, since the undated exam 3 sorts first. The first answer is a
    // refusal and must send nothing; the second sends the single DELETE counted below.
    clickAction(page->table(), 1, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer l'examen"), false, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer cet examen ?");
    EXPECT_EQ(server.count("DELETE", "/exams/90000000-0000-4000-8000-000000000001"), 0);
    clickAction(page->table(), 1, QStringLiteral("delete"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer l'examen"), true));
    ASSERT_TRUE(waitForSnack(page, "Examen supprimé avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->exams().size() == 2; }));
    EXPECT_EQ(server.count("DELETE", "/exams/90000000-0000-4000-8000-000000000001"), 1);
    EXPECT_FALSE(child(page, "examDeleting"));

    click(child(page, "examsAddButton"));
    ASSERT_TRUE(page->form());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    host.resize(1100, 900);
    // The section changes while the create form is open: the form must close, and both lists must
    // be replaced, leaving exam 9 and term 9.
    sections.set(section(kPrimaire));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !page->isLoading() && page->exams().size() == 1 && page->terms().size() == 1;
    }));
    EXPECT_FALSE(page->isFormShown());
    EXPECT_EQ(columnTexts(page->table(), 1), QStringList({"EXP"}));
}

}  // namespace
