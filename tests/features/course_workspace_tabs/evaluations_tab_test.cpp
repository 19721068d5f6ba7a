// The evaluations tab and its dialog driven as a teacher does, against the fake back end: the
// create body, a refused save that keeps the dialog and the typed statement, the field checks, an
// edit, the filters, a delete and the printed statement read back from the PDF.
#include "features/course_workspace_tabs/workspace_tabs_test_support.h"

#include "features/course_workspace_tabs/domain/evaluation_statement_pdf.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluation_form_dialog.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluations_tab.h"

#include "core/widgets/numeric_field.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_test_helpers.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/quill_editor.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>

using namespace WorkspaceTabs;

namespace {

// Tests the evaluations tab and its form through real widgets, from typing a statement to the body
// the fake server receives. Tests hand evaluations over with setEvaluations, act on a card, its
// menu or the form, and wait for evaluationsChanged before reading the request of a successful
// save. The maximum record ties the data together: an evaluation names max_period_id 101, and the
// fixture links 101 to period 1. The print tests read the text back out of the finished PDF. This
// helper builds its model from JSON, as a server answer would.
PeriodEvaluationModel periodEvaluation(qint64 id, const char* title, qint64 maxPeriodId, const char* question,
                                       const char* createdAt = "2025-10-06 08:00:00") {
    JsonObject o;
    o["id"] = id;
    // The id is padded to twelve decimal digits, so id 1 gives a uuid ending in 000000000001, the
    // one the delete test puts in the server's collection and looks for in the request path.
    o["uuid"] = JsonValue::fromQString(QStringLiteral("b0000000-0000-4000-8000-%1").arg(id, 12, 10, QChar(u'0')));
    o["title"] = title;
    o["question"] = question;
    o["max"] = 20;
    o["max_period_id"] = maxPeriodId;
    o["created_at"] = createdAt;
    return PeriodEvaluationModel::fromJson(o);
}

class EvaluationsTabTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.addCollection(QStringLiteral("/period-evaluations"));
        server.addCollection(QStringLiteral("/exam-evaluations"));
        tab.setContext(context());
        tab.setDegreePeriodsAndExams(
            {period(1, "Première période", "2025-09-01"), period(2, "Deuxième période", "2025-11-03")},
            {exam(5, "Examen de Noël", "2025-12-15")});
        // Period 1 has a maximum of 20 under record 101, and exam 5 one of 40 under record 105.
        // Period 2 gets none, and the test on the orange notice depends on that.
        tab.setMaxPoints({maxPeriod(101, 1, 20, kMaxP1Uuid)}, {maxExam(105, 5, 40)});
        tab.setCanGrade(true);
        tab.resize(800, 700);
        tab.show();
    }
    // A test may end with a form still open, as the field checks do, so dialogs left on screen are
    // closed before the base class finishes.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        NetworkTest::TearDown();
    }

    // Returns null when no form opened, so a caller asserts on the result before it touches a
    // field.
    EvaluationFormDialog* openNewForm() {
        click(child<QPushButton>(&tab, QStringLiteral("evaluationsAddButton")));
        return topLevel<EvaluationFormDialog>();
    }

    // Bold is switched on between the two pieces, so the statement holds one plain and one bold
    // run. The create test checks that split in the body, the refused save only the plain text.
    static void typeStatement(EvaluationFormDialog* dialog) {
        auto* editor = child<QuillEditor>(dialog, QStringLiteral("evaluationStatementEditor"));
        ASSERT_TRUE(editor);
        editor->textEdit()->setFocus();
        typeText(editor->textEdit(), QStringLiteral("Résolvez "));
        click(child<QToolButton>(editor, QStringLiteral("quillBold")));
        typeText(editor->textEdit(), QStringLiteral("x² = 4"));
    }

    // Declared before the tab, so C++ destroys it after the tab, whose requests go to it.
    FakeApiServer server;
    EvaluationsTab tab;
};

