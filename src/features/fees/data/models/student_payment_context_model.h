// One student's payments context as the server answers it: the student's class, level, option,
// degree school and school year, the payments made, and the tranches and currencies that apply,
// the last two kept as sent (the finance summary reads their keys).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/fees/data/models/payment_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QList>

#include <optional>

struct StudentPaymentContextModel {
    std::optional<ClassRoomModel> classRoom;
    std::optional<LevelModel> level;
    std::optional<OptionModel> option;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<SchoolYearModel> schoolYear;
    QList<PaymentModel> payments;
    QList<JsonObject> installments;  // class installment objects with their "payment_installment"
    QList<JsonObject> currencies;

    // Throws std::invalid_argument for a nested record that is not an object, a list that is not
    // a list, or a list element that is not an object.
    static StudentPaymentContextModel fromJson(const JsonObject& json);
    static StudentPaymentContextModel fromJson(const Json& json);
};
