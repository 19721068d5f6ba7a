// A kind of fee ("Frais scolaires", "Uniforme") of one degree school for one school year.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct FeeTypeModel {
    qint64 id = 0;  // derived from the uuid when "id" is not an integer
    std::optional<QString> uuid;
    std::optional<QString> slug;
    QString title;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;  // "degree_school_id" as sent
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<SchoolYearModel> schoolYear;

    // Throws std::invalid_argument for a "title" that is not text or a nested record that is
    // not an object.
    static FeeTypeModel fromJson(const JsonObject& json);
    static FeeTypeModel fromJson(const Json& json);
    JsonObject toJson() const;

    // `uuid` when it passes the UUID test.
    std::optional<QString> apiUuid() const;
    // `uuid` as stored, else the id in decimal.
    QString routeId() const;
    // What paths and bodies name the fee type by: `apiUuid`, else `routeId`.
    QString apiRouteId() const;
};
