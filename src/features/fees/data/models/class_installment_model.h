// The amount that one class profile (a level and an option of the degree school) owes for one
// tranche. Payments point at this record, by integer id, by UUID or nested, so it finds its UUID
// under whichever key the answer carries it.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/fees/data/models/payment_installment_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct ClassInstallmentModel {
    qint64 id = 0;  // a UUID in "id" gives its derived id; "uuid" alone gives 0
    std::optional<QString> uuid;
    std::optional<QString> classInstallmentUuid;  // "class_installment_id" when a UUID, else `uuid`
    QString amount = QStringLiteral("0.00");      // decimal text as sent
    qint64 schoolYearId = 0;
    qint64 paymentInstallmentId = 0;
    qint64 degreeSchoolId = 0;
    qint64 optionId = 0;
    qint64 levelId = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<PaymentInstallmentModel> paymentInstallment;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<OptionModel> option;
    std::optional<LevelModel> level;
    std::optional<qint64> paymentsCount;

    // Throws std::invalid_argument for a nested record that is not an object, or a nested
    // record that does not read.
    static ClassInstallmentModel fromJson(const JsonObject& json);
    static ClassInstallmentModel fromJson(const Json& json);
    JsonObject toJson() const;

    // The first entry, in the map's order, whose lower-case key holds "uuid" or
    // "class_installment" and whose text passes the UUID test.
    static std::optional<QString> scanUuid(const JsonObject& json);

    // `uuid` when it passes the UUID test, else `classInstallmentUuid` when it does.
    std::optional<QString> apiUuid() const;
    // `apiUuid`, else the id in decimal.
    QString routeId() const;
    // `amount` as a number; 0 when it is not one ("12,5" is not).
    double amountAsDouble() const;

    ClassInstallmentModel copyWith(const std::optional<QString>& uuid = std::nullopt) const;
};
