/*
 * Converts the support contact settings from and to JSON through one table, kFields, which both
 * directions share, so a key's spelling and its member are set in one place.
 */
#include "features/auth/data/models/customer_support_setting_model.h"

#include "core/utils/record_fields.h"

#include <boost/json.hpp>

namespace {

using C = CustomerSupportSettingModel;
namespace F = RecordFields;
// An entry marked ReadOnly is filled by fromJson but left out by toJson.
constexpr F::Field<C> kFields[] = {
    F::text<&C::whatsapp>("whatsapp"),
    F::text<&C::phone>("phone"),
    F::text<&C::email>("email"),
    // Only the JSON boolean true switches the assistant on; 1 or "1" do not.
    F::boolean<&C::aiAvailable>("ai_available"),
    F::text<&C::aiMessage>("ai_message"),
    F::text<&C::updatedAt>("updated_at", F::ReadOnly),
};

}  // namespace

CustomerSupportSettingModel CustomerSupportSettingModel::fromJson(const JsonObject& json) {
    CustomerSupportSettingModel settings;
    F::read<C>(settings, json, kFields);
    return settings;
}

JsonObject CustomerSupportSettingModel::toJson() const { return F::write<C>(*this, kFields); }
