// The evaluation structure of one course in one class for one school year: the terms with their
// periods and exams, their maximum points records and the evaluations that count in each.
#pragma once

#include "features/academic/data/models/term_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class EvaluationsRemoteDataSource {
public:
    explicit EvaluationsRemoteDataSource(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // Callers pass the class's API UUID (or route id), the course's API id and the year's route id.
    QCoro::Task<QList<TermModel>> getEvaluations(QString classRoomId, QString courseId, QString schoolYearId) const;

private:
    QCoro::Task<QList<TermModel>> fetch(QString classRoomId, QString courseId, QString schoolYearId) const;
    ApiClient m_api;
};
