/*
 * Builds each new timetable state from a copy of the current one and emits it, unless the cubit is
 * already closed.
 */
#include "features/timetable/presentation/state/schedules_cubit.h"

SchedulesState SchedulesState::copyWith(std::optional<QString> error, std::optional<QList<ScheduleModel>> nextSchedules,
                                        std::optional<QString> nextDegreeSchoolId,
                                        std::optional<QString> nextTeacherId) const {
    SchedulesState next = *this;
    // Assigned without a test, unlike the values below, so a successful load clears the last
    // error.
    next.errorMessage = std::move(error);
    if (nextSchedules) next.schedules = std::move(*nextSchedules);
    if (nextDegreeSchoolId) next.degreeSchoolId = std::move(nextDegreeSchoolId);
    if (nextTeacherId) next.teacherId = std::move(nextTeacherId);
    return next;
}

void SchedulesCubit::loadSchedulesFromList(std::optional<QString> degreeSchoolId, QList<ScheduleModel> schedules,
                                           std::optional<QString> teacherId) {
    if (isClosed()) return;
    emitState(state().copyWith(std::nullopt, std::move(schedules), std::move(degreeSchoolId), std::move(teacherId)));
}

void SchedulesCubit::endLoadingWithError(QString message) {
    if (isClosed()) return;
    // Only the message is passed, so the slots, section and teacher of the last load stay
    // available beside the error.
    emitState(state().copyWith(std::move(message)));
}
