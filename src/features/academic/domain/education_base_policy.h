// Which kind of schooling a degree (a section) belongs to, decided from its code and title since
// degrees are free records: maternelle ("MAT"), primaire ("PRI") or secondaire ("SEC"). The code
// must match whole (trimmed, any case); else the kind's word anywhere in the title, any case, no
// accent folding. The kinds are independent tests: a degree may pass several.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include <optional>

class EducationBasePolicy {
public:
    EducationBasePolicy() = delete;

    static bool isMaternelleDegree(const std::optional<DegreeModel>& degree);
    static bool isPrimaireDegree(const DegreeModel& degree);
    static bool isSecondaireDegree(const DegreeModel& degree);
    static bool isPrimaireOrSecondaireDegree(const std::optional<DegreeModel>& degree);
    // Only primaire and secondaire degrees group their courses into study domains.
    static bool supportsStudyDomains(const std::optional<DegreeModel>& degree);
};
