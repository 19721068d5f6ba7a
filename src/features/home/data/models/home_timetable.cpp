/*
 * Reads a course's identity and title from JSON and derives from them one text key, preferring the
 * uuid to the number.
 */
#include "features/home/data/models/home_timetable.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

std::optional<QString> uuidOf(const JsonObject& json) {
    // Text under "uuid" is accepted as it is once trimmed, whereas "id" may be a plain number and
    // so must pass the UUID test.
    if (auto text = JsonParse::asText(json, "uuid"); text && !text->trimmed().isEmpty()) return text->trimmed();
    if (auto id = JsonParse::asText(json, "id"); id && JsonParse::isUuid(id->trimmed())) return id->trimmed();
    return std::nullopt;
}

}  // namespace

HomeCourse HomeCourse::fromJson(const JsonObject& json) {
    HomeCourse c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.uuid = uuidOf(json);
    c.title = JsonParse::asText(json, "title").value_or(QString());
    return c;
}

QString HomeCourse::key() const {
    if (uuid && !uuid->isEmpty()) return *uuid;
    return id != 0 ? QString::number(id) : QString();
}
