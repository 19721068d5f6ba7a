/*
 * Converts a person record between JSON and its model, making up the full name when the answer has
 * none.
 */
#include "features/students/data/models/person_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

PersonModel PersonModel::fromJson(const JsonObject& json) {
    PersonModel p;
    p.id = JsonParse::modelId(JsonParse::field(json, "id"));
    // An absent last or first name becomes empty text, while the middle name and gender stay
    // unset.
    p.lastName = StudentJson::strictText(json, "last_name").value_or(QString());
    p.middleName = StudentJson::text(json, "middle_name");
    p.firstName = StudentJson::strictText(json, "first_name").value_or(QString());
    p.gender = StudentJson::text(json, "gender");
    // A given full name wins and is not checked against the parts.
    if (auto full = StudentJson::strictText(json, "full_name")) {
        p.fullName = *full;
    } else {
        // Built from the raw parts: an absent middle name leaves two blanks between the others.
        p.fullName = (p.lastName + u' ' + p.middleName.value_or(QString()) + u' ' + p.firstName).trimmed();
    }
    return p;
}

JsonObject PersonModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["last_name"] = JsonValue::fromQString(lastName);
    out["middle_name"] = JsonFields::text(middleName);
    out["first_name"] = JsonValue::fromQString(firstName);
    out["gender"] = JsonFields::text(gender);
    // Written beside the parts, so a later fromJson takes it from here instead of rebuilding it.
    out["full_name"] = JsonValue::fromQString(fullName);
    return out;
}
