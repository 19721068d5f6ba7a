// A study domain (a group of courses shown together on report cards and course lists), attached
// to classes (level and option pairs) through its assignments. Read tolerantly: nested values
// that are not objects are left out instead of failing.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// One class (a level and an option) a domain applies to.
struct StudyDomainAssignmentModel {
    qint64 levelId = 0;  // derived from a UUID reference
    std::optional<QString> levelRef;
    qint64 optionId = 0;
    std::optional<QString> optionRef;
    std::optional<LevelModel> level;
    std::optional<OptionModel> option;

    static StudyDomainAssignmentModel fromJson(const Json& json);
    static StudyDomainAssignmentModel fromJson(const JsonObject& json);

    bool operator==(const StudyDomainAssignmentModel&) const = default;
};

struct StudyDomainModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<qint64> order;
    qint64 degreeId = 0;
    std::optional<QString> degreeRef;
    qint64 levelId = 0;
    std::optional<QString> levelRef;
    qint64 optionId = 0;
    std::optional<QString> optionRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeModel> degree;
    std::optional<LevelModel> level;
    std::optional<OptionModel> option;
    std::optional<qint64> coursesCount;
    QList<StudyDomainAssignmentModel> assignments;  // never absent

    // Throws std::invalid_argument for a value that is not an object ("Expected JSON object map,
    // got …"), or when a nested object fails its own strict reading.
    static StudyDomainModel fromJson(const Json& json);
    static StudyDomainModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    bool operator==(const StudyDomainModel&) const;
};
