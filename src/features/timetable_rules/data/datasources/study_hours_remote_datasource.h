// The study hours of degree schools ("/study-hours").
// Every method throws ApiException: the client's failure unchanged, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class StudyHoursRemoteDataSource {
public:
    explicit StudyHoursRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // In the server's order.
    QCoro::Task<QList<StudyHourModel>> getStudyHoursByDegreeSchool(QString degreeSchoolId) const;
    // "search" when not empty, "degree_school_id" when given; no paging block for a bare list.
    QCoro::Task<PaginatedResult<StudyHourModel>> getStudyHoursPaginated(std::optional<QString> degreeSchoolId, int page,
                                                                        int perPage,
                                                                        std::optional<QString> search = std::nullopt) const;
    // No uuid and no degree school: the hour keeps both.
    QCoro::Task<StudyHourModel> updateStudyHour(QString id, QString title, QString startTime, QString endTime,
                                                QString slotKind, std::optional<QString> abbreviation) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<StudyHourModel> updateStudyHour(QString id, JsonObject body) const;
    static JsonObject studyHourBody(const QString& title, const QString& startTime, const QString& endTime,
                                    const QString& slotKind, const std::optional<QString>& abbreviation);
    QCoro::Task<> deleteStudyHour(QString id) const;
    // `uuid` as for study days: one per form row, kept until that row is created.
    QCoro::Task<StudyHourModel> createStudyHour(QString title, QString startTime, QString endTime,
                                                QString degreeSchoolId, std::optional<QString> abbreviation,
                                                QString slotKind = QStringLiteral("instruction"),
                                                std::optional<QString> uuid = std::nullopt) const;

private:
    ApiClient m_client;
};
