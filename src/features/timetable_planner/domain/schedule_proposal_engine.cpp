/*
 * Turns saved slots into a draft and rearranges that draft, always by building a new list. Saved
 * slots pass through id resolution for day, hour and course, then through the per-day packing,
 * which relies on the hours being sorted by start time. A drag is handled apart from this: it
 * exchanges slots and does not repack the day, so gaps made by a move stay until the packing is
 * run.
 */
#include "features/timetable_planner/domain/schedule_proposal_engine.h"

#include "features/timetable/domain/schedule_entity_match.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

bool inSlot(const ScheduleProposalPlacement& p, qint64 dayId, qint64 hourId) {
    return p.studyDayId == dayId && p.studyHourId == hourId;
}

// A course's identity text: its API UUID, else its uuid, else its numeric id.
QString identityText(const CourseModel& course) {
    if (const auto api = course.apiUuid()) return *api;
    if (course.uuid) return *course.uuid;
    return QString::number(course.id);
}

// Passes over the API UUID, unlike identityText. A course with API UUID "a" and uuid "b" gives "a"
// there and "b" here, so comparing both texts finds it under either name.
QString uuidOrIdText(const CourseModel& course) { return course.uuid.value_or(QString::number(course.id)); }

// Sort rank of an hour id absent from the hours list; it puts such lessons after the listed hours
// as long as the list is shorter than this.
constexpr int kUnknownHourRank = 9999;

}  // namespace

QString ScheduleProposalEngine::slotKey(qint64 studyDayId, qint64 studyHourId) {
    return QString::number(studyDayId) + QLatin1Char('_') + QString::number(studyHourId);
}

std::optional<QList<ScheduleProposalPlacement>> ScheduleProposalEngine::movePlacement(
    const QList<ScheduleProposalPlacement>& placements, qint64 courseId, const ScheduleProposalPlacement& dragged,
    qint64 targetDayId, qint64 targetHourId) {
    const qint64 fromDay = dragged.studyDayId;
    const qint64 fromHour = dragged.studyHourId;
    if (fromDay == targetDayId && fromHour == targetHourId) return std::nullopt;

    // A chip drawn from an older draft no longer names a lesson of this one: nothing to move.
    const qsizetype movedIndex = placements.indexOf(dragged);
    // The index, not the value, decides what is taken out below, so a second placement equal to
    // the dragged one stays where it is.
    if (movedIndex < 0) return std::nullopt;

    QList<ScheduleProposalPlacement> result;
    QList<ScheduleProposalPlacement> occupants;
    result.reserve(placements.size());
    for (qsizetype i = 0; i < placements.size(); ++i) {
        if (i == movedIndex) continue;
        const auto& p = placements[i];
        if (inSlot(p, targetDayId, targetHourId))
            occupants.append(p);
        else
            result.append(p);
    }
    // Untouched placements keep their order, then come the moved one and those it displaced. With
    // course 5 at day 1 hour 1 and course 7 at day 2 hour 3, dragging 5 onto 7 gives 5 at day 2
    // hour 3 and 7 at day 1 hour 1.
    result.append({courseId, targetDayId, targetHourId});
    for (const auto& o : occupants) result.append({o.courseId, fromDay, fromHour});
    return result;
}

QList<ScheduleProposalPlacement> ScheduleProposalEngine::fromExistingSchedules(const QList<CourseModel>& courses,
                                                                               const QList<ScheduleModel>& schedules,
                                                                               const QList<StudyDayModel>& days,
                                                                               const QList<StudyHourModel>& hours) {
    if (days.isEmpty() || hours.isEmpty()) return {};
    QList<ScheduleProposalPlacement> placements;
    placements.reserve(schedules.size());
    for (const auto& slot : schedules) {
        const auto day = ScheduleEntityMatch::localStudyDayId(slot, days);
        const auto hour = ScheduleEntityMatch::localStudyHourId(slot, hours);
        if (!day || !hour) continue;
        const auto course = localCourseIdForSchedule(slot, courses);
        // Zero counts as no id. The lookup can still return it, when the course it matched has id
        // 0 itself.
        if (!course || *course == 0) continue;
        placements.append({*course, *day, *hour});
    }
    // The draft can therefore differ from the saved grid: a lone lesson saved in the day's third
    // teaching hour comes out in the first.
    return compactPlacementsPerDay(placements, hours);
}

