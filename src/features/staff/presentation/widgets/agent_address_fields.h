// The address block of the agent forms ("9. COMMUNE" to "12. VILLE / CITÉ"). The block has a
// labelled-row form for wide windows and a card form for phones; crossing the width builds the
// other form with what was typed.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>

#include <optional>

class AddressFormFields;
struct CityModel;

namespace AgentAddressFields {

// A new block in the form for `mobile`, named `name`, holding what `previous` held (when given)
// and offering `cities` with `city` chosen; `previous` is hidden and deleted.
AddressFormFields* rebuild(AddressFormFields* previous, bool mobile, const std::optional<QString>& city,
                           const QList<CityModel>& cities, const QString& name, QWidget* parent);

}  // namespace AgentAddressFields
