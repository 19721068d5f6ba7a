/*
 * Reads and saves the timetable rules of a degree school, pages through its courses, and saves
 * lesson timings for one course or for many at once. The school id is part of every URL. Most
 * answers go through dataObject, which yields an object or throws; the bulk save accepts other
 * shapes because it only needs a count. A single timing save merges the answer over what was sent,
 * while the other reads and saves build their models from the answer alone.
 */
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

namespace {

// The answer's "data" object, or the refusal with the server's message, else `fallback`.
JsonObject dataObject(const Json& answer, const QString& fallback) {
    // Need::Object is what makes the unchecked get_object valid. The object is returned as a copy,
    // so it does not depend on the answer's lifetime.
    const Json& data = ApiEnvelope::dataOrThrow(answer, fallback, ApiEnvelope::Need::Object);
    return data.get_object();
}

}  // namespace

QCoro::Task<TimetableRulesModel> TimetableRulesRemoteDataSource::getRules(QString degreeSchoolId) const {
    const QString url = ApiEndpoints::degreeSchoolTimetableRules(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await m_client.get(url);
    const JsonObject data = dataObject(response.data, QStringLiteral("Impossible de charger les règles"));
    co_return TimetableRulesModel::fromJson(data);
}

// includeTexts is passed straight to toJson, which decides the fields; the overload below sends
// whatever it receives.
QCoro::Task<TimetableSettingsModel> TimetableRulesRemoteDataSource::saveSettings(QString degreeSchoolId,
                                                                                TimetableSettingsModel settings,
                                                                                bool includeTexts) const {
    return saveSettings(std::move(degreeSchoolId), settings.toJson(includeTexts));
}

QCoro::Task<TimetableSettingsModel> TimetableRulesRemoteDataSource::saveSettings(QString degreeSchoolId,
                                                                                JsonObject fields) const {
    const QString url = ApiEndpoints::degreeSchoolTimetableRules(ApiId::normalize(degreeSchoolId));
    Json body(std::move(fields));
    const ApiResponse response = co_await m_client.put(url, std::move(body));
    const JsonObject data = dataObject(response.data, QStringLiteral("Impossible d'enregistrer les règles"));
    co_return TimetableSettingsModel::fromJson(data);
}

// Without a class no class filter is sent, so the page is drawn from the courses of the degree
// school.
QCoro::Task<TimetableCoursePage> TimetableRulesRemoteDataSource::getCourses(std::optional<QString> classRoomId,
                                                                           QString degreeSchoolId, int page,
                                                                           QString search) const {
    const QString url = ApiEndpoints::degreeSchoolTimetableRuleCourses(ApiId::normalize(degreeSchoolId));
    ApiQuery query;
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    query.add(QStringLiteral("page"), page);
    query.add(QStringLiteral("per_page"), kCoursesPerPage);
    // Trimmed before the test: " math " searches for "math", and a text of spaces only sends no
    // search at all.
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) query.add(QStringLiteral("search"), trimmed);
    const ApiResponse response = co_await m_client.get(url, std::move(query));
    const JsonObject data = dataObject(response.data, QStringLiteral("Impossible de charger les cours"));
    co_return TimetableCoursePage::fromJson(data);
}

