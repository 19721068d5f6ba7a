// The planner's class card: long-press drag and drop with its refusals, double click to empty a
// cell, taps on marked cells, the teacher filter, the width rule, the banner, hint and hours panel
// texts and counts, in-place updates, and the layout at phone, tablet and desktop widths.
#include "features/timetable_planner/presentation/widgets/class_courses_hours_panel.h"
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"

#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/widgets/conditional_horizontal_scroll.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

using TestSupport::staysTrue;
using TestSupport::waitUntil;

// The tests put a class card on screen, act on it with synthesised mouse and drag events, and read
// back what it reports. A card test takes baseInput, changes the fields it cares about and builds
// the card, usually through show, which waits until the window is exposed so that cell positions
// are real. The input's callbacks write into a Calls recorder held by the fixture, and
// expectations compare that recorder, signal spies or child widgets found by object name. Cells
// are addressed by day and hour id and turned into viewport points. The hours panel is also built
// alone, from its own input, to check its arithmetic.
CourseModel course(qint64 id, const QString& title) {
    CourseModel c;
    c.id = id;
    c.title = title;
    return c;
}

// An empty abbreviation leaves the model's field unset, and the grid header then falls back to the
// title: "Lun" is shown as LUN, while Mardi, given none, is shown as MARDI.
StudyDayModel day(qint64 id, const QString& title, const QString& abbreviation = {}) {
    StudyDayModel d;
    d.id = id;
    d.title = title;
    if (!abbreviation.isEmpty()) d.abbreviation = abbreviation;
    return d;
}

// The title is built from the id, so hour 10 reads "H10" in the first column of the grid. The slot
// kind is written for breaks alone; other hours keep the model's default.
StudyHourModel hour(qint64 id, const char* start, const char* end, bool isBreak = false) {
    StudyHourModel h;
    h.id = id;
    h.title = QStringLiteral("H%1").arg(id);
    h.startTime = QString::fromLatin1(start);
    h.endTime = QString::fromLatin1(end);
    if (isBreak) h.slotKind = QStringLiteral("break");
    return h;
}

// What the card reported through its callbacks. Arguments are stored whole, as tuples, so that one
// comparison checks them all, including their order.
struct Calls {
    // Course, target day, target hour, then the placement as it was before the drag. A drop of
    // Maths from Monday 08:00 on Wednesday 10:00 is therefore (7, 3, 30, {7, 1, 10}).
    QList<std::tuple<qint64, qint64, qint64, ScheduleProposalPlacement>> drops;
    // Cell keys of the form day_hour, such as "2_20" for Tuesday 08:50. The slot tints are keyed
    // in the same way.
    QStringList clears;
    QList<std::tuple<ScheduleProposalPlacement, qint64, qint64>> anomalies;
    int resolves = 0, shuffles = 0, saves = 0;
};

