/*
 * Reads the timetable configuration from JSON and writes back the editable settings.
 * TimetableRulesModel::fromJson drives the parsing: it hands "settings" to TimetableSettingsModel
 * and fills the surrounding lists itself. Missing texts become empty strings and missing limits
 * get defaults, while seventhHourDayIds stays optional because none and an empty list mean
 * opposite things. Some older key names are still read, but toJson writes only the current ones.
 */
#include "features/timetable_rules/data/models/timetable_rules_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <stdexcept>

namespace {

QString textOr(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString());
}

// Only the boolean false turns a rule off: null, numbers and texts count as on.
bool ruleValue(const Json& value) { return !(value.is_bool() && !value.get_bool()); }

// Items without an id are dropped, and a value that gives no object list results in an empty list
// rather than an error.
QList<TimetableFilterItem> filterItems(const JsonObject& json, std::string_view key) {
    QList<TimetableFilterItem> out;
    if (const auto objects = JsonParse::asObjectMapListOrNull(JsonParse::field(json, key))) {
        for (const JsonObject* object : *objects) {
            TimetableFilterItem item = TimetableFilterItem::fromJson(*object);
            if (!item.id.isEmpty()) out << std::move(item);
        }
    }
    return out;
}

}  // namespace

// None is kept apart from an empty result: a value that is not a list gives none, while ["", " 4
// "] gives ["4"] and [""] gives an empty list. Duplicates are kept.
std::optional<QStringList> TimetableRulesJson::stringIds(const Json& value) {
    const JsonArray* list = JsonParse::asListOrNull(value);
    if (!list) return std::nullopt;
    QStringList out;
    for (const Json& item : *list) {
        const QString text = JsonParse::asText(item).value_or(QString()).trimmed();
        if (!text.isEmpty()) out << text;
    }
    return out;
}

HardRuleCatalogItem HardRuleCatalogItem::fromJson(const Json& value) {
    const JsonObject& json = JsonParse::asObjectMap(value);
    return {textOr(json, "key"), textOr(json, "label"), textOr(json, "description")};
}

DetectedBreakModel DetectedBreakModel::fromJson(const JsonObject& json) {
    DetectedBreakModel model;
    model.afterTitle = textOr(json, "after_title");
    model.beforeTitle = textOr(json, "before_title");
    model.endTime = JsonParse::asText(json, "end_time");
    model.startTime = JsonParse::asText(json, "start_time");
    model.gapMinutes = JsonParse::asInt(JsonParse::field(json, "gap_minutes"));
    return model;
}

TimetableFilterItem TimetableFilterItem::fromJson(const JsonObject& json) {
    return {textOr(json, "id"), textOr(json, "title")};
}

TimetableSettingsModel TimetableSettingsModel::fromJson(const JsonObject& json) {
    TimetableSettingsModel model;
    // Anything but an object leaves hardRules empty here, and ruleEnabled then answers true for a
    // key the map does not hold.
    if (const JsonObject* rules = JsonParse::asObjectMapOrNull(JsonParse::field(json, "hard_rules"))) {
        for (const auto& entry : *rules)
            model.hardRules.insert(JsonValue::toQString(entry.key()), ruleValue(entry.value()));
    }
    // Older answers carry this one rule at the top level; the map wins when it names it.
    static const QString kLegacy = QStringLiteral("forbid_successive_different_subjects");
    // The presence test on the JSON matters: ruleValue turns null into true, so without it an
    // entry would be added for a rule the answer never mentioned.
    if (json.contains("forbid_successive_different_subjects") && !model.hardRules.contains(kLegacy))
        model.hardRules.insert(kLegacy, ruleValue(JsonParse::field(json, "forbid_successive_different_subjects")));

    for (HardRuleCatalogItem& rule :
         JsonRecords::strictList<HardRuleCatalogItem>(json, "hard_rules_catalog", JsonRecords::OtherItems::Skip))
        if (!rule.key.isEmpty()) model.catalog << std::move(rule);
    // Used only when the catalog list yielded no rule with a key. This map has the shape toJson
    // writes under "hard_rule_texts". An entry whose value is not an object still keeps its key,
    // with empty label and description.
    if (model.catalog.isEmpty()) {
        if (const JsonObject* texts = JsonParse::asObjectMapOrNull(JsonParse::field(json, "hard_rule_texts"))) {
            for (const auto& entry : *texts) {
                HardRuleCatalogItem rule;
                rule.key = JsonValue::toQString(entry.key());
                if (const JsonObject* text = JsonParse::asObjectMapOrNull(entry.value())) {
                    rule.label = textOr(*text, "label");
                    rule.description = textOr(*text, "description");
                }
                if (!rule.key.isEmpty()) model.catalog << std::move(rule);
            }
        }
    }

    // The fallback key is read only when the first gives no integer, so a 0 in the first is kept.
    // With only "max_teacher_periods_per_day" at 4 the limit is 4; with neither key it is 3.
    std::optional<qint64> maxCourse = JsonParse::asInt(JsonParse::field(json, "max_course_periods_per_day"));
    if (!maxCourse) maxCourse = JsonParse::asInt(JsonParse::field(json, "max_teacher_periods_per_day"));
    model.maxCoursePeriodsPerDay = maxCourse.value_or(3);
    model.maxTeacherPeriodsPerClassPerDay =
        JsonParse::asIntOr(JsonParse::field(json, "max_teacher_periods_per_class_per_day"), 2);
    model.teacherHebdoDays = JsonParse::asIntOr(JsonParse::field(json, "teacher_hebdo_days"), 1);
    model.seventhHourDayIds = TimetableRulesJson::stringIds(JsonParse::field(json, "seventh_hour_day_ids"));
    return model;
}

