// What a record that points at a degree (a degree school, a level, an option) knows of it, in the
// form the degree UUID look-up takes.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include "core/utils/degree_api_id.h"

inline DegreeLink degreeLinkOf(qint64 degreeId, const std::optional<QString>& degreeRef,
                               const std::optional<DegreeModel>& degree) {
    DegreeLink link;
    link.degreeId = degreeId;
    link.degreeRef = degreeRef;
    if (degree) link.nestedDegree = RecordIdentity{degree->id, degree->uuid};
    return link;
}
