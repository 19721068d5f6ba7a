// The deliberation page driven as the direction uses it: choose a period and classes, check them,
// read the cards, the summary and a class's detail with its matrix; proclaim with one class
// refused; change the period while checks are still answering; a user without the right to
// proclaim; the page at phone, tablet and desktop widths.
#include "deliberation_test_support.h"

#include "features/deliberation/presentation/pages/deliberation_page.h"
#include "features/deliberation/presentation/pages/proclamations_page.h"
#include "features/deliberation/presentation/widgets/deliberation_class_detail_content.h"
#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"

#include "support/layout_check.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pinned_columns.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <memory>

using namespace DeliberationTest;

namespace {

// Drives the real deliberation page against the fake back end of the support header, clicking
// widgets found by object name and comparing the shown texts and the recorded requests. Journey
// supplies the server, the signed-in user and the helpers; this subclass only gives the tests
// their own suite name. A test first adjusts the back end's sets, then opens the page, chooses,
// checks and reads the outcome. Class 6e B is blocked by default, so tests that need a clean check
// empty that set first. The last test needs no server: it builds the matrix table directly from
// JSON.
class DeliberationJourney : public Journey {};

}  // namespace

TEST_F(DeliberationJourney, ChecksCardsSummaryAndDetail) {
    auto page = openPage();
    // The empty class is not offered; an undated period comes first; another section's is left out.
    EXPECT_EQ(texts(page.get(), "classesCount"), QStringList{"Classes (0/3)"});
    QStringList classLabels;
    for (auto* b : page->findChildren<QAbstractButton*>("classChip")) classLabels << b->text();
    // The back end sends 6e C, 6e A, 6e Vide, 6e B, so this order comes from the page's own filter
    // and sort.
    EXPECT_EQ(classLabels, (QStringList{"6e A", "6e B", "6e C"}));
    QStringList periods;
    for (auto* b : page->findChildren<QAbstractButton*>("periodChip")) periods << b->text();
    // P2 is sent before P1 and the undated period third: the page orders them by date. The chip
    // shows the abbreviation, or the title for the period that has none.
    EXPECT_EQ(periods, (QStringList{"Période sans dates", "P1", "P2"}));

    // Classes without a period: nothing to check, even with an exam chosen.
    click(waitButton(page.get(), "targetExams"));
    click(waitButton(page.get(), "examChip", "Examen de Noël"));
    // Going back to periods leaves the exam chosen in the background; the requests checked below
    // must not carry it.
    click(waitButton(page.get(), "targetPeriods"));
    click(waitButton(page.get(), "classChip", "6e A"));
    EXPECT_EQ(button(page.get(), "checkButton")->text(), "Contrôler");
    EXPECT_FALSE(button(page.get(), "checkButton")->isEnabled());
    // 6e A is still selected from the step above, so naming two classes makes three.
    choose(*page, "P1", {"6e B", "6e C"});
    EXPECT_EQ(button(page.get(), "checkButton")->text(), "Contrôler 3 classes");

    checkAndWait(*page, 3);
    const QList<JsonObject> checks = bodies("/proclamations/check-deliberation");
    // Fatal, so that the per-request checks below cannot pass on a short list.
    ASSERT_EQ(checks.size(), 3);
    QStringList order;
    for (const JsonObject& body : checks) {
        order << str(body, "class_room_id");
        EXPECT_EQ(str(body, "period_id"), kP1);
        EXPECT_EQ(str(body, "school_year_id"), kSchoolYear);
        EXPECT_EQ(str(body, "target_type"), "period");
        // Guards against the exam chosen earlier slipping into a period check.
        EXPECT_FALSE(body.contains("exam_id"));
    }
    // Requests leave in the order of the chips, which makes the recorded sequence predictable.
    EXPECT_EQ(order, (QStringList{kClassA, kClassB, kClassC}));
    EXPECT_EQ(texts(page.get(), "resultCardSubtitle"),
              (QStringList{"Prêt · 30 élèves · 5 cours", "2 anomalie(s) · 2 élèves", "Prêt · 28 élèves · 5 cours"}));
    EXPECT_EQ(texts(page.get(), "deliberationSummary"),
              QStringList{"1 classe(s) bloquée(s) sur 3. Ouvrez le détail (icône œil) pour voir les anomalies, puis "
                          "corrigez les cotations avant de valider."});
    // The label counts the two ready classes, but the button stays disabled while a selected class
    // is blocked.
    EXPECT_EQ(button(page.get(), "proclaimButton")->text(), "Valider 2 classes");
    EXPECT_FALSE(button(page.get(), "proclaimButton")->isEnabled());

    // The blocked class's detail.
    auto cards = page->findChildren<QWidget*>("resultCard");
    ASSERT_EQ(cards.size(), 3);
    // Searching inside the second card, 6e B, is what picks the right button, since the three
    // cards use the same object names.
    click(waitButton(cards[1], "resultCardDetail"));
    DeliberationClassDetailContent* detail = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Looked up again at each try: the widget may not exist yet, or may exist before it is
        // shown.
        detail = page->findChild<DeliberationClassDetailContent*>();
        return detail && detail->isVisible();
    }));
    EXPECT_EQ(texts(detail, "detailClassLabel"), QStringList{"6e B"});
    EXPECT_EQ(texts(detail, "detailScopeLabel"), QStringList{"Période P1 · 1re période"});
    QStringList chips;
    QList<bool> highlighted;
    for (auto* chip : detail->findChildren<StatChip*>()) {
        chips << chip->text();
        highlighted << chip->isHighlighted();
    }
    EXPECT_EQ(chips, (QStringList{"Élèves : 2", "Cours : 3", "Anomalies : 2", "Cotes modifiées : 1", "Statut : Bloqué"}));
    // The two plain counters are not highlighted; the 2 anomalies, the 1 modified grade and the
    // blocked status are.
    EXPECT_EQ(highlighted, (QList<bool>{false, false, true, true, true}));
    // value(0) gives an empty string when no label is found, so the comparison fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(texts(detail, "detailExplanation").value(0),
              DeliberationClassDetailContent::explanation(*page->detail()));
    EXPECT_TRUE(texts(detail, "detailMissingMatrix").isEmpty());

    auto* table = detail->findChild<DeliberationMatrixTable*>();
    ASSERT_TRUE(table && table->view());
    // Stays attached to the model until the test ends, so it also watches it during the clicks
    // below. In this mode a broken model rule is logged as a warning and does not fail the test by
    // itself.
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 2);
    // One column of names, three courses, and four closing columns: total, percentage, place and
    // status.
    ASSERT_EQ(model->columnCount(), 1 + 3 + 4);
    EXPECT_EQ(table->view()->horizontalHeader()->height(), 118 + 36);
    QStringList heads, maxima;
    for (int c = 0; c < model->columnCount(); ++c) {
        heads << model->headerData(c, Qt::Horizontal).toString();
        maxima << model->headerData(c, Qt::Horizontal, DeliberationMatrixTable::MaxTextRole).toString();
    }
    EXPECT_EQ(heads, (QStringList{"Cours/élèves", "Mathématiques", "Français", "Histoire", "TOTAUX", "Pourcentage",
                                  "Place", "Statut"}));
    // The maxima travel in their own role beside the heading. Histoire has none and shows "—",
    // while columns where a maximum means nothing give an empty text.
    EXPECT_EQ(maxima, (QStringList{"Max", "20", "7.5", "—", "47.5", "", "", ""}));
    QStringList second;
    for (int c = 0; c < model->columnCount(); ++c) second << model->index(1, c).data().toString();
    // The two gaps differ: "—" is a course not graded, the empty text after it a missing score
    // without explanation. The missing total and percentage stay blank too.
    EXPECT_EQ(second, (QStringList{"Bora Ilunga", "9.4", "—", "", "", "", "2", "En attente"}));
    // Orange for a grade changed after the proclamation, red for a missing one.
    EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xE0, 0xB2));
    EXPECT_EQ(model->index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(), AppTheme::current().error);
    EXPECT_EQ(model->index(1, 2).data(Qt::ToolTipRole).toString(), "Voir le détail");
    // The tooltip promises a detail, so it must be absent on a cell that a click would not open.
    EXPECT_FALSE(model->index(1, 3).data(Qt::ToolTipRole).isValid());

    // A tap on the missing grade explains it; a red cell without explanation opens nothing.
    QTableView* view = table->view();
    // The cell must be in view first: visualRect gives the place where it is drawn, and a click
    // outside the viewport would hit nothing.
    view->scrollTo(model->index(1, 2));
    // Sent to the viewport, the child widget that receives an item view's mouse events and whose
    // coordinates visualRect uses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 2)).center());
    QDialog* dialog = waitDialog("matrixCellDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(texts(dialog, "matrixCellDialogTitle"), QStringList{"Aucune cotation"});
    EXPECT_EQ(texts(dialog, "matrixCellDialogText"), QStringList{"Aucune cote saisie pour Français."});
    click(waitButton(dialog, "matrixCellDialogClose"));
    // The first dialog must be gone before the next click, or the check that nothing opens would
    // see the old one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shownDialog("matrixCellDialog"); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 3)).center());
    // An absence has to be watched for a while: a single look could come before a dialog that
    // opens late.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return !shownDialog("matrixCellDialog"); }));

    // Back: the main view again, with the same selection and results.
    click(waitButton(detail, "detailBackButton"));
    // The button helper ignores hidden widgets, so finding this one shows that the main view is
    // back on screen.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button(page.get(), "checkButton") != nullptr; }));
    EXPECT_FALSE(page->detail());
    EXPECT_EQ(page->selectedClassIds().size(), 3);
    EXPECT_EQ(page->results().size(), 3);
}