// Class 5, three days, three hours and a break; Maths (7) on Monday 08:00, French (8) on Tuesday 08:50.
ClassProposalSectionInput baseInput(Calls* calls, qint64 classRoomId = 5) {
    ClassProposalSectionInput in;
    in.classRoom.id = classRoomId;
    in.classRoom.title = QStringLiteral("1ère A");
    in.state.classRoom = in.classRoom;
    in.days = {day(1, QStringLiteral("Lundi"), QStringLiteral("Lun")), day(2, QStringLiteral("Mardi")),
               day(3, QStringLiteral("Mercredi"))};
    // The break takes a row of its own, the third, so hour 30 is model row 3 and not 2. Tests that
    // address cells by row count on this order.
    in.hours = {hour(10, "08:00:00", "08:50:00"), hour(20, "08:50:00", "09:40:00"), hour(25, "09:40:00", "10:00:00", true),
                hour(30, "10:00:00", "10:50:00")};
    in.courses = {course(7, QStringLiteral("Maths")), course(8, QStringLiteral("Français"))};
    in.placements = {{7, 1, 10}, {8, 2, 20}};
    // The state holds its own copy of the placements. A test that later changes in.placements
    // leaves this copy at the base timetable.
    in.state.placements = in.placements;
    // Maths needs two slots and has one, French needs one and has it. The base class is thus short
    // of an hour without being listed as overflowing, and the banner test relies on that
    // difference.
    in.state.result.requiredSlotsByCourse = {{7, 2}, {8, 1}};
    // The lookup captures this copy by value, so it stays valid after the input is moved into the
    // card. A course appended to in.courses afterwards is not known to the lookup.
    const QList<CourseModel> courses = in.courses;
    // An id outside the list gives no course. The grid then leaves the cell empty and the banner
    // writes the general word "Cours" in place of a name.
    in.courseLookup = [courses](qint64 id) -> std::optional<CourseModel> {
        for (const auto& c : courses)
            if (c.id == id) return c;
        return std::nullopt;
    };
    in.teacherNameLookup = [](qint64 id) { return id == 7 ? QStringLiteral("M. Kabila") : QStringLiteral("Mme Ilunga"); };
    // The callbacks keep the raw recorder pointer, so the recorder has to outlive any card built
    // from this input.
    in.onDrop = [calls](qint64 c, qint64 d, qint64 h, const ScheduleProposalPlacement& p) {
        calls->drops.append({c, d, h, p});
    };
    in.onClear = [calls](const QString& key) { calls->clears.append(key); };
    in.onSlotAnomaly = [calls](const ScheduleProposalPlacement& p, qint64 d, qint64 h) {
        calls->anomalies.append({p, d, h});
    };
    in.onResolve = [calls] { ++calls->resolves; };
    in.onShuffle = [calls] { ++calls->shuffles; };
    in.onSave = [calls] { ++calls->saves; };
    return in;
}

// Owns the recorder and the card under test, and translates day and hour ids into points that
// events can be sent to.
class ClassProposalSectionTest : public ::testing::Test {
protected:
    // Replaces the card of an earlier call, which destroys it along with its children, so widget
    // pointers fetched before are dead after this. The assertion at the end leaves this helper
    // alone: the calling test still runs on after a failure.
    void show(ClassProposalSectionInput in, int width = 900) {
        card = std::make_unique<ClassProposalSection>(std::move(in));
        card->resize(width, 700);
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    }
    // A table view receives its mouse and drag events on the viewport, and the cell rectangles are
    // used in that widget's coordinates too. Events sent to the view itself would be offset by the
    // header and frame.
    QWidget* viewport() const { return card->gridView()->viewport(); }
    QPoint centre(qint64 dayId, qint64 hourId) const { return card->cellRect(dayId, hourId).center(); }
    // Matches both the object name and the type, where a base class is enough: the banner is asked
    // for as a plain QWidget. The result is null when nothing matches.
    template <typename T>
    T* child(const char* name) const {
        return card->findChild<T*>(QString::fromLatin1(name));
    }

    // Sends a drag over the cell and drops it there, as the platform would; true when the cell took it.
    bool dragOnto(const ClassProposalDragPayload& payload, qint64 dayId, qint64 hourId) {
        // The events carry a pointer to this object, so it must live until the last of them has
        // been delivered.
        QMimeData mime;
        mime.setData(QString::fromLatin1(ClassProposalSection::kMimeType), payload.encode());
        const QPointF at = centre(dayId, hourId);
        // Sent straight to the viewport, without the platform's drag loop, so the answer comes
        // back at once and does not depend on the platform. Enter comes before move, as in a real
        // drag.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        // The target gives its verdict on the move. A refusal ends with a leave event, which
        // closes the hover that the enter event opened, and no drop is sent, as would happen with
        // a real refused drag.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport(), &leave);
            return false;
        }
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }

    Calls calls;
    std::unique_ptr<ClassProposalSection> card;
};

