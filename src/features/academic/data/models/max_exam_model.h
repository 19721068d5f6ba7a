// How many points one course is worth in one exam of a school year. The nested course and the
// exam's evaluations stay the JSON objects the server sent: their records belong to the course
// and evaluation features, which build on this one (CourseModel::fromJson reads `course`).
#pragma once

#include "features/academic/data/models/record_box.h"
#include "features/academic/data/models/school_year_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct ExamModel;

struct MaxExamModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 max = 0;
    qint64 schoolYearId = 0;  // 0 for a UUID reference
    std::optional<QString> schoolYearRef;
    qint64 courseId = 0;  // derived from a UUID reference
    std::optional<QString> courseRef;
    qint64 examId = 0;  // 0 for a UUID reference
    std::optional<QString> examRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    // The degree school that recorded this maximum (a school's own override); read, never written.
    std::optional<QString> degreeSchoolId;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<JsonObject> course;
    RecordBox<ExamModel> exam;  // the nested exam, else one made of the flat exam_* keys
    std::optional<QList<JsonObject>> examEvaluations;
    std::optional<qint64> examEvaluationsCount;

    // Absent keys never fail. Throws std::invalid_argument for a nested value that is not an
    // object, evaluations that are not a list of objects, or a count that is not a number.
    static MaxExamModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    // Whether this record points at `exam`: by id, by reference, then by the nested exam's
    // ids and finally its abbreviation.
    bool referencesExam(const ExamModel& exam) const;

    bool operator==(const MaxExamModel&) const;
};