TEST_F(DeliberationJourney, ProclaimingWithOneClassRefused) {
    // With 6e B no longer blocked, the three classes pass the check, and the refusal set on the
    // next line comes only at the proclamation.
    backEnd.blocked.clear();
    backEnd.failProclaim = {QString::fromLatin1(kClassB)};
    auto page = openPage();
    click(waitButton(page.get(), "periodChip", "P1"));
    click(waitButton(page.get(), "selectAllClasses"));
    checkAndWait(*page, 3);
    EXPECT_EQ(texts(page.get(), "deliberationSummary"),
              QStringList{"Toutes les classes sélectionnées sont en ordre. Vous pouvez valider la proclamation."});
    ASSERT_EQ(button(page.get(), "proclaimButton")->text(), "Valider 3 classes");

    // "Annuler" sends nothing.
    click(waitButton(page.get(), "proclaimButton"));
    QDialog* confirm = waitDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    click(waitButton(confirm, "cancelButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shownDialog("confirmDialog"); }));
    // Watched over a time, since a request sent by mistake would reach the server a little after
    // the click.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("POST", "/proclamations/proclaim") == 0; }));

    click(waitButton(page.get(), "proclaimButton"));
    confirm = waitDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(texts(confirm, "dialogTitle"), QStringList{"Confirmer la proclamation"});
    EXPECT_TRUE(allTexts(confirm).contains("Proclamer 3 classes sélectionnées ?\nToutes ont passé le contrôle sans anomalie."));
    click(waitButton(confirm, "confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->isProclaiming() && server.count("POST", "/proclamations/proclaim") == 3; }));
    // 6e A and 6e C are accepted and 6e B gets a 422, hence two and one.
    EXPECT_EQ(snack(page.get()), "2 ok · 1 échec(s)");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Three checks before the proclamation and three that the page runs again by itself
        // afterwards make six. The results are read only once this second round is complete.
        return !page->isChecking() && server.count("POST", "/proclamations/check-deliberation") == 6 &&
               page->results().size() == 3;
    }));
    QStringList proclaimed;
    for (const JsonObject& body : bodies("/proclamations/proclaim")) {
        proclaimed << str(body, "class_room_id");
        EXPECT_EQ(str(body, "period_id"), kP1);
    }
    // 6e C is still sent after the refusal of 6e B: one failure does not stop the rest.
    EXPECT_EQ(proclaimed, (QStringList{kClassA, kClassB, kClassC}));
    // The refused class's reason stays on screen, and the new check shows who is proclaimed now.
    EXPECT_EQ(texts(page.get(), "proclaimFailures"),
              QStringList{"Échecs de la proclamation :\n6e B : Délibération impossible : 2 élèves sans cote en Français."});
    // The two kept proclamations come back as already proclaimed, in place of the course count; 6e
    // B keeps its ordinary text.
    EXPECT_EQ(texts(page.get(), "resultCardSubtitle"),
              (QStringList{"Prêt · déjà proclamé · 30 élèves", "Prêt · 2 élèves · 5 cours", "Prêt · déjà proclamé · 28 élèves"}));

    // The proclamations page lists what was kept.
    ProclamationsPage list;
    list.show();
    // Two entries, because the back end stores nothing for a refused class.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !list.isLoading() && list.items().size() == 2; }));
    EXPECT_EQ(texts(&list, "proclamationTitle"),
              (QStringList{"6e A · Période · P1 (Première période)", "6e C · Période · P1 (Première période)"}));
}

TEST_F(DeliberationJourney, ChangingThePeriodDuringChecksDropsTheirAnswers) {
    backEnd.blocked.clear();
    // Holds back the answers for P1 by 600 ms, which leaves time to change the period while the
    // first check is pending.
    backEnd.checkDelays[QString::fromLatin1(kP1)] = 600;
    auto page = openPage();
    choose(*page, "P1", {"6e A", "6e C"});
    // Created before the click, so that it is already watching when the request starts.
    TestSupport::NetworkWatch watch;
    click(waitButton(page.get(), "checkButton"));
    // Two classes are selected but one request has arrived: the second waits for the first answer,
    // so changing the period now leaves it unsent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/proclamations/check-deliberation") == 1; }));
    click(waitButton(page.get(), "periodChip", "P2"));
    // Checking ends at once with the change of period, without waiting for the pending answer.
    EXPECT_FALSE(page->isChecking());
    // The late answer must really have come back before the page is looked at; otherwise the empty
    // results below would prove nothing.
    ASSERT_TRUE(watch.waitForFinished("/check-deliberation", 1));
    // The late answer for P1 stands for nothing; no second P1 request is sent.
    EXPECT_TRUE(TestSupport::staysTrue([&] {
        return page->results().isEmpty() && !button(page.get(), "proclaimButton")->isEnabled() &&
               server.count("POST", "/proclamations/check-deliberation") == 1;
    }));
    checkAndWait(*page, 2);
    const QList<JsonObject> checks = bodies("/proclamations/check-deliberation");
    // One abandoned request for P1 and two for P2. The first is at index 0, so the next two are
    // compared with P2.
    ASSERT_EQ(checks.size(), 3);
    EXPECT_EQ(str(checks[1], "period_id"), kP2);
    EXPECT_EQ(str(checks[2], "period_id"), kP2);
    EXPECT_TRUE(button(page.get(), "proclaimButton")->isEnabled());

    // A class added after the check has no result: "Valider" waits for a new check.
    click(waitButton(page.get(), "classChip", "6e B"));
    EXPECT_FALSE(button(page.get(), "proclaimButton")->isEnabled());
    EXPECT_TRUE(texts(page.get(), "deliberationSummary").isEmpty());
}

TEST_F(DeliberationJourney, UnreadableAnswerAndNoRightToProclaim) {
    // Replaces the administrator cached by SetUp, before the page is created.
    cacheUser(R"({"id":2,"uuid":"u-teacher","role":"enseignant"})");
    backEnd.blocked.clear();
    // This class gets a successful answer whose "courses" is a text, so the failure arises while
    // reading it, not in the transfer.
    backEnd.broken = {QString::fromLatin1(kClassC)};
    auto page = openPage();
    choose(*page, "P1", {"6e A", "6e C"});
    checkAndWait(*page, 2);
    // A null pointer means that no such button is shown, which differs from the disabled button of
    // the other tests.
    EXPECT_FALSE(button(page.get(), "proclaimButton"));
    const QStringList subtitles = texts(page.get(), "resultCardSubtitle");
    ASSERT_EQ(subtitles.size(), 2);
    EXPECT_EQ(subtitles[0], "Prêt · 30 élèves · 5 cours");
    // The reason names the key that could not be read; the rest of the wording is left open.
    EXPECT_TRUE(subtitles[1].contains("courses")) << subtitles[1].toStdString();
    // An unreadable answer counts as blocked. Without the right to proclaim, the sentence also
    // ends before the advice about validating.
    EXPECT_EQ(texts(page.get(), "deliberationSummary"),
              QStringList{"1 classe(s) bloquée(s) sur 2. Ouvrez le détail (icône œil) pour voir les anomalies."});
    // The failed check's detail shows its reason only.
    click(waitButton(page->findChildren<QWidget*>("resultCard").value(1), "resultCardDetail"));
    DeliberationClassDetailContent* detail = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (detail = page->findChild<DeliberationClassDetailContent*>()) && detail->isVisible(); }));
    EXPECT_EQ(texts(detail, "detailError"), QStringList{subtitles[1]});
    EXPECT_TRUE(detail->findChildren<StatChip*>().isEmpty());
    EXPECT_FALSE(detail->findChild<DeliberationMatrixTable*>());
}

