// A school: the tenant that owns everything else, with its owner, addresses, regime and the
// permission to work against its own server on the local network.
#pragma once

#include "features/academic/data/models/regime_model.h"
#include "features/auth/data/models/address_model.h"
#include "features/auth/data/models/owner_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct SchoolModel {
    qint64 id = 0;  // derived from the UUID when the JSON has no numeric id
    std::optional<QString> uuid;
    QString slug;
    QString name;
    QString email;
    std::optional<QString> phone;
    QString registrationStatus = QStringLiteral("approved");
    std::optional<QString> rejectionReason;
    bool isCanceled = false;
    bool isTestSchool = false;
    std::optional<QString> cancelReason;
    std::optional<QString> canceledAt;
    std::optional<OwnerModel> owner;
    std::optional<QList<AddressModel>> addresses;
    std::optional<QString> regimeUuid;
    std::optional<RegimeModel> regime;
    bool localModeEnabled = false;
    QString localServerKind = QStringLiteral("lan");  // "lan" or "hosted"
    std::optional<QString> localApiBaseUrl;
    std::optional<QString> localWebBaseUrl;
    std::optional<QString> localNotes;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws std::invalid_argument for a value that is not an object (or a nested address with
    // coordinates that are no number).
    static SchoolModel fromJson(const Json& json);
    static SchoolModel fromJson(const JsonObject& json);
    // The local-server fields are read but never written back.
    JsonObject toJson() const;

    QString routeId() const;
    QString apiRouteId() const;
    bool isHostedSchoolServer() const;
};