TEST_F(ClassProposalSectionTest, LongPress_AfterHalfASecond_StartsDragCarryingClassCourseAndSlot) {
    show(baseInput(&calls));
    // Installed before the press, since a spy records only what is emitted after it is connected.
    QSignalSpy started(card.get(), &ClassProposalSection::dragStarted);
    // Whatever the platform does with the drag, end it so that the test goes on.
    QObject::connect(card.get(), &ClassProposalSection::dragStarted, card.get(),
                     [] { QTimer::singleShot(0, [] { QDrag::cancel(); }); });

    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(1, 10));
    // 350 ms lies well under the half-second threshold, so a card that starts the drag on the
    // press itself, or too early, fails here. The next wait then allows up to another second for
    // the signal.
    EXPECT_TRUE(staysTrue([&] { return started.isEmpty(); }, 350));  // not yet a long press
    ASSERT_TRUE(waitUntil([&] { return started.size() == 1; }, 1000));
    const auto payload = started.first().first().value<ClassProposalDragPayload>();
    // The payload is class, course, placement, and the placement repeats the course before its day
    // and hour. The class id is what lets a drop target turn away a chip from another card.
    EXPECT_EQ(payload, (ClassProposalDragPayload{5, 7, {7, 1, 10}}));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centre(1, 10));
}

TEST_F(ClassProposalSectionTest, LongPress_CancelledByReleaseOrMove_OrOnEmptyCell) {
    show(baseInput(&calls));
    QSignalSpy started(card.get(), &ClassProposalSection::dragStarted);
    // Three presses that must come to nothing: one released after 200 ms, one moved 30 pixels
    // aside while held, and one on a cell without a lesson.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(1, 10));
    QTest::qWait(200);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centre(1, 10));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(2, 20));
    QTest::mouseMove(viewport(), centre(2, 20) + QPoint(30, 0));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(3, 30));  // empty
    // A single wait covers all three presses. It outlasts half a second counted from the last one,
    // so a timer left running by any of them would have fired by now.
    EXPECT_TRUE(staysTrue([&] { return started.isEmpty(); }, 700));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centre(3, 30));
}

// The real drag, driven through the window as the platform's own events would be.
TEST_F(ClassProposalSectionTest, RealDrag_LongPressMoveRelease_DropsOnTheEmptyCell) {
    show(baseInput(&calls));
    // The native window exists once the card has been shown. Events sent to it pass through Qt's
    // own dispatch, which a running drag listens to, unlike events sent to the viewport.
    QWindow* window = card->windowHandle();
    ASSERT_NE(window, nullptr);
    // The card is the top-level widget, so its coordinates are those of the window that the events
    // are sent to.
    const QPoint from = viewport()->mapTo(card.get(), centre(1, 10));
    const QPoint to = viewport()->mapTo(card.get(), centre(3, 30));
    bool started = false;
    QObject::connect(card.get(), &ClassProposalSection::dragStarted, card.get(), [&] {
        started = true;
        // Inside the drag's own loop: move over the target, then let go.
        QTimer::singleShot(50, [&] { QTest::mouseMove(window, to); });
        // A second move, one pixel further, gives the drag a real change of position over the
        // target before the release.
        QTimer::singleShot(150, [&] { QTest::mouseMove(window, to + QPoint(1, 1)); });
        QTimer::singleShot(250, [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, to + QPoint(1, 1)); });
        QTimer::singleShot(2000, [] { QDrag::cancel(); });  // never left hanging
    });
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    ASSERT_TRUE(waitUntil([&] { return started; }, 1500));
    // The result is ignored on purpose. Some platforms do not feed synthesised window events to a
    // drag, and the next line then skips the test instead of failing it.
    waitUntil([&] { return !calls.drops.isEmpty(); }, 2500);
    if (calls.drops.isEmpty()) GTEST_SKIP() << "this platform's drag does not follow synthesised window events";
    ASSERT_EQ(calls.drops.size(), 1);
    EXPECT_EQ(calls.drops[0], std::make_tuple(qint64(7), qint64(3), qint64(30), ScheduleProposalPlacement{7, 1, 10}));
}

