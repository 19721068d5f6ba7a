/*
 * Reads a student's registrations and the current school year, then compares registrations against
 * that year. The registrations may come as a list, as an object with a list under "data", or as an
 * object whose values are the registrations.
 */
#include "features/students/data/models/student_schooling_response_model.h"

#include "core/utils/json_parse.h"

namespace {
qint64 schoolYearKey(const SchoolYearModel& year) { return JsonParse::modelId(Json(JsonValue::fromQString(year.routeId()))); }
}  // namespace

StudentSchoolingResponseModel StudentSchoolingResponseModel::fromJson(const JsonObject& data) {
    StudentSchoolingResponseModel out;
    const Json& registrations = JsonParse::field(data, "registrations");
    // All three shapes go through here, so an element that is not an object is skipped in each of
    // them.
    const auto add = [&out](const Json& item) {
        if (const JsonObject* map = item.if_object()) out.registrations.append(RegistrationModel::fromJson(*map));
    };
    if (const JsonArray* list = registrations.if_array()) {
        for (const Json& item : *list) add(item);
    } else if (const JsonObject* object = registrations.if_object()) {
        if (const JsonArray* inner = JsonParse::field(*object, "data").if_array()) {
            for (const Json& item : *inner) add(item);
        } else {
            for (const auto& entry : *object) add(entry.value());
        }
    }
    if (const JsonObject* year = JsonParse::field(data, "school_year").if_object()) out.schoolYear = SchoolYearModel::fromJson(*year);
    return out;
}

// Takes the first in the answer's order, active or not, and returns a copy.
std::optional<RegistrationModel> StudentSchoolingResponseModel::fallbackCurrentRegistration() const {
    if (registrations.isEmpty()) return std::nullopt;
    return registrations.first();
}

// An unknown year on either side gives false, so two missing years never count as equal.
bool StudentSchoolingResponseModel::isCurrentYear(const RegistrationModel& registration) const {
    if (!schoolYear || !registration.schoolYear) return false;
    return schoolYearKey(*schoolYear) == schoolYearKey(*registration.schoolYear);
}
