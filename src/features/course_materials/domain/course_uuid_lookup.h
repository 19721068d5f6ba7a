// The course UUID that the materials and tutor requests need, resolved through CourseApiId with
// the catalogue client as its look-up source.
#pragma once

#include "features/courses/data/models/course_model.h"

#include "core/utils/course_api_id.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace CourseUuidLookup {
CourseRef refOf(const CourseModel& course);
// Throws ApiException "UUID du cours « … » introuvable. Rechargez la classe." when none is found.
QCoro::Task<QString> resolve(CourseModel course, CourseApiId::Cache cache);
// The key a host compares to decide whether a tab shows another course: uuid, else id.
QString keyOf(const CourseModel& course);
}  // namespace CourseUuidLookup
