// The slot-by-slot writes of one timetable save, for a server without the bulk route: all the
// deletions at once, then, once every one has succeeded, all the creations at once; a failure is
// reported when its whole group has ended. Each request's success is recorded as it ends, so a
// retry after a failure sends only what has not been done yet, each creation with the same client
// uuid as before (the server sees the same slot, never a second one). A deletion answered 404
// counts as done: the slot is already gone.
//
//     ScheduleSlotBatch batch;
//     batch.addDelete(slot.apiRouteId());
//     batch.addCreate(classId, courseId, dayId, hourId);
//     co_await batch.run(SchedulesRemoteDataSource(ApiClient()));  // throws the first failure
#pragma once

#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ScheduleSlotBatch {
public:
    struct Creation {
        std::optional<QString> classRoomId;
        QString courseId;
        QString studyDayId;
        QString studyHourId;
        QString uuid;  // made once, kept across retries
        std::optional<ScheduleModel> created;
    };
    struct Deletion {
        QString slotId;
        bool done = false;
    };

    ScheduleSlotBatch();

    void addDelete(const QString& slotId);
    void addCreate(std::optional<QString> classRoomId, const QString& courseId, const QString& studyDayId,
                   const QString& studyHourId);

    // Sends every write not done yet (creations with "allow_conflicts"): the deletions together,
    // then the creations together. A failed deletion leaves the creations unsent; the first failure
    // of a group (in the order the writes were added) is thrown once the group has ended, and what
    // succeeded stays recorded. The batch may be dropped while it runs.
    QCoro::Task<> run(SchedulesRemoteDataSource remote) const;

    bool isDone() const;
    int pendingCount() const;
    QList<Creation> creations() const { return m_state->creations; }
    QList<Deletion> deletions() const { return m_state->deletions; }
    // The slots the server created, in the order they were added.
    QList<ScheduleModel> createdSlots() const;

    struct State {
        QList<Deletion> deletions;
        QList<Creation> creations;
    };

private:
    std::shared_ptr<State> m_state;
};
