// An option of the catalogue that one degree school teaches in one school year.
#pragma once

#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct OptionDegreeSchoolModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;  // "degree_school_id" as received
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    qint64 optionId = 0;
    std::optional<QString> optionRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<OptionModel> option;

    // Throws std::invalid_argument (French) for a nested "degree_school", "school_year" or
    // "option" that is present but not an object (or unreadable).
    static OptionDegreeSchoolModel fromJson(const Json& json);
    static OptionDegreeSchoolModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    QString routeId() const;
};
