/*
 * Publishes the study hours as a sequence of states: a load first emits a busy state, asks the
 * remote source, then emits either the sorted page or an error message. Loading and deleting are
 * coroutines that may resume after the cubit is closed or destroyed, so they check for that before
 * touching state(). Loads are numbered by m_loadCounter, and an answer whose number is no longer
 * the latest is dropped.
 */
#include "features/timetable_rules/presentation/state/study_hours_cubit.h"

#include "core/network/user_facing_error.h"

#include <QPointer>

#include <algorithm>

StudyHoursCubit::StudyHoursCubit(QObject* parent) : StudyHoursCubit(ApiClient(), parent) {}

StudyHoursCubit::StudyHoursCubit(ApiClient client, QObject* parent)
    : Cubit(StudyHoursState{}, parent), m_remote(std::move(client)) {}

QCoro::Task<> StudyHoursCubit::loadStudyHours(std::optional<QString> degreeSchoolId, std::optional<int> page,
                                              std::optional<int> perPage, std::optional<QString> search) {
    if (isClosed()) co_return;
    QPointer self(this);
    const int request = ++m_loadCounter;
    StudyHoursState loading = state();
    // A page below 1 is raised to 1, so 0 or -3 asks for page 1.
    loading.currentPage = std::max(1, page.value_or(state().currentPage));
    loading.perPage = perPage.value_or(state().perPage);
    if (degreeSchoolId) loading.degreeSchoolId = degreeSchoolId;
    loading.isLoading = true;
    loading.error.reset();
    const std::optional<QString> schoolId = loading.degreeSchoolId;
    const int pageNumber = loading.currentPage;
    const int size = loading.perPage;
    emitState(loading);
    // A copy in the coroutine's frame, so the request does not read a member of a cubit destroyed
    // meanwhile.
    const StudyHoursRemoteDataSource remote = m_remote;
    try {
        PaginatedResult<StudyHourModel> result = co_await remote.getStudyHoursPaginated(schoolId, pageNumber, size, search);
        if (!self || isClosed() || request != m_loadCounter) co_return;
        QList<StudyHourModel> sorted = std::move(result.data);
        std::stable_sort(sorted.begin(), sorted.end(), &StudyHourModel::compareByStartTime);
        StudyHoursState next = state();
        next.studyHours = std::move(sorted);
        next.isLoading = false;
        next.pagination = result.meta;
        next.degreeSchoolId = schoolId;
        emitState(std::move(next));
    } catch (...) {
        if (!self || isClosed() || request != m_loadCounter) co_return;
        // Starts from the present state, so the hours of the last good load stay listed beside the
        // error.
        StudyHoursState next = state();
        next.isLoading = false;
        next.error = UserFacingError::message(std::current_exception());
        emitState(std::move(next));
    }
}

QCoro::Task<> StudyHoursCubit::refresh(std::optional<QString> search) {
    co_await loadStudyHours(std::nullopt, std::nullopt, std::nullopt, std::move(search));
}

QCoro::Task<> StudyHoursCubit::deleteStudyHour(QString id) {
    QPointer self(this);
    const StudyHoursRemoteDataSource remote = m_remote;
    try {
        co_await remote.deleteStudyHour(id);
    } catch (...) {
        if (self && !isClosed()) {
            StudyHoursState next = state();
            next.error = UserFacingError::message(std::current_exception());
            emitState(std::move(next));
        }
        throw;
    }
    if (!self || isClosed()) co_return;
    StudyHoursState next = state();
    // The id may come in either form: "12" removes the hour whose numeric id is 12, whatever its
    // route id.
    next.studyHours.removeIf([&id](const StudyHourModel& hour) {
        return hour.apiRouteId() == id || QString::number(hour.id) == id;
    });
    emitState(std::move(next));
}
