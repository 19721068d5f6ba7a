// The planner screen's toolbar as the proposal answer sets it: the more-actions badge and entries
// for errors, alerts and courses without teacher, the save button's wording, the availability
// banner, the common-core legend and the progression line; and the "Autre proposition" dialog.
#include "features/timetable_page/timetable_page_test_support.h"

#include "features/timetable/presentation/widgets/schedule_action_menu_item.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/planner_dialogs.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"

#include "core/navigation/dialogs.h"
#include "core/utils/preferences.h"
#include "core/widgets/badged_icon_button.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidgetAction>

#include <memory>

using namespace TimetablePageTests;

namespace {

// Limit for the waits on the planner's opening, its analysis and its unassigned courses. The waits
// for menus and dialogs keep waitUntil's default.
constexpr int kLong = 20000;

// The section fixture's proposal with `extra` merged into its data; class A keeps its Monday
// lesson only, so that no day has a hole.
QByteArray proposalWith(const QString& extraJson) {
    Json answer = parse(schedulesContext());
    // Replaces the fixture's whole lesson list. The lesson kept is on day 1, hour 10, the slot
    // that anomaly() points at, so the findings have a lesson to attach to.
    answer.as_object()["data"].as_object()["schedules"] =
        parse("[" + slot(1, 1, 10, kClassA, 1, kMaths, "Maths") + "]");
    const Json extra = parse(extraJson.toUtf8());
    // The merge is shallow: each top-level key of `extra` replaces the value of that name in
    // `data`, so {"anomalies":[]} leaves no earlier anomaly behind. It runs after the lesson list
    // is set, so a "schedules" key in `extra` would win over it. `extraJson` must be a JSON
    // object; "{}" adds nothing.
    for (const auto& entry : extra.as_object()) answer.as_object()["data"].as_object()[entry.key()] = entry.value();
    return JsonText::toBytes(answer);
}

// One finding as the server writes it, for class A's Maths on day 1, hour 10. The five values go
// in with a single arg() call, so a "%" inside a message is not taken for a marker. They are not
// escaped: a quote or a backslash in the message would break the JSON.
QString anomaly(const char* type, const char* severity, const char* message) {
    return QStringLiteral(R"({"type":"%1","severity":"%2","teacher_name":"Ana Mbuyi","study_day_id":1,
                             "study_hour_id":10,"class_room_ids":["%3"],"course_ids":["%4"],"message":"%5"})")
        .arg(QString::fromUtf8(type), QString::fromUtf8(severity), kClassA, kMaths, QString::fromUtf8(message));
}

