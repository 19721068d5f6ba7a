// The display name of a class (a level with an option): "6e Sc", the level's or option's
// abbreviation else its title, "—" when neither is known.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseModel;

class CourseClassLabel {
public:
    CourseClassLabel() = delete;

    static QString fromLevelOption(const std::optional<LevelModel>& level, const std::optional<OptionModel>& option);
    // The course's nested level (option), else the listed one its ids name.
    static QString fromCourse(const CourseModel& course, const QList<LevelModel>& levels,
                              const QList<OptionModel>& options);
};