TEST_F(ClassProposalSectionTest, DropTarget_RefusesOwnCellOtherClassAndBreaks_AcceptsTheRest) {
    show(baseInput(&calls));
    struct Case {
        const char* name;
        ClassProposalDragPayload payload;
        qint64 day, hour;
        bool accepted;
    };
    // Another class's chip is tried on a taken and on an empty cell, to show that the refusal
    // comes from the class and not from the target. The swap case drops Maths on French's cell and
    // is accepted.
    const Case cases[] = {
        {"own cell", {5, 7, {7, 1, 10}}, 1, 10, false},
        {"another class's chip on a taken cell", {6, 9, {9, 2, 20}}, 1, 10, false},
        {"another class's chip on an empty cell", {6, 9, {9, 1, 10}}, 3, 30, false},
        {"a break hour", {5, 7, {7, 1, 10}}, 1, 25, false},
        {"an empty cell", {5, 7, {7, 1, 10}}, 3, 30, true},
        {"a taken cell (swap)", {5, 7, {7, 1, 10}}, 2, 20, true},
    };
    for (const auto& c : cases) {
        // One card serves all the cases, so the recorder is emptied for the size check to count
        // this case's drop alone. The callback records and does not call setInput, which is why
        // the payloads keep naming the base placements.
        calls.drops.clear();
        EXPECT_EQ(dragOnto(c.payload, c.day, c.hour), c.accepted) << c.name;
        if (c.accepted) {
            ASSERT_EQ(calls.drops.size(), 1) << c.name;
            EXPECT_EQ(calls.drops[0], std::make_tuple(c.payload.courseId, c.day, c.hour, c.payload.placement)) << c.name;
        } else {
            EXPECT_TRUE(calls.drops.isEmpty()) << c.name;
        }
    }
}

TEST_F(ClassProposalSectionTest, DoubleClick_EmptiesEditableFilledCellsOnly) {
    auto in = baseInput(&calls);
    // Once set, this limits editing to the listed courses. Left unset, as in baseInput, it
    // restricts nothing: the long-press test drags Maths freely.
    in.editableCourseIds = QSet<qint64>{8};  // Maths belongs to another teacher
    show(std::move(in));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centre(2, 20));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centre(1, 10));  // read-only
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centre(3, 30));  // empty
    // Comparing the whole list also proves that the read-only and the empty cell added nothing.
    EXPECT_EQ(calls.clears, QStringList{QStringLiteral("2_20")});
}

TEST_F(ClassProposalSectionTest, Click_OnMarkedFilledCell_OpensItsAnomaly) {
    auto in = baseInput(&calls);
    // Two cells are marked, one with a lesson and one without. A mark alone is not enough to open
    // an anomaly; the cell must hold a placement to report.
    in.slotTints = {{QStringLiteral("1_10"), SlotTint::unavailable}, {QStringLiteral("3_30"), SlotTint::troncSolo}};
    show(std::move(in));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(2, 20));  // not marked
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(3, 30));  // marked but empty
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 10));
    // The report need not be immediate, so the test waits for it, then watches a little longer to
    // catch a second report from one of the two earlier clicks.
    ASSERT_TRUE(waitUntil([&] { return !calls.anomalies.isEmpty(); }, 2000));
    EXPECT_TRUE(staysTrue([&] { return calls.anomalies.size() == 1; }, 100));
    EXPECT_EQ(calls.anomalies[0], std::make_tuple(ScheduleProposalPlacement{7, 1, 10}, qint64(1), qint64(10)));
    // Three quick clicks on three different cells must not be read as a double click, which would
    // empty a cell.
    EXPECT_TRUE(calls.clears.isEmpty());
}

