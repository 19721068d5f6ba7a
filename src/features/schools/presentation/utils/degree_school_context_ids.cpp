/*
 * Collects what the widget tree tells about the working degree school, namely its selection, the
 * school's numeric and route ids and the profile sources, and lets ApiContextIds settle on one
 * UUID. Each way of not finding one ends as nullopt.
 */
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/state/scope.h"
#include "core/utils/api_context_ids.h"

QCoro::Task<std::optional<QString>> DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(context);
    if (!degreeSchools) co_return std::nullopt;
    std::optional<qint64> schoolId;
    std::optional<QString> schoolRef;
    if (auto* schools = Scope::of<SchoolCubit>(context); schools && schools->state()) {
        schoolId = schools->state()->id;
        schoolRef = schools->state()->routeId();
    }
    // The context is read for the last time here, before the coroutine can suspend, so a widget
    // destroyed during the request does no harm.
    const QList<JsonObject> sources = DegreeSchoolProfileSources::fromContext(context);
    try {
        co_return co_await ApiContextIds::degreeSchoolUuid(degreeSchools->selection(), sources, schoolId, schoolRef);
    } catch (...) {
        co_return std::nullopt;  // a screen without a resolvable section works as without one
    }
}