TEST_F(EvaluationsTabTest, Create_SendsExactBodyWithDeltaStatement_ClosesAndAsksReload) {
    QSignalSpy changed(&tab, &EvaluationsTab::evaluationsChanged);
    EvaluationFormDialog* dialog = openNewForm();
    ASSERT_TRUE(dialog);
    // The dialog deletes itself once closed: it is watched through a guard, never read after.
    const QPointer<EvaluationFormDialog> closing(dialog);
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("evaluationFormTitle"))->text(),
              QStringLiteral("Nouvelle évaluation"));
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField")), QStringLiteral("Contrôle 1"));
    typeStatement(dialog);
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField")), QStringLiteral("12.5"));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    const auto posts = server.requests(QStringLiteral("POST"), QStringLiteral("/period-evaluations"));
    ASSERT_EQ(posts.size(), 1);
    // The weight was left empty and is absent from the body, rather than sent as null or 0.
    EXPECT_EQ(sortedKeys(posts[0].body), (QStringList{"class_room_id", "course_id", "degree_school_id", "max",
                                                      "max_period_id", "question", "school_year_id", "title", "uuid"}));
    const JsonObject body = parse(posts[0].body).as_object();
    EXPECT_EQ(text(body, "title"), QStringLiteral("Contrôle 1"));
    // as_double accepts only a number stored as floating point, which 12.5 is. The weight test
    // reads its maximum with to_number instead, because 10 may be parsed as an integer.
    EXPECT_EQ(body.at("max").as_double(), 12.5);
    EXPECT_EQ(text(body, "course_id"), kCourseUuid);
    EXPECT_EQ(text(body, "degree_school_id"), kDegreeSchoolUuid);
    EXPECT_EQ(text(body, "class_room_id"), kClassAUuid);
    EXPECT_EQ(text(body, "school_year_id"), kYearUuid);
    // The form shows a period, but the body names the maximum record of that period, by uuid
    // rather than by its id 101.
    EXPECT_EQ(text(body, "max_period_id"), kMaxP1Uuid);
    // The statement travels as a string that holds Quill delta JSON, not as a nested array. Each
    // run of one style is an insert, and the closing line break is an insert of its own without
    // bold.
    EXPECT_EQ(
        text(body, "question"),
        QStringLiteral(R"([{"insert":"Résolvez "},{"insert":"x² = 4","attributes":{"bold":true}},{"insert":"\n"}])"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !closing || !closing->isVisible(); }));
    EXPECT_EQ(snackText(&tab), QStringLiteral("Évaluation créée avec succès"));
}

TEST_F(EvaluationsTabTest, RefusedCreate_KeepsDialogAndStatement_RetrySendsSameUuid) {
    // Takes the place of the collection's POST route, so both attempts below are answered with
    // 422.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/period-evaluations"),
                  R"({"success":false,"message":"Le titre est déjà utilisé pour ce cours."})", 422);
    EvaluationFormDialog* dialog = openNewForm();
    ASSERT_TRUE(dialog);
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField")), QStringLiteral("Contrôle 1"));
    typeStatement(dialog);
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField")), QStringLiteral("20"));
    auto* save = child<QPushButton>(dialog, QStringLiteral("evaluationFormSave"));
    click(save);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(dialog).startsWith(QStringLiteral("Erreur: ")); }));
    EXPECT_EQ(snackText(dialog), QStringLiteral("Erreur: Le titre est déjà utilisé pour ce cours."));
    EXPECT_TRUE(dialog->isVisible());
    // The button must come back after the failure, or the teacher could not try again without
    // losing the statement.
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(child<QuillEditor>(dialog, QStringLiteral("evaluationStatementEditor"))->plainText(),
              QStringLiteral("Résolvez x² = 4"));

    click(save);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/period-evaluations")) == 2; }));
    const auto posts = server.requests(QStringLiteral("POST"), QStringLiteral("/period-evaluations"));
    // The uuid belongs to the open form, not to the attempt. If a first save reached the server
    // and only its answer was lost, the same uuid would let the server recognise the second as the
    // same evaluation.
    EXPECT_EQ(text(parse(posts[0].body).as_object(), "uuid"), text(parse(posts[1].body).as_object(), "uuid"));
}

// One bad entry for the form. title, max and weight are typed as given, an empty one leaving its
// field blank. errorLabel is the object name of the label to read, except for underWeight, which
// the test does not look up as a widget but uses to choose its other branch.
struct FieldCase {
    const char* name;
    const char* title;
    const char* max;
    const char* weight;
    const char* errorLabel;
    const char* errorText;
};

