// An exam of a term of a degree: its dates (the server's text), its evaluations count and the
// maximum points attached to it.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/record_box.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct TermModel;

struct ExamModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<QString> title;         // "title", else "name"
    std::optional<QString> abbreviation;  // "abbreviation", else "code"
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<qint64> evaluationsCount;
    std::optional<qint64> degreeId;  // none for a UUID reference
    std::optional<QString> degreeRef;
    std::optional<qint64> termId;
    std::optional<QString> termRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    RecordBox<TermModel> term;
    std::optional<DegreeModel> degree;  // read, never written back
    std::optional<QList<MaxExamModel>> maxExams;
    std::optional<qint64> maxExamsCount;

    // Absent keys never fail. Throws std::invalid_argument for a "term" or "degree" that is not
    // an object, "max_exams" that is not a list of objects, or a count that is not a number.
    static ExamModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;  // the id of "/exams/" paths

    bool operator==(const ExamModel&) const;
};