class PlannerToolbar : public ProviseurPageTest {
protected:
    // The routes are set before any planner exists, because the opening reads them. The analysis
    // answers the plain fixture here, so a test that checks findings after the analysis must
    // replace this route before it calls open().
    void SetUp() override {
        ProviseurPageTest::SetUp();
        routeSection(server);
        server.onJson("GET", "/schedules/unassigned-courses",
                      ok(R"({"unassigned_courses":[],"class_rooms":[],"teachers":[]})"));
        server.onJson("GET", "/schedules/proposal/teacher-priority", ok("[]"));
        server.onJson("POST", "/schedules/proposal/analyze", schedulesContext());
    }
    void TearDown() override {
        // As a member, the opening would otherwise live until the fixture is destroyed, which is
        // after the base's TearDown. Resetting it first lets the planner go while the base's
        // set-up is still in place.
        opening.reset();
        ProviseurPageTest::TearDown();
    }
    // The planner opened on the section's level and option with `answer` as its proposal.
    ScheduleProposalPlanner* open(const QByteArray& answer) {
        // Must come before the opening is shown, which asks for the proposal. Each call replaces
        // the answer of the previous one.
        server.onJson("POST", "/schedules/proposal", answer);
        TimetablePageViewRequest request;
        request.degreeSchoolId = kSection;
        request.levelId = kLevel;
        request.optionId = kOption;
        request.scopeLabel = QStringLiteral("6e Sciences");
        // The message is kept for the callers, who print it when open() gives them no planner.
        request.onFailed = [this](QString message) { failure = message; };
        opening = std::make_unique<ScheduleProposalPlannerOpening>(request);
        opening->resize(1280, 900);
        opening->show();
        // The planner appears only once the answers are in, hence the null check before the cards
        // are counted. The wait's result is not used: after a timeout the pointer may be null, so
        // callers assert it first. The cards can be there while an analysis still runs; tests that
        // depend on its result also wait for isBusy() to end.
        TestSupport::waitUntil([&] { return opening->planner() && opening->planner()->builtCardCount() > 0; }, kLong);
        return opening->planner();
    }
    // The entries of the more-actions menu: value → the row's label and count.
    QMap<QString, std::pair<QString, QString>> menuEntries(ScheduleProposalPlanner* planner) {
        click(child(planner, "plannerMore"));
        QMenu* menu = nullptr;
        // The menu is looked up afresh at each poll, since it may not exist right after the click.
        // If it never appears the map comes back empty, and the caller's checks fail instead of
        // reading a null menu.
        TestSupport::waitUntil([&] {
            menu = planner->findChild<QMenu*>(QStringLiteral("plannerMoreMenu"));
            return menu && menu->isVisible();
        });
        QMap<QString, std::pair<QString, QString>> entries;
        if (!menu) return entries;
        for (QAction* action : menu->actions()) {
            // qobject_cast gives null for a plain action or separator, and for a null or different
            // default widget, so rows that are not menu items are passed over.
            auto* widgetAction = qobject_cast<QWidgetAction*>(action);
            auto* item = widgetAction ? qobject_cast<ScheduleActionMenuItem*>(widgetAction->defaultWidget()) : nullptr;
            if (!item) continue;
            // Keyed by object name, so the checks depend neither on the order of the rows nor on
            // their wording. A row without badge gives an empty count.
            entries.insert(action->objectName(),
                           {item->label()->text(), item->badge() ? item->badge()->text() : QString()});
        }
        // An open popup would take the next clicks meant for the planner.
        menu->close();
        return entries;
    }

    // The pointer that open() returns is obtained from this object: do not use it after a reset or
    // another open().
    std::unique_ptr<ScheduleProposalPlannerOpening> opening;
    QString failure;
};

}  // namespace

