// Opening the planner from the timetable page as a proviseur: "Générer" → "Planification horaire"
// (its texts and enabling rules) → the opening proposal asked for the chosen level and option →
// the planner with its cards in short-label order; the refusals and failures that leave the page
// on its timetable with the chosen filters.
#include "support/layout_check.h"
#include "features/timetable_page/timetable_page_test_support.h"

#include "features/courses/domain/course_class_label.h"
#include "features/timetable_checks/presentation/pages/teacher_schedule_priority_view.h"
#include "features/timetable_checks/timetable_checks_feature.h"
#include "features/timetable_page/timetable_page_feature.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"
#include "features/timetable_planner/timetable_planner_feature.h"

#include "core/utils/preferences.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"
#include "shell/timetable_page_views.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

using namespace TimetablePageTests;

namespace {

// Upper limit in milliseconds for waits that should succeed. Checks that something does not appear
// use a much shorter one, because they always run to their end.
constexpr int kLong = 20000;
const QString kProposal = QStringLiteral("/schedules/proposal");

// Holds only the dialog pointer and finds the controls by object name at each call. The dialog is
// null when it did not open, so a test asserts on it before using the accessors.
struct ProposalScopeDialogHandle {
    QDialog* dialog = nullptr;
    QCheckBox* all() const { return child<QCheckBox>(dialog, "proposalScopeAll"); }
    QComboBox* level() const { return child<QComboBox>(dialog, "proposalScopeLevel"); }
    QComboBox* option() const { return child<QComboBox>(dialog, "proposalScopeOption"); }
    QPushButton* proceed() const { return child<QPushButton>(dialog, "proposalScopeContinue"); }
    // Chooses an entry by its visible text, as a user would. A failed ASSERT leaves only this
    // function, not the test that called it; the failure is still recorded.
    void choose(QComboBox* box, const QString& text) const {
        ASSERT_TRUE(box);
        const int index = box->findText(text);
        // findText gives -1 for a text not in the list, and setting that index would silently
        // clear the box instead of choosing.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt sends for user choices, so
        // it is emitted here.
        emit box->activated(index);
    }
};

// Fixture for the way from the page to the planner. The proposal route is not set here: a test
// that reaches it must first set its own answer, which is how the refusals and failures are
// produced.
class PlannerOpening : public ProviseurPageTest {
protected:
    void SetUp() override {
        ProviseurPageTest::SetUp();
        routeSection(server);
        server.onJson("GET", "/schedules/proposal/teacher-priority", ok("[]"));
        server.onJson("POST", "/schedules/proposal/analyze", schedulesContext());
        TimetablePageFeature::registerAll();
        // The checks feature is registered too because the scope dialog can lead to the teacher
        // priority view, which belongs to it.
        TimetableChecksFeature::registerAll();
        TimetablePlannerFeature::registerAll();
    }
    // The page counts as open when its filters are loaded and the request for "tronc-commun" has
    // gone out. Starting earlier would let the tests act on a page still loading.
    bool opened(SchedulesPage* page) {
        return TestSupport::waitUntil(
            [&] { return page->filtersLoaded() && server.count("GET", "/schedules/tronc-commun") >= 1; }, kLong);
    }
    // "Générer" in the page's action bar, then the scope dialog.
    ProposalScopeDialogHandle openScopeDialog(SchedulesPage* page);
};

}  // namespace

ProposalScopeDialogHandle PlannerOpening::openScopeDialog(SchedulesPage* page) {
    // Returned with a null dialog if the button never appears. The function returns a value, so it
    // cannot use ASSERT itself and leaves that to its caller.
    ProposalScopeDialogHandle handle;
    QWidget* generate = nullptr;
    TestSupport::waitUntil(
        [&] {
            // Found again at each try, since the page redraws its action bar and an earlier
            // pointer could belong to the old one.
            generate = child(child(page, "schedulesActionBar"), "timetableGenerateButton");
            return generate != nullptr;
        },
        kLong);
    if (!generate) return handle;
    auto* button = generate->findChild<QToolButton*>();
    // Clicks the tool button inside the named widget, or the widget itself if it contains none.
    QTest::mouseClick(button ? static_cast<QWidget*>(button) : generate, Qt::LeftButton);
    handle.dialog = dialog(QStringLiteral("proposalScopeDialog"));
    return handle;
}

