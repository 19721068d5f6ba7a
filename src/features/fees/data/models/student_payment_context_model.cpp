#include "features/fees/data/models/student_payment_context_model.h"

#include "features/fees/data/models/fee_json.h"
#include "features/students/data/models/student_grades_json.h"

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
    for (const JsonObject* p : StudentGradesJson::objectList(json, "payments"))
        c.payments << PaymentModel::fromJson(*p);
    for (const JsonObject* i : StudentGradesJson::objectList(json, "installments")) c.installments << *i;
    for (const JsonObject* cur : StudentGradesJson::objectList(json, "currencies")) c.currencies << *cur;
    return c;
}
