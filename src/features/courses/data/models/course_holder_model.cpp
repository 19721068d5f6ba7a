/*
 * Turns a course holder's JSON into its struct and back through one field table, which fromJson
 * and toJson share so that both directions use the same keys. The record's identity takes more
 * than one key to settle, so the table leaves it to a function that looks for a UUID first and
 * then works out the number.
 */
#include "features/courses/data/models/course_holder_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

// The UUID of JsonParse::uuid, else the raw "id" when it passes the UUID test as sent.
void holderIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    uuid = JsonParse::uuid(json);
    if (!uuid) uuid = CourseHolderModel::uuidFromRawId(json);
    // Must come after the uuid is settled: the number is derived from it when the JSON has no
    // numeric id.
    id = RecordIdentity::idFromJson(json, uuid);
}

using H = CourseHolderModel;
namespace F = RecordFields;
constexpr F::Field<H> kFields[] = {
    F::identity<&H::id, &H::uuid, &holderIds>(),
    F::relation<&H::courseId, &H::courseRef>("course_id"),
    F::relation<&H::schoolYearId, &H::schoolYearRef>("school_year_id"),
    F::relation<&H::userId, &H::userRef>("user_id"),
    F::relation<&H::degreeSchoolId, &H::degreeSchoolRef>("degree_school_id"),
    F::relation<&H::classRoomId, &H::classRoomRef>("class_room_id"),
    F::text<&H::status>("status", F::Strict),  // "active" when absent
    F::text<&H::createdAt>("created_at"),
    F::text<&H::updatedAt>("updated_at"),
    F::text<&H::deletedAt>("deleted_at"),
    F::record<&H::course>("course", F::Strict),
    F::record<&H::schoolYear>("school_year", F::Strict),
    F::record<&H::teacher>("teacher"),
    F::record<&H::degreeSchool>("degree_school", F::Strict),
    F::record<&H::classRoom>("class_room", F::Strict),
};

}  // namespace

std::optional<QString> CourseHolderModel::uuidFromRawId(const JsonObject& json) {
    auto raw = JsonParse::asText(json, "id");
    if (raw && !raw->isEmpty() && JsonParse::isUuid(*raw)) return raw;
    return std::nullopt;
}

CourseHolderModel CourseHolderModel::fromJson(const JsonObject& json) {
    CourseHolderModel h;
    F::read<H>(h, json, kFields);
    return h;
}

JsonObject CourseHolderModel::toJson() const { return F::write<H>(*this, kFields); }

std::optional<QString> CourseHolderModel::userApiId() const {
    // The text sent wins and is returned without a UUID test. With an empty text and user id 42
    // the result is "42"; with no text and user id 0 there is none.
    if (userRef && !userRef->isEmpty()) return userRef;
    if (userId > 0) return QString::number(userId);
    return std::nullopt;
}
