/*
 * Maps a school from and to JSON through the kFields table, so reading and writing share the same
 * keys. Flags go through FlagIo, which accepts the forms a boolean may arrive in, and entries
 * marked ReadOnly are skipped on writing. The route methods and the hosted-server test work only
 * on the members filled this way.
 */
#include "features/auth/data/models/school_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"

#include <boost/json.hpp>

namespace {

// True for JSON true or a value whose text is exactly "1" (the text "true" is not).
struct FlagIo {
    // Gives true or false, not none: 1 and "1" are true, while 0, "true" and a null value are
    // false, because a missing text does not equal "1".
    static std::optional<bool> read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
        const Json& value = JsonParse::field(json, key);
        if (value.is_bool()) return value.get_bool();
        return JsonParse::asText(value) == QStringLiteral("1");
    }
    static Json write(bool value) { return Json(value); }
};

using S = SchoolModel;
namespace F = RecordFields;
constexpr F::Field<S> kFields[] = {
    F::identity<&S::id, &S::uuid>(),
    F::text<&S::slug>("slug"),
    F::text<&S::name>("name"),
    F::text<&S::email>("email"),
    F::text<&S::phone>("phone"),
    F::text<&S::registrationStatus>("registration_status"),  // "approved" when absent
    F::text<&S::rejectionReason>("rejection_reason"),
    F::scalar<&S::isCanceled, FlagIo, FlagIo>("is_canceled", F::None, {}),
    F::scalar<&S::isTestSchool, FlagIo, FlagIo>("is_test_school", F::None, {}),
    F::text<&S::cancelReason>("cancel_reason"),
    F::text<&S::canceledAt>("canceled_at"),
    F::record<&S::owner>("owner"),
    F::list<&S::addresses>("addresses"),
    F::text<&S::regimeUuid>("regime_uuid"),
    F::record<&S::regime>("regime"),
    // The school's own server: only an administrator's form sends these.
    F::scalar<&S::localModeEnabled, FlagIo, FlagIo>("local_mode_enabled", F::ReadOnly, {}),
    F::text<&S::localServerKind>("local_server_kind", F::ReadOnly | F::Trimmed),  // "lan" when blank
    F::text<&S::localApiBaseUrl>("local_api_base_url", F::ReadOnly),
    F::text<&S::localWebBaseUrl>("local_web_base_url", F::ReadOnly),
    F::text<&S::localNotes>("local_notes", F::ReadOnly),
    F::text<&S::createdAt>("created_at"),
    F::text<&S::updatedAt>("updated_at"),
};

}  // namespace

SchoolModel SchoolModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

SchoolModel SchoolModel::fromJson(const JsonObject& json) {
    SchoolModel m;
    F::read<S>(m, json, kFields);
    return m;
}

JsonObject SchoolModel::toJson() const { return F::write<S>(*this, kFields); }

// The uuid is used without a UUID test; the number serves only when there is none.
QString SchoolModel::routeId() const { return uuid ? *uuid : QString::number(id); }

// A uuid such as "abc" fails the test, yet routeId still returns "abc", not the number.
QString SchoolModel::apiRouteId() const { return JsonParse::isUuid(uuid) ? *uuid : routeId(); }

// Both conditions count: the kind "hosted" has no effect while local mode is off.
bool SchoolModel::isHostedSchoolServer() const {
    return localModeEnabled && localServerKind == QLatin1String("hosted");
}
