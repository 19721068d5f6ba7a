// The REST client of the course catalogue: lists the courses of a level and option (following
// every page of a paged answer), reads, creates (one or a batch), updates and deletes a course,
// and fetches the course's schedules context, the courses context of a degree school and the
// server-made grading sheet.
//
// Failures of the client reach the caller as they are; an answer whose "success" is not true
// throws an ApiException with the server's message, else the operation's French text.
#pragma once

#include "features/courses/data/models/course_context_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct CoursesQuery {
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    QString withRelations;  // always sent as "with"
    std::optional<QString> schoolYearId;
};

// What a created course carries. Ids are UUID texts or numbers, as CourseModel::apiLevelId gives
// them; a sub-domain wins over a domain (only one of them is sent).
struct CourseDraft {
    std::optional<QString> degreeSchoolId;
    Json levelId;
    Json optionId;
    std::optional<qint64> periodMax;  // sent only when greater than 0
    std::optional<Json> studyDomainId;
    std::optional<Json> studySubDomainId;
    QString title;
    // The form's one uuid per submission, so that a retry is the same course on the server; a
    // fresh one when none is given.
    std::optional<QString> uuid;
};

struct BulkCourseRow {
    QString title;
    std::optional<qint64> periodMax;  // sent only when greater than 0
};

struct CoursesBulkDraft {
    QList<BulkCourseRow> courses;
    std::optional<QString> degreeSchoolId;
    Json levelId;
    Json optionId;
    std::optional<Json> studyDomainId;
    std::optional<Json> studySubDomainId;
};

struct CourseUpdate {
    // Sends both domain keys null: the course leaves its domain and sub-domain.
    bool clearDomainLink = false;
    QString courseId;  // the path's id
    Json levelId;
    Json optionId;
    std::optional<Json> studyDomainId;
    std::optional<Json> studySubDomainId;
    QString title;
    std::optional<QString> courseUuid;  // sent as "uuid" when not empty
};

class CoursesRemoteDataSource {
public:
    explicit CoursesRemoteDataSource(ApiClient client = ApiClient()) : m_client(std::move(client)) {}

    QCoro::Task<QList<CourseModel>> getCourses(CoursesQuery query) const;
    QCoro::Task<CourseModel> getCourseById(QString courseId, std::optional<QString> withRelations = std::nullopt) const;
    QCoro::Task<CourseModel> createCourse(CourseDraft draft) const;
    QCoro::Task<QList<CourseModel>> createCoursesBulk(CoursesBulkDraft draft) const;
    QCoro::Task<CourseModel> updateCourse(CourseUpdate update) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<CourseModel> updateCourse(QString courseId, JsonObject fields) const;
    QCoro::Task<> deleteCourse(QString courseId) const;
    // The "data" of the schedules context, for the timetable's CourseSchedulesContextModel::fromJson
    // (that record belongs to the timetable feature, which builds on this one).
    QCoro::Task<Json> getCourseSchedulesContextData(QString classRoomId, QString courseId,
                                                    QString degreeSchoolId) const;
    template <class Context>
    QCoro::Task<Context> getCourseSchedulesContext(QString classRoomId, QString courseId,
                                                   QString degreeSchoolId) const {
        const Json data = co_await getCourseSchedulesContextData(std::move(classRoomId), std::move(courseId),
                                                                 std::move(degreeSchoolId));
        co_return Context::fromJson(data);
    }
    QCoro::Task<CourseContextModel> getCoursesContext(QString degreeSchoolId) const;
    QCoro::Task<QByteArray> downloadGradingSheetPdf(QString classRoomId, QString courseId, QString schoolYearId,
                                                    std::optional<QString> maxPeriodId = std::nullopt,
                                                    std::optional<QString> maxExamId = std::nullopt) const;

    // The body of the create, bulk and update requests (before the id keys are trimmed).
    static JsonObject createBody(const CourseDraft& draft);
    static JsonObject bulkBody(const CoursesBulkDraft& draft);
    static JsonObject updateBody(const CourseUpdate& update);

private:
    ApiClient m_client;
};
