// A teacher's availability among those read, keyed by teacher id.
#pragma once

#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include <QHash>
#include <QString>

namespace TeacherAvailabilityLookup {

// The availability under `teacherId` as written, else under the same id in another case (user ids
// do not always come back spelt alike); none for a blank id.
const TeacherAvailabilityModel* find(const QHash<QString, TeacherAvailabilityModel>& byTeacher,
                                     const QString& teacherId);

}  // namespace TeacherAvailabilityLookup
