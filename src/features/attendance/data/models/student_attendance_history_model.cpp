/*
 * Turns the server's JSON for one student into typed history entries and words each entry for
 * display. The context parser hands each record object to the item parser, which hands a nested
 * roll call on to the session model. The label methods work their text out from the parsed fields
 * at each call, so no state has to be kept in step.
 */
#include "features/attendance/data/models/student_attendance_history_model.h"

#include "core/utils/json_parse.h"

namespace {

// Keeps a null value apart from a text: null gives no value at all rather than an empty string.
std::optional<QString> textOrNone(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    return JsonParse::asText(value);
}

}  // namespace

StudentAttendanceHistoryItemModel StudentAttendanceHistoryItemModel::fromJson(const JsonObject& json) {
    StudentAttendanceHistoryItemModel item;
    // Compared with JSON true instead of being converted, so a null flag reads as false.
    item.isPresent = JsonParse::field(json, "is_present") == Json(true);
    item.isSick = JsonParse::field(json, "is_sick") == Json(true);
    item.absenceType = textOrNone(json, "absence_type");
    item.absenceReason = textOrNone(json, "absence_reason");
    item.createdAt = textOrNone(json, "created_at");
    if (const JsonObject* session = JsonParse::field(json, "session").if_object())
        item.session = AttendanceSessionModel::fromJson(*session);
    return item;
}

QString StudentAttendanceHistoryItemModel::statusLabel() const {
    // The order of the tests decides: presence wins over a sick flag, and sickness wins over the
    // type "autre".
    if (isPresent) return QStringLiteral("Présent");
    if (isSick) return QStringLiteral("Absent · Malade");
    if (absenceType == QStringLiteral("autre")) return QStringLiteral("Absent · Autre");
    return QStringLiteral("Absent");
}

QString StudentAttendanceHistoryItemModel::dateKey() const { return session ? session->dateKey() : QString(); }

QString StudentAttendanceHistoryItemModel::timeText() const {
    // A call created at 08:30 with a record written at 09:10 shows 08:30.
    return AttendanceDates::timeOf(session && session->createdAt ? session->createdAt : createdAt);
}

QString StudentAttendanceHistoryItemModel::baseLabel() const {
    const QString time = timeText();
    const QString base = isGeneral() ? QStringLiteral("Générale") : session->course->title.trimmed();
    return time.isEmpty() ? base : base + QLatin1Char(' ') + time;
}

StudentAttendanceContextModel StudentAttendanceContextModel::fromJson(const JsonObject& json) {
    StudentAttendanceContextModel context;
    if (const JsonObject* year = JsonParse::field(json, "school_year").if_object())
        context.schoolYear = SchoolYearModel::fromJson(*year);
    if (const JsonObject* room = JsonParse::field(json, "class_room").if_object())
        context.classRoom = ClassRoomModel::fromJson(*room);
    // The summary reads the whole context object, not a nested one.
    context.summary = StudentAttendanceSummaryModel::fromContext(json);
    // When no list comes back, the history stays empty; otherwise the records keep the server's
    // order.
    if (const auto records = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "records")))
        for (const JsonObject* record : *records) context.historyItems << StudentAttendanceHistoryItemModel::fromJson(*record);
    return context;
}