class EvaluationFormChecks : public EvaluationsTabTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EvaluationFormChecks, BadField_ShowsItsMessage_SendsNothing) {
    const FieldCase& c = GetParam();
    EvaluationFormDialog* dialog = openNewForm();
    ASSERT_TRUE(dialog);
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField")), QString::fromUtf8(c.title));
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField")), QString::fromUtf8(c.max));
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationWeightField")), QString::fromUtf8(c.weight));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave")));

    if (QString::fromUtf8(c.errorLabel) == QLatin1String("underWeight")) {
        // Said under the field as it is typed; "Enregistrer" stays off.
        auto* weight = child<QLineEdit>(dialog, QStringLiteral("evaluationWeightField"));
        // The weight's message belongs to the numeric field itself, so it is asked for through
        // NumericField instead of a label.
        EXPECT_EQ(NumericField::shownMessage(weight), QString::fromUtf8(c.errorText));
        EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave"))->isEnabled());
    } else {
        auto* label = child<QLabel>(dialog, QString::fromUtf8(c.errorLabel));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QString::fromUtf8(c.errorText));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/period-evaluations")), 0);
}

// Each case breaks a single field and fills the other required ones acceptably, so the message can
// come only from that one: 123456789012 is over the limit of 1 000 for a maximum, 150 over 100 for
// a weight. The name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EvaluationForm, EvaluationFormChecks,
    ::testing::Values(FieldCase{"no_title", "", "20", "", "evaluationTitleError", "Veuillez entrer un titre"},
                      FieldCase{"no_max", "T", "", "", "evaluationMaxError", "Requis"},
                      FieldCase{"max_too_large", "T", "123456789012", "", "evaluationMaxError",
                                "Valeur trop élevée (maximum 1 000)"},
                      FieldCase{"negative_max", "T", "-3", "", "evaluationMaxError",
                                "La valeur ne peut pas être négative"},
                      FieldCase{"weight_past_100", "T", "20", "150", "underWeight",
                                "Valeur trop élevée (maximum 100)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvaluationsTabTest, PeriodWithoutMaximum_OrangeNoticeNamesTheWeightingTab) {
    EvaluationFormDialog* dialog = openNewForm();
    ASSERT_TRUE(dialog);
    auto* combo = child<QComboBox>(dialog, QStringLiteral("evaluationPeriodCombo"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Trimestre 1 - Première période"));
    combo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, the signal Qt keeps for a user's choice, so
    // it is emitted by hand.
    emit combo->activated(1);  // the second period has no maximum for this course
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField")), QStringLiteral("T"));
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField")), QStringLiteral("20"));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave")));
    // Title and maximum are valid, so what is left to stop the save is that period 2 has no
    // maximum record to name in max_period_id.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackText(dialog).isEmpty(); }));
    EXPECT_EQ(snackText(dialog),
              QStringLiteral("Cette période n'est pas configurée pour ce cours. Associez cette période "
                             "au cours dans l'onglet « Pondération »."));

    // Switching kinds always starts again on the first entry.
    click(child<QPushButton>(dialog, QStringLiteral("evaluationKindExam")));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationKindPeriod")));
    auto* again = child<QComboBox>(dialog, QStringLiteral("evaluationPeriodCombo"));
    // The switch makes a new combo box, so the wait runs until the lookup gives an object other
    // than the first. combo is compared by address only and must not be read here, as it may
    // already be deleted.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        again = child<QComboBox>(dialog, QStringLiteral("evaluationPeriodCombo"));
        return again && again != combo;
    }));
    EXPECT_EQ(again->currentIndex(), 0);
}

TEST_F(EvaluationsTabTest, EditExamEvaluation_ReadOnlyExam_UpdateSendsOnlyItsFields) {
    // The evaluation's own max is 20 and its exam record's is 40: the form must show the first.
    // The question is plain text rather than delta JSON, and the form has to accept both.
    JsonObject o = object(R"({"id":31,"uuid":"b0000000-0000-4000-8000-000000000031","title":"Examen écrit",
        "question":"Sujet en texte simple","max":20,"max_exam_id":105,
        "max_exam":{"id":105,"max":40,"exam_id":5,"exam":{"id":5,"title":"Examen de Noël"}}})");
    server.addCollection(QStringLiteral("/exam-evaluations"), {o});
    const ExamEvaluationModel evaluation = ExamEvaluationModel::fromJson(o);
    tab.setEvaluations({}, {evaluation}, false, std::nullopt);
    QSignalSpy changed(&tab, &EvaluationsTab::evaluationsChanged);

    auto* card = child<QWidget>(&tab, QStringLiteral("evaluationCard"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton);
    EvaluationFormDialog* dialog = topLevel<EvaluationFormDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("evaluationFormTitle"))->text(),
              QStringLiteral("Modifier l'évaluation"));
    // An existing evaluation cannot change kind or exam: the button for the period kind is not
    // created, and the exam is shown in a disabled list.
    EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("evaluationKindPeriod")));
    auto* examCombo = child<QComboBox>(dialog, QStringLiteral("evaluationExamCombo"));
    ASSERT_TRUE(examCombo);
    EXPECT_FALSE(examCombo->isEnabled());
    EXPECT_EQ(examCombo->currentText(), QStringLiteral("Examen de Noël"));
    // The integer 20 is shown with one decimal, and an absent weight as an empty field, not 0.
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField"))->text(), QStringLiteral("20.0"));
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("evaluationWeightField"))->text(), QString());
    EXPECT_EQ(child<QuillEditor>(dialog, QStringLiteral("evaluationStatementEditor"))->plainText(),
              QStringLiteral("Sujet en texte simple"));
    child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField"))->clear();
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationTitleField")), QStringLiteral("Examen écrit final"));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    const auto puts = server.requests(QStringLiteral("PUT"),
                                      QStringLiteral("/exam-evaluations/b0000000-0000-4000-8000-000000000031"));
    ASSERT_EQ(puts.size(), 1);
    // The title changed goes alone: the statement shown as loaded is not rewritten in another form.
    EXPECT_EQ(sortedKeys(puts[0].body), QStringList{"title"});
    EXPECT_EQ(text(parse(puts[0].body).as_object(), "title"), QStringLiteral("Examen écrit final"));
    EXPECT_EQ(snackText(&tab), QStringLiteral("Évaluation mise à jour avec succès"));
}