QList<ScheduleProposalPlacement> ScheduleProposalEngine::compactPlacementsPerDay(
    const QList<ScheduleProposalPlacement>& placements, const QList<StudyHourModel>& hours,
    QList<ScheduleProposalPlacement>* extras) {
    if (placements.isEmpty() || hours.isEmpty()) return placements;

    const QList<StudyHourModel> sorted = sortedHours(hours);
    QHash<qint64, int> rank;
    QList<qint64> teachingHours;  // start-time order; a break is never a target
    // Breaks get a rank although they are never filled, so a lesson sitting on one still sorts at
    // its proper time. With hours 1, 2 (a break) and 3, lessons at 2 and 3 move to 1 and 3, in
    // that order.
    for (int i = 0; i < sorted.size(); ++i) {
        if (rank.contains(sorted[i].id)) continue;  // an id listed twice is one hour
        rank.insert(sorted[i].id, i);
        if (!sorted[i].isBreak()) teachingHours.append(sorted[i].id);
    }

    // QHash iterates in no useful order, so the days are listed separately to keep the output
    // order predictable.
    QList<qint64> dayOrder;
    QHash<qint64, QList<ScheduleProposalPlacement>> byDay;
    for (const auto& p : placements) {
        auto it = byDay.find(p.studyDayId);
        if (it == byDay.end()) {
            dayOrder.append(p.studyDayId);
            it = byDay.insert(p.studyDayId, {});
        }
        it->append(p);
    }

    auto rankOf = [&rank](qint64 hourId) { return rank.value(hourId, kUnknownHourRank); };
    QList<ScheduleProposalPlacement> result;
    result.reserve(placements.size());
    for (const qint64 day : std::as_const(dayOrder)) {
        auto dayPlacements = byDay.value(day);
        // Being stable, the sort leaves two lessons of the same course in the same hour in their
        // given order.
        std::stable_sort(dayPlacements.begin(), dayPlacements.end(), [&](const auto& a, const auto& b) {
            const int ra = rankOf(a.studyHourId), rb = rankOf(b.studyHourId);
            return ra != rb ? ra < rb : a.courseId < b.courseId;
        });
        qsizetype next = 0;  // the day's hours fill in order, so the first unused one is the next
        for (const auto& p : std::as_const(dayPlacements)) {
            if (next < teachingHours.size()) {
                result.append({p.courseId, day, teachingHours[next++]});
            } else {
                // An extra may share its slot with a packed lesson: with teaching hours 1 and 2
                // and lessons at 1, 1 and 2, the first two take 1 and 2 and the third stays at 2.
                // The caller's list is appended to, not cleared.
                result.append(p);
                if (extras) extras->append(p);
            }
        }
    }
    return result;
}

QList<StudyHourModel> ScheduleProposalEngine::sortedHours(const QList<StudyHourModel>& hours) {
    QList<StudyHourModel> sorted = hours;
    std::stable_sort(sorted.begin(), sorted.end(), StudyHourModel::compareByStartTime);
    return sorted;
}

// Tries the slot's numeric id, then its nested course, then its text reference, and returns the id
// of the first listed course that matches.
std::optional<qint64> ScheduleProposalEngine::localCourseIdForSchedule(const ScheduleModel& slot,
                                                                       const QList<CourseModel>& courses) {
    const auto& nested = slot.course;
    if (!courses.isEmpty()) {
        if (slot.courseId != 0) {
            for (const auto& k : courses)
                if (k.id == slot.courseId) return k.id;
        }
        if (nested) {
            const QString nestedIdentity = identityText(*nested);
            const QString nestedUuidOrId = uuidOrIdText(*nested);
            for (const auto& k : courses) {
                if (k.id == nested->id || (nested->uuid && k.uuid == nested->uuid) ||
                    identityText(k) == nestedIdentity || uuidOrIdText(k) == nestedUuidOrId)
                    return k.id;
            }
        }
        const QString raw = slot.courseRef.value_or(QString());
        if (!raw.isEmpty()) {
            for (const auto& k : courses) {
                // A course with id 12 and no uuid answers to the reference "12", since its id then
                // serves as its text.
                if (identityText(k) == raw || uuidOrIdText(k) == raw || (k.uuid && *k.uuid == raw)) return k.id;
            }
        }
    }
    // No listed course matched, or the list is empty: the slot's own ids are returned unchecked,
    // the nested one first, so the result may name a course outside `courses`.
    if (nested && nested->id != 0) return nested->id;
    if (slot.courseId != 0) return slot.courseId;
    return std::nullopt;
}
