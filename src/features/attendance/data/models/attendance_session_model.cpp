/*
 * Parses the server's roll call JSON into models and derives their date keys, hours, labels and
 * marks. A context parses its sessions, and each session parses its records in turn. The helpers
 * at the top turn null into no value and trim names, so later code can test for presence. dateKey
 * and lessonHour give the normalized texts that AttendanceLessonKey::matches compares, so a change
 * of their format changes which call a lesson finds.
 */
#include "features/attendance/data/models/attendance_session_model.h"

#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/time_format.h"

#include <QDate>

#include <stdexcept>

namespace {

std::optional<QString> textOrNone(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    return JsonParse::asText(value);
}

QString trimmedText(const JsonObject& json, std::string_view key) {
    return textOrNone(json, key).value_or(QString()).trimmed();
}

// Empty parts are skipped before joining, so "A", a blank middle name and "B" give "A B" with a
// single space.
QString joinedNames(const JsonObject& person) {
    QStringList parts;
    for (std::string_view key : {"first_name", "middle_name", "last_name"})
        if (QString part = trimmedText(person, key); !part.isEmpty()) parts << part;
    return parts.join(QLatin1Char(' '));
}

// Goes from the most direct source to the least: the ready-made name, then the user object's
// person, then the user's own name, and the email last. A created_by that is a plain id is not an
// object and yields no name.
std::optional<QString> createdByNameOf(const JsonObject& json) {
    if (QString name = trimmedText(json, "created_by_name"); !name.isEmpty()) return name;
    const JsonObject* user = JsonParse::field(json, "created_by_user").if_object();
    if (!user) user = JsonParse::field(json, "created_by").if_object();
    if (!user) return std::nullopt;
    if (const JsonObject* person = JsonParse::field(*user, "person").if_object()) {
        if (QString name = joinedNames(*person); !name.isEmpty()) return name;
        if (QString name = trimmedText(*person, "name"); !name.isEmpty()) return name;
    }
    for (std::string_view key : {"name", "email"})
        if (QString text = trimmedText(*user, key); !text.isEmpty()) return text;
    return std::nullopt;
}

}  // namespace

// Keeps what follows the last space of the formatted text, so it depends on DateTimeFormat putting
// the time last; without a space the result is empty.
QString AttendanceDates::timeOf(const std::optional<QString>& createdAt) {
    if (!createdAt) return {};
    const QString text = DateTimeFormat::format(createdAt);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.mid(blank + 1);
}

// Text of ten characters or more is cut, not parsed: "2025-03-07T23:30:00Z" gives "2025-03-07"
// with no time zone shift. Shorter text must parse as an ISO date, else the key is empty.
QString AttendanceDates::dateKeyOf(const std::optional<QString>& date) {
    if (!date) return {};
    const QString text = date->trimmed();
    if (text.size() >= 10) return text.left(10);
    if (text.isEmpty()) return {};
    const QDate parsed = QDate::fromString(text, Qt::ISODate);
    return parsed.isValid() ? apiDate(parsed) : QString();
}

QString AttendanceDates::hourOf(const std::optional<QString>& time) {
    return TimeFormat::parse(time) ? TimeFormat::formatHm(time) : QString();
}

// Zero padding makes 7 March 2025 "2025-03-07", the same shape as the keys cut from server text,
// so the two compare as plain strings.
QString AttendanceDates::apiDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

AttendanceSessionRecordModel AttendanceSessionRecordModel::fromJson(const JsonObject& json) {
    AttendanceSessionRecordModel record;
    const JsonObject* student = JsonParse::field(json, "student").if_object();
    // A student_id that is not null wins; the embedded student's uuid, then its id, serves only
    // without one.
    if (auto id = textOrNone(json, "student_id")) {
        record.studentId = *id;
    } else if (student) {
        record.studentId = JsonParse::uuid(*student).value_or(trimmedText(*student, "id"));
    }
    // Only a JSON true counts, so a missing or null is_present reads as absent, not as present.
    record.isPresent = JsonParse::field(json, "is_present") == Json(true);
    record.isSick = JsonParse::field(json, "is_sick") == Json(true);
    record.absenceReason = textOrNone(json, "absence_reason");
    if (student) record.student = StudentModel::fromJson(*student);
    return record;
}

