// A sub-domain of a study domain.
#pragma once

#include "features/academic/data/models/study_domain_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudySubDomainModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 studyDomainId = 0;
    std::optional<QString> studyDomainRef;  // "study_domain_id" as sent
    QString title;                          // "title", else "name"
    std::optional<QString> abbreviation;
    std::optional<qint64> order;
    std::optional<StudyDomainModel> studyDomain;

    // Throws std::invalid_argument for a value that is not an object; a "study_domain" that is
    // not an object is left out.
    static StudySubDomainModel fromJson(const Json& json);
    static StudySubDomainModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    bool operator==(const StudySubDomainModel&) const;
};
