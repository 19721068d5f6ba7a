/*
 * Loads the counts of one degree school and publishes them as states: loading first, then either
 * counts or an error. The school year is settled before the section is checked, and the counts are
 * requested last. After each wait an outdated load leaves without emitting.
 */
#include "features/home/presentation/state/dashboard_stats_cubit.h"

#include "core/network/user_facing_error.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/api_id.h"

#include <QPointer>

DashboardStatsState DashboardStatsState::copyWith(bool isLoading, std::optional<DashboardStats> newStats,
                                                  std::optional<QString> newError) const {
    return {newStats ? newStats : stats, isLoading, std::move(newError)};
}

DashboardStatsCubit::DashboardStatsCubit(QObject* parent) : DashboardStatsCubit(ApiClient(), parent) {}

DashboardStatsCubit::DashboardStatsCubit(ApiClient client, QObject* parent)
    : Cubit(DashboardStatsState{}, parent),
      m_remote(client),
      m_currentSchoolYear([]() { return ApiContextIds::currentSchoolYearUuid(); }) {}

QCoro::Task<> DashboardStatsCubit::loadStats(std::optional<QString> degreeSchoolId,
                                             std::optional<QString> schoolYearId) {
    QPointer self(this);
    if (isClosed()) co_return;
    const quint64 request = ++m_loadCounter;
    // With load 1 waiting, load 2 raises the counter to 2; load 1 then resumes, finds 1 != 2 and
    // stops. Self is tested first because the other two tests go through it.
    const auto stale = [&self, request] { return !self || self->isClosed() || request != self->m_loadCounter; };
    emitState(state().copyWith(true));
    try {
        std::optional<QString> year = ApiId::normalizeUuidOnly(schoolYearId);
        if (!year) {
            // The copy lives in the coroutine, so the callable survives the wait even if the
            // source is replaced or the cubit destroyed.
            const CurrentSchoolYear source = m_currentSchoolYear;
            year = co_await source();
            if (stale()) co_return;
        }
        const std::optional<QString> section = ApiId::normalizeUuidOnly(degreeSchoolId);
        if (!section) {
            emitState(state().copyWith(false, std::nullopt, kInvalidSection));
            co_return;
        }
        const AcademicStructureRemoteDataSource remote = m_remote;
        const DashboardContextModel context = co_await remote.getDashboardContext(*section, year);
        if (stale()) co_return;
        const DashboardStats stats{context.totalStudents, context.totalTeachers, context.totalClasses,
                                   context.totalCourses, context.totalOrganizedOptions};
        emitState(state().copyWith(false, stats));
    } catch (const std::exception& e) {
        // A failure of an outdated load is dropped too, or it would end the newer load's spinner
        // with an old error.
        if (stale()) co_return;
        emitState(state().copyWith(false, std::nullopt, UserFacingError::message(e)));
    }
}

QCoro::Task<> DashboardStatsCubit::refresh(std::optional<QString> degreeSchoolId, std::optional<QString> schoolYearId) {
    co_await loadStats(std::move(degreeSchoolId), std::move(schoolYearId));
}
