// A proviseur rearranges a saved timetable in the planner opened from the timetable page, against
// the stateful planner back end: a lesson moved by a long press and a drop on a free cell is sent
// for analysis with its API ids, "Valider" saves only the changed class in one bulk request, the
// page says so, and the planner opened again shows the saved grid.
#include "features/timetable_page/timetable_page_test_support.h"

#include "features/timetable_page/timetable_page_feature.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"
#include "features/timetable_planner/timetable_planner_feature.h"

#include "support/fake_planner_backend.h"

#include "core/utils/preferences.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"
#include "shell/timetable_page_views.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include <memory>

using namespace TimetablePageTests;

namespace {

// Upper limit in milliseconds for steps that wait on requests or on the planner being built. The
// shorter limits below are deliberate: 3000 for the long press, 500 for watching that nothing more
// is sent.
constexpr int kLong = 20000;

// Fixture whose planner answers come from a stateful back end, so what one request saves is what a
// later opening reads. SetUp builds a new back end from the same options and seed, and openPlanner
// walks the real path from button to dialog to planner, so a test can call it again after a save.
class PlannerJourney : public ProviseurPageTest {
protected:
    void SetUp() override {
        ProviseurPageTest::SetUp();
        // A small school: 5 days of 4 hours give a class at most 20 cells a week, and the drag
        // needs a lesson in the first card as well as a cell left free. The class count of 3 is
        // also the number of cards openPlanner waits for; change both together.
        FakePlannerSchool::Options options;
        options.classCount = 3;
        options.coursesPerClass = 3;
        options.dayCount = 5;
        options.hourCount = 4;
        options.minHours = 1;
        options.maxHours = 2;
        options.seed = 7;
        // The back end is built on the server of the base fixture, so it has to come after the
        // base SetUp.
        backend = std::make_unique<FakePlannerBackend>(server, FakePlannerSchool::generate(options));
        // Lessons must already be saved before the planner opens: the test expects a load-only
        // proposal and then takes a lesson from the first card.
        backend->saveConstructedTimetable();
        const FakePlannerSchool& school = backend->school();
        // The level and option carry the generated school's own ids, so the ids found later in the
        // proposal body can be compared with it. The titles "Sixième" and "Sciences" are what
        // openPlanner searches for in the two boxes. %1 and %2 each appear twice, and one call to
        // arg fills both places.
        server.onJson("GET", "/academic-structure/filters-context",
                      ok(QStringLiteral(R"({"levels":[{"id":1,"uuid":"%1","title":"Sixième","abbreviation":"6e","order":1}],
                                            "options":[{"id":1,"uuid":"%2","title":"Sciences","abbreviation":"SC"}],
                                            "class_combinations":[{"level_id":"%1","option_id":"%2"}]})")
                             .arg(school.levelId, school.optionId)
                             .toUtf8()));
        server.onJson("GET", "/school-years/current",
                      ok(R"({"id":4,"uuid":"99999999-0000-4000-8000-000000000004","title":"2025-2026"})"));
        server.onJson("GET", "/course-holders", ok("[]"));
        server.onJson("GET", "/academic-structure/untaught-courses", ok("{}"));
        server.onJson("GET", "/schedules/proposal/teacher-priority", ok("[]"));
        TimetablePageFeature::registerAll();
        TimetablePlannerFeature::registerAll();
    }
    // The base fixture is taken down while the back end still exists; only then is the back end
    // released, not at some later point in the fixture's destruction.
    void TearDown() override {
        ProviseurPageTest::TearDown();
        backend.reset();
    }