TEST_F(ClassProposalSectionTest, TeacherFilter_OtherTeachersChipsAreMutedReadOnly_MarkedOnesStillOpen) {
    auto in = baseInput(&calls);
    in.editableCourseIds = QSet<qint64>{8};
    in.filteredTeacherName = QStringLiteral("Mme Ilunga");
    in.slotTints = {{QStringLiteral("1_10"), SlotTint::unavailable}};
    show(std::move(in));
    QSignalSpy started(card.get(), &ClassProposalSection::dragStarted);
    // The press is held past the long-press threshold on purpose. With no drag begun for a
    // read-only chip, the release still counts as a tap and opens the mark.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(1, 10));
    EXPECT_TRUE(staysTrue([&] { return started.isEmpty(); }, 700));  // no drag of another teacher's chip
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centre(1, 10));
    ASSERT_TRUE(waitUntil([&] { return calls.anomalies.size() == 1; }, 1000));  // its mark still opens

    EXPECT_EQ(child<QLabel>("classProposalHint")->text(),
              QStringLiteral("Vue filtrée (Mme Ilunga) : cliquez Résoudre, le cours se place tout seul. Appui long "
                             "pour ajuster à la main."));
    // The class name and the teacher stand in two labels, so the second one carries the separating
    // dot and its spaces itself.
    EXPECT_EQ(child<QLabel>("classProposalTitle")->text(), QStringLiteral("1ère A"));
    EXPECT_EQ(child<QLabel>("classProposalFilterTeacher")->text(), QStringLiteral(" · Mme Ilunga"));
}

TEST_F(ClassProposalSectionTest, Hint_WithoutFilter_ExactText) {
    show(baseInput(&calls));
    EXPECT_EQ(child<QLabel>("classProposalHint")->text(),
              QStringLiteral("Cliquez Résoudre : chaque cours se place tout seul. Appui long seulement pour un "
                             "déplacement manuel. Double-tap pour vider une case."));
}

