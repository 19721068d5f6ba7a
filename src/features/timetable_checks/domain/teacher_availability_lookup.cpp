/*
 * Finds a teacher's record by trimmed id, first by hash, then by a scan that ignores case.
 */
#include "features/timetable_checks/domain/teacher_availability_lookup.h"

namespace TeacherAvailabilityLookup {

const TeacherAvailabilityModel* find(const QHash<QString, TeacherAvailabilityModel>& byTeacher,
                                     const QString& teacherId) {
    const QString id = teacherId.trimmed();
    if (id.isEmpty()) return nullptr;
    if (const auto it = byTeacher.constFind(id); it != byTeacher.cend()) return &*it;
    // The hash lookup is case-sensitive, so an id in another case needs this linear scan.
    for (auto it = byTeacher.cbegin(); it != byTeacher.cend(); ++it)
        if (it.key().compare(id, Qt::CaseInsensitive) == 0) return &*it;
    return nullptr;
}

}  // namespace TeacherAvailabilityLookup
