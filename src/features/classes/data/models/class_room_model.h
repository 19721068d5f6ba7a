// A class of a degree school (a level and an option, a title, a short code, maybe a titular) as
// every screen reads it, with its identity rules and the labels shown for it.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/boxed.h"
#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"

#include <QList>
#include <QString>

#include <optional>

struct ClassRoomModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    QString code;
    QString title;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;  // each relation also as sent (a UUID or a number)
    qint64 levelId = 0;
    std::optional<QString> levelRef;
    qint64 optionId = 0;
    std::optional<QString> optionRef;
    std::optional<qint64> userId;  // the titular teacher
    std::optional<QString> userRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    Boxed<DegreeSchoolModel> degreeSchool;  // the nested records on the heap: a list of students
    Boxed<LevelModel> level;                // carries a class per enrolment, so a class stays
    Boxed<OptionModel> option;              // small to allocate and to move
    std::optional<JsonObject> teacher;  // the titular's user record, as sent
    std::optional<QList<JsonObject>> registrations;
    std::optional<PaginationMeta> registrationsMeta;
    std::optional<qint64> registrationsCount;
    std::optional<QList<JsonObject>> courses;
    std::optional<PaginationMeta> coursesMeta;
    std::optional<qint64> coursesCount;
    std::optional<QList<JsonObject>> classInstallments;
    std::optional<qint64> classInstallmentsCount;

    // Throws std::invalid_argument for a value that is not an object, for a "code" or "title"
    // that is not text, or when a nested level, option or degree school cannot be read.
    static ClassRoomModel fromJson(const Json& json);
    static ClassRoomModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // Only these can be replaced; a field not given keeps its value.
    struct Changes {
        Boxed<DegreeSchoolModel> degreeSchool;  // on the heap: lists of classes mostly carry none
        std::optional<LevelModel> level;
        std::optional<OptionModel> option;
        std::optional<JsonObject> teacher;
        std::optional<QString> uuid;
    };
    ClassRoomModel copyWith(const Changes& changes) const;

    // The first entry, in map order, whose lower-case key holds "uuid", is "id" or holds
    // "class_room", and whose text passes the UUID test.
    static std::optional<QString> scanUuid(const JsonObject& json);

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    // The id put in class-room paths.
    QString apiRouteId() const;
    // UUIDs only: programme courses and filters are asked by UUID, never by a numeric id.
    std::optional<QString> resolvedDegreeSchoolApiId() const;
    std::optional<QString> resolvedLevelApiId() const;
    std::optional<QString> resolvedOptionApiId() const;
    bool canLoadProgramCourses() const;

    // Level, option and title, the non-empty ones joined by a blank; "-" when all are empty.
    QString displayClassLabel() const;
    // Abbreviations where the level or option has one, the title else the code; "-" when empty.
    QString displayClassAbbrevLabel() const;
    QString classTitleLabel() const;
    QString enrolledStudentsLabel() const;
    std::optional<QString> teacherDisplayName() const;
};

// One level-option pair a degree school allows as a class; both ids as sent ("" when absent).
struct ClassCombinationModel {
    QString levelId;
    QString optionId;

    static ClassCombinationModel fromJson(const JsonObject& json);
};