TEST_F(ClassProposalSectionTest, Grid_HeaderRowsAndModel) {
    show(baseInput(&calls));
    QTableView* view = card->gridView();
    // Checks the model's consistency on construction and on later changes, and aborts the run on
    // the first broken rule instead of reporting it as a test failure.
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* model = view->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("HEURE"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("LUN"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("MARDI"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("Maths"));
    // Column 0 holds the hours, so the first day is column 1 and the day in position n is column
    // n.
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("H10"));
    EXPECT_EQ(view->rowHeight(0), 72);
    EXPECT_EQ(view->columnWidth(0), 100);
}

TEST_F(ClassProposalSectionTest, Placement_WithUnknownCourse_LeavesCellEmpty) {
    auto in = baseInput(&calls);
    in.placements.append({99, 3, 30});
    show(std::move(in));
    // Row 3 is hour 30, because the break fills row 2, and column 3 is Wednesday. That is the cell
    // where course 99, unknown to the lookup, was placed.
    EXPECT_EQ(card->gridView()->model()->data(card->gridView()->model()->index(3, 3)).toString(), QString());
}

TEST_F(ClassProposalSectionTest, WidthRule_600ScrollsAt112_1200SharesAt220) {
    auto in = baseInput(&calls);
    in.days = {day(1, QStringLiteral("Lundi")), day(2, QStringLiteral("Mardi")), day(3, QStringLiteral("Mercredi")),
               day(4, QStringLiteral("Jeudi")), day(5, QStringLiteral("Vendredi"))};
    show(std::move(in));
    const QMargins margins = card->layout()->contentsMargins();
    // The margins and the frame are added to the card's width so that the grid itself gets exactly
    // 600 or 1200 pixels.
    const int chrome = margins.left() + margins.right() + 2 * card->gridView()->frameWidth();
    auto* scroll = card->findChild<ConditionalHorizontalScroll*>();
    ASSERT_NE(scroll, nullptr);

    // The hour column takes 100, which leaves 500 for five days, or 100 apiece. That is under the
    // minimum of 112, so the columns stay at 112 and the total of 660 has to scroll.
    card->resize(600 + chrome, 700);
    ASSERT_TRUE(waitUntil([&] { return card->gridView()->columnWidth(1) == 112; }));
    EXPECT_TRUE(waitUntil([&] { return scroll->isScrolling(); }));

    // Here 1100 pixels are shared by five days, giving 220 apiece. The total is exactly 1200, so a
    // width one pixel too large would already bring the scrolling back.
    card->resize(1200 + chrome, 700);
    ASSERT_TRUE(waitUntil([&] { return card->gridView()->columnWidth(1) == 220; }));
    EXPECT_TRUE(waitUntil([&] { return !scroll->isScrolling(); }));
    EXPECT_EQ(card->gridView()->columnWidth(5), 220);
}

// One input and the banner it should give. With resolve false the input has no onResolve callback,
// which hides the banner's button while the banner stays.
struct BannerCase {
    const char* name;
    QList<qint64> overflow;
    bool hasErrors;
    bool filtered;
    bool resolve;
    std::optional<QString> text;  // none: no banner
};

TEST_F(ClassProposalSectionTest, Banner_TextsByOverflowErrorsAndFilter) {
    const BannerCase cases[] = {
        {"overflow, one course unknown", {7, 99}, false, false, true,
         QStringLiteral("Heures incomplètes pour Maths, Cours. Vous pouvez Enregistrer cette grille, ou cliquer "
                        "Résoudre pour placer les cours sans trou au milieu de la journée.")},
        {"overflow and a conflict", {8}, true, false, true,
         QStringLiteral("Heures incomplètes pour Français. Un enseignant est aussi sur deux classes à la même heure. "
                        "Vous pouvez Enregistrer cette grille, ou cliquer Résoudre pour placer les cours sans trou au "
                        "milieu de la journée.")},
        {"conflict only", {}, true, false, false,
         QStringLiteral("Conflit : un enseignant est dans deux classes à la même heure. Vous pouvez Enregistrer cette "
                        "grille, ou cliquer Résoudre pour déplacer un cours et compacter la journée.")},
        {"overflow under a filter", {7}, false, true, true, std::nullopt},
        {"nothing wrong", {}, false, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto in = baseInput(&calls);
        // The banner follows this list and the error flag, not the hours counted. In the last case
        // Maths still has one slot out of two, yet no banner is expected.
        in.state.result.overflowCourseIds = c.overflow;
        in.hasErrors = c.hasErrors;
        if (c.filtered) in.filteredTeacherName = QStringLiteral("M. Kabila");
        if (!c.resolve) in.onResolve = nullptr;
        show(std::move(in));
        // Fetched again on each turn, since show has just destroyed the previous card.
        auto* banner = child<QWidget>("classProposalBanner");
        EXPECT_EQ(banner->isVisible(), c.text.has_value()) << c.name;
        if (c.text) {
            EXPECT_EQ(child<QLabel>("classProposalBannerText")->text(), *c.text) << c.name;
            EXPECT_EQ(child<QPushButton>("classProposalBannerResolveButton")->isVisible(), c.resolve) << c.name;
        }
        // The header's "Résoudre" stands whenever hours overflow or a conflict exists, filter or not.
        EXPECT_EQ(child<QPushButton>("classProposalResolveButton")->isVisible(), !c.overflow.isEmpty() || c.hasErrors)
            << c.name;
    }
}

TEST_F(ClassProposalSectionTest, Header_SavingTickAndAbsentActions) {
    auto in = baseInput(&calls);
    in.state.saved = true;
    in.saving = true;
    // Without a callback the shuffle button remains in the header, disabled and with its tooltip.
    in.onShuffle = nullptr;
    show(std::move(in));
    auto* save = child<QPushButton>("classProposalSaveButton");
    EXPECT_EQ(save->text(), QString());
    EXPECT_TRUE(save->icon().isNull());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(child<QWidget>("classProposalSaveButtonRing")->isVisible());
    EXPECT_TRUE(child<QLabel>("classProposalSavedTick")->isVisible());
    auto* shuffle = child<QPushButton>("classProposalShuffleButton");
    EXPECT_FALSE(shuffle->isEnabled());
    EXPECT_EQ(shuffle->toolTip(), QStringLiteral("Autre proposition pour cette classe uniquement"));

    auto next = baseInput(&calls);
    // Updates the card in place, so the button pointers taken above stay valid and are clicked
    // below. The base input is neither saving nor saved and has all its callbacks.
    card->setInput(next);
    EXPECT_EQ(save->text(), QStringLiteral("Enregistrer"));
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_FALSE(child<QWidget>("classProposalSaveButtonRing")->isVisible());
    EXPECT_FALSE(child<QLabel>("classProposalSavedTick")->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(shuffle, Qt::LeftButton);
    EXPECT_EQ(calls.saves, 1);
    EXPECT_EQ(calls.shuffles, 1);
}

TEST_F(ClassProposalSectionTest, SetInput_UpdatesOnlyTheChangedCells) {
    show(baseInput(&calls));
    QTableView* view = card->gridView();
    // Spies are set after show, so filling the grid for the first time is not counted.
    QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(view->model(), &QAbstractItemModel::modelReset);
    auto next = baseInput(&calls);
    next.placements = {{7, 3, 30}, {8, 2, 20}};  // Maths moved from Monday 08:00 to Wednesday 10:00
    card->setInput(next);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(changed.size(), 2);
    // The two cells are gathered in a set because the order in which they are announced does not
    // matter. They are Monday 08:00, now empty, and Wednesday 10:00, now filled; French did not
    // move and must not be among them.
    QSet<std::pair<int, int>> cells;
    for (const auto& args : changed) {
        const auto at = args.first().value<QModelIndex>();
        cells.insert({at.row(), at.column()});
    }
    EXPECT_EQ(cells, (QSet<std::pair<int, int>>{{0, 1}, {3, 3}}));
    EXPECT_EQ(card->gridView(), view);
}

TEST(ClassCoursesHoursPanel, Counting_RequiredFourPlacedFiveIsComplete_RequiredZeroCountsOnlyUnderAFilter) {
    ClassCoursesHoursPanelInput in;
    in.courses = {course(7, QStringLiteral("Maths")), course(8, QStringLiteral("Dessin")),
                  course(9, QStringLiteral("Histoire"))};
    in.requiredByCourse = {{7, 4}, {9, 3}};
    // Surplus hours are not cut off in the sum. Without a filter Dessin, which requires nothing,
    // is left out: 5 + 1 placed against 4 + 3 required gives 6/7, and Maths alone is complete,
    // hence 1/2.
    in.placedByCourse = {{7, 5}, {8, 1}, {9, 1}};
    int resolves = 0;
    in.onResolve = [&] { ++resolves; };

    ClassCoursesHoursPanel panel(in);
    panel.show();
    auto* toggle = panel.findChild<QPushButton*>(QStringLiteral("classCoursesHoursToggle"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursSummary"))->text(),
              QStringLiteral("Cours 1/2 · 6/7 h"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursToggleText"))->text(), QStringLiteral("Afficher"));
    // Visibility is asked relative to the panel, so pills that are folded away or no longer in use
    // are left out even if they still exist as children.
    auto pills = [&] {
        QStringList texts;
        for (auto* pill : panel.findChildren<QPushButton*>(QStringLiteral("classCoursesHoursPill")))
            if (pill->isVisibleTo(&panel)) texts.append(pill->text());
        return texts;
    };
    EXPECT_FALSE(panel.findChild<QWidget*>(QStringLiteral("classCoursesHoursPills"))->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursToggleText"))->text(), QStringLiteral("Masquer"));
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Maths 5/4 h"), QStringLiteral("Histoire 1/3 h")}));

    // Only the incomplete pill asks to resolve.
    for (auto* pill : panel.findChildren<QPushButton*>(QStringLiteral("classCoursesHoursPill")))
        QTest::mouseClick(pill, Qt::LeftButton);
    EXPECT_EQ(resolves, 1);

    // A filter brings Dessin in. Its placed hour counts, its requirement stays zero in the total,
    // so the sum is 7/7 with two complete courses out of three, while its own pill shows 1/1.
    in.filteredTeacherName = QStringLiteral("M. Kabila");
    panel.setInput(in);
    EXPECT_TRUE(panel.isExpanded());  // the fold survives an update
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursSummary"))->text(),
              QStringLiteral("Cours 2/3 · 7/7 h"));
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Maths 5/4 h"), QStringLiteral("Dessin 1/1 h"),
                                    QStringLiteral("Histoire 1/3 h")}));
}

TEST(ClassCoursesHoursPanel, NoCourse_LineDependsOnFilter) {
    ClassCoursesHoursPanelInput in;
    ClassCoursesHoursPanel panel(in);
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursEmpty"))->text(),
              QStringLiteral("Aucun cours avec enseignant et heures d’étude pour cette classe."));
    in.filteredTeacherName = QStringLiteral("M. Kabila");
    panel.setInput(in);
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("classCoursesHoursEmpty"))->text(),
              QStringLiteral("Aucun cours de cet enseignant avec des heures d’étude dans cette classe."));
}

