/*
 * Turns a job record into JSON text under one preferences key per section, and back again. Saving,
 * loading and clearing all build that key through the same function, so they meet on the same
 * entry. Loading also accepts shapes that saving does not write: a bare id, or an object that
 * carries its id as "generationId".
 */
#include "features/timetable/data/datasources/timetable_generation_local_store.h"

#include "core/utils/api_id.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <boost/json.hpp>

QString TimetableGenerationLocalStore::key(const QString& degreeSchoolId) {
    return QStringLiteral("timetable_background_generation_") + ApiId::normalize(degreeSchoolId);
}

std::optional<TimetableJobRecord> TimetableGenerationLocalStore::load(const QString& degreeSchoolId) {
    const QString stored = Preferences::instance().getString(key(degreeSchoolId)).value_or(QString()).trimmed();
    if (stored.isEmpty()) return std::nullopt;
    // Text that does not open with a brace is taken whole as the job id, so level and option stay
    // unset.
    if (!stored.startsWith(u'{')) return TimetableJobRecord{stored};
    const std::optional<Json> parsed = JsonText::parse(stored);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const JsonObject& object = parsed->get_object();
    // "generationId" is consulted only when "id" yields no text, and an id that trims to nothing
    // discards the whole record.
    const QString id = JsonParse::asText(object, "id")
                           .value_or(JsonParse::asText(object, "generationId").value_or(QString()))
                           .trimmed();
    if (id.isEmpty()) return std::nullopt;
    TimetableJobRecord record{id, JsonParse::asText(object, "kind").value_or(QStringLiteral("generate"))};
    record.levelId = JsonParse::asText(object, "level_id");
    record.optionId = JsonParse::asText(object, "option_id");
    return record;
}

bool TimetableGenerationLocalStore::save(const QString& degreeSchoolId, const TimetableJobRecord& record) {
    JsonObject object;
    object["id"] = JsonValue::fromQString(record.id);
    object["kind"] = JsonValue::fromQString(record.kind);
    // An unset level or option is left out of the object rather than written as null.
    if (record.levelId) object["level_id"] = JsonValue::fromQString(*record.levelId);
    if (record.optionId) object["option_id"] = JsonValue::fromQString(*record.optionId);
    return Preferences::instance().setString(key(degreeSchoolId), JsonText::toString(Json(std::move(object))));
}

bool TimetableGenerationLocalStore::clear(const QString& degreeSchoolId) {
    return Preferences::instance().remove(key(degreeSchoolId));
}