// The weight typed once is shown when the evaluation is edited, and a save of another field
// leaves it as stored.
TEST_F(EvaluationsTabTest, EditEvaluationWithAWeight_ShowsIt_AnotherChangeLeavesItAlone) {
    JsonObject o = object(R"({"id":32,"uuid":"b0000000-0000-4000-8000-000000000032","title":"Interro",
        "max":20,"weight":25,"max_period_id":101,"max_period":{"id":101,"max":20,"period_id":1}})");
    server.addCollection(QStringLiteral("/period-evaluations"), {o});
    tab.setEvaluations({PeriodEvaluationModel::fromJson(o)}, {}, false, std::nullopt);
    QSignalSpy changed(&tab, &EvaluationsTab::evaluationsChanged);

    QTest::mouseClick(child<QWidget>(&tab, QStringLiteral("evaluationCard")), Qt::LeftButton);
    EvaluationFormDialog* dialog = topLevel<EvaluationFormDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("evaluationWeightField"))->text(), QStringLiteral("25.0"));
    child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField"))->clear();
    typeText(child<QLineEdit>(dialog, QStringLiteral("evaluationMaxField")), QStringLiteral("10"));
    click(child<QPushButton>(dialog, QStringLiteral("evaluationFormSave")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; })) << snackText(&tab).toStdString();
    const auto puts = server.requests(QStringLiteral("PUT"),
                                      QStringLiteral("/period-evaluations/b0000000-0000-4000-8000-000000000032"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(sortedKeys(puts[0].body), QStringList{"max"});
    EXPECT_EQ(parse(puts[0].body).as_object().at("max").to_number<double>(), 10.0);
}

// On a phone the new evaluation's dialog stays inside the window: the statement's toolbar wraps
// instead of holding the dialog wider than the screen.
TEST_F(EvaluationsTabTest, NewEvaluationAtPhoneWidth_TheDialogAndItsToolbarFitTheWindow) {
    const TestSupport::AppThemeForTest theme;  // the app's buttons, as large as they are drawn
    tab.resize(390, 800);
    QApplication::processEvents();
    EvaluationFormDialog* dialog = openNewForm();
    ASSERT_TRUE(dialog);
    // Sizes are read only once the window is exposed and pending events are handled, since the
    // layout may not have settled before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::processEvents();
    EXPECT_LE(dialog->width(), 390);
    auto* toolbar = child<QWidget>(dialog, QStringLiteral("quillToolbar"));
    ASSERT_TRUE(toolbar);
    // The toolbar's right edge in the dialog's coordinates. Its width alone would not do, as a
    // narrow toolbar that starts too far right also runs out of the window.
    EXPECT_LE(toolbar->mapTo(dialog, QPoint(toolbar->width(), 0)).x(), dialog->width());
    // A closed list's long period is cut with its tooltip by the app's rule for lists, installed at
    // start (not here): what is left must be sound.
    QStringList problems = LayoutCheck::problems(dialog);
    problems.removeIf([](const QString& p) { return p.startsWith(QStringLiteral("liste déroulante coupée")); });
    EXPECT_EQ(problems, QStringList());
}

TEST_F(EvaluationsTabTest, PeriodFilter_HidesOtherPeriodsAndKeepsExams) {
    JsonObject examJson = object(R"({"id":41,"title":"Examen final","max":40,"max_exam_id":105})");
    // Record 101 leads to period 1; 999 matches no record, so the second evaluation belongs to no
    // known period. Without a filter both count, hence 2 in the caption; with period 1 chosen only
    // the first is left.
    tab.setEvaluations(
        {periodEvaluation(1, "Interro P1", 101,
                          R"([{"insert":"Les "},{"insert":"fractions","attributes":{"bold":true}},{"insert":"\n"}])"),
         periodEvaluation(2, "Sans maximum", 999, "")},
        {ExamEvaluationModel::fromJson(examJson)}, false, std::nullopt);
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("periodEvaluationsCaption"))->text(),
              QStringLiteral("Périodiques · 2"));
    auto* statement = child<ElidingLabel>(&tab, QStringLiteral("evaluationCardStatement"));
    ASSERT_TRUE(statement);
    // The card shows the statement as plain text: the bold run loses its style and the final line
    // break goes.
    EXPECT_EQ(statement->fullText(), QStringLiteral("Les fractions"));

    auto* filter = child<QComboBox>(&tab, QStringLiteral("evaluationsPeriodFilter"));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("Toutes les périodes"));
    filter->setCurrentIndex(1);
    emit filter->activated(1);
    EXPECT_EQ(tab.filteredPeriodEvaluations().size(), 1);
    EXPECT_EQ(tab.filteredExamEvaluations().size(), 1);
    // The lists are filtered at once, but the cards may be rebuilt later, so the caption is looked
    // up afresh on each try rather than kept.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* caption = child<QLabel>(&tab, QStringLiteral("periodEvaluationsCaption"));
        return caption && caption->text() == QStringLiteral("Périodiques · 1");
    }));
    auto* examFilter = child<QComboBox>(&tab, QStringLiteral("evaluationsExamFilter"));
    examFilter->setCurrentIndex(1);
    emit examFilter->activated(1);
    // The two filters exclude each other: choosing an exam clears the period, and entry 0, all
    // periods, is selected again.
    EXPECT_FALSE(tab.filterPeriodId().has_value());
    EXPECT_EQ(filter->currentIndex(), 0);
}