namespace {

ScheduleProposalPlannerOpening* openingOf(SchedulesPage* page) {
    // Null both when the page shows its timetable and when another kind of view is embedded, since
    // qobject_cast accepts null.
    return qobject_cast<ScheduleProposalPlannerOpening*>(page->currentEmbeddedView());
}

ScheduleProposalPlanner* shownPlanner(SchedulesPage* page) {
    ScheduleProposalPlannerOpening* opening = openingOf(page);
    // The opening view can be there before its planner, and the planner before it is visible. Only
    // a planner the user can see is returned, so waits on this function end at the right moment.
    return opening && opening->planner() && opening->planner()->isVisible() ? opening->planner() : nullptr;
}

// The built cards' classes from top to bottom, as the user reads them.
QStringList cardLabels(ScheduleProposalPlanner* planner) {
    QList<ClassProposalSection*> cards = planner->findChildren<ClassProposalSection*>();
    // findChildren follows the object tree, which need not match the screen. The tops are mapped
    // to the planner, a common ancestor, so cards with different parents or a scrolled list still
    // compare correctly.
    std::sort(cards.begin(), cards.end(), [planner](ClassProposalSection* a, ClassProposalSection* b) {
        return a->mapTo(planner, QPoint()).y() < b->mapTo(planner, QPoint()).y();
    });
    QStringList labels;
    for (ClassProposalSection* card : cards) labels << card->input().classRoom.displayClassAbbrevLabel();
    return labels;
}

}  // namespace

TEST_F(PlannerOpening, LevelWithoutOption_DialogStartsOnAllClassesAndContinueWaitsForBoth) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    // The page keeps the numeric id, here 1, while the requests carry the API id.
    ASSERT_EQ(page->filterLevelId(), 1);
    // The page loads the level's timetable and draws its action bar again, as the user sees.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }, kLong));

    const ProposalScopeDialogHandle scope = openScopeDialog(page);
    ASSERT_TRUE(scope.dialog);
    EXPECT_EQ(scope.dialog->windowTitle(), QStringLiteral("Planification horaire"));
    EXPECT_EQ(child<QLabel>(scope.dialog, "proposalScopeNote")->text(),
              QStringLiteral("Si un horaire existe déjà, il sera affiché. Vous pourrez en générer un autre depuis "
                             "l’écran suivant."));
    // "All classes" is the starting choice even though the page already has a level. The boxes are
    // then empty as well as disabled, so no level appears to limit the choice.
    EXPECT_TRUE(scope.all()->isChecked());
    EXPECT_FALSE(scope.level()->isEnabled());
    EXPECT_FALSE(scope.option()->isEnabled());
    EXPECT_EQ(scope.level()->currentText(), QString());
    EXPECT_EQ(scope.option()->currentText(), QString());
    EXPECT_TRUE(scope.proceed()->isEnabled());

    // Switched off: the page's level shows, the option is still to choose.
    click(scope.all());
    EXPECT_FALSE(scope.all()->isChecked());
    EXPECT_EQ(scope.level()->currentText(), QStringLiteral("Sixième"));
    EXPECT_TRUE(scope.option()->isEnabled());
    EXPECT_EQ(scope.option()->currentText(), QString());
    // "Continuer" needs either all classes or both a level and an option. Traced here: Sixième
    // alone, disabled; with Sciences, enabled; after changing to Cinquième, disabled again because
    // the option was cleared; all classes ticked, enabled.
    EXPECT_FALSE(scope.proceed()->isEnabled());
    scope.choose(scope.option(), QStringLiteral("Sciences"));
    EXPECT_TRUE(scope.proceed()->isEnabled());
    // A new level clears the option.
    scope.choose(scope.level(), QStringLiteral("Cinquième"));
    EXPECT_EQ(scope.option()->currentText(), QString());
    EXPECT_FALSE(scope.proceed()->isEnabled());
    // Switched on again: both cleared and disabled, "Continuer" answers for all classes.
    click(scope.all());
    EXPECT_FALSE(scope.level()->isEnabled());
    EXPECT_TRUE(scope.proceed()->isEnabled());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(scope.dialog), QStringList());
}

