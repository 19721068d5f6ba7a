#include "features/auth/data/models/school_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// True for JSON true or a value whose text is exactly "1" (the text "true" is not).
bool flag(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_bool()) return value.get_bool();
    return JsonParse::asText(value) == QStringLiteral("1");
}

}  // namespace

SchoolModel SchoolModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

SchoolModel SchoolModel::fromJson(const JsonObject& json) {
    SchoolModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    m.slug = JsonParse::asText(json, "slug").value_or(QString());
    m.name = JsonParse::asText(json, "name").value_or(QString());
    m.email = JsonParse::asText(json, "email").value_or(QString());
    m.phone = JsonParse::asText(json, "phone");
    m.registrationStatus = JsonParse::asText(json, "registration_status").value_or(QStringLiteral("approved"));
    m.rejectionReason = JsonParse::asText(json, "rejection_reason");
    m.isCanceled = flag(json, "is_canceled");
    m.isTestSchool = flag(json, "is_test_school");
    m.cancelReason = JsonParse::asText(json, "cancel_reason");
    m.canceledAt = JsonParse::asText(json, "canceled_at");
    if (const JsonObject* o = JsonParse::field(json, "owner").if_object()) m.owner = OwnerModel::fromJson(*o);
    if (auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "addresses"))) {
        QList<AddressModel> list;
        for (const JsonObject* item : *items) list.append(AddressModel::fromJson(*item));
        m.addresses = std::move(list);
    }
    m.regimeUuid = JsonParse::asText(json, "regime_uuid");
    if (const JsonObject* r = JsonParse::field(json, "regime").if_object()) m.regime = RegimeModel::fromJson(*r);
    m.localModeEnabled = flag(json, "local_mode_enabled");
    m.localServerKind = JsonFields::trimmedText(json, "local_server_kind").value_or(QStringLiteral("lan"));
    m.localApiBaseUrl = JsonParse::asText(json, "local_api_base_url");
    m.localWebBaseUrl = JsonParse::asText(json, "local_web_base_url");
    m.localNotes = JsonParse::asText(json, "local_notes");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject SchoolModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["slug"] = JsonFields::text(slug);
    o["name"] = JsonFields::text(name);
    o["email"] = JsonFields::text(email);
    o["phone"] = JsonFields::text(phone);
    o["registration_status"] = JsonFields::text(registrationStatus);
    o["rejection_reason"] = JsonFields::text(rejectionReason);
    o["is_canceled"] = isCanceled;
    o["is_test_school"] = isTestSchool;
    o["cancel_reason"] = JsonFields::text(cancelReason);
    o["canceled_at"] = JsonFields::text(canceledAt);
    o["owner"] = owner ? Json(owner->toJson()) : Json();
    if (addresses) {
        JsonArray list;
        for (const AddressModel& a : *addresses) list.push_back(a.toJson());
        o["addresses"] = std::move(list);
    } else {
        o["addresses"] = nullptr;
    }
    o["regime_uuid"] = JsonFields::text(regimeUuid);
    o["regime"] = regime ? Json(regime->toJson()) : Json();
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString SchoolModel::routeId() const { return uuid ? *uuid : QString::number(id); }

QString SchoolModel::apiRouteId() const { return JsonParse::isUuid(uuid) ? *uuid : routeId(); }

bool SchoolModel::isHostedSchoolServer() const {
    return localModeEnabled && localServerKind == QLatin1String("hosted");
}