    // "Générer" → "Planification horaire" on the school's level and option → the planner with
    // every card built.
    ScheduleProposalPlanner* openPlanner(SchedulesPage* page) {
        // A null result reports that the button or the dialog did not appear, and the caller
        // asserts on it. GoogleTest's ASSERT macros cannot be used here, since they need a
        // function returning void.
        QWidget* generate = nullptr;
        TestSupport::waitUntil(
            [&] {
                // Looked up again at every try, because the action bar may not hold the button yet
                // when the page has just loaded.
                generate = child(child(page, "schedulesActionBar"), "timetableGenerateButton");
                return generate != nullptr;
            },
            kLong);
        if (!generate) return nullptr;
        // The named widget may only wrap the tool button. The click goes to the inner button if
        // there is one, otherwise to the widget itself.
        auto* button = generate->findChild<QToolButton*>();
        QTest::mouseClick(button ? static_cast<QWidget*>(button) : generate, Qt::LeftButton);
        QDialog* scope = dialog(QStringLiteral("proposalScopeDialog"));
        if (!scope) return nullptr;
        // The level and option boxes are disabled while "all classes" is ticked. The state is read
        // first because a click toggles: clicking an unticked box would tick it.
        if (child<QCheckBox>(scope, "proposalScopeAll")->isChecked())
            QTest::mouseClick(child<QCheckBox>(scope, "proposalScopeAll"), Qt::LeftButton);
        for (const auto& [name, text] : {std::pair{"proposalScopeLevel", "Sixième"}, {"proposalScopeOption", "Sciences"}}) {
            auto* box = child<QComboBox>(scope, name);
            const int index = box->findText(QString::fromUtf8(text));
            box->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand to stand for that choice.
            emit box->activated(index);
        }
        QTest::mouseClick(child<QPushButton>(scope, "proposalScopeContinue"), Qt::LeftButton);
        ScheduleProposalPlanner* planner = nullptr;
        TestSupport::waitUntil(
            [&] {
                // The embedded view is first an opening step that has no planner to show yet. The
                // pointer is therefore taken anew at each look, and the wait goes on until the
                // planner is visible and its three cards are built, since the test then asks for a
                // card by class.
                auto* opening = qobject_cast<ScheduleProposalPlannerOpening*>(page->currentEmbeddedView());
                planner = opening ? opening->planner() : nullptr;
                return planner && planner->isVisible() && planner->builtCardCount() == 3;
            },
            kLong);
        return planner;
    }

    std::unique_ptr<FakePlannerBackend> backend;
};

// A free teaching cell of the card's week.
std::optional<std::pair<qint64, qint64>> freeCell(const ClassProposalSection* card) {
    // Walks the days in order and, within a day, the hours, so the result is the earliest free
    // cell: day id first, hour id second. Breaks are skipped because they hold no lesson. A full
    // week gives nullopt, which the caller asserts against.
    const ClassProposalSectionInput& in = card->input();
    for (const StudyDayModel& day : in.days)
        for (const StudyHourModel& hour : in.hours) {
            if (hour.isBreak()) continue;
            // Both ids must match: a lesson on day 1, hour 2 leaves day 2, hour 2 free.
            const bool taken = std::any_of(in.placements.begin(), in.placements.end(), [&](const auto& p) {
                return p.studyDayId == day.id && p.studyHourId == hour.id;
            });
            if (!taken) return std::pair{day.id, hour.id};
        }
    return std::nullopt;
}

// A missing API id becomes an empty string, so callers must check for emptiness before treating
// two equal results as the same record.
QString apiIdOf(const std::optional<QString>& uuid) { return uuid.value_or(QString()); }

}  // namespace

