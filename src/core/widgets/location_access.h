// Access to the device's position through the host's geolocation plugin: the service must be on
// and the permission granted (asked once when it is denied). No plugin counts as a service off.
#pragma once

#include "platform/plugins.h"

#include <qcoro/qcorotask.h>

#include <optional>

enum class LocationAccess { granted, serviceOff, denied, deniedForever };

namespace LocationAccessCheck {

constexpr int kFixTimeoutMs = 20'000;

QCoro::Task<LocationAccess> request();
// One fix at the best accuracy; nothing when it fails or there is no plugin.
QCoro::Task<std::optional<GeoPosition>> currentPosition();

}  // namespace LocationAccessCheck
