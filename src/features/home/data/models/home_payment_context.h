// The signed-in student's finance context as the student's home reads it: the class, the
// payments made, and the tranches and currencies that apply, the last two as raw objects.
#pragma once

#include "features/home/data/models/home_class_room.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// How a class installment (the amount of one tranche for the student's class) is identified.
struct HomeInstallmentIdentity {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<QString> classInstallmentUuid;

    // Throws std::invalid_argument for a nested relation that is not an object.
    static HomeInstallmentIdentity fromJson(const JsonObject& json);
    // `uuid` when it passes the UUID test, else `classInstallmentUuid` when it does.
    std::optional<QString> apiUuid() const;
    // The API uuid, else the id in decimal.
    QString routeId() const;
};

struct HomePayment {
    double amount = 0;
    qint64 classInstallmentId = 0;
    std::optional<QString> classInstallmentRef;
    std::optional<HomeInstallmentIdentity> classInstallment;

    // Throws std::invalid_argument for a nested record that is not an object.
    static HomePayment fromJson(const JsonObject& json);
    // Whether this payment was made against the installment of that id, route id and uuid,
    // whichever form the payment names it by.
    bool matchesClassInstallmentIdentity(qint64 id, const QString& routeId, const std::optional<QString>& uuid) const;
};

struct HomePaymentContext {
    std::optional<HomeClassRoom> classRoom;
    QList<HomePayment> payments;
    QList<JsonObject> installments;
    QList<JsonObject> currencies;

    // Throws std::invalid_argument for a list that is not a list or an element that is not an object.
    static HomePaymentContext fromJson(const JsonObject& json);
};