TEST_F(ClassProposalSectionTest, PlacedCounts_DraftRaisesTheResultsAssignedCountNeverLowersIt) {
    auto in = baseInput(&calls);
    in.courses.append(course(9, QStringLiteral("Histoire")));
    in.state.result.requiredSlotsByCourse = {{7, 3}, {8, 1}, {9, 4}};
    // For each course the larger of this count and the draft's own count is taken. Maths has 1
    // here and 3 in the draft, French 0 and 1, Histoire 4 and 0, which gives 3 + 1 + 4 = 8 of 8
    // hours.
    in.state.result.assignedSlotsByCourse = {{7, 1}, {9, 4}};
    in.placements = {{7, 1, 10}, {7, 1, 20}, {8, 2, 20}};  // three Maths lessons, no History left
    in.placements.append({7, 2, 10});
    show(std::move(in));
    EXPECT_EQ(child<QLabel>("classCoursesHoursSummary")->text(), QStringLiteral("Cours 3/3 · 8/8 h"));
}

TEST_F(ClassProposalSectionTest, Layout_FitsAtPhoneTabletAndDesktopWidths) {
    auto in = baseInput(&calls);
    // Overflow and conflict together bring up the banner with its long text and the header's
    // resolve button, so the widths are tried on a crowded card.
    in.state.result.overflowCourseIds = {7};
    in.hasErrors = true;
    card = std::make_unique<ClassProposalSection>(std::move(in));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership, and the fixture's pointer is null from here on, so its
    // helpers cannot be used in the rest of this test.
    scroll->setWidget(card.release());
    column->addWidget(scroll);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* sideways = window.findChild<ConditionalHorizontalScroll*>();
    ASSERT_NE(sideways, nullptr);
    // Three days need at least 100 + 3 × 112 = 436 pixels. A phone's 390 cannot hold them, whereas
    // the two larger widths can.
    for (const int width : {390, 800, 1280}) {
        QStringList problems = LayoutCheck::problemsAtWidth(&window, width);
        // Where its days do not fit, the grid scrolls sideways by design, and only there.
        EXPECT_EQ(sideways->isScrolling(), width == 390) << width;
        // Only a line naming both the scroll area and the grid is excused, and only while the grid
        // scrolls. Other overflow at phone width is still reported.
        if (sideways->isScrolling())
            problems.removeIf([](const QString& line) {
                return line.contains(QStringLiteral("zone de défilement")) &&
                       line.contains(QStringLiteral("classProposalGrid"));
            });
        EXPECT_EQ(problems, QStringList()) << width;
    }
}

}  // namespace
