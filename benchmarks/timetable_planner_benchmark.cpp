// The proposal planner's placement operations and its class grid on a school-sized draft (30
// classes × 12 courses, 40 teachers, 5 days × 8 hours, 35 lessons a class), each beside an anchor
// timed in the same run:
//
//   engine_whole_school   every class: its saved slots to placements (with compaction), its draft
//                         compacted, and 40 moves of its lessons
//                         anchor: the same lists copied and sorted by day and hour
//   drop_to_repaint       a lesson dropped on another cell of one of 30 cards, the card updated and
//                         its grid repainted; the other cards' paint counts must not move
//                         anchor: a bare QTableView with two cells changed and repainted
//
// Targets: the whole school's engine work ≤ 200 ms (movePlacement ≤ 20 µs, compaction ≤ 2 ms),
// drop to repaint ≤ 16 ms with no other card repainted.
#include "features/timetable_planner/domain/schedule_proposal_engine.h"
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Builds a made-up school once, then times the proposal engine on plain lists and a lesson's drop
// on a real card, where the engine moves the lesson and the card is given the new draft. The
// engine part works on copies, so its repetitions start from the same drafts; the drop part keeps
// its own drafts, which change with each accepted move. The cards must have been painted once
// before their paint counts are read, or first paints would pass for repaints.
constexpr int kClasses = 30;
constexpr int kCourses = 12;
constexpr int kTeachers = 40;
constexpr int kDays = 5;
constexpr int kHours = 8;
// 35 lessons in 5 × 8 = 40 cells leave five cells free per class, one a day; the drop stage needs
// such a cell.
constexpr int kLessons = 35;

struct School {
    QList<StudyDayModel> days;
    QList<StudyHourModel> hours;
    QList<CourseModel> courses;
    // Holds the same lessons as draftByClass, in the same order, as saved slots instead of
    // placements; both lists are indexed by class number from 0.
    QList<QList<ScheduleModel>> savedByClass;
    QList<QList<ScheduleProposalPlacement>> draftByClass;
    QHash<qint64, QString> teacherOfCourse;
};

