// One currency of a degree school ("FC", "USD"), one of which may be the school's default. Read
// from the server's JSON only; the create and update bodies are built by the data source.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CurrencyModel {
    qint64 id = 0;  // derived from the uuid when "id" is not an integer; a local key only
    std::optional<QString> uuid;
    QString code;
    QString title;
    std::optional<QString> symbol;
    bool isDefault = false;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;  // "degree_school_id" as sent, often the UUID
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<qint64> paymentInstallmentsCount;

    // Throws std::invalid_argument for a "code" or "title" that is neither text nor null, a
    // "degree_school" that is not an object or a "payment_installments_count" that is not a number.
    static CurrencyModel fromJson(const JsonObject& json);
    static CurrencyModel fromJson(const Json& json);
    JsonObject toJson() const;

    // `uuid` when present, else the id in decimal.
    QString routeId() const;
    // `uuid` when it passes the UUID test.
    std::optional<QString> apiUuid() const;
    // `apiUuid`, else `routeId`: what requests name the currency by.
    QString apiRouteId() const;
};
