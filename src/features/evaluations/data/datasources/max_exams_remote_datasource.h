// The REST client of the maximum points of a course per exam: lists the records of a course in a
// school year, creates one and changes its maximum.
#pragma once

#include "features/academic/data/models/max_exam_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class MaxExamsRemoteDataSource {
public:
    explicit MaxExamsRemoteDataSource(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // References are ids or UUIDs (trimmed); callers pass the course's API id and the year's route id.
    QCoro::Task<QList<MaxExamModel>> getMaxExams(QString courseId, QString schoolYearId) const;
    // `uuid`: one per logical creation, so that a retry is the same record; a new one when none.
    QCoro::Task<MaxExamModel> createMaxExam(QString courseId, QString examId, qint64 max, QString schoolYearId,
                                            std::optional<QString> degreeSchoolId = std::nullopt,
                                            std::optional<QString> uuid = std::nullopt) const;
    // An absent maximum sends an empty body.
    QCoro::Task<MaxExamModel> updateMaxExam(QString reference, std::optional<qint64> max) const;

private:
    ApiClient m_api;
};
