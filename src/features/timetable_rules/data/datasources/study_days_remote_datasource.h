// The study-day catalogue ("/study-days") and the days of one degree school.
// Every method throws ApiException: the client's failure unchanged, a refusal with the server's
// message, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <optional>

class StudyDaysRemoteDataSource {
public:
    explicit StudyDaysRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<QList<StudyDayModel>> getStudyDays() const;
    // "search" only when not empty.
    QCoro::Task<PaginatedResult<StudyDayModel>> getStudyDaysPaginated(int page, int perPage,
                                                                      std::optional<QString> search = std::nullopt) const;
    // `uuid` is the record's own id, kept by the form across retries so that a save repeated
    // after a time-out is the same day on the server; none makes a new one.
    QCoro::Task<StudyDayModel> createStudyDay(QString title, QString abbreviation, int order,
                                              std::optional<QString> uuid = std::nullopt) const;
    QCoro::Task<StudyDayModel> updateStudyDay(QString id, QString title, QString abbreviation, int order) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<StudyDayModel> updateStudyDay(QString id, JsonObject body) const;
    static JsonObject studyDayBody(const QString& title, const QString& abbreviation, int order);
    QCoro::Task<> deleteStudyDay(QString id) const;
    QCoro::Task<DegreeSchoolStudyDaysSelection> getDegreeSchoolStudyDays(QString degreeSchoolId) const;
    QCoro::Task<DegreeSchoolStudyDaysSelection> saveDegreeSchoolStudyDays(QString degreeSchoolId,
                                                                          QStringList studyDayIds) const;
    QCoro::Task<DegreeSchoolStudyDaysSelection> saveDegreeSchoolStudyDays(QString degreeSchoolId, JsonObject body) const;
    static JsonObject selectionBody(const QStringList& studyDayIds);

private:
    ApiClient m_client;
};
