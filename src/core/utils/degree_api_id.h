// The UUID of a degree (a section or cycle) that a request needs, found from the records a screen
// holds, and fetched as a degree detail only when none of them carries it.
#pragma once

#include "core/utils/record_identity.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

// What a degree school, a level or an option knows of its degree.
struct DegreeLink {
    std::optional<RecordIdentity> nestedDegree;  // the embedded degree record, when sent
    std::optional<QString> degreeRef;            // "degree_id" as the server sent it
    qint64 degreeId = 0;
};

class DegreeApiId {
public:
    DegreeApiId() = delete;

    // Fetches one degree by its id text (GET of the degree detail) and gives its UUID as the
    // record reads it; may throw.
    using DegreeLoader = std::function<QCoro::Task<std::optional<QString>>(QString id)>;

    // The loader used when a caller passes none; the schools feature registers its degrees data
    // source at start-up (core cannot build it).
    static void setDefaultLoader(DegreeLoader loader);

    static std::optional<QString> fromDegree(const std::optional<RecordIdentity>& degree);
    static std::optional<QString> fromDegreeSchool(const std::optional<DegreeLink>& degreeSchool);
    static std::optional<QString> fromLevel(const std::optional<DegreeLink>& level);
    static std::optional<QString> fromOption(const std::optional<DegreeLink>& option);

    // The first UUID the records carry; else each candidate reference (UUIDs first, then numeric
    // ids) fetched in turn, failures skipped. Throws ApiException "UUID du diplôme introuvable.
    // Resélectionnez la section." when none gives one.
    static QCoro::Task<QString> resolve(std::optional<RecordIdentity> degree, std::optional<DegreeLink> degreeSchool,
                                        std::optional<DegreeLink> level, std::optional<DegreeLink> option,
                                        DegreeLoader dataSource = {});
};
