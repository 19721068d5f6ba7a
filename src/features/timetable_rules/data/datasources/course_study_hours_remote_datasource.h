// A degree's scale of weekly study hours and the hours set by hand for the courses of a class
// ("/academic-structure/course-study-hours"). A 404 means nothing is stored: no scale, no
// override. Every other failure throws ApiException: the client's failure unchanged, a refusal
// with the server's message, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/course_study_hours_config_model.h"
#include "features/timetable_rules/data/models/course_study_hours_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class CourseStudyHoursRemoteDataSource {
public:
    explicit CourseStudyHoursRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<std::optional<CourseStudyHoursConfigModel>> getConfig(QString degreeId) const;
    // Saving always confirms the scale.
    QCoro::Task<CourseStudyHoursConfigModel> saveConfig(QString degreeId, double hoursPerMaxTen) const;
    QCoro::Task<QList<CourseStudyHoursModel>> getOverrides(QString degreeSchoolId, QString levelId, QString optionId,
                                                           QString schoolYearId) const;
    QCoro::Task<> saveOverrides(QString degreeSchoolId, QList<CourseStudyHoursModel> items, QString levelId,
                                QString optionId, QString schoolYearId) const;

private:
    ApiClient m_client;
};
