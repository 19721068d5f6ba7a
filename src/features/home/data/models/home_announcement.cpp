/*
 * Reads the two texts; a missing title becomes empty, a missing date stays none.
 */
#include "features/home/data/models/home_announcement.h"

#include "core/utils/json_parse.h"

HomeAnnouncement HomeAnnouncement::fromJson(const JsonObject& json) {
    return {JsonParse::asText(json, "title").value_or(QString()), JsonParse::asText(json, "created_at")};
}