AttendanceSessionModel AttendanceSessionModel::fromJson(const JsonObject& json) {
    AttendanceSessionModel session;
    session.uuid = JsonParse::uuid(json);
    if (!session.uuid) session.uuid = textOrNone(json, "uuid");
    session.attendanceDate = textOrNone(json, "attendance_date");
    if (const JsonObject* course = JsonParse::field(json, "course").if_object())
        session.course = CourseModel::fromJson(*course);
    session.courseRef = textOrNone(json, "course_id");
    // isGeneral tests only whether a reference is there, so a blank one has to be cleared or the
    // call would pass for a course's.
    if (session.courseRef && session.courseRef->trimmed().isEmpty()) session.courseRef.reset();
    session.startTime = textOrNone(json, "start_time");
    session.studyHourRef = textOrNone(json, "study_hour_id");
    if (session.studyHourRef && session.studyHourRef->trimmed().isEmpty()) session.studyHourRef.reset();
    session.records = JsonRecords::lenientList<AttendanceSessionRecordModel>(
        JsonRecords::listOrPage(JsonParse::field(json, "records")));
    session.createdAt = textOrNone(json, "created_at");
    session.createdByName = createdByNameOf(json);
    return session;
}

// An embedded course decides before the reference does: with a blank title the call counts as
// general, even when course_id is set.
bool AttendanceSessionModel::isGeneral() const {
    if (course) return course->title.trimmed().isEmpty();
    return !courseRef;
}

QString AttendanceSessionModel::timeText() const { return AttendanceDates::timeOf(createdAt); }

QString AttendanceSessionModel::lessonHour() const { return AttendanceDates::hourOf(startTime); }

// For an hour of "08:00", a course titled "Maths" gives "Maths 08:00", and a call known only by
// its course_id gives "Cours 08:00".
QString AttendanceSessionModel::columnLabel() const {
    QString base = QStringLiteral("Générale");
    if (!isGeneral()) base = course ? course->title.trimmed() : QStringLiteral("Cours");
    const QString hour = lessonHour();
    return hour.isEmpty() ? base : base + QLatin1Char(' ') + hour;
}

// The key may be the record's student id or the embedded student's route id. The first matching
// record wins, and a student without a record counts as present.
AttendanceCellMark AttendanceSessionModel::markOf(const QString& studentKey) const {
    for (const AttendanceSessionRecordModel& record : records)
        if (record.studentId == studentKey || (record.student && record.student->routeId() == studentKey))
            return AttendanceCellMark(record.isPresent, record.isSick, record.absenceReason);
    return AttendanceCellMark::present();
}

// Shows when the call was created, not the lesson's hour that columnLabel uses.
QString AttendanceSessionModel::sessionLabel() const {
    const QString time = timeText();
    const QString base = course && !course->title.isEmpty() ? course->title : QStringLiteral("Générale");
    return time.isEmpty() ? base : base + QStringLiteral(" · ") + time;
}

QString AttendanceSessionModel::dateKey() const { return AttendanceDates::dateKeyOf(attendanceDate); }

AttendanceSessionContextModel AttendanceSessionContextModel::fromJson(const JsonObject& json) {
    AttendanceSessionContextModel context;
    if (const JsonObject* year = JsonParse::field(json, "school_year").if_object())
        context.schoolYear = SchoolYearModel::fromJson(*year);
    context.students =
        JsonRecords::lenientList<StudentModel>(JsonRecords::listOrPage(JsonParse::field(json, "students")));
    context.sessions =
        JsonRecords::lenientList<AttendanceSessionModel>(JsonRecords::listOrPage(JsonParse::field(json, "sessions")));
    return context;
}
