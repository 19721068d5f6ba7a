/*
 * Finds the degree school a page works in from the scope above it, then obtains the id that
 * requests carry. Both selections are read before the single wait, whose answer completes the
 * result.
 */
#include "features/deliberation/presentation/pages/deliberation_school_scope.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/network/api_exception.h"
#include "core/state/scope.h"

#include <QPointer>

QCoro::Task<DeliberationSchoolScope> DeliberationSchoolScope::resolve(QWidget* page) {
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(page);
    if (!degreeSchools || !degreeSchools->state()) throw ApiException(QStringLiteral("Sélectionnez une école / section."));
    // Copied before the wait, so a selection changed meanwhile leaves this result's school as it
    // was.
    DeliberationSchoolScope scope{*degreeSchools->state(), {}};
    std::optional<qint64> schoolId;
    std::optional<QString> schoolRouteId;
    // A selected school takes precedence; without one, a degree school whose schoolId is 0 leaves
    // both values empty.
    if (auto* schools = Scope::of<SchoolCubit>(page); schools && schools->state()) {
        schoolId = schools->state()->id;
        schoolRouteId = schools->state()->routeId();
    } else if (scope.degreeSchool.schoolId >= 1) {
        schoolId = scope.degreeSchool.schoolId;
    }
    const QList<JsonObject> sources = DegreeSchoolProfileSources::fromContext(page);
    QPointer<DegreeSchoolCubit> holder(degreeSchools);
    scope.degreeSchoolId = co_await holder->ensureApiRouteId(sources, schoolId, schoolRouteId);
    co_return scope;
}