TEST_F(PlannerToolbar, Anomalies_BadgeAndMenuEntryCountErrorsThenAlerts) {
    struct Case {
        const char* name;
        QString anomalies;
        // Expected both on the toolbar button and as the count of the anomalies entry.
        QString badge;
        bool danger;
        QString entry;  // empty: no anomalies entry
        QString saveText;
    };
    // An empty severity counts as an error: "error" and "" make 2, "warning" makes 1. The badge
    // then shows the 2 errors, not the 3 findings; alerts reach it only when there is no error, as
    // in the second case. Errors also turn the save button from "Valider" to "Enregistrer".
    const QList<Case> cases = {
        {"two errors and an alert",
         "[" + anomaly("teacher_conflict", "error", "Deux classes") + "," + anomaly("unavailable", "", "Absent") + "," +
             anomaly("tronc_extra", "warning", "Heure en plus") + "]",
         "2", true, "2 erreur(s) · 1 alerte(s)", "Enregistrer"},
        {"one alert", "[" + anomaly("tronc_commun", "warning", "Aligné") + "]", "1", false, "1 alerte(s)", "Valider"},
        {"nothing", "[]", "", false, "", "Valider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The analysis of the opening drafts answers the same anomalies.
        server.onJson("POST", "/schedules/proposal/analyze", proposalWith("{\"anomalies\":" + c.anomalies + "}"));
        ScheduleProposalPlanner* planner = open(proposalWith("{\"anomalies\":" + c.anomalies + "}"));
        ASSERT_TRUE(planner) << failure.toStdString();
        // The analysis answer can still change the findings after the cards are built, so the
        // toolbar is read only once it has ended.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !planner->state()->isBusy(); }, kLong));
        auto* more = child<BadgedIconButton>(planner, "plannerMore");
        EXPECT_EQ(more->badgeText(), c.badge);
        EXPECT_EQ(more->isDanger(), c.danger);
        EXPECT_EQ(more->toolTip(), QStringLiteral("Plus d’actions"));
        const auto entries = menuEntries(planner);
        EXPECT_EQ(entries.value("priority").first, QStringLiteral("Priorités"));
        EXPECT_EQ(entries.value("unassigned").first, QStringLiteral("Cours non affectés"));
        EXPECT_EQ(entries.value("tronc").first, QStringLiteral("Tronc commun"));
        EXPECT_EQ(entries.value("hours").first, QStringLiteral("Charge horaire"));
        // Tested with contains(), because value() on a missing key also gives an empty label and
        // would hide the difference.
        EXPECT_EQ(entries.contains("anomalies"), !c.entry.isEmpty());
        if (!c.entry.isEmpty()) {
            EXPECT_EQ(entries.value("anomalies").first, c.entry);
            EXPECT_EQ(entries.value("anomalies").second, c.badge);
        }
        EXPECT_EQ(child<QPushButton>(planner, "plannerSave")->text(), c.saveText);
        // Each case starts from a new opening, with no badge or menu left from the one before.
        opening.reset();
    }
}

TEST_F(PlannerToolbar, CoursesWithoutTeacherAndNoAnomaly_BadgeCountsThemInTheErrorColour) {
    // Three rows made of two courses and two classes: Maths and Français in 6e B, Maths in 6e C.
    // The expected 3 therefore counts course and class pairs, not distinct courses or classes.
    const QString unassigned =
        QStringLiteral(R"({"unassigned_courses":[{"course_id":"%1","course_title":"Maths","class_room_id":"%2",
            "class_room_title":"6e B"},{"course_id":"%3","course_title":"Français","class_room_id":"%2",
            "class_room_title":"6e B"},{"course_id":"%1","course_title":"Maths","class_room_id":"%4",
            "class_room_title":"6e C"}],"class_rooms":[],"teachers":[]})")
            .arg(kMaths, kClassB, kFrench, kClassC);
    server.onJson("GET", "/schedules/unassigned-courses", ok(unassigned.toUtf8()));
    // The planner reads them from the section's route when it opens.
    ScheduleProposalPlanner* planner = open(proposalWith(QStringLiteral("{}")));
    ASSERT_TRUE(planner) << failure.toStdString();
    // Waits for the rows themselves, since built cards do not prove that this separate read has
    // ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return planner->state()->unassignedCourses().size() == 3; }, kLong));
    auto* more = child<BadgedIconButton>(planner, "plannerMore");
    EXPECT_EQ(more->badgeText(), QStringLiteral("3"));
    EXPECT_TRUE(more->isDanger());
    const auto entries = menuEntries(planner);
    // Missing teachers colour the badge but are not anomalies: their count stands on the
    // "unassigned" entry alone.
    EXPECT_FALSE(entries.contains("anomalies"));
    EXPECT_EQ(entries.value("unassigned").second, QStringLiteral("3"));
}

