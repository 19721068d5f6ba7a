/*
 * Reads a course holder and lists the names its teacher may go by. The course and user ids are
 * each kept as text and as a number, because either form may be the usable one; userApiId picks
 * one for requests, while teacherKeys gathers them for matching.
 */
#include "features/home/data/models/home_course_holder.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

HomeCourseHolder HomeCourseHolder::fromJson(const JsonObject& json) {
    HomeCourseHolder h;
    const Json& course = JsonParse::field(json, "course_id");
    h.courseRef = JsonParse::asText(course);
    h.courseId = JsonParse::modelId(course);
    const Json& user = JsonParse::field(json, "user_id");
    h.userRef = JsonParse::asText(user);
    h.userId = JsonParse::modelId(user);
    if (const JsonObject* teacher = JsonParse::asObjectMapOrNull(JsonParse::field(json, "teacher")))
        h.teacher = *teacher;
    if (const JsonObject* nested = JsonParse::asObjectMapOrNull(JsonParse::field(json, "course")))
        h.course = HomeCourse::fromJson(*nested);
    return h;
}

std::optional<QString> HomeCourseHolder::userApiId() const {
    // The text is returned as sent, without trimming; teacherKeys trims its own copies.
    if (userRef && !userRef->isEmpty()) return userRef;
    if (userId > 0) return QString::number(userId);
    return std::nullopt;
}

QStringList HomeCourseHolder::teacherKeys() const {
    QStringList keys;
    auto add = [&keys](const std::optional<QString>& text) {
        if (!text) return;
        if (const QString t = text->trimmed(); !t.isEmpty()) keys << t;
    };
    add(userRef);
    // When userRef is not empty, userApiId returns that same text, so it appears twice: "abc"
    // starts the list as "abc", "abc". Duplicates are harmless to a search but matter to anyone
    // counting keys.
    add(userApiId());
    if (userId > 0) add(QString::number(userId));
    if (teacher) {
        add(JsonParse::asText(*teacher, "uuid"));
        add(JsonParse::asText(*teacher, "id"));
    }
    return keys;
}