TEST_F(EvaluationsTabTest, WithoutGradingRight_NoAddButton_MenuOnlyPrints) {
    tab.setCanGrade(false);
    tab.setEvaluations({periodEvaluation(1, "Interro", 101, "")}, {}, false, std::nullopt);
    EXPECT_FALSE(child<QPushButton>(&tab, QStringLiteral("evaluationsAddButton"))->isVisible());
    auto* menuButton = child<QToolButton>(&tab, QStringLiteral("evaluationCardMenu"));
    ASSERT_TRUE(menuButton && menuButton->menu());
    QStringList actions;
    for (QAction* a : menuButton->menu()->actions()) actions << a->text();
    // Compared as a whole list, so an edit or delete action left in the menu would fail the test.
    EXPECT_EQ(actions, QStringList{QStringLiteral("Imprimer")});
    QTest::mouseClick(child<QWidget>(&tab, QStringLiteral("evaluationCard")), Qt::LeftButton);
    // With the right to grade, this click opens the form. A dialog could appear with a delay, so
    // its absence is watched for 150 ms.
    EXPECT_TRUE(TestSupport::staysTrue([] { return !visibleNow<EvaluationFormDialog>(); }, 150));
}

TEST_F(EvaluationsTabTest, Delete_AfterConfirmation_SendsDeleteAndAsksReload) {
    server.addCollection(QStringLiteral("/period-evaluations"),
                         {object(R"({"id":1,"uuid":"b0000000-0000-4000-8000-000000000001","title":"Interro"})")});
    tab.setEvaluations({periodEvaluation(1, "Interro", 101, "")}, {}, false, std::nullopt);
    QSignalSpy changed(&tab, &EvaluationsTab::evaluationsChanged);
    auto* menuButton = child<QToolButton>(&tab, QStringLiteral("evaluationCardMenu"));
    ASSERT_TRUE(menuButton && menuButton->menu());
    // Actions are picked by position: 2 deletes here and 0 prints in the print test. Reordering
    // the card's menu would make these tests trigger another action.
    menuButton->menu()->actions().at(2)->trigger();
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer"), true, &question));
    EXPECT_EQ(question, QStringLiteral("Supprimer « Interro » ?"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(server.count(QStringLiteral("DELETE"),
                           QStringLiteral("/period-evaluations/b0000000-0000-4000-8000-000000000001")),
              1);
    EXPECT_EQ(snackText(&tab), QStringLiteral("Évaluation supprimée avec succès"));
}

TEST_F(EvaluationsTabTest, Print_ShowsA4StatementWithHeaderBoxAndStatementText) {
    // The question is delta JSON inside a JSON string, hence the escaped quotes. In Quill's format
    // a list style sits on the line break that ends the line, so the bullet belongs to the second
    // sentence.
    JsonObject o = object(R"({"id":1,"uuid":"b0000000-0000-4000-8000-000000000001","title":"Interro: fractions?",
        "max":20,"max_period_id":101,"created_at":"2025-10-06 08:00:00",
        "max_period":{"id":101,"max":20,"period_id":1,"period":{"id":1,"title":"Première période"}},
        "question":"[{\"insert\":\"Simplifiez \"},{\"insert\":\"3/6\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"},{\"insert\":\"Écrivez le résultat\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}}]"})");
    tab.setEvaluations({PeriodEvaluationModel::fromJson(o)}, {}, false, std::nullopt);
    auto* menuButton = child<QToolButton>(&tab, QStringLiteral("evaluationCardMenu"));
    ASSERT_TRUE(menuButton && menuButton->menu());
    menuButton->menu()->actions().at(0)->trigger();

    auto* preview = topLevel<AppPdfPreviewDialog>();
    ASSERT_TRUE(preview);
    // The colon and the question mark of the title are dropped from the file name, where some
    // systems do not allow them.
    EXPECT_EQ(preview->fileName(), QStringLiteral("Enonce Interro fractions.pdf"));
    EXPECT_EQ(preview->title(), QStringLiteral("Énoncé"));
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(document->pageCount(), 1);
    // A4 is 210 mm wide: 210 / 25.4 × 72 = 595.28 points. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(document->pagePointSize(0).width(), 595.28, 1);
    const QString all = document->getAllText(0).text();
    for (const QString& piece :
         {QStringLiteral("Institut Mwinda"), QStringLiteral("Humanités scientifiques"),
          QStringLiteral("Année scolaire : 2025-2026"), QStringLiteral("Cours : Mathématiques"),
          QStringLiteral("INTERRO: FRACTIONS?"), QStringLiteral("Note maximale : 20 pts"),
          QStringLiteral("Période : Première période"), QStringLiteral("06/10/2025"), QStringLiteral("ÉNONCÉ"),
          QStringLiteral("Simplifiez 3/6"), QStringLiteral("Écrivez le résultat")})
        EXPECT_TRUE(all.contains(piece)) << piece.toStdString() << "\n" << all.toStdString();
    preview->close();
}

TEST(EvaluationStatementPdf, EmptyStatementAndNamelessSchool_DashAndEcole_MaxWithOneDecimal) {
    CourseWorkspaceContext c = context();
    // With no school and no year title, the sheet has to fall back: the heading becomes École and
    // the year 2025 - 2026, with spaces, unlike the 2025-2026 printed in the test above.
    c.school.reset();
    c.currentSchoolYear->title.clear();
    EvaluationStatementSheet sheet = EvaluationStatementSheet::forContext(c);
    sheet.title = QStringLiteral("Devoir");
    sheet.max = 12.5;
    PdfDocument doc = EvaluationStatementPdf::document(sheet);
    LoadedPdf pdf(doc.build());
    ASSERT_TRUE(pdf.isValid());
    const QString all = pdf.allText();
    EXPECT_TRUE(all.startsWith(QStringLiteral("École"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Année scolaire : 2025 - 2026")));
    EXPECT_TRUE(all.contains(QStringLiteral("Note maximale : 12.5 pts")));
    EXPECT_TRUE(all.contains(QStringLiteral("ÉNONCÉ")));
    EXPECT_TRUE(all.contains(QStringLiteral("—")));
    // No period was set, so its line is left out, whereas the empty statement keeps its heading
    // and shows a dash.
    EXPECT_FALSE(all.contains(QStringLiteral("Période :")));
}

TEST_F(EvaluationsTabTest, Layout_HoldsAt390_800_1280) {
    // A long title is what would push a card past the narrow widths.
    tab.setEvaluations({periodEvaluation(1, "Interrogation sur les fractions et les nombres décimaux", 101, "Texte")},
                       {}, false, std::nullopt);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
}

}  // namespace