TEST_F(PlannerOpening, LevelAndOptionChosen_ProposalAskedForThemAndCardsInShortLabelOrder) {
    // Set before the page opens, so the answer is in place when "Continuer" asks for it.
    server.onJson("POST", kProposal, schedulesContext());
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));

    const ProposalScopeDialogHandle scope = openScopeDialog(page);
    ASSERT_TRUE(scope.dialog);
    // Unticked first, because the level and option boxes are disabled while all classes are
    // chosen.
    click(scope.all());
    scope.choose(scope.level(), QStringLiteral("Sixième"));
    scope.choose(scope.option(), QStringLiteral("Sciences"));
    click(scope.proceed());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownPlanner(page) != nullptr; }, kLong));
    ASSERT_EQ(server.count("POST", kProposal), 1);
    // Both sides are parsed before they are compared, so spacing does not matter, but a missing,
    // extra or changed field fails. The ids expected are the API ones, whereas the filters checked
    // next are numeric.
    EXPECT_EQ(parse(server.requests("POST", kProposal).first().body),
              parse(QStringLiteral(R"({"degree_school_id":"%1","level_id":"%2","option_id":"%3",
                                       "prefer_existing":true,"shuffle":false,"load_only":true})")
                        .arg(kSection, kLevel, kOption)
                        .toUtf8()));
    // The page's own filters follow the chosen scope.
    EXPECT_EQ(page->filterLevelId(), 1);
    EXPECT_EQ(page->filterOptionId(), 1);

    ScheduleProposalPlanner* planner = shownPlanner(page);
    // A visible planner may not have built its cards yet, so the order is read only once there are
    // three.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardLabels(planner).size() == 3; }, kLong));
    EXPECT_EQ(cardLabels(planner), (QStringList{"SC 6e A", "SC 6e B", "SC 6e C"}));
    // The expected title is built with the application's own label code from the same level and
    // option, so the test follows the wording of that label instead of fixing it.
    const QString label = CourseClassLabel::fromLevelOption(
        LevelModel::fromJson(parse(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Sixième","abbreviation":"6e"})")
                                       .arg(kLevel)
                                       .toUtf8())),
        OptionModel::fromJson(parse(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Sciences","abbreviation":"SC"})")
                                        .arg(kOption)
                                        .toUtf8())));
    EXPECT_EQ(child<QLabel>(planner, "plannerTitle")->text(), label);
    EXPECT_EQ(child<QLabel>(planner, "plannerClassCount")->text(), QStringLiteral("3 classe(s)"));

    // Back: the page shows its timetable again and keeps the chosen filters.
    click(child(planner, "plannerBack"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentEmbeddedView() == nullptr; }, kLong));
    // Leaving the planner must not undo the scope chosen in the dialog.
    EXPECT_EQ(page->filterOptionId(), 1);
}

// On a phone the scope dialog is no wider than the window it opens over: its buttons, on the
// right, and every text of it show whole.
TEST_F(PlannerOpening, ScopeDialog_OnAPhone_FitsTheWindow_NothingCut) {
    PageHost ui(390);
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    const ProposalScopeDialogHandle scope = openScopeDialog(page);
    ASSERT_TRUE(scope.dialog);
    // Lets pending layout and show events run, so the sizes measured next are the final ones.
    QApplication::processEvents();
    // The dialog must leave at least 16 pixels of the window's width: 390 - 16 = 374 at most.
    EXPECT_LE(scope.dialog->width(), 390 - 16);
    EXPECT_EQ(LayoutCheck::problems(scope.dialog), QStringList());
    for (const char* name : {"proposalScopePriority", "proposalScopeCancel", "proposalScopeContinue"}) {
        QWidget* w = child(scope.dialog, name);
        ASSERT_TRUE(w && w->isVisible()) << name;
        // A button's own position is relative to its parent, which may be nested in the dialog, so
        // it is mapped to the dialog before the test for containment.
        const QRect inDialog(w->mapTo(scope.dialog, QPoint()), w->size());
        EXPECT_TRUE(scope.dialog->rect().contains(inDialog)) << name;
    }
    // Closed here so that the dialog does not stay open while the page under it is destroyed.
    scope.dialog->reject();
}

// The priority button is another way out of the dialog: it leads to its own view without a level,
// an option or "Continuer".
TEST_F(PlannerOpening, PriorityChosen_OpensTheTeacherPriorityAndNoPlanner) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    const ProposalScopeDialogHandle scope = openScopeDialog(page);
    ASSERT_TRUE(scope.dialog);
    click(child(scope.dialog, "proposalScopePriority"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return qobject_cast<TeacherSchedulePriorityView*>(page->currentEmbeddedView()) != nullptr; }, kLong));
    // Counted after the view has appeared, when a proposal sent by the same click would already
    // have been recorded.
    EXPECT_EQ(server.count("POST", kProposal), 0);
}