TEST_F(PlannerToolbar, ProposedAvailabilitiesGroupsAndProgress_ShownAboveTheFilters) {
    // Five rows for the banner, which differ only by their hour label, H1 to H5. The expected
    // ending "(+1)" counts what is left over after those the text covers, not all five.
    QStringList proposals;
    for (int i = 0; i < 5; ++i)
        proposals << QStringLiteral(R"({"user_id":"%1","teacher_name":"Ana Mbuyi","study_day_id":"1",
                                        "study_hour_id":"10","study_day_label":"Lundi","study_hour_label":"H%2"})")
                         .arg(kTeacherAna)
                         .arg(i + 1);
    // Two values are blank on purpose, to bring out the default wording: the empty "stopped_label"
    // and the group's label of two spaces.
    const QString extra =
        QStringLiteral(R"({"proposed_availabilities":[%1],
            "resolution":{"generation_progress":{"done":3,"total":5,"stopped":true,"stopped_label":""}},
            "tronc_groups":[{"id":"g1","color_index":2,"label":"  ","items":[{"course_id":"%2","class_room_id":"%3"},
                                                                         {"course_id":"%2","class_room_id":"%4"}]}]})")
            .arg(proposals.join(u','), kMaths, kClassA, kClassB);
    // The analysis repeats the same extras, so the toolbar shows the same thing whichever of the
    // two answers it was last set from.
    server.onJson("POST", "/schedules/proposal/analyze", proposalWith(extra));
    ScheduleProposalPlanner* planner = open(proposalWith(extra));
    ASSERT_TRUE(planner) << failure.toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !planner->state()->isBusy(); }, kLong));

    QWidget* banner = child(planner, "plannerHebdoBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(child<QLabel>(banner, "plannerHebdoText")->text().endsWith(QStringLiteral(" (+1)")))
        << child<QLabel>(banner, "plannerHebdoText")->text().toStdString();
    EXPECT_EQ(child<QPushButton>(banner, "plannerHebdoAdd")->text(), QStringLiteral("Ajouter"));

    if (planner->state()->resolution() && planner->state()->resolution()->total > 0) {
        // 3 done of 5 gives "3/5". The words in brackets come from the planner, as the answer's
        // "stopped_label" is empty.
        EXPECT_EQ(child<QLabel>(planner, "plannerProgression")->text(),
                  QStringLiteral("Progression 3/5 — arrêté (dernier bloc annulé)"));
    }

    ASSERT_FALSE(planner->state()->troncGroups().isEmpty());
    auto* toggle = child<QToolButton>(planner, "plannerTroncLegendToggle");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->text().startsWith(QStringLiteral("Troncs (1)")));
    click(toggle);
    // The pills are read once the legend is open, which its hide button shows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(planner, "plannerTroncLegendHide") != nullptr; }));
    QStringList pills;
    // Labels without text are skipped, so that only the names are compared.
    for (QWidget* pill : planner->findChildren<QWidget*>(QStringLiteral("plannerTroncPill")))
        for (QLabel* label : pill->findChildren<QLabel*>())
            if (!label->text().isEmpty()) pills << label->text();
    // A label of spaces counts as none, and the group gets a numbered name. The 1 is not its
    // "color_index", which is 2.
    EXPECT_EQ(pills, QStringList{QStringLiteral("Tronc 1")});
}

TEST_F(PlannerToolbar, OtherProposalDialog_ChoiceTicksAndGenerateEnabling) {
    // Declared before the dialogs so that it is destroyed after them: they are stack objects with
    // this parent, and a QObject deletes the children it still has.
    QWidget host;
    host.resize(800, 600);
    host.show();
    // No class lacks a timetable: all classes chosen, the second choice disabled with its reason.
    {
        ProposalScopeChoiceDialog dialog({}, &host);
        dialog.show();
        EXPECT_TRUE(child<QRadioButton>(&dialog, "otherProposalAll")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(&dialog, "otherProposalMissing")->isEnabled());
        EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 0);
        bool reason = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            reason = reason || label->text() == QStringLiteral("Toutes les classes ont déjà un horaire.");
        EXPECT_TRUE(reason);
        EXPECT_TRUE(child<QPushButton>(&dialog, "otherProposalGenerate")->isEnabled());
    }
    // Two classes without timetable: both ticked; none ticked disables "Générer" until one is.
    ClassRoomModel b = ClassRoomModel::fromJson(parse(classRoom(kClassB, 11, "6e B")));
    ClassRoomModel c = ClassRoomModel::fromJson(parse(classRoom(kClassC, 12, "6e C")));
    ProposalScopeChoiceDialog dialog({b, c}, &host);
    dialog.show();
    EXPECT_TRUE(child<QRadioButton>(&dialog, "otherProposalMissing")->isChecked());
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>(QStringLiteral("otherProposalClass"));
    ASSERT_EQ(boxes.size(), 2);
    auto* generate = child<QPushButton>(&dialog, "otherProposalGenerate");
    // Both boxes start ticked, so these clicks untick them. The third click ticks the second box
    // again, and the result goes from b and c, to none, to c alone; the boxes thus follow the
    // order of the list given.
    click(boxes[0]);
    click(boxes[1]);
    EXPECT_FALSE(generate->isEnabled());
    click(boxes[1]);
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_EQ(dialog.result().classIds, QList<qint64>{c.id});
    EXPECT_FALSE(dialog.result().allClasses);
    // The ticks survive a switch to all classes and back.
    click(child(&dialog, "otherProposalAll"));
    // The box is disabled but keeps its tick, which is what brings class c back below.
    EXPECT_FALSE(boxes[1]->isEnabled());
    EXPECT_TRUE(dialog.result().allClasses);
    click(child(&dialog, "otherProposalMissing"));
    EXPECT_EQ(dialog.result().classIds, QList<qint64>{c.id});
    // Compared with an empty list rather than by size, so that a failure prints the problems
    // found.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&dialog), QStringList());
}

