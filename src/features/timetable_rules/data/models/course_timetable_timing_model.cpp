/*
 * Reads course timing rows and the server pages that hold them, and builds the body that saves one
 * row's timing. Reading fills in a label and a preset where the server gives none, while writing
 * sends only the class and the timing itself. Rows are edited as copies and recognised by a key
 * made of class and course.
 */
#include "features/timetable_rules/data/models/course_timetable_timing_model.h"

#include "core/utils/json_parse.h"

#include <stdexcept>

namespace {

QString textOr(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString());
}

// Null gives an empty list, but any other value that is not a list throws, so a malformed field is
// not mistaken for a row without hours.
QStringList idsOf(const Json& value) {
    QStringList ids;
    if (value.is_null()) return ids;
    const JsonArray* list = JsonParse::asListOrNull(value);
    if (!list) throw std::invalid_argument("Expected JSON list for study_hour_ids");
    for (const Json& item : *list) ids << JsonParse::asText(item).value_or(QString());
    return ids;
}

}  // namespace

CourseTimetableTimingModel CourseTimetableTimingModel::fromJson(const JsonObject& json) {
    CourseTimetableTimingModel model;
    model.courseId = textOr(json, "course_id");
    model.classRoomId = JsonParse::asText(json, "class_room_id");
    model.title = textOr(json, "title");
    if (const auto label = JsonParse::asText(json, "class_label")) {
        model.classLabel = *label;
    } else {
        // Without a ready label, the class is named from its level and option: "6e" and "Latin"
        // give "6e · Latin". Blank parts are skipped, so a lone level carries no separator.
        QStringList parts;
        for (const char* key : {"level_title", "option_title"}) {
            const QString part = textOr(json, key);
            if (!part.trimmed().isEmpty()) parts << part;
        }
        model.classLabel = parts.join(QStringLiteral(" · "));
    }
    const Json& inherited = JsonParse::field(json, "inherited");
    model.inherited = inherited.is_bool() && inherited.get_bool();
    model.preset = JsonParse::asText(json, "preset").value_or(QStringLiteral("all"));
    model.lastN = JsonParse::asInt(JsonParse::field(json, "last_n"));
    model.studyHourIds = idsOf(JsonParse::field(json, "study_hour_ids"));
    model.maxPeriodsPerDay = JsonParse::asInt(JsonParse::field(json, "max_periods_per_day"));
    return model;
}

JsonObject CourseTimetableTimingModel::toJson() const {
    JsonObject out;
    if (classRoomId && !classRoomId->isEmpty()) out["class_room_id"] = JsonValue::fromQString(*classRoomId);
    out["preset"] = JsonValue::fromQString(preset);
    if (lastN) out["last_n"] = *lastN;
    JsonArray ids;
    for (const QString& id : studyHourIds) ids.emplace_back(JsonValue::fromQString(id));
    // Sent even when empty, as [], whereas "last_n" is left out when unset.
    out["study_hour_ids"] = std::move(ids);
    if (maxPeriodsPerDay)
        out["max_periods_per_day"] = *maxPeriodsPerDay;
    else
        out["max_periods_per_day"] = nullptr;
    return out;
}

// An unset field in Changes means "keep", so emptying a limit needs its clear flag. classRoomId
// needs none: its outer optional says whether to change it, and an empty inner one removes the
// class.
CourseTimetableTimingModel CourseTimetableTimingModel::copyWith(const Changes& changes) const {
    CourseTimetableTimingModel copy = *this;
    if (changes.classRoomId) copy.classRoomId = *changes.classRoomId;
    if (changes.title) copy.title = *changes.title;
    if (changes.classLabel) copy.classLabel = *changes.classLabel;
    if (changes.inherited) copy.inherited = *changes.inherited;
    if (changes.preset) copy.preset = *changes.preset;
    if (changes.lastN) copy.lastN = changes.lastN;
    if (changes.studyHourIds) copy.studyHourIds = *changes.studyHourIds;
    if (changes.maxPeriodsPerDay) copy.maxPeriodsPerDay = changes.maxPeriodsPerDay;
    // The clear flags are applied last and win over a value given at the same time: lastN 3 with
    // clearLastN ends up unset.
    if (changes.clearLastN) copy.lastN.reset();
    if (changes.clearMaxPeriodsPerDay) copy.maxPeriodsPerDay.reset();
    return copy;
}

// A course without a class still gets its separator: course 12 gives "|12", distinct from "4|12"
// for the same course in class 4.
QString CourseTimetableTimingModel::pairKey() const {
    return classRoomId.value_or(QString()) + QLatin1Char('|') + courseId;
}

TimetableCoursePage TimetableCoursePage::fromJson(const JsonObject& json) {
    TimetableCoursePage page;
    if (const auto rows = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "data"))) {
        for (const JsonObject* row : *rows) {
            CourseTimetableTimingModel course = CourseTimetableTimingModel::fromJson(*row);
            // A row without a course id could be neither saved nor told apart by its key, so it is
            // dropped. The total below stays the server's own count and is not lowered for it.
            if (!course.courseId.isEmpty()) page.courses << std::move(course);
        }
    }
    page.currentPage = JsonParse::asIntOr(JsonParse::field(json, "current_page"), 1);
    page.lastPage = JsonParse::asIntOr(JsonParse::field(json, "last_page"), 1);
    page.total = JsonParse::asIntOr(JsonParse::field(json, "total"), 0);
    return page;
}