namespace {

// One round of the table test. allClasses decides both how the dialog is filled in and which
// filters are expected afterwards; status and answer are what the server returns.
struct OpeningCase {
    const char* name;
    bool allClasses;
    int status;
    QByteArray answer;
    QString message;  // empty: the label of the chosen scope is added by the test
};

// Replaces the value under "data" and keeps the key, despite the name. With "study_hours" and "[]"
// the answer still has its days and classes but an empty list of hours, so a single cause is
// tested at a time.
QByteArray withoutKey(const QByteArray& envelopeText, const char* key, const char* replacement) {
    Json json = parse(envelopeText);
    json.as_object()["data"].as_object()[key] = parse(replacement);
    return JsonText::toBytes(json);
}

}  // namespace

TEST_F(PlannerOpening, EmptyOrFailedProposal_MessageAndThePageStaysWithTheChosenFilters) {
    // Empty lists come with status 200, so those messages depend on the content of the answer. In
    // the refused case the text expected is the one the server sent. Days and hours missing share
    // one message.
    const QList<OpeningCase> cases = {
        {"no study hour", false, 200, withoutKey(schedulesContext(), "study_hours", "[]"),
         QStringLiteral("Configurez d'abord les jours et les heures d'étude.")},
        {"no study day", true, 200, withoutKey(schedulesContext(), "study_days", "[]"),
         QStringLiteral("Configurez d'abord les jours et les heures d'étude.")},
        {"no class, all classes", true, 200, withoutKey(schedulesContext(false), "class_rooms", "[]"),
         QStringLiteral("Aucune classe dans cette section.")},
        {"no class in the scope", false, 200, withoutKey(schedulesContext(false), "class_rooms", "[]"), QString()},
        {"refused", false, 422, R"({"success":false,"message":"Le moteur est indisponible."})",
         QStringLiteral("Le moteur est indisponible.")},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the answer for this round on the same route, before the page is opened.
        server.onJson("POST", kProposal, c.answer, c.status);
        // Without this the single proposal expected below would be counted together with those of
        // earlier rounds, and opened would be satisfied by an old request.
        server.clearRequests();
        // A new host for each round, so the filters and the message of the previous page are not
        // carried over.
        PageHost ui;
        SchedulesPage* page = ui.open();
        ASSERT_TRUE(opened(page));
        const ProposalScopeDialogHandle scope = openScopeDialog(page);
        ASSERT_TRUE(scope.dialog);
        QString expected = c.message;
        // For all classes the dialog is left as it opens, already ticked, and goes straight to
        // "Continuer".
        if (!c.allClasses) {
            click(scope.all());
            scope.choose(scope.level(), QStringLiteral("Sixième"));
            scope.choose(scope.option(), QStringLiteral("Sciences"));
        }
        click(scope.proceed());
        if (expected.isEmpty()) {
            // Also ends if a planner shows, so a wrong opening fails at the next check instead of
            // using up the whole limit.
            ASSERT_TRUE(TestSupport::waitUntil([&] { return shownPlanner(page) || !snackText(page).isEmpty(); }, kLong));
            // Only the beginning and the final full stop are fixed; the label of the chosen scope
            // stands between them.
            EXPECT_TRUE(snackText(page).startsWith(QStringLiteral("Aucune classe pour "))) << snackText(page).toStdString();
            EXPECT_TRUE(snackText(page).endsWith(u'.'));
        } else {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == expected; }, kLong))
                << snackText(page).toStdString();
        }
        EXPECT_EQ(server.count("POST", kProposal), 1);
        EXPECT_EQ(page->currentEmbeddedView(), nullptr);
        // The filters follow the scope even though no planner opened: 1 and 1 after Sixième and
        // Sciences, none after all classes.
        EXPECT_EQ(page->filterLevelId(), c.allClasses ? std::nullopt : std::optional<qint64>(1));
        EXPECT_EQ(page->filterOptionId(), c.allClasses ? std::nullopt : std::optional<qint64>(1));
        // Dialogs are top-level windows, so one left open could be found by the next round's
        // search. The list is a copy, so closing them does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
    }
}

TEST_F(PlannerOpening, NoSectionSelected_SaysSoAndAsksNothing) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    // The section is removed only after the page has loaded with one, so the missing section is
    // met at the opening of the planner and not while the page loads.
    ui.degreeSchools.set(std::nullopt);
    // Asks for the view directly, without the button, so the check on the section is reached
    // whatever the action bar offers.
    page->openView(TimetablePageView::proposalPlanner);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snackText(page) == QStringLiteral("Sélectionnez d'abord une section."); }, kLong));
    // Absence can only be shown by waiting: the dialog gets 300 ms to appear, and the test passes
    // when it has not.
    EXPECT_FALSE(TestSupport::waitUntil(
        [&] { return child<QDialog>(page, "proposalScopeDialog") != nullptr; }, 300));
}
