// The REST client of course holders: lists them under any filters (following the server's
// pages), creates an active holder and deactivates one.
//
// Every failure is logged as "Exception: <text>"; an ApiException reaches the caller as it is,
// any other error (a malformed nested record) as an ApiException of its text.
#pragma once

#include "features/courses/data/models/course_holder_model.h"

#include "core/network/api_client.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseHolderFilters {
    std::optional<QString> courseId;
    std::optional<QString> schoolYearId;
    std::optional<QString> userId;
    std::optional<QString> degreeSchoolId;
    std::optional<QString> classRoomId;
    QString status;         // sent when not empty, e.g. "active"
    QString withRelations;  // sent when not empty
    std::optional<int> perPage;
    std::optional<int> page;  // a call with a page never follows further pages
};

class CourseHoldersRemoteDataSource {
public:
    explicit CourseHoldersRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<QList<CourseHolderModel>> getCourseHolders(CourseHolderFilters filters = {}) const;
    // The holders of one class (`classRoomId`) in one year, as several tabs of a screen read them
    // at once: a read asked while the same class, year and status are on their way gets that
    // read's answer (asked with the first caller's filters) instead of asking again.
    QCoro::Task<QList<CourseHolderModel>> getActiveClassHolders(CourseHolderFilters filters) const;
    // `uuid` is the client's id of the new holder: the same one on a retry names the same record.
    // A fresh version-4 UUID when none is given.
    QCoro::Task<CourseHolderModel> createCourseHolder(QString classRoomId, QString courseId, QString degreeSchoolId,
                                                      QString schoolYearId, QString userId,
                                                      std::optional<QString> uuid = std::nullopt) const;
    // Only deactivates: the body is {"status": "inactive"}.
    QCoro::Task<CourseHolderModel> updateCourseHolder(QString holderId) const;

private:
    QCoro::Task<QList<CourseHolderModel>> listHolders(CourseHolderFilters filters) const;
    QCoro::Task<CourseHolderModel> writeHolder(bool create, QString url, JsonObject body) const;
    ApiClient m_client;
};
