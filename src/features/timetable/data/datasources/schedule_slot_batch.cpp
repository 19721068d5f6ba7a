#include "features/timetable/data/datasources/schedule_slot_batch.h"

#include "core/network/api_exception.h"
#include "core/utils/uuid_helper.h"

ScheduleSlotBatch::ScheduleSlotBatch() : m_state(std::make_shared<State>()) {}

void ScheduleSlotBatch::addDelete(const QString& slotId) { m_state->deletions << Deletion{slotId.trimmed()}; }

void ScheduleSlotBatch::addCreate(std::optional<QString> classRoomId, const QString& courseId,
                                  const QString& studyDayId, const QString& studyHourId) {
    m_state->creations << Creation{std::move(classRoomId), courseId, studyDayId, studyHourId, UuidHelper::v4(), {}};
}

QCoro::Task<> ScheduleSlotBatch::run(SchedulesRemoteDataSource remote) const {
    const std::shared_ptr<State> state = m_state;  // the caller may drop the batch meanwhile
    for (qsizetype i = 0; i < state->deletions.size(); ++i) {
        if (state->deletions[i].done) continue;
        const QString slotId = state->deletions[i].slotId;
        bool gone = false;
        try {
            co_await remote.deleteSchedule(slotId);
            gone = true;
        } catch (const ApiException& e) {
            if (e.statusCode() != 404) throw;
            gone = true;  // already deleted: a retry after a lost answer
        }
        state->deletions[i].done = gone;
    }
    for (qsizetype i = 0; i < state->creations.size(); ++i) {
        if (state->creations[i].created) continue;
        const Creation c = state->creations[i];
        ScheduleModel created =
            co_await remote.createSchedule(c.classRoomId, c.courseId, c.studyDayId, c.studyHourId, true, c.uuid);
        state->creations[i].created = std::move(created);
    }
}

bool ScheduleSlotBatch::isDone() const { return pendingCount() == 0; }

int ScheduleSlotBatch::pendingCount() const {
    int pending = 0;
    for (const Deletion& d : m_state->deletions) pending += d.done ? 0 : 1;
    for (const Creation& c : m_state->creations) pending += c.created ? 0 : 1;
    return pending;
}

QList<ScheduleModel> ScheduleSlotBatch::createdSlots() const {
    QList<ScheduleModel> out;
    for (const Creation& c : m_state->creations)
        if (c.created) out << *c.created;
    return out;
}
