// A section's timetable rules ("/degree-schools/{id}/timetable-rules") and its courses' timing
// presets. Every method throws ApiException: the client's failure unchanged, a refusal with the
// server's message, else the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/course_timetable_timing_model.h"
#include "features/timetable_rules/data/models/timetable_rules_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class TimetableRulesRemoteDataSource {
public:
    static constexpr int kCoursesPerPage = 15;

    explicit TimetableRulesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<TimetableRulesModel> getRules(QString degreeSchoolId) const;
    // The settings the server stored.
    QCoro::Task<TimetableSettingsModel> saveSettings(QString degreeSchoolId, TimetableSettingsModel settings,
                                                     bool includeTexts = false) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<TimetableSettingsModel> saveSettings(QString degreeSchoolId, JsonObject fields) const;

    // "class_room_id" when given, "page", "per_page" 15, "search" when not blank.
    QCoro::Task<TimetableCoursePage> getCourses(std::optional<QString> classRoomId, QString degreeSchoolId, int page,
                                                QString search) const;
    // The stored row: the server's values, the sent ones where it gives none.
    QCoro::Task<CourseTimetableTimingModel> saveCourseTiming(QString courseId, QString degreeSchoolId,
                                                             CourseTimetableTimingModel timing) const;
    struct CoursePair {
        QString classRoomId;
        QString courseId;
    };
    // With `applyToFiltered` the server applies `timing` to every course the class and the search
    // select, across pages; otherwise to `pairs`. The number of courses it updated.
    QCoro::Task<qint64> saveCourseTimingsBulk(bool applyToFiltered, std::optional<QString> classRoomId,
                                              QString degreeSchoolId, QList<CoursePair> pairs, QString search,
                                              CourseTimetableTimingModel timing) const;

    // The body of saveCourseTimingsBulk, in the order it is sent.
    static JsonObject bulkBody(bool applyToFiltered, const std::optional<QString>& classRoomId,
                               const QList<CoursePair>& pairs, const QString& search,
                               const CourseTimetableTimingModel& timing);

private:
    ApiClient m_client;
};
