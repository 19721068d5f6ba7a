// A course of the catalogue (one level and one option, attached to a study domain or sub-domain,
// shared or local to one degree school), read from the many shapes the server sends it in.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    QString title;
    // Each relation as a number (for comparisons) and as sent (what the server wants back).
    qint64 levelId = 0;
    std::optional<QString> levelRef;
    qint64 optionId = 0;
    std::optional<QString> optionRef;
    qint64 studyDomainId = 0;
    std::optional<QString> studyDomainRef;
    qint64 studySubDomainId = 0;
    std::optional<QString> studySubDomainRef;
    std::optional<QString> degreeSchoolId;  // set for a course of one degree school only
    bool isSchoolCourse = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<LevelModel> level;
    std::optional<OptionModel> option;
    std::optional<StudyDomainModel> studyDomain;
    std::optional<StudySubDomainModel> studySubDomain;
    std::optional<QList<JsonObject>> lessonJournals;
    std::optional<qint64> lessonJournalsCount;
    std::optional<QList<JsonObject>> schedules;
    std::optional<qint64> schedulesCount;
    std::optional<QList<JsonObject>> courseHolders;
    std::optional<QList<JsonObject>> maxPeriods;
    std::optional<QList<JsonObject>> maxExams;

    // A stand-in for a course a list does not hold: only its id and title are known.
    static CourseModel placeholder(qint64 id, const QString& title);

    // Throws std::invalid_argument only for a value that is not an object; a malformed field
    // (nested records included) is left absent.
    static CourseModel fromJson(const Json& json);
    static CourseModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // A given value replaces its field; none keeps it (nothing can be cleared this way).
    struct Changes {
        std::optional<StudyDomainModel> studyDomain;
        std::optional<qint64> studyDomainId;
        std::optional<QString> studyDomainRef;
        std::optional<StudySubDomainModel> studySubDomain;
        std::optional<qint64> studySubDomainId;
        std::optional<QString> studySubDomainRef;
    };
    CourseModel copyWith(const Changes& changes) const;

    // The first value, in map order, whose lower-case key holds "uuid", is "id" or holds
    // "course", and whose text passes the UUID test.
    static std::optional<QString> scanUuid(const JsonObject& json);

    std::optional<QString> apiUuid() const;
    // The relation as the API wants it: a UUID text, else the integer id when not 0, else none.
    std::optional<Json> apiLevelId() const;
    std::optional<Json> apiOptionId() const;
    std::optional<Json> apiStudyDomainId() const;
    std::optional<Json> apiStudySubDomainId() const;

    bool isSchoolLocalCourse() const;
    // Ids compared trimmed, lower-cased and without dashes; never true for a catalogue course.
    bool belongsToDegreeSchool(const std::optional<QString>& degreeSchoolId) const;
};
