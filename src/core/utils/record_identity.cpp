/*
 * Reads a record's identity, and its references to other records, out of server JSON.
 * RecordIdentity::fromJson settles the UUID first, because idFromJson may have to derive the
 * number from it. RelationRef::fromJson takes a number, text or object, and hands the nested
 * record to RecordIdentity when the direct value gives no usable reference. The route methods then
 * choose which of the two values names the record.
 */
#include "core/utils/record_identity.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

bool isBlank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

// `word` is matched anywhere in the key but compared as given, so it must be lower case: "degree"
// finds "Degree_Ref" but not "level_id".
bool keyMatches(std::string_view key, std::string_view word) {
    std::string lower(key);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("uuid") != std::string::npos || lower == "id") return true;
    return !word.empty() && lower.find(word) != std::string::npos;
}

}  // namespace

std::optional<QString> RecordIdentity::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    return std::nullopt;
}

QString RecordIdentity::routeId() const { return uuid ? *uuid : QString::number(id); }

// A UUID text that fails the test still wins over the number: with uuid "abc" and id 12, apiUuid
// is empty and routeId gives "abc".
QString RecordIdentity::apiRouteId() const {
    if (auto u = apiUuid()) return *u;
    return routeId();
}

RecordIdentity RecordIdentity::fromJson(const JsonObject& json, std::string_view uuidKey, std::string_view word) {
    RecordIdentity out;
    out.uuid = JsonParse::uuid(json);
    // A non-blank text under the model's own key is kept untested, and the scan below is then
    // skipped.
    if (!out.uuid && !uuidKey.empty()) {
        auto own = JsonParse::asText(json, uuidKey);
        if (!isBlank(own)) out.uuid = own;
    }
    if (!out.uuid) {
        for (const auto& entry : json) {
            if (!keyMatches(entry.key(), word)) continue;
            auto text = JsonParse::asText(entry.value());
            if (text && JsonParse::isUuid(*text)) {
                out.uuid = text;
                break;
            }
        }
    }
    out.id = idFromJson(json, out.uuid);
    return out;
}

qint64 RecordIdentity::idFromJson(const JsonObject& json, const std::optional<QString>& uuid) {
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id"))) return *id;
    return uuid ? JsonParse::derivedId(*uuid) : 0;  // 0 for a blank UUID as well
}

RelationRef RelationRef::fromJson(const JsonObject& json, std::string_view key, std::string_view nestedKey,
                                  bool uuidOnly) {
    RelationRef out;
    const Json& value = JsonParse::field(json, key);
    if (const JsonObject* object = value.if_object()) {
        out.id = JsonParse::modelId(JsonParse::field(*object, "id"));
        const QString route = JsonParse::routeId(*object);
        if (!route.isEmpty()) out.ref = route;
    } else {
        out.ref = JsonParse::asText(value);
        // A UUID reference takes its derived id at the end; only other values are read as ids.
        if (!JsonParse::isUuid(out.ref)) out.id = JsonParse::modelId(value);
    }
    // Must come before the blank test: a reference dropped here is then empty, which gives the
    // nested record its turn.
    if (uuidOnly && !JsonParse::isUuid(out.ref)) out.ref.reset();
    if (isBlank(out.ref)) {
        out.ref.reset();
        if (!nestedKey.empty()) {
            if (const JsonObject* nested = JsonParse::field(json, nestedKey).if_object()) {
                const RecordIdentity identity = RecordIdentity::fromJson(*nested);
                out.id = identity.id;
                // A nested record without any id names nothing: no "0" reference.
                const QString route = identity.apiRouteId();
                const bool known = identity.uuid || identity.id != 0;
                if (known && !(uuidOnly && !JsonParse::isUuid(route))) out.ref = route;
            }
        }
    }
    // Comes last so that, whichever branch supplied the UUID, its derived id replaces a number
    // read earlier.
    if (JsonParse::isUuid(out.ref)) out.id = JsonParse::derivedId(*out.ref);
    return out;
}

Json RelationRef::toJson() const { return JsonFields::refOr(ref, id); }
