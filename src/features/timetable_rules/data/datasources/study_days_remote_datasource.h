// The study-day catalogue ("/study-days") and the days of one degree school.
// Every method throws ApiException: the client's failure unchanged, a refusal with the server's
// message, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

class StudyDaysRemoteDataSource {
public:
    explicit StudyDaysRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<QList<StudyDayModel>> getStudyDays() const;
    QCoro::Task<DegreeSchoolStudyDaysSelection> getDegreeSchoolStudyDays(QString degreeSchoolId) const;
    QCoro::Task<DegreeSchoolStudyDaysSelection> saveDegreeSchoolStudyDays(QString degreeSchoolId,
                                                                          QStringList studyDayIds) const;

private:
    ApiClient m_client;
};
