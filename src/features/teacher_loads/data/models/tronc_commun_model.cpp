/*
 * Reads the common-core overview from JSON, with one reader for the (course, class) pairs used
 * both by the saved groups and by the teachers' course lists. The overview reader goes through
 * classes, teachers and groups in turn, and only the classes need protection from a reader that
 * throws.
 */
#include "features/teacher_loads/data/models/tronc_commun_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

namespace {

// The text form of a present value; only an absent or null value takes the default.
QString textOr(const JsonObject& json, std::string_view key, const QString& fallback) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return fallback;
    // The last fallback covers a present value for which asText yields no text.
    return JsonParse::asText(value).value_or(fallback);
}

}  // namespace

TroncCommunClassItem TroncCommunClassItem::fromJson(const JsonObject& json) {
    TroncCommunClassItem item;
    // The course and class ids together form pairKey: "12" and "7" give "12|7". A missing id
    // becomes empty text, so the key can always be built.
    item.courseId = textOr(json, "course_id", QString());
    // The field's own initial value serves as the fallback, which keeps the default label defined
    // in the struct alone.
    item.courseTitle = textOr(json, "course_title", item.courseTitle);
    item.classRoomId = textOr(json, "class_room_id", QString());
    item.classRoomTitle = textOr(json, "class_room_title", item.classRoomTitle);
    // Left unset when absent or null, so that no group stays distinct from an id.
    if (const Json& group = JsonParse::field(json, "group_id"); !group.is_null())
        item.groupId = JsonParse::asText(group);
    const Json& inGroup = JsonParse::field(json, "in_group");
    // Only a JSON boolean true counts; the number 1 or the text "true" gives false.
    item.inGroup = inGroup.is_bool() && inGroup.as_bool();
    item.studyHours = JsonParse::asDoubleOr(JsonParse::field(json, "study_hours"), 0.0);
    return item;
}

TroncCommunSavedGroup TroncCommunSavedGroup::fromJson(const JsonObject& json) {
    TroncCommunSavedGroup group;
    group.id = textOr(json, "id", QString());
    group.teacherId = textOr(json, "teacher_id", QString());
    group.teacherName = textOr(json, "teacher_name", group.teacherName);
    group.courseTitle = textOr(json, "course_title", group.courseTitle);
    group.colorIndex = int(JsonParse::asInt(JsonParse::field(json, "color_index")).value_or(0));
    group.classes = JsonRecords::lenientDataList<TroncCommunClassItem>(json, "classes");
    return group;
}

TroncCommunTeacher TroncCommunTeacher::fromJson(const JsonObject& json) {
    TroncCommunTeacher teacher;
    teacher.id = textOr(json, "id", QString());
    teacher.name = textOr(json, "name", teacher.name);
    teacher.courses = JsonRecords::lenientDataList<TroncCommunClassItem>(json, "courses");
    return teacher;
}

TroncCommunOverview TroncCommunOverview::fromJson(const JsonObject& json) {
    TroncCommunOverview overview;
    for (const JsonObject* item : JsonRecords::lenientDataList<const JsonObject*>(json, "class_rooms")) {
        // The try sits inside the loop so that one refused class costs only itself: of three
        // classes with a bad second one, two are kept.
        try {
            overview.classRooms << ClassRoomModel::fromJson(*item);
        } catch (const std::exception&) {
            // A class the reader refuses is left out; the groups do not depend on it.
        }
    }
    overview.teachers = JsonRecords::lenientDataList<TroncCommunTeacher>(json, "teachers");
    overview.groups = JsonRecords::lenientDataList<TroncCommunSavedGroup>(json, "groups");
    return overview;
}
