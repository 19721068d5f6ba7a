/*
 * Runs two groups of requests against one shared State. run starts a deleteOne for each open
 * deletion, awaitAll waits for that group, and the createOne calls start only if no deletion
 * failed. Each request writes its success into the State by index and its error into a holder of
 * its own, so run can be called again and skips what is done. isDone, pendingCount and
 * createdSlots read that same State.
 */
#include "features/timetable/data/datasources/schedule_slot_batch.h"

#include "core/network/api_exception.h"
#include "core/utils/uuid_helper.h"

ScheduleSlotBatch::ScheduleSlotBatch() : m_state(std::make_shared<State>()) {}

void ScheduleSlotBatch::addDelete(const QString& slotId) { m_state->deletions << Deletion{slotId.trimmed()}; }

void ScheduleSlotBatch::addCreate(std::optional<QString> classRoomId, const QString& courseId,
                                  const QString& studyDayId, const QString& studyHourId) {
    m_state->creations << Creation{std::move(classRoomId), courseId, studyDayId, studyHourId, UuidHelper::v4(), {}};
}

namespace {

// One write of the batch; its failure is kept in `failure` so that the others still run to their end.
QCoro::Task<> deleteOne(SchedulesRemoteDataSource remote, std::shared_ptr<ScheduleSlotBatch::State> state,
                        qsizetype index, std::shared_ptr<std::exception_ptr> failure) {
    // Copied before the wait, because addDelete may grow the list meanwhile; the entry is looked
    // up again by index afterwards.
    const QString slotId = state->deletions[index].slotId;
    try {
        co_await remote.deleteSchedule(slotId);
        state->deletions[index].done = true;
    } catch (const ApiException& e) {
        if (e.statusCode() == 404)
            state->deletions[index].done = true;  // already deleted: a retry after a lost answer
        else
            *failure = std::current_exception();
    } catch (...) {
        *failure = std::current_exception();
    }
}

QCoro::Task<> createOne(SchedulesRemoteDataSource remote, std::shared_ptr<ScheduleSlotBatch::State> state,
                        qsizetype index, std::shared_ptr<std::exception_ptr> failure) {
    const ScheduleSlotBatch::Creation c = state->creations[index];
    try {
        ScheduleModel created =
            co_await remote.createSchedule(c.classRoomId, c.courseId, c.studyDayId, c.studyHourId, true, c.uuid);
        state->creations[index].created = std::move(created);
    } catch (...) {
        *failure = std::current_exception();
    }
}

// Starts every task, then waits for each; the first failure in the list's order, once all ended.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks, std::vector<std::shared_ptr<std::exception_ptr>> failures) {
    // A QCoro task runs from its creation, so this loop only collects the ends. Each task keeps
    // its error in its holder, so a failed one does not stop the wait for those after it.
    for (QCoro::Task<>& task : tasks) co_await task;
    for (const auto& failure : failures)
        if (*failure) std::rethrow_exception(*failure);
}

}  // namespace

QCoro::Task<> ScheduleSlotBatch::run(SchedulesRemoteDataSource remote) const {
    const std::shared_ptr<State> state = m_state;  // the caller may drop the batch meanwhile
    {
        std::vector<QCoro::Task<>> tasks;
        std::vector<std::shared_ptr<std::exception_ptr>> failures;
        for (qsizetype i = 0; i < state->deletions.size(); ++i) {
            if (state->deletions[i].done) continue;
            failures.push_back(std::make_shared<std::exception_ptr>());
            tasks.push_back(deleteOne(remote, state, i, failures.back()));
        }
        co_await awaitAll(std::move(tasks), std::move(failures));
    }
    // Reached only when awaitAll threw nothing, so no creation is sent while a deletion is
    // outstanding.
    std::vector<QCoro::Task<>> tasks;
    std::vector<std::shared_ptr<std::exception_ptr>> failures;
    for (qsizetype i = 0; i < state->creations.size(); ++i) {
        if (state->creations[i].created) continue;
        failures.push_back(std::make_shared<std::exception_ptr>());
        tasks.push_back(createOne(remote, state, i, failures.back()));
    }
    co_await awaitAll(std::move(tasks), std::move(failures));
}

bool ScheduleSlotBatch::isDone() const { return pendingCount() == 0; }

// With three deletions, one of them done, and two creations without an answer, it gives 2 + 2 = 4.
// An empty batch gives 0 and so counts as done.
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
