// What CourseApiId needs to find a course's UUID: the course as it reads it (its id, the UUID it
// is known by, its title and the nested rows it came with), and the catalogue as its look-up
// source.
#pragma once

#include "features/courses/data/models/course_model.h"

#include "core/network/api_client.h"
#include "core/utils/course_api_id.h"

#include <QString>

#include <optional>

CourseRef courseRefOf(const CourseModel& course, std::optional<QString> uuid);

// Reads the course by id from the catalogue and gives the UUID its record holds.
CourseApiId::CourseLoader catalogueCourseUuidLoader(ApiClient client = ApiClient());
