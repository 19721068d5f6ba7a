// The courses context of a degree school: the levels, options, options taught by the school and
// courses it may use, each list empty (never absent) when the answer lacks it.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json.h"

#include <QList>

struct CourseContextModel {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<OptionDegreeSchoolModel> optionDegreeSchools;
    QList<CourseModel> courses;

    // Throws std::invalid_argument for a value that is not an object, a list that is not a list
    // or an element that is not an object.
    static CourseContextModel fromJson(const Json& json);
    JsonObject toJson() const;
};