TEST_F(PlannerToolbar, AnomaliesSheetAndLessonDialog_ListTheProblemsAsWritten) {
    // The first message holds markup, to see that it is shown as written. The second finding has
    // no day or hour and a class id for which no title is expected, so its row falls back to
    // "Créneau · Classe".
    const QString anomalies =
        "[" + anomaly("teacher_conflict", "error", "<b>Deux</b> classes") + "," +
        QStringLiteral(R"({"type":"tronc_extra","severity":"warning","teacher_name":"Ben Kasa",
                           "class_room_ids":["c1a50000-0000-4000-8000-0000000000ff"],"message":"Heure en plus"})") +
        "]";
    server.onJson("POST", "/schedules/proposal/analyze", proposalWith("{\"anomalies\":" + anomalies + "}"));
    ScheduleProposalPlanner* planner = open(proposalWith("{\"anomalies\":" + anomalies + "}"));
    ASSERT_TRUE(planner) << failure.toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !planner->state()->isBusy(); }, kLong));

    planner->showAnomaliesSheet();
    QWidget* sheet = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Cleared at each poll, so that a widget found earlier and since hidden or deleted is not
        // kept. The search covers the whole application, so it does not rely on the sheet being a
        // child of the planner.
        sheet = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "plannerAnomaliesSheet" && w->isVisible()) sheet = w;
        return sheet != nullptr;
    }));
    EXPECT_EQ(child<QLabel>(sheet, "anomaliesHeader")->text(), QStringLiteral("Erreurs 1 · Alertes 1"));
    QStringList texts;
    for (QLabel* label : sheet->findChildren<QLabel*>()) texts << label->text();
    // Only the two ends are fixed: the slot at the start, and the message after a line break at
    // the end.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("Lundi · 1re heure · ")) && t.endsWith(QStringLiteral("\n<b>Deux</b> classes"));
    })) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Créneau · Classe\nHeure en plus"))) << texts.join(" | ").toStdString();
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("<b>"))) {
            // text() returns the same string whether or not the tags are interpreted, so the
            // format has to be checked too. With Qt's automatic format, "<b>" would be rendered as
            // bold.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // One button for two findings: not every row offers to resolve.
    EXPECT_EQ(sheet->findChildren<QPushButton*>(QStringLiteral("anomalyResolve")).size(), 1);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(sheet->window()), QStringList());
    sheet->window()->close();

    const ClassRoomModel classA = planner->state()->displayedClassRooms().first();
    // The slot dialog below needs the class that the anomaly names, so the first displayed class
    // is checked to be class A.
    ASSERT_EQ(classA.displayClassAbbrevLabel(), QStringLiteral("SC 6e A"));
    // Same day and hour as the first anomaly, so that the dialog finds the error for this lesson.
    ScheduleProposalPlacement lesson;
    lesson.courseId = 1;
    lesson.studyDayId = 1;
    lesson.studyHourId = 10;
    planner->showSlotAnomaly(classA, 1, 10, lesson);
    QDialog* slotDialog = dialog(QStringLiteral("slotAnomalyDialog"));
    ASSERT_TRUE(slotDialog);
    EXPECT_EQ(child<QLabel>(slotDialog, "slotAnomalyTitle")->text(), QStringLiteral("Erreur"));
    EXPECT_TRUE(child<QLabel>(slotDialog, "slotAnomalySlot")->text().startsWith(QStringLiteral("Lundi · 1re heure")));
    EXPECT_TRUE(child(slotDialog, "slotAnomalyResolve"));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(slotDialog), QStringList());
    click(child(slotDialog, "slotAnomalyClose"));
}
