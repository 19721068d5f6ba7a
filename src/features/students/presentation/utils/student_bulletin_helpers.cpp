#include "features/students/presentation/utils/student_bulletin_helpers.h"

const UntaughtCoursesContext& UntaughtCoursesContext::empty() {
    static const UntaughtCoursesContext context;
    return context;
}

qint64 UntaughtCoursesContext::canonicalCourseId(qint64 id, const QString& /*title*/) const {
    return courseIdAliases.value(id, id);
}

bool UntaughtCoursesContext::isStudied(qint64 id, const QString& title) const {
    if (isEmpty()) return true;
    const qint64 canonical = courseIdAliases.value(id, id);
    if (untaughtCanonicalIds.contains(canonical) || untaughtCanonicalIds.contains(id)) return false;
    if (untaughtIdVariants.contains(id) || untaughtIdVariants.contains(canonical)) return false;
    return !untaughtTitleKeys.contains(normalizedCourseTitle(title));
}
