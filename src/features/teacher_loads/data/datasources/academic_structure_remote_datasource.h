// The contexts the server computes under "/academic-structure/" in one request each: the filter
// context of a degree school, its class combinations and class rooms, the dashboard's totals and
// the teachers' weekly loads.
//
// Failed requests reach the caller as the client's ApiException, unchanged. An answer whose
// "success" is not true throws an ApiException with the server's message, else the call's French
// text. A successful answer whose "data" is not an object, or an answer that is not an object,
// throws std::invalid_argument (the records' own type errors likewise).
#pragma once

#include "features/teacher_loads/data/models/filters_context_model.h"
#include "features/academic/data/models/dashboard_context_model.h"
#include "features/teacher_loads/data/models/teachers_weekly_hours_response.h"
#include "features/courses/data/models/max_courses_context_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class AcademicStructureRemoteDataSource {
public:
    explicit AcademicStructureRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET filters-context with "degree_school_id".
    QCoro::Task<FiltersContextModel> getFiltersContext(QString degreeSchoolId) const;
    // GET class-combinations with "degree_id".
    QCoro::Task<FiltersContextModel> getClassCombinations(QString degreeId) const;
    // GET class-rooms-context with "degree_school_id", then "level_id" and "option_id" when given.
    QCoro::Task<ClassRoomsContextModel> getClassRoomsContext(QString degreeSchoolId,
                                                             std::optional<QString> levelId = std::nullopt,
                                                             std::optional<QString> optionId = std::nullopt) const;
    // GET teachers-weekly-hours with "degree_school_id", "school_year_id" when given and
    // "class_room_ids" (joined by ",") when the list is not empty. The server computes the loads
    // while the request waits: 90 s to answer, 30 s to connect.
    QCoro::Task<TeachersWeeklyHoursResponse> getTeachersWeeklyHours(QString degreeSchoolId,
                                                                    std::optional<QString> schoolYearId = std::nullopt,
                                                                    QStringList classRoomIds = {}) const;
    // GET dashboard-context with "degree_school_id" and, when given, "school_year_id". A "data"
    // that is not an object throws the ApiException of kDashboardContextError; a malformed total
    // throws std::invalid_argument.
    QCoro::Task<DashboardContextModel> getDashboardContext(QString degreeSchoolId,
                                                           std::optional<QString> schoolYearId) const;

    // GET max-courses/context with "level_id", "option_id", then "degree_school_id",
    // "school_year_id", "teacher_id" and "class_room_id" when given.
    QCoro::Task<MaxCoursesContextModel> getMaxCoursesContext(std::optional<QString> degreeSchoolId, QString levelId,
                                                             QString optionId,
                                                             std::optional<QString> schoolYearId = std::nullopt,
                                                             std::optional<QString> teacherId = std::nullopt,
                                                             std::optional<QString> classRoomId = std::nullopt) const;
    // The server's PDF of a class's courses with their maximum points ("level_id", "option_id",
    // then "degree_school_id" and "school_year_id" when given). Bytes that are not a PDF (an
    // error page, a JSON body) fail with the client's ApiException.
    QCoro::Task<QByteArray> downloadMaxCoursesPdf(QString levelId, QString optionId,
                                                  std::optional<QString> degreeSchoolId = std::nullopt,
                                                  std::optional<QString> schoolYearId = std::nullopt) const;

    static inline const QString kFiltersContextError =
        QStringLiteral("Erreur lors de la récupération du contexte des filtres");
    static inline const QString kClassCombinationsError =
        QStringLiteral("Erreur lors de la récupération des combinaisons classe");
    static inline const QString kClassRoomsContextError =
        QStringLiteral("Erreur lors de la récupération du contexte des classes");
    static inline const QString kTeachersWeeklyHoursError =
        QStringLiteral("Erreur lors de la récupération des heures enseignants");
    static inline const QString kMaxCoursesContextError =
        QStringLiteral("Erreur lors de la récupération du contexte des cours");
    static inline const QString kDashboardContextError =
        QStringLiteral("Erreur lors de la récupération du contexte du tableau de bord");

private:
    ApiClient m_client;
};
