// The study hours of degree schools ("/study-hours").
// Every method throws ApiException: the client's failure unchanged, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class StudyHoursRemoteDataSource {
public:
    explicit StudyHoursRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // In the server's order.
    QCoro::Task<QList<StudyHourModel>> getStudyHoursByDegreeSchool(QString degreeSchoolId) const;
    QCoro::Task<StudyHourModel> createStudyHour(QString title, QString startTime, QString endTime,
                                                QString degreeSchoolId, std::optional<QString> abbreviation,
                                                QString slotKind = QStringLiteral("instruction")) const;

private:
    ApiClient m_client;
};