TEST_F(PlannerJourney, LessonDraggedToAFreeCell_AnalysedThenSavedAloneAndShownOnReopening) {
    PageHost ui;
    // The section has to be the generated school's own and is set before the page opens, so that
    // the page loads with it.
    ui.degreeSchools.set(section(backend->school().degreeSchoolId));
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded(); }, kLong));
    ScheduleProposalPlanner* planner = openPlanner(page);
    ASSERT_TRUE(planner);
    ASSERT_EQ(server.count("POST", "/schedules/proposal"), 1);
    const Json proposalBody = parse(server.requests("POST", "/schedules/proposal").first().body);
    EXPECT_EQ(text(proposalBody.as_object(), "level_id"), backend->school().levelId);
    EXPECT_EQ(text(proposalBody.as_object(), "option_id"), backend->school().optionId);
    EXPECT_TRUE(proposalBody.as_object().at("load_only").as_bool());

    // The cards are read only once the state is idle, so that the lesson and the free cell are not
    // picked from a grid still being worked on.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !planner->state()->isBusy(); }, kLong));
    // The first card's first lesson, held 500 ms, then dropped on a free cell of the same week.
    const qint64 classId = planner->state()->visibleClassRooms().first().id;
    ClassProposalSection* card = planner->cardFor(classId);
    ASSERT_TRUE(card);
    // The class and the lesson are copied, not referenced: the drop changes the card's placements,
    // while the checks below still need the original course and cell.
    const ClassRoomModel room = card->input().classRoom;
    ASSERT_FALSE(card->input().placements.isEmpty());
    const ScheduleProposalPlacement lesson = card->input().placements.first();
    const std::optional<std::pair<qint64, qint64>> target = freeCell(card);
    ASSERT_TRUE(target);
    // In a Qt item view the mouse and drop events arrive at the viewport, not at the view itself,
    // so the events below are sent there.
    QWidget* viewport = card->gridView()->viewport();
    planner->findChild<QScrollArea*>(QStringLiteral("plannerClassList"))->ensureWidgetVisible(card);
    // The cards take their final widths once the page has laid itself out: the cells are where
    // the user sees them when two looks in a row agree.
    QRect seen;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const QRect now = card->cellRect(target->first, target->second);
        const bool same = !now.isNull() && now == seen;
        seen = now;
        return same;
    }));
    // Taken after the layout has settled, otherwise the press could land on another cell. The
    // centre of a null rectangle is the point (0, 0), which is what the two isNull checks catch if
    // a cell has no place on screen.
    const QPoint from = card->cellRect(lesson.studyDayId, lesson.studyHourId).center();
    const QPoint to = card->cellRect(target->first, target->second).center();
    ASSERT_FALSE(from.isNull());
    ASSERT_FALSE(to.isNull());

    std::optional<ClassProposalDragPayload> started;
    qint64 heldMs = 0;
    QElapsedTimer held;
    // The elapsed time is read inside the handler, at the moment the drag starts, so the polling
    // interval of the wait below is not counted in it.
    QObject::connect(card, &ClassProposalSection::dragStarted, card, [&](const ClassProposalDragPayload& p) {
        started = p;
        heldMs = held.elapsed();
    });
    held.start();
    // The button is pressed and not released: the drag must start from the hold alone. The
    // matching release comes after the drop.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return started.has_value(); }, 3000));
    // The 20 ms margin allows for a timer that fires slightly early; with a hold of 500 ms, 480
    // measured still passes.
    EXPECT_GE(heldMs, ClassProposalSection::kLongPressMs - 20);
    const ClassProposalDragPayload payload = *started;
    EXPECT_EQ(payload.classRoomId, classId);
    // What the window system hands the grid while the pointer moves over the free cell and is
    // released there (the offscreen platform runs no drag of its own).
    QMimeData mime;
    // The payload comes from the drag that really started and goes through the card's own
    // encoding, so the drop reads what a real drag would carry. The events keep only a pointer to
    // the mime data, which must outlive them.
    mime.setData(QString::fromLatin1(ClassProposalSection::kMimeType), payload.encode());
    // Enter, move and drop follow the order Qt uses for a real drag. sendEvent delivers directly,
    // so each event has been handled before the next one is built.
    QDragEnterEvent enter(to, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(to, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(to), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);

    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("POST", "/schedules/proposal/analyze") >= 1; }, kLong));
    // One drop must cause one analysis. The wait is expected to fail, so it always costs its full
    // 500 ms when the test passes.
    EXPECT_FALSE(TestSupport::waitUntil([&] { return server.count("POST", "/schedules/proposal/analyze") > 1; }, 500));
    const FakePlannerSchool& school = backend->school();
    // The grid works with numeric local ids while the requests carry API ids, so the class, the
    // course and the target cell are translated before they are compared.
    const QString classUuid = apiIdOf(room.uuid);
    QString courseUuid, dayUuid, hourUuid;
    for (const CourseModel& c : card->input().courses)
        if (c.id == lesson.courseId) courseUuid = apiIdOf(c.uuid);
    for (const StudyDayModel& d : card->input().days)
        if (d.id == target->first) dayUuid = apiIdOf(d.uuid);
    for (const StudyHourModel& h : card->input().hours)
        if (h.id == target->second) hourUuid = apiIdOf(h.uuid);
    // Without this check an unknown course would leave an empty id to compare with, and the search
    // below would no longer prove anything.
    ASSERT_FALSE(courseUuid.isEmpty());
    bool sent = false;
    const Json analyzed = parse(server.requests("POST", "/schedules/proposal/analyze").first().body);
    for (const Json& cls : analyzed.as_object().at("classes").as_array()) {
        if (text(cls.as_object(), "class_room_id") != classUuid) continue;
        // The three ids must meet in the same placement. The course on its old cell, or another
        // course on the target cell, does not count.
        for (const Json& p : cls.as_object().at("placements").as_array())
            sent = sent || (text(p.as_object(), "course_id") == courseUuid &&
                            text(p.as_object(), "study_day_id") == dayUuid &&
                            text(p.as_object(), "study_hour_id") == hourUuid);
    }
    EXPECT_TRUE(sent) << JsonText::toString(analyzed).toStdString();

    // "Valider" (or "Enregistrer" and its confirmation): one bulk save of the moved class only.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !planner->state()->isBusy(); }, kLong));
    click(child(planner, "plannerSave"));
    // Either path ends the wait: a visible confirmation dialog or a save already sent. The button
    // is clicked only if a dialog was found, so a direct save passes through without a second
    // click.
    if (QDialog* confirm = nullptr; TestSupport::waitUntil(
            [&] {
                // The search covers every widget of the application and so includes hidden
                // dialogs, hence the visibility test next to the name.
                for (QWidget* w : QApplication::allWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "confirmDialog")
                        confirm = d;
                return confirm != nullptr || server.count("POST", "/schedules/bulk-sync") > 0;
            },
            kLong) &&
                                         confirm)
        click(child(confirm, "confirmButton"));
    // The message marks the end of the save; requests and stored slots are examined only after it.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snackText(page) == QStringLiteral("Emplois du temps enregistrés"); }, kLong))
        << snackText(page).toStdString();
    ASSERT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    const Json bulk = parse(server.requests("POST", "/schedules/bulk-sync").first().body);
    const JsonArray& saved = bulk.as_object().at("class_rooms").as_array();
    // Three classes are shown and one was changed, so one entry is expected. The size is asserted
    // before front is used, which is undefined on an empty array.
    ASSERT_EQ(saved.size(), 1u) << JsonText::toString(bulk).toStdString();
    EXPECT_EQ(text(saved.front().as_object(), "class_room_id"), classUuid);
    // Read from the back end's stored timetable, not from the request, so this shows that the save
    // was applied as well as sent.
    const QList<FakePlannerBackend::Slot> slotsNow = backend->slotsOf(classUuid);
    EXPECT_TRUE(std::any_of(slotsNow.begin(), slotsNow.end(), [&](const FakePlannerBackend::Slot& s) {
        return s.courseId == courseUuid && s.studyDayId == dayUuid && s.studyHourId == hourUuid;
    }));
    EXPECT_EQ(page->currentEmbeddedView(), nullptr);
    (void)school;

    // Opened again: the saved grid, the lesson where it was dropped.
    ScheduleProposalPlanner* again = openPlanner(page);
    ASSERT_TRUE(again);
    ClassProposalSection* reopened = again->cardFor(classId);
    ASSERT_TRUE(reopened);
    const QList<ScheduleProposalPlacement>& placements = reopened->input().placements;
    // The lesson is recognised by course and cell, the values copied before the drag and the
    // target chosen then.
    EXPECT_TRUE(std::any_of(placements.begin(), placements.end(), [&](const ScheduleProposalPlacement& p) {
        return p.courseId == lesson.courseId && p.studyDayId == target->first && p.studyHourId == target->second;
    }));
}

// The whole host window is checked, page and planner together. Comparing with an empty list makes
// a failure print the problems found.
TEST_F(PlannerJourney, PlannerAndItsDialogs_FitAt390And800And1280) {
    PageHost ui;
    ui.degreeSchools.set(section(backend->school().degreeSchoolId));
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded(); }, kLong));
    ScheduleProposalPlanner* planner = openPlanner(page);
    ASSERT_TRUE(planner);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&ui.host), QStringList());

    // The expanded legend takes more room, so the layout is checked a second time in that state.
    planner->state()->setTroncLegendExpanded(true);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&ui.host), QStringList());
}
