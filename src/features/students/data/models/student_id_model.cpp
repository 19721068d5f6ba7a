/*
 * Reads and writes a matricule record; a missing or null number is read as the empty text, so the
 * two cases look the same once in the struct.
 */
#include "features/students/data/models/student_id_model.h"

#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

StudentIDModel StudentIDModel::fromJson(const JsonObject& json) {
    StudentIDModel s;
    s.id = JsonParse::modelId(JsonParse::field(json, "id"));
    s.registrationNumber = StudentJson::strictText(json, "registration_number").value_or(QString());
    return s;
}

JsonObject StudentIDModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["registration_number"] = JsonValue::fromQString(registrationNumber);
    return out;
}
