/*
 * Turns the payments answer of one student into typed records by reading each key strictly, so a
 * misshapen part fails the whole read instead of giving a half-filled context. The Json overload
 * only unwraps the object and hands it to the other.
 */
#include "features/fees/data/models/student_payment_context_model.h"

#include "features/fees/data/models/fee_json.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

StudentPaymentContextModel StudentPaymentContextModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

StudentPaymentContextModel StudentPaymentContextModel::fromJson(const JsonObject& json) {
    StudentPaymentContextModel c;
    c.classRoom = JsonRecords::strictRecord<ClassRoomModel>(json, "class_room");
    c.level = JsonRecords::strictRecord<LevelModel>(json, "level");
    c.option = JsonRecords::strictRecord<OptionModel>(json, "option");
    c.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    c.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    c.payments = JsonRecords::strictList<PaymentModel>(json, "payments");
    // Read as plain JsonObject, so keys without a typed field still reach their readers.
    c.installments = JsonRecords::strictList<JsonObject>(json, "installments");
    c.currencies = JsonRecords::strictList<JsonObject>(json, "currencies");
    return c;
}