School school() {
    School s;
    for (int d = 1; d <= kDays; ++d) {
        StudyDayModel day;
        day.id = d;
        day.title = QStringLiteral("Jour %1").arg(d);
        s.days << day;
    }
    for (int h = 1; h <= kHours; ++h) {
        StudyHourModel hour;
        // Hour ids run from 101 to 108, apart from the day ids 1 to 5. The moves and the search
        // for a free cell below count on this numbering.
        hour.id = 100 + h;
        hour.title = QStringLiteral("%1e heure").arg(h);
        hour.startTime = QStringLiteral("%1:00:00").arg(7 + h, 2, 10, QLatin1Char('0'));
        hour.endTime = QStringLiteral("%1:50:00").arg(7 + h, 2, 10, QLatin1Char('0'));
        s.hours << hour;
    }
    for (int c = 1; c <= kCourses; ++c) {
        CourseModel course;
        // Ids run from 1 without gaps, which lets the cards' course lookup index the list with id
        // - 1.
        course.id = c;
        course.title = QStringLiteral("Cours %1").arg(c);
        s.courses << course;
        // Evaluated as 1 + ((c * 7) % 40): course 6 gives 42 % 40 = 2, so teacher 3. The 12
        // courses get 12 different teachers.
        s.teacherOfCourse.insert(c, QStringLiteral("Enseignant %1").arg(1 + c * 7 % kTeachers));
    }
    for (int k = 0; k < kClasses; ++k) {
        QList<ScheduleModel> saved;
        QList<ScheduleProposalPlacement> draft;
        for (int i = 0; i < kLessons; ++i) {
            ScheduleModel slot;
            slot.id = k * 100 + i;
            slot.studyDayId = 1 + i % kDays;
            // Adding k shifts the hours from class to class, and each day leaves hour (7 + k) % 8
            // empty, counted from 0. For k = 4 a day holds hours 105 to 108 and 101 to 103, with
            // 104 free, so compaction finds a gap to close; for k = 0 only the last hour is free.
            slot.studyHourId = 100 + 1 + (i / kDays + k) % kHours;
            slot.courseId = 1 + (i + k) % kCourses;
            saved << slot;
            draft << ScheduleProposalPlacement{slot.courseId, slot.studyDayId, slot.studyHourId};
        }
        s.savedByClass << saved;
        s.draftByClass << draft;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    const School s = school();

    // 1. The engine over the whole school.
    {
        // Adds up the result sizes and is printed at the end, so that the compiler can't drop the
        // timed calls as unused.
        std::size_t sink = 0;
        // Plays 40 moves on a copy of the draft, each starting from the result of the one before,
        // so the draft passed in stays fit for the next repetition.
        auto movesOf = [&](const QList<ScheduleProposalPlacement>& draft) {
            QList<ScheduleProposalPlacement> current = draft;
            for (int m = 0; m < 40; ++m) {
                // A reference into current: it must not be used once current has been replaced
                // below. The index goes round again when m passes the end of the list.
                const auto& dragged = current[m % current.size()];
                // The target cell changes with m: m = 7 gives day 3 and hour 101 + 21 % 8 = 106.
                // As 5 and 8 share no factor, the 40 moves aim at 40 different cells.
                const auto moved = ScheduleProposalEngine::movePlacement(current, dragged.courseId, dragged,
                                                                         1 + m % kDays, 101 + (m * 3) % kHours);
                // An empty result means no move was made; the next one then starts from the
                // unchanged draft.
                if (moved) current = *moved;
            }
            return current.size();
        };
        auto engine = [&] {
            for (int k = 0; k < kClasses; ++k) {
                sink += ScheduleProposalEngine::fromExistingSchedules(s.courses, s.savedByClass[k], s.days, s.hours)
                            .size();
                sink += ScheduleProposalEngine::compactPlacementsPerDay(s.draftByClass[k], s.hours).size();
                sink += movesOf(s.draftByClass[k]);
            }
        };
        auto anchor = [&] {
            for (int k = 0; k < kClasses; ++k) {
                // Sorting the copy makes it detach from the shared data, so the anchor pays for a
                // real copy and the school keeps its order.
                QList<ScheduleModel> saved = s.savedByClass[k];
                std::sort(saved.begin(), saved.end(), [](const ScheduleModel& a, const ScheduleModel& b) {
                    return std::tie(a.studyDayId, a.studyHourId) < std::tie(b.studyDayId, b.studyHourId);
                });
                QList<ScheduleProposalPlacement> draft = s.draftByClass[k];
                std::sort(draft.begin(), draft.end(), [](const auto& a, const auto& b) {
                    return std::tie(a.studyDayId, a.studyHourId, a.courseId) <
                           std::tie(b.studyDayId, b.studyHourId, b.courseId);
                });
                sink += saved.size() + draft.size();
            }
        };
        // The anchor only scales the figure to the machine; the target is the absolute one below.
        PairedMeasure::compare("engine_whole_school", "the same lists copied and sorted", reps, 1000.0, engine,
                               anchor);
        std::vector<double> whole, moves, compaction;
        for (int r = 0; r < reps; ++r) {
            whole.push_back(PairedMeasure::millisecondsOf(engine));
            // Takes another class each time, so the median isn't tied to one class's layout of
            // hours.
            moves.push_back(PairedMeasure::millisecondsOf([&] { sink += movesOf(s.draftByClass[r % kClasses]); }));
            compaction.push_back(PairedMeasure::millisecondsOf([&] {
                for (int k = 0; k < kClasses; ++k)
                    sink += ScheduleProposalEngine::compactPlacementsPerDay(s.draftByClass[k], s.hours).size();
            }));
        }
        std::printf("engine_whole_school: median %.2f ms (target <= 200 ms)\n", PairedMeasure::median(whole));
        // From milliseconds for 40 moves to microseconds for one: 0.4 ms gives 10 us. The 40 must
        // match the loop in movesOf.
        std::printf("movePlacement_on_35: median %.2f us per move (target <= 20 us)\n",
                    PairedMeasure::median(moves) * 1000.0 / 40);
        std::printf("compaction_30_classes: median %.3f ms (target <= 2 ms)\n", PairedMeasure::median(compaction));
        std::printf("(checksum %zu)\n", sink);
    }

    // 2. A drop on one of 30 cards, to its repainted grid.
    {
        QScrollArea window;
        window.resize(1300, 2400);
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        std::vector<ClassProposalSection*> cards;
        // The current draft of each class, changed by the drops. The handlers refer to this list,
        // so it has to stay in place while lessons are being dropped.
        QList<QList<ScheduleProposalPlacement>> drafts = s.draftByClass;
        for (int k = 0; k < kClasses; ++k) {
            ClassProposalSectionInput in;
            in.classRoom.id = k + 1;
            in.classRoom.title = QStringLiteral("Classe %1").arg(k + 1);
            in.state.classRoom = in.classRoom;
            in.days = s.days;
            in.hours = s.hours;
            in.courses = s.courses;
            in.placements = drafts[k];
            in.state.placements = drafts[k];
            const QList<CourseModel> courses = s.courses;
            // Ids outside 1 to 12 yield no course. The list is captured by value, as the local one
            // ends with this turn of the loop.
            in.courseLookup = [courses](qint64 id) -> std::optional<CourseModel> {
                if (id < 1 || id > courses.size()) return std::nullopt;
                return courses[int(id) - 1];
            };
            const QHash<qint64, QString> teachers = s.teacherOfCourse;
            in.teacherNameLookup = [teachers](qint64 id) { return teachers.value(id); };
            in.onResolve = [] {};
            in.onShuffle = [] {};
            in.onSave = [] {};
            // Created before the drop handler is set, because that handler needs the card's
            // address; the setInput() further down then passes the complete input.
            auto* card = new ClassProposalSection(in, body);
            // As the planner does: the engine moves the lesson, the card gets the new draft.
            in.onDrop = [&drafts, k, card](qint64 courseId, qint64 day, qint64 hour, const ScheduleProposalPlacement& p) {
                // Without a result neither the draft nor the card is touched, so the two stay in
                // step.
                const auto moved = ScheduleProposalEngine::movePlacement(drafts[k], courseId, p, day, hour);
                if (!moved) return;
                drafts[k] = *moved;
                // Starting from the card's own input keeps its lookups and handlers; only the two
                // lists of placements are replaced, and both must get the same draft.
                ClassProposalSectionInput next = card->input();
                next.placements = *moved;
                next.state.placements = *moved;
                card->setInput(std::move(next));
            };
            card->setInput(in);
            grid->addWidget(card, k / 3, k % 3);
            cards.push_back(card);
        }
        window.setWidget(body);
        window.setWidgetResizable(true);
        window.show();
        QApplication::processEvents();
        PaintWait(cards[0]->gridView()->viewport()).run();

        ClassProposalSection* target = cards[4];  // second row, visible
        PaintWait wait(target->gridView()->viewport());
        // One lesson goes to a free cell of its class and back, so that every drop changes two cells.
        const ScheduleProposalPlacement lesson = drafts[4].first();
        // Day 0 stands for "none found yet", as day ids start at 1, and it ends both loops at the
        // first free cell. Class index 4 has its first lesson on day 1 at hour 105, and the search
        // stops at day 1, hour 104.
        ScheduleProposalPlacement freeSlot{lesson.courseId, 0, 0};
        for (int d = 1; d <= kDays && freeSlot.studyDayId == 0; ++d)
            for (int h = 101; h <= 100 + kHours && freeSlot.studyDayId == 0; ++h)
                if (std::none_of(drafts[4].begin(), drafts[4].end(),
                                 [&](const auto& p) { return p.studyDayId == d && p.studyHourId == h; }))
                    freeSlot = {lesson.courseId, d, h};
        bool away = false;
        auto drop = [&] {
            // The starting cell must be where the lesson stands now, so away swaps the two ends
            // after each drop.
            const ScheduleProposalPlacement from = away ? freeSlot : lesson;
            const ScheduleProposalPlacement to = away ? lesson : freeSlot;
            target->dropPayload({target->classRoomId(), from.courseId, from}, to.studyDayId, to.studyHourId);
            away = !away;
            wait.run(false);
        };

        QTableView plainView;
        plainView.resize(700, 700);
        QStandardItemModel plain(kHours, kDays + 1);
        for (int r = 0; r < kHours; ++r)
            for (int c = 0; c <= kDays; ++c) plain.setItem(r, c, new QStandardItem(QStringLiteral("Cours %1").arg(c)));
        plainView.setModel(&plain);
        plainView.show();
        PaintWait plainWait(plainView.viewport());
        plainWait.run();
        // Rises with each run so that the texts really change: setting an equal text on an item
        // signals no change and would cause no repaint.
        int value = 0;
        auto anchor = [&] {
            ++value;
            plain.item(0, 1)->setText(QStringLiteral("Cours %1").arg(value));
            plain.item(1, 1)->setText(QStringLiteral("Cours %1").arg(value + 1));
            plainWait.run(false);
        };

        // Counted from here, so the first paints of the cards are left out.
        std::vector<int> before;
        for (auto* card : cards) before.push_back(card->gridPaintCount());
        PairedMeasure::compare("drop_to_repaint", "a bare table with two cells changed", reps, 2.0, drop, anchor);
        std::vector<double> ms;
        for (int r = 0; r < reps; ++r) ms.push_back(PairedMeasure::millisecondsOf(drop));
        // Lets repaints still waiting in the event queue happen before the counts are compared.
        QApplication::processEvents();
        int others = 0, targetPaints = 0, visible = 0;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const int painted = cards[i]->gridPaintCount() - before[i];
            if (cards[i] == target)
                targetPaints = painted;
            else
                others += painted;
            // A card out of view isn't painted, so the number on screen tells how many cards the
            // zero for the others really covers.
            if (!cards[i]->visibleRegion().isEmpty()) ++visible;
        }
        std::printf("drop_to_repaint: median %.2f ms (target <= 16 ms); dropped card painted %d times, "
                    "other cards repainted %d times (target 0; %d of 30 cards on screen)\n",
                    PairedMeasure::median(ms), targetPaints, others, visible);
    }
    return 0;
}
