// A term ("trimestre") of a degree, with its periods and exams. Dates stay the server's text.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct TermModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;  // "title", else "name"
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<qint64> degreeId;  // none for a UUID reference
    std::optional<QString> degreeRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<QList<PeriodModel>> periods;
    std::optional<qint64> periodsCount;
    std::optional<QList<ExamModel>> exams;
    std::optional<qint64> examsCount;
    std::optional<DegreeModel> degree;

    // Throws std::invalid_argument for a count that is not a number, a "degree" that is not an
    // object, or "periods"/"exams" that are not lists of objects.
    static TermModel fromJson(const JsonObject& json);
    static TermModel fromJson(const Json& json);
    JsonObject toJson() const;

    QString routeId() const;
    // The uuid when it is a UUID; the id that term paths carry is apiUuid, else routeId.
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    bool operator==(const TermModel&) const;
};
