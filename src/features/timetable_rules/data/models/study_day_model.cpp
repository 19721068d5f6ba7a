/*
 * Reads, writes, orders and recognises the weekdays of the study-day catalogue. A field table
 * handles the plain fields, while fromJson checks the title beforehand and adds the nested section
 * title afterwards. The identity helpers are shared with the other timetable records, so a change
 * to them reaches beyond days.
 */
#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

using D = StudyDayModel;
namespace F = RecordFields;
constexpr F::Field<D> kFields[] = {
    F::identity<&D::id, &D::uuid, &studyRecordIds>(),
    F::text<&D::title>("title"),  // a string or nothing: fromJson refuses any other type first
    F::text<&D::abbreviation>("abbreviation"),
    F::integer<&D::order>("order"),
    F::text<&D::createdAt>("created_at"),
    F::text<&D::updatedAt>("updated_at"),
    F::integer<&D::schedulesCount>("schedules_count"),
};

}  // namespace

// A dedicated uuid takes precedence; "id" is only considered after it, and a plain number there,
// such as 12, gives no uuid.
std::optional<QString> studyRecordUuid(const JsonObject& json) {
    if (auto uuid = JsonParse::uuid(json)) return uuid;
    const auto raw = JsonParse::asText(json, "id");
    if (raw && !raw->isEmpty() && JsonParse::isUuid(*raw)) return raw;
    return std::nullopt;
}

// The uuid must be settled first, because the local id is worked out from both the JSON and that
// uuid.
void studyRecordIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    uuid = studyRecordUuid(json);
    id = RecordIdentity::idFromJson(json, uuid);
}

// Tries the title, then the abbreviation, then the order, ignoring case and outer spaces in the
// texts. For day 3, "Mercredi matin" matches by the full name, "Mer." by its first three letters,
// and an unrecognised title still matches if the order is 3.
bool StudyDayModel::isWeekday(int dayOfWeek) const {
    static const char* const kNames[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    if (dayOfWeek < 1 || dayOfWeek > 7) return false;
    const QString name = QString::fromLatin1(kNames[dayOfWeek - 1]);
    const QString lowered = title.trimmed().toLower();
    const QString abbreviated = abbreviation.value_or(QString()).trimmed().toLower();
    if (lowered.contains(name) || lowered.startsWith(name.left(3))) return true;
    // Every string starts with the empty string, so without the emptiness test a day lacking an
    // abbreviation would match all seven weekdays.
    if (!abbreviated.isEmpty() && name.startsWith(abbreviated)) return true;
    return order && *order == dayOfWeek;
}

StudyDayModel StudyDayModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) throw std::invalid_argument("Jour d'étude illisible : objet JSON attendu");
    return fromJson(*object);
}

StudyDayModel StudyDayModel::fromJson(const JsonObject& json) {
    const Json& title = JsonParse::field(json, "title");
    if (!title.is_null() && !title.is_string())
        throw std::invalid_argument("Jour d'étude illisible : le titre n'est pas un texte");
    StudyDayModel day;
    F::read<D>(day, json, kFields);
    // A blank section title falls through to the degree's title. If both are blank, sectionTitle
    // stays unset rather than holding an empty text.
    if (const JsonObject* section = JsonParse::asObjectMapOrNull(JsonParse::field(json, "degree_school"))) {
        QString title = JsonParse::asText(*section, "title").value_or(QString()).trimmed();
        if (title.isEmpty())
            if (const JsonObject* degree = JsonParse::asObjectMapOrNull(JsonParse::field(*section, "degree")))
                title = JsonParse::asText(*degree, "title").value_or(QString()).trimmed();
        if (!title.isEmpty()) day.sectionTitle = title;
    }
    return day;
}

JsonObject StudyDayModel::toJson() const { return F::write<D>(*this, kFields); }

QString StudyDayModel::apiRouteId() const { return uuid ? *uuid : QString::number(id); }

// Days with the same order and title compare false both ways, as the standard sorts require. A day
// without an order counts as 0 and so comes before one with order 1.
bool StudyDayModel::compareByOrder(const StudyDayModel& a, const StudyDayModel& b) {
    const qint64 oa = a.order.value_or(0);
    const qint64 ob = b.order.value_or(0);
    if (oa != ob) return oa < ob;
    return a.title < b.title;
}