// The catalog leaves only under includeTexts, so settings written without it and read again come
// back with an empty catalog. Rules without a key are left out, since the key names the entry.
JsonObject TimetableSettingsModel::toJson(bool includeTexts) const {
    JsonObject out;
    out["max_course_periods_per_day"] = maxCoursePeriodsPerDay;
    out["max_teacher_periods_per_class_per_day"] = maxTeacherPeriodsPerClassPerDay;
    out["teacher_hebdo_days"] = teacherHebdoDays;
    JsonObject rules;
    for (auto it = hardRules.cbegin(); it != hardRules.cend(); ++it) rules[JsonValue::fromQString(it.key())] = it.value();
    out["hard_rules"] = std::move(rules);
    if (seventhHourDayIds) {
        JsonArray ids;
        for (const QString& id : *seventhHourDayIds) ids.emplace_back(JsonValue::fromQString(id));
        out["seventh_hour_day_ids"] = std::move(ids);
    } else {
        // An explicit null reads back as none through stringIds, keeping every day allowed. An
        // empty list here would instead forbid the seventh hour on every day.
        out["seventh_hour_day_ids"] = nullptr;
    }
    if (includeTexts) {
        JsonObject texts;
        for (const HardRuleCatalogItem& item : catalog) {
            if (item.key.isEmpty()) continue;
            texts[JsonValue::fromQString(item.key)] =
                JsonObject{{"label", JsonValue::fromQString(item.label)},
                           {"description", JsonValue::fromQString(item.description)}};
        }
        out["hard_rule_texts"] = std::move(texts);
    }
    return out;
}

TimetableSettingsModel TimetableSettingsModel::copyWith(const Changes& changes) const {
    TimetableSettingsModel copy = *this;
    if (changes.maxCoursePeriodsPerDay) copy.maxCoursePeriodsPerDay = *changes.maxCoursePeriodsPerDay;
    if (changes.maxTeacherPeriodsPerClassPerDay)
        copy.maxTeacherPeriodsPerClassPerDay = *changes.maxTeacherPeriodsPerClassPerDay;
    if (changes.teacherHebdoDays) copy.teacherHebdoDays = *changes.teacherHebdoDays;
    if (changes.hardRules) copy.hardRules = *changes.hardRules;
    if (changes.catalog) copy.catalog = *changes.catalog;
    // The whole optional is assigned, so an empty list counts as a given value and clears the
    // days, while an absent one leaves the current choice alone.
    if (changes.seventhHourDayIds) copy.seventhHourDayIds = changes.seventhHourDayIds;
    return copy;
}

TimetableRulesModel TimetableRulesModel::fromJson(const JsonObject& json) {
    TimetableRulesModel model;
    const Json& settings = JsonParse::field(json, "settings");
    // A null "settings" is parsed as an empty object, which yields the defaults 3, 2 and 1 with no
    // rule turned off.
    model.settings = TimetableSettingsModel::fromJson(settings.is_null() ? JsonObject{} : JsonParse::asObjectMap(settings));
    model.studyHours = JsonRecords::strictList<StudyHourModel>(json, "study_hours", JsonRecords::OtherItems::Skip);
    model.detectedBreaks =
        JsonRecords::strictList<DetectedBreakModel>(json, "detected_breaks", JsonRecords::OtherItems::Skip);
    // Days are read leniently, so a bad "study_days" does not reject the whole answer the way a
    // bad list of hours or breaks does.
    model.studyDays = JsonRecords::lenientList<StudyDayModel>(json, "study_days");
    model.classes = filterItems(json, "classes");
    model.levels = filterItems(json, "levels");
    model.options = filterItems(json, "options");
    return model;
}
