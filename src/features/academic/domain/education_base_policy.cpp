/*
 * Classifies a degree by testing its code first and then its title, with one shared helper behind
 * the three kinds. The tests that take an optional degree answer false when there is none.
 */
#include "features/academic/domain/education_base_policy.h"

namespace {

// The code is upper-cased before an exact comparison, so the expected code must be given in
// capitals: " pri " matches "PRI", but "PRI1" does not and falls through to the title.
bool isKind(const DegreeModel& degree, QLatin1String code, QLatin1String word) {
    if (degree.code.trimmed().toUpper() == code) return true;
    return degree.title.contains(word, Qt::CaseInsensitive);
}

}  // namespace

bool EducationBasePolicy::isMaternelleDegree(const std::optional<DegreeModel>& degree) {
    return degree && isKind(*degree, QLatin1String("MAT"), QLatin1String("maternelle"));
}

bool EducationBasePolicy::isPrimaireDegree(const DegreeModel& degree) {
    return isKind(degree, QLatin1String("PRI"), QLatin1String("primaire"));
}

bool EducationBasePolicy::isSecondaireDegree(const DegreeModel& degree) {
    return isKind(degree, QLatin1String("SEC"), QLatin1String("secondaire"));
}

bool EducationBasePolicy::isPrimaireOrSecondaireDegree(const std::optional<DegreeModel>& degree) {
    return degree && (isPrimaireDegree(*degree) || isSecondaireDegree(*degree));
}

bool EducationBasePolicy::supportsStudyDomains(const std::optional<DegreeModel>& degree) {
    return isPrimaireOrSecondaireDegree(degree);
}