// Returns a complete timing even if the server answers with only some of the keys.
QCoro::Task<CourseTimetableTimingModel> TimetableRulesRemoteDataSource::saveCourseTiming(
    QString courseId, QString degreeSchoolId, CourseTimetableTimingModel timing) const {
    const QString url = ApiEndpoints::degreeSchoolCourseTimetableTiming(ApiId::normalize(degreeSchoolId),
                                                                        ApiId::normalize(courseId));
    Json body(timing.toJson());
    const ApiResponse response = co_await m_client.put(url, std::move(body));
    const JsonObject data = dataObject(response.data, QStringLiteral("Impossible d'enregistrer les heures du cours"));

    // Each key falls back on what was sent when the server leaves it out.
    CourseTimetableTimingModel stored = timing;
    // The value sent may have been marked as inherited; once saved for this course it is its own.
    // The answer is not consulted for this flag.
    stored.inherited = false;
    if (data.contains("course_id"))
        stored.courseId = JsonParse::asText(data, "course_id").value_or(timing.courseId);
    // A null or unreadable class id keeps the one that was sent, as does a missing key.
    if (data.contains("class_room_id")) {
        if (auto id = JsonParse::asText(data, "class_room_id")) stored.classRoomId = id;
    }
    if (auto preset = JsonParse::asText(data, "preset")) stored.preset = *preset;
    // Here the presence of the key decides, not its value: a key that is present replaces the sent
    // number with whatever asInt makes of it, and only a missing key keeps it. The daily maximum
    // follows the same rule.
    if (data.contains("last_n")) stored.lastN = JsonParse::asInt(JsonParse::field(data, "last_n"));
    if (data.contains("max_periods_per_day"))
        stored.maxPeriodsPerDay = JsonParse::asInt(JsonParse::field(data, "max_periods_per_day"));
    // A list replaces the sent ids entirely: with 4 and 7 sent, an answer of [7] leaves 7 and []
    // leaves none. Anything but a list keeps 4 and 7.
    if (const JsonArray* ids = JsonParse::asListOrNull(JsonParse::field(data, "study_hour_ids"))) {
        stored.studyHourIds.clear();
        // An entry that gives no text becomes an empty string, so the count still matches the
        // answer.
        for (const Json& id : *ids) stored.studyHourIds << JsonParse::asText(id).value_or(QString());
    }
    co_return stored;
}

// Builds one of three selections. With applyToFiltered the pairs are ignored and no course is
// listed, leaving the class and search to describe the target. Otherwise the chosen pairs go into
// "items", or, if there are none, an empty "course_ids" is sent.
JsonObject TimetableRulesRemoteDataSource::bulkBody(bool applyToFiltered, const std::optional<QString>& classRoomId,
                                                    const QList<CoursePair>& pairs, const QString& search,
                                                    const CourseTimetableTimingModel& timing) {
    JsonObject body;
    body["apply_to_filtered"] = applyToFiltered;
    if (!applyToFiltered) {
        if (pairs.isEmpty()) {
            body["course_ids"] = JsonArray();
        } else {
            JsonArray items;
            // Each item names both course and class, so the same course can be selected in one
            // class and not in another.
            for (const CoursePair& pair : pairs)
                items.emplace_back(JsonObject{{"course_id", JsonValue::fromQString(ApiId::normalize(pair.courseId))},
                                              {"class_room_id", JsonValue::fromQString(ApiId::normalize(pair.classRoomId))}});
            body["items"] = std::move(items);
        }
    }
    // The class and the search text are written in both modes, whenever they are given.
    if (classRoomId) body["class_room_id"] = JsonValue::fromQString(ApiId::normalize(*classRoomId));
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) body["search"] = JsonValue::fromQString(trimmed);
    // The timing fields are copied to the top level of the body, after the selection; a key
    // present in both would take the timing's value.
    for (const auto& entry : timing.toJson()) body[entry.key()] = entry.value();
    return body;
}

QCoro::Task<qint64> TimetableRulesRemoteDataSource::saveCourseTimingsBulk(bool applyToFiltered,
                                                                          std::optional<QString> classRoomId,
                                                                          QString degreeSchoolId,
                                                                          QList<CoursePair> pairs, QString search,
                                                                          CourseTimetableTimingModel timing) const {
    const QString url = ApiEndpoints::degreeSchoolTimetableRuleCoursesBulk(ApiId::normalize(degreeSchoolId));
    Json body(bulkBody(applyToFiltered, classRoomId, pairs, search, timing));
    const ApiResponse response = co_await m_client.put(url, std::move(body));
    // The shape is left open here because the count has a default: {"updated": 12} returns 12,
    // while an answer that is no object, or has no "updated", returns 0. A refusal still throws.
    const Json& data = ApiEnvelope::dataOrThrow(response.data,
                                                QStringLiteral("Impossible d'enregistrer les cours sélectionnés"));
    const JsonObject* object = JsonParse::asObjectMapOrNull(data);
    co_return object ? JsonParse::asIntOr(JsonParse::field(*object, "updated"), 0) : 0;
}
