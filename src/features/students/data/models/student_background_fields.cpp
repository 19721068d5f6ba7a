/*
 * Copies the background fields into a JSON object the caller owns, passing each one through a
 * helper that trims it and drops blanks. Nothing is ever removed from that object, so a key it
 * already holds keeps its value when the field is absent or blank.
 */
#include "features/students/data/models/student_background_fields.h"

#include "core/utils/json.h"

void StudentBackgroundFields::putTrimmed(JsonObject& out, std::string_view key, const std::optional<QString>& value) {
    if (!value) return;
    const QString t = value->trimmed();
    // A field of "  " leaves no key at all, so blank text does not send an empty value.
    if (!t.isEmpty()) out[key] = JsonValue::fromQString(t);
}

void StudentBackgroundFields::writeTo(JsonObject& out) const {
    putTrimmed(out, "nationality", nationality);
    putTrimmed(out, "origin_province", originProvince);
    putTrimmed(out, "origin_district", originDistrict);
    putTrimmed(out, "origin_territory", originTerritory);
    putTrimmed(out, "origin_sector", originSector);
    putTrimmed(out, "origin_village", originVillage);
    putTrimmed(out, "languages_spoken", languagesSpoken);
    putTrimmed(out, "previous_school", previousSchool);
    putTrimmed(out, "father_name", fatherName);
    putTrimmed(out, "father_profession", fatherProfession);
    putTrimmed(out, "mother_name", motherName);
    putTrimmed(out, "mother_profession", motherProfession);
    putTrimmed(out, "guardian_name", guardianName);
    putTrimmed(out, "guardian_profession", guardianProfession);
}
