/*
 * Loads the activity log and publishes each stage as a new state. A load first emits the loading
 * state, then waits for one of two requests, then emits either the list or an error text. Since
 * the cubit can be destroyed or asked to load again during the wait, each load keeps a guarded
 * pointer and its own number, and checks both before it touches the cubit again.
 */
#include "features/communication/presentation/state/activities_cubit.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <QPointer>

ActivitiesState ActivitiesState::copyWith(std::optional<QList<ActivityModel>> newActivities,
                                          std::optional<bool> newIsLoading, std::optional<QString> newError) const {
    ActivitiesState next;
    // An empty list that is given replaces the old one; only an absent argument keeps it.
    next.activities = newActivities ? std::move(*newActivities) : activities;
    next.isLoading = newIsLoading.value_or(isLoading);
    next.error = std::move(newError);
    return next;
}

ActivitiesCubit::ActivitiesCubit(QObject* parent) : ActivitiesCubit(ActivitiesRemoteDataSource(ApiClient()), parent) {}

ActivitiesCubit::ActivitiesCubit(ActivitiesRemoteDataSource dataSource, QObject* parent)
    : Cubit(ActivitiesState{}, parent), m_dataSource(std::move(dataSource)) {}

// The parameters are taken by value so that the coroutine owns them; a reference could dangle once
// the caller has moved on during the wait.
QCoro::Task<> ActivitiesCubit::loadRecentActivities(int days, std::optional<QString> degreeSchoolId) {
    if (isClosed()) {
        Log::warning(QStringLiteral("ActivitiesCubit: Tentative d'émettre après fermeture, ignorée"));
        co_return;
    }
    // Turns null when the cubit is destroyed, which a plain this could not reveal after the wait.
    QPointer self(this);
    const quint64 request = ++m_loadCounter;  // a newer load makes this answer stale
    emitState(state().copyWith(std::nullopt, true, std::nullopt));
    Log::info(QStringLiteral("📊 ActivitiesCubit: Chargement des activités récentes"));
    Log::info(QStringLiteral("📊 degreeSchoolId: %1, days: %2, limit: %3")
                  .arg(degreeSchoolId.value_or(QStringLiteral("null")))
                  .arg(days)
                  .arg(ActivitiesRemoteDataSource::kPageSize));
    // The cubit may be gone when the answer comes: the request runs on a copy of the source.
    const ActivitiesRemoteDataSource source = m_dataSource;
    try {
        QList<ActivityModel> activities;
        if (!degreeSchoolId) {
            Log::info(QStringLiteral("📊 Utilisation de l'endpoint getActivities"));
            ActivitiesResult result = co_await source.getActivities(days);
            activities = std::move(result.data);
        } else {
            Log::info(QStringLiteral("📊 Utilisation de l'endpoint getActivitiesByDegreeSchool"));
            const QString id = *degreeSchoolId;
            activities = co_await source.getActivitiesByDegreeSchool(id, days);
        }
        // self must be tested first, because m_loadCounter is a member of the object that may be
        // gone. If load 1 answers after load 2 has started, 1 differs from 2 and its list is
        // dropped.
        if (!self || request != m_loadCounter) co_return;
        Log::info(QStringLiteral("📊 ✅ %1 activités récupérées").arg(activities.size()));
        emitState(state().copyWith(std::move(activities), false, std::nullopt));
    } catch (const std::exception& e) {
        // A failure is filtered the same way, so an outdated load cannot put its error over a
        // newer load's state.
        if (!self || request != m_loadCounter) co_return;
        const QString text = UserFacingError::message(e);
        Log::error(QStringLiteral("ActivitiesCubit: Erreur lors du chargement des activités"));
        Log::error(QStringLiteral("Erreur: ") + text);
        // Giving no list keeps the entries already loaded beside the error, and false ends the
        // loading state.
        emitState(state().copyWith(std::nullopt, false, text));
    }
}
