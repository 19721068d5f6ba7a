/*
 * Finds a degree's UUID in two stages. The first reads only the records passed in, in the order
 * degree, degree school, level, option, and returns without any request when one of them carries
 * it. The second asks a loader, the caller's or else the registered default, for the links'
 * numeric ids one at a time until an answer is UUID-shaped, and throws an ApiException when none
 * is.
 */
#include "core/utils/degree_api_id.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QStringList>

namespace {

// Built on first use, so registering a loader does not depend on the order in which static objects
// are initialised.
DegreeApiId::DegreeLoader& defaultLoader() {
    static DegreeApiId::DegreeLoader loader;
    return loader;
}

std::optional<QString> fromLink(const std::optional<DegreeLink>& link) {
    if (!link) return std::nullopt;
    // An embedded degree without a UUID does not end the search: the link's own reference is tried
    // next.
    if (link->nestedDegree)
        if (auto u = link->nestedDegree->apiUuid()) return u;
    if (JsonParse::isUuid(link->degreeRef)) return link->degreeRef;
    return std::nullopt;
}

}  // namespace

void DegreeApiId::setDefaultLoader(DegreeLoader loader) { defaultLoader() = std::move(loader); }

std::optional<QString> DegreeApiId::fromDegree(const std::optional<RecordIdentity>& degree) {
    return degree ? degree->apiUuid() : std::nullopt;
}

std::optional<QString> DegreeApiId::fromDegreeSchool(const std::optional<DegreeLink>& degreeSchool) {
    return fromLink(degreeSchool);
}

std::optional<QString> DegreeApiId::fromLevel(const std::optional<DegreeLink>& level) { return fromLink(level); }

std::optional<QString> DegreeApiId::fromOption(const std::optional<DegreeLink>& option) { return fromLink(option); }

QCoro::Task<QString> DegreeApiId::resolve(std::optional<RecordIdentity> degree, std::optional<DegreeLink> degreeSchool,
                                          std::optional<DegreeLink> level, std::optional<DegreeLink> option,
                                          DegreeLoader dataSource) {
    if (auto found = fromDegree(degree)) co_return *found;
    if (auto found = fromDegreeSchool(degreeSchool)) co_return *found;
    if (auto found = fromLevel(level)) co_return *found;
    if (auto found = fromOption(option)) co_return *found;

    // The loader is held in the coroutine frame, so it outlives each suspended look-up, and
    // replacing the default meanwhile does not affect this call.
    const DegreeLoader loader = dataSource ? std::move(dataSource) : defaultLoader();
    QStringList candidates;
    for (const auto* link : {&degreeSchool, &level, &option})
        if (*link && JsonParse::isUuid((*link)->degreeRef) && !candidates.contains(*(*link)->degreeRef))
            candidates << *(*link)->degreeRef;
    for (const auto* link : {&degreeSchool, &level, &option}) {
        // 0 means the link has no numeric id. Ids 7, 7 and 3 give the candidates "7" and "3", so a
        // shared degree is fetched once.
        if (!*link || (*link)->degreeId == 0) continue;
        const QString id = QString::number((*link)->degreeId);
        if (!candidates.contains(id)) candidates << id;
    }
    if (!loader && !candidates.isEmpty())
        Log::warning(QStringLiteral("[DegreeApiId] Aucune source de diplômes enregistrée"));

    for (const QString& candidate : std::as_const(candidates)) {
        if (!loader) break;
        try {
            const std::optional<QString> uuid = co_await loader(candidate);
            if (JsonParse::isUuid(uuid)) co_return *uuid;
        } catch (const std::exception&) {
            // a failing look-up only means the next candidate is tried
        }
    }
    throw ApiException(QStringLiteral("UUID du diplôme introuvable. Resélectionnez la section."));
}
