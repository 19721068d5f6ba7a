// A tranche of a fee type: a title, a period to pay in and one currency. What each class profile
// owes for it is a ClassInstallmentModel.
#pragma once

#include "features/fees/data/models/fee_type_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct PaymentInstallmentModel {
    qint64 id = 0;  // derived from the uuid when "id" is not an integer
    std::optional<QString> uuid;
    QString title;
    QString startDate;  // as sent ("yyyy-MM-dd"), empty when missing
    QString endDate;
    qint64 currencyId = 0;
    std::optional<QString> currencyRef;  // "currency_id" as sent
    qint64 feeTypeId = 0;
    std::optional<QString> feeTypeRef;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;
    qint64 userId = 0;
    std::optional<QString> userRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<JsonObject> currency;  // kept as sent: its ids and labels are read where shown
    std::optional<FeeTypeModel> feeType;
    std::optional<DegreeSchoolModel> degreeSchool;

    // Throws std::invalid_argument for a "title" that is not text or a nested "fee_type" or
    // "degree_school" that is not an object.
    static PaymentInstallmentModel fromJson(const JsonObject& json);
    static PaymentInstallmentModel fromJson(const Json& json);
    JsonObject toJson() const;

    std::optional<QString> apiUuid() const;
    QString routeId() const;
    QString apiRouteId() const;
};
