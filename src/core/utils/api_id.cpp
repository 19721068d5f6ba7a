/*
 * Brings ids to trimmed text and rewrites the relation keys of request bodies the same way. The
 * overloads for JSON values go through JsonParse::asText first, then follow the text rules, so a
 * number and its decimal text end up as the same id. Nothing here keeps state apart from the
 * constant key list.
 */
#include "core/utils/api_id.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <algorithm>

// The array's size is part of the return type: a new key needs the count raised here and in the
// header. Too many entries fail to compile, while too few leave empty names at the end.
const std::array<std::string_view, 31>& ApiId::relationKeys() {
    static constexpr std::array<std::string_view, 31> kKeys = {"student_id",
                                                               "class_room_id",
                                                               "school_year_id",
                                                               "degree_school_id",
                                                               "course_id",
                                                               "level_id",
                                                               "option_id",
                                                               "degree_id",
                                                               "max_period_id",
                                                               "max_exam_id",
                                                               "period_evaluation_id",
                                                               "exam_evaluation_id",
                                                               "study_day_id",
                                                               "study_hour_id",
                                                               "country_id",
                                                               "province_id",
                                                               "city_id",
                                                               "term_id",
                                                               "period_id",
                                                               "exam_id",
                                                               "section_id",
                                                               "currency_id",
                                                               "fee_type_id",
                                                               "payment_installment_id",
                                                               "class_installment_id",
                                                               "sender_id",
                                                               "recipient_id",
                                                               "user_id",
                                                               "school_id",
                                                               "announcement_id",
                                                               "option_degree_school_id"};
    return kKeys;
}

// A value without a text form gives the empty text, the same result as null.
QString ApiId::normalize(const Json& value) { return JsonParse::asText(value).value_or(QString()).trimmed(); }

std::optional<QString> ApiId::normalizeUuidOnly(const Json& value) {
    return normalizeUuidOnly(JsonParse::asText(value));
}

std::optional<QString> ApiId::normalizeUuidOnly(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    // Trimming comes before the test, so a UUID with spaces around it passes and is returned
    // without them.
    const QString t = value->trimmed();
    if (t.isEmpty() || !JsonParse::isUuid(t)) return std::nullopt;
    return t;
}

JsonObject ApiId::normalizePayload(const JsonObject& body) {
    JsonObject out = body;
    const auto& keys = relationKeys();
    for (auto& entry : out) {
        // Null has to be skipped here, since normalize would turn it into "" and the body would
        // then carry an empty id in place of null.
        if (entry.value().is_null()) continue;
        const std::string_view key(entry.key().data(), entry.key().size());
        // Keys match by exact spelling and case, at the top level only: {"student_id": 42,
        // "count": 7} becomes {"student_id": "42", "count": 7}.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        // Only the value is replaced, never the key, so the loop's iteration stays valid.
        entry.value() = JsonValue::fromQString(normalize(entry.value()));
    }
    return out;
}
