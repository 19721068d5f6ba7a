/*
 * Turns school and school-year records into the ids that requests carry, trying values at hand
 * before awaiting callbacks. The school-year functions share one rule, uuid first and routeId
 * second, while the degree-school search goes from the selection's fields to its stored UUID and
 * then to its own resolver. One process-wide loader serves calls that bring none of their own.
 */
#include "core/utils/api_context_ids.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QRegularExpression>

namespace {
// Built on first use, so a loader can be registered at any point of start-up.
ApiContextIds::CurrentSchoolYearLoader& registeredLoader() {
    static ApiContextIds::CurrentSchoolYearLoader loader;
    return loader;
}
}  // namespace

std::optional<QString> ApiContextIds::schoolYearUuid(const std::optional<RecordIdentity>& schoolYear) {
    if (!schoolYear) return std::nullopt;
    if (JsonParse::isUuid(schoolYear->uuid)) return schoolYear->uuid;
    const QString route = schoolYear->routeId();
    if (JsonParse::isUuid(route)) return route;
    return std::nullopt;
}

QString ApiContextIds::resolveSchoolYearApiId(const RecordIdentity& schoolYear, const QString& title) {
    if (auto uuid = schoolYearUuid(schoolYear)) return *uuid;
    static const QRegularExpression kDigits(QStringLiteral("^\\d+$"));
    // Digits are accepted only once the UUID test has failed; a routeId of " 42 " is sent as "42".
    const QString route = schoolYear.routeId().trimmed();
    if (kDigits.match(route).hasMatch()) return route;
    throw ApiException(QStringLiteral("Année scolaire « ") + title +
                       QStringLiteral(" » sans identifiant API valide. Rechargez la page puis réessayez."));
}

void ApiContextIds::setCurrentSchoolYearLoader(CurrentSchoolYearLoader loader) {
    registeredLoader() = std::move(loader);
}

QCoro::Task<std::optional<QString>> ApiContextIds::currentSchoolYearUuid(CurrentSchoolYearLoader loader) {
    // The registered loader is copied into this coroutine's own parameter, so registering another
    // one while the call is suspended leaves the running one alone.
    if (!loader) loader = registeredLoader();
    if (!loader) {
        Log::warning(QStringLiteral("[ApiContextIds] Aucune source d'année scolaire enregistrée"));
        co_return std::nullopt;
    }
    try {
        const std::optional<RecordIdentity> year = co_await loader();
        co_return schoolYearUuid(year);
    } catch (...) {
        co_return std::nullopt;  // transport and parsing failures alike: no current year
    }
}

QCoro::Task<std::optional<QString>> ApiContextIds::degreeSchoolUuid(DegreeSchoolSelection selection,
                                                                    QList<JsonObject> profileSources,
                                                                    std::optional<qint64> schoolId,
                                                                    std::optional<QString> schoolRef) {
    if (!selection.selected) co_return std::nullopt;
    const DegreeSchoolSelection::Selected selected = *selection.selected;
    for (const auto* candidate : {&selected.apiUuid, &selected.degreeSchoolRef, &selected.uuid})
        if (JsonParse::isUuid(*candidate)) co_return **candidate;

    if (selection.storedUuid) {
        const std::optional<QString> stored = co_await selection.storedUuid();
        if (JsonParse::isUuid(stored)) co_return stored;
    }

    // The caller's id and reference win over the selection's. A selected id below 1 counts as
    // none, so the resolver gets nullopt instead of 0.
    if (!schoolId && selected.schoolId >= 1) schoolId = selected.schoolId;
    if (!schoolRef) schoolRef = selected.schoolRef ? selected.schoolRef : selected.nestedSchoolRouteId;
    if (!selection.resolveApiUuid) co_return std::nullopt;
    const std::optional<QString> resolved = co_await selection.resolveApiUuid(schoolId, schoolRef, profileSources);
    if (JsonParse::isUuid(resolved)) co_return resolved;
    co_return std::nullopt;
}
