/*
 * Holds the state of the weekly loads and fills it through a coroutine that may be overtaken while
 * it waits. Each load takes a number from a shared counter and checks it after every wait, so an
 * older answer or error is dropped. States are published as modified copies, first with the
 * loading flag, then with the data or a message.
 */
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"

#include "core/network/user_facing_error.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/api_id.h"

#include <QPointer>

TeachersWeeklyHoursState TeachersWeeklyHoursState::copyWith(bool loading, std::optional<QString> message,
                                                            Changes changes) const {
    TeachersWeeklyHoursState next = *this;
    next.isLoading = loading;
    next.errorMessage = std::move(message);
    if (changes.teachers) next.teachers = std::move(*changes.teachers);
    if (changes.classFilters) next.classFilters = std::move(*changes.classFilters);
    if (changes.classes) next.classes = std::move(*changes.classes);
    if (changes.courses) next.courses = std::move(*changes.courses);
    if (changes.summary) next.summary = *changes.summary;
    return next;
}

TeachersWeeklyHoursCubit::TeachersWeeklyHoursCubit(QObject* parent) : TeachersWeeklyHoursCubit(ApiClient(), parent) {}

TeachersWeeklyHoursCubit::TeachersWeeklyHoursCubit(ApiClient client, QObject* parent)
    : Cubit(TeachersWeeklyHoursState{}, parent), m_client(client) {}

QCoro::Task<> TeachersWeeklyHoursCubit::load(std::optional<QString> sectionId, std::optional<QString> schoolYearId,
                                             QStringList classRoomIds) {
    if (isClosed()) co_return;
    QPointer self(this);
    const int request = ++m_requestCounter;
    // The pointer is tested first because the object may be gone when the coroutine resumes, and
    // touching a member would then be invalid. If loads 4 and 5 overlap, 4 finds the counter at 5
    // and stops without publishing, leaving the loading flag to 5.
    const auto current = [&] { return self && !isClosed() && request == m_requestCounter; };
    const bool filtered = !classRoomIds.isEmpty();
    // Clears any earlier error but keeps the lists, so the data stays visible while loading.
    emitState(state().copyWith(true));
    try {
        std::optional<QString> year = ApiId::normalizeUuidOnly(schoolYearId);
        if (!year) {
            year = co_await ApiContextIds::currentSchoolYearUuid();
            if (!current()) co_return;
        }
        const std::optional<QString> section = ApiId::normalizeUuidOnly(sectionId);
        if (!section) {
            emitState(state().copyWith(false, kInvalidSection));
            co_return;
        }
        const AcademicStructureRemoteDataSource remote{m_client};
        // The year may still be empty here and is passed on as such.
        TeachersWeeklyHoursResponse answer = co_await remote.getTeachersWeeklyHours(*section, year, classRoomIds);
        if (!current()) co_return;
        // A filtered answer without filters would empty the filter menu the user just used.
        const bool keepFilters = filtered && !state().classFilters.isEmpty() && answer.classFilters.isEmpty();
        TeachersWeeklyHoursState::Changes changes;
        changes.teachers = std::move(answer.teachers);
        if (!keepFilters) changes.classFilters = std::move(answer.classFilters);
        changes.classes = std::move(answer.classes);
        changes.courses = std::move(answer.courses);
        changes.summary = answer.summary;
        emitState(state().copyWith(false, std::nullopt, std::move(changes)));
    } catch (const std::exception& e) {
        if (!current()) co_return;
        // No changes are passed, so the lists and summary stay as they were beside the message.
        emitState(state().copyWith(false, UserFacingError::message(e)));
    }
}

QCoro::Task<> TeachersWeeklyHoursCubit::refresh(std::optional<QString> sectionId, std::optional<QString> schoolYearId) {
    // Going through load also takes a new request number, so a refresh supersedes a filtered load
    // still under way.
    co_await load(std::move(sectionId), std::move(schoolYearId));
}
