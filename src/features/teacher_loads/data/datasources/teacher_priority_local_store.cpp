#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"

#include "core/utils/api_id.h"
#include "core/utils/preferences.h"

QString TeacherPriorityLocalStore::key(const QString& degreeSchoolId) {
    return QStringLiteral("teacher_schedule_priority_") + ApiId::normalize(degreeSchoolId);
}

// Preferences encodes the key itself, so an id holding "/" cannot open a group.
QStringList TeacherPriorityLocalStore::load(const QString& degreeSchoolId) {
    return Preferences::instance().getStringList(key(degreeSchoolId)).value_or(QStringList());
}

bool TeacherPriorityLocalStore::save(const QString& degreeSchoolId, const QStringList& teacherIds) {
    return Preferences::instance().setStringList(key(degreeSchoolId), teacherIds);
}
