/*
 * Turns the availability check's answer, or the diagnostics of a finished job, into one result
 * with bounded lists. Both routes end in the same fromJson, which filters suggestions and gathers
 * error texts; a job still running gets a result built directly, without parsing. Changes and
 * suggestions also produce text keys, by which equal sets of changes can be recognised.
 */
#include "features/timetable_rules/data/models/recovery_check_result.h"

#include "core/utils/json_parse.h"

#include <QStringList>

#include <algorithm>

namespace {

QString textOr(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString());
}

bool isTrue(const Json& value) { return value.is_bool() && value.get_bool(); }

// Only the boolean false and the number 0 mark a suggestion as untested.
bool testedFlag(const Json& value) {
    if (value.is_bool()) return value.get_bool();
    if (value.is_int64()) return value.get_int64() != 0;
    if (value.is_uint64()) return value.get_uint64() != 0;
    if (value.is_double()) return value.get_double() != 0.0;
    return true;
}

// Blank texts are dropped before the limit is applied, so they never use up one of the kMaxErrors
// places.
QStringList errorTexts(const JsonObject& json) {
    QStringList out;
    if (const auto* list = JsonParse::asListOrNull(JsonParse::field(json, "errors"))) {
        for (const auto& item : *list) {
            const QString text = JsonParse::asText(item).value_or(QString()).trimmed();
            if (!text.isEmpty()) out << text;
        }
    }
    // The diagnostics' messages are a fallback, read only when "errors" yields no usable text; the
    // two sources are never mixed.
    if (out.isEmpty()) {
        if (const auto* list = JsonParse::asListOrNull(JsonParse::field(json, "diagnostics"))) {
            for (const auto& item : *list) {
                const auto* object = JsonParse::asObjectMapOrNull(item);
                if (!object) continue;
                const QString text = JsonParse::asText(*object, "message").value_or(QString()).trimmed();
                if (!text.isEmpty()) out << text;
            }
        }
    }
    if (out.size() > RecoveryCheckResult::kMaxErrors) out = out.mid(0, RecoveryCheckResult::kMaxErrors);
    return out;
}

// Replaces null with an empty array and passes any other value on unchanged, leaving its checking
// to fromJson.
Json listOrEmpty(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    return value.is_null() ? Json(JsonArray()) : value;
}

}  // namespace

RecoveryChangeView RecoveryChangeView::fromJson(const JsonObject& json) {
    RecoveryChangeView change;
    change.action = textOr(json, "action");
    change.teacherId = textOr(json, "teacher_id");
    change.dayId = JsonParse::asText(json, "day_id");
    change.periodId = JsonParse::asText(json, "period_id");
    change.fromDayId = JsonParse::asText(json, "from_day_id");
    change.fromPeriodId = JsonParse::asText(json, "from_period_id");
    return change;
}

// Absent ids keep their empty place, so a target day cannot be confused with a source day. Adding
// day 2, period 5 for teacher 7 gives "ADD_AVAILABILITY|7|2|5||".
QString RecoveryChangeView::key() const {
    return QStringList{action,
                       teacherId,
                       dayId.value_or(QString()),
                       periodId.value_or(QString()),
                       fromDayId.value_or(QString()),
                       fromPeriodId.value_or(QString())}
        .join(QLatin1Char('|'));
}

RecoverySuggestionView RecoverySuggestionView::fromJson(const JsonObject& json) {
    RecoverySuggestionView suggestion;
    suggestion.rank = JsonParse::asIntOr(JsonParse::field(json, "rank"), 0);
    suggestion.cost = JsonParse::asIntOr(JsonParse::field(json, "cost"), 0);
    suggestion.message = textOr(json, "message");
    if (const auto objects = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "changes"))) {
        for (const JsonObject* object : *objects) suggestion.changes << RecoveryChangeView::fromJson(*object);
    }
    suggestion.tested = testedFlag(JsonParse::field(json, "tested"));
    return suggestion;
}

// Sorting works on a separate list of keys, so the changes themselves stay in the order received.
// A change listed twice appears twice in the result.
QString RecoverySuggestionView::fingerprint() const {
    QStringList keys;
    keys.reserve(changes.size());
    for (const auto& change : changes) keys << change.key();
    // QString's operator< compares UTF-16 code units, as the server's own keys are ordered.
    std::sort(keys.begin(), keys.end());
    return keys.join(QLatin1Char(';'));
}

RecoveryCheckResult RecoveryCheckResult::fromJson(const Json& value) {
    const JsonObject& json = JsonParse::asObjectMap(value);
    RecoveryCheckResult result;
    result.errors = errorTexts(json);
    result.feasible = isTrue(JsonParse::field(json, "feasible"));
    result.message = textOr(json, "message");
    if (const auto objects = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "suggestions"))) {
        for (const JsonObject* object : *objects) {
            auto suggestion = RecoverySuggestionView::fromJson(*object);
            // Untested suggestions and those without changes are skipped before counting. If 14
            // arrive and 3 of them are untested, 11 remain and the first 10 are kept.
            if (!suggestion.tested || suggestion.changes.isEmpty()) continue;
            result.suggestions << std::move(suggestion);
            // Checked right after each addition, so the list stops exactly at the limit. The
            // server's order decides which suggestions stay; rank and cost are not compared here.
            if (result.suggestions.size() == kMaxSuggestions) break;
        }
    }
    result.generationId = JsonParse::asText(json, "generation_id");
    // isPending, not the presence of generationId, tells a running job apart: the result of a
    // finished job carries its id too.
    result.isPending = false;
    return result;
}

// Rebuilds the job's data in the shape of a direct answer and passes it to fromJson, so the same
// filters and limits apply to both. A new field read by fromJson must also be copied here, or it
// will be missing from job results.
RecoveryCheckResult RecoveryCheckResult::fromGeneration(const QString& generationId, const JsonObject& diagnostics,
                                                        const std::optional<QString>& errorMessage) {
    JsonObject answer;
    answer["feasible"] = isTrue(JsonParse::field(diagnostics, "feasible"));
    QString message = JsonParse::asText(diagnostics, "message").value_or(QString());
    // The job's own error message is used only when the diagnostics have no message text, so the
    // more specific explanation comes first.
    if (message.isEmpty()) message = errorMessage.value_or(QString());
    answer["message"] = JsonValue::fromQString(message);
    answer["suggestions"] = listOrEmpty(diagnostics, "suggestions");
    answer["errors"] = listOrEmpty(diagnostics, "errors");
    answer["diagnostics"] = listOrEmpty(diagnostics, "diagnostics");
    answer["generation_id"] = JsonValue::fromQString(generationId);
    return fromJson(Json(std::move(answer)));
}

RecoveryCheckResult RecoveryCheckResult::pending(const QString& generationId, const QString& message) {
    RecoveryCheckResult result;
    result.message = message;
    result.generationId = generationId;
    result.isPending = true;
    return result;
}