TEST_F(DeliberationJourney, LayoutAtPhoneTabletAndDesktopWidths) {
    auto page = openPage();
    choose(*page, "P1", {"6e A", "6e B", "6e C"});
    checkAndWait(*page, 3);
    // Joined into one string, so that a failure prints the problems found instead of a bare count.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()).join(u'\n').toStdString(), "");
    click(waitButton(page->findChildren<QWidget*>("resultCard").value(1), "resultCardDetail"));
    // The detail must be open before measuring, or the main view would be measured a second time.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->detail().has_value(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()).join(u'\n').toStdString(), "");
}

// On a phone the courses scroll sideways under the pupils' names, which stay at the left under
// their own heading ("Cours/élèves", "Max").
TEST(DeliberationMatrixTableWidget, AtAPhonesWidth_TheNamesStayBesideTheCoursesScrolledTo) {
    // Nine courses are enough to overflow a table 390 pixels wide; with fewer, there might be
    // nothing to scroll.
    JsonArray courses, cells;
    for (int c = 1; c <= 9; ++c) {
        courses.push_back(JsonObject{{"id", QStringLiteral("c-%1").arg(c).toStdString()}, {"title", "Cours"}, {"max", 20}});
        cells.push_back(JsonObject{{"course_id", QStringLiteral("c-%1").arg(c).toStdString()}, {"display", 12}});
    }
    const JsonObject json{{"courses", courses},
                          {"students", JsonArray{JsonObject{{"student_id", "s-1"}, {"student_name", "Bora Ilunga"}, {"cells", cells}}}}};
    DeliberationMatrixTable table(DeliberationMatrixModel::fromJson(json));
    table.resize(390, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QTableView* view = table.view();
    // The scroll range is known only after layout. Waiting for a positive maximum also guarantees
    // that the next line really moves the courses.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->horizontalScrollBar()->maximum() > 0; }));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    const PinnedColumns* pinned = PinnedColumns::of(view);
    ASSERT_TRUE(pinned);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pinned->pinned()->isVisible(); }));
    // Equal heading heights keep the names level with their own rows of grades.
    EXPECT_EQ(pinned->pinned()->horizontalHeader()->height(), view->horizontalHeader()->height());
    QTableView* names = pinned->pinned();
    // Reads the cell at a point on screen, 10 pixels from the left and 5 into the first row, which
    // shows that the name is really displayed there and not merely present in the model.
    EXPECT_EQ(names->indexAt(QPoint(10, names->rowViewportPosition(0) + 5)).data().toString(), QStringLiteral("Bora Ilunga"));
    // The pinned copy has to be as wide as the column it stands for, or it would hide part of a
    // course or leave a gap.
    EXPECT_EQ(pinned->pinned()->columnWidth(0), view->columnWidth(0));
}
