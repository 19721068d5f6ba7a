/*
 * Asks the registered geolocation plugin for access and for a position, turning its answers into
 * plain values. Callers run request() first and go on to currentPosition() when it gives granted,
 * as the latter checks no permission itself.
 */
#include "core/widgets/location_access.h"

#include "platform/plugin_registry.h"

namespace LocationAccessCheck {

QCoro::Task<LocationAccess> request() {
    GeolocationPlugin* geo = Plugins::registry().geolocation;
    // Tested before the permission, so the user is not asked for one while the service is off.
    if (!geo || !geo->isServiceEnabled()) co_return LocationAccess::serviceOff;
    GeoPermission permission = geo->checkPermission();
    // A permanent refusal skips the request; the answer to the request then goes through the same
    // two tests below.
    if (permission == GeoPermission::denied) permission = co_await geo->requestPermission();
    if (permission == GeoPermission::denied) co_return LocationAccess::denied;
    if (permission == GeoPermission::deniedForever) co_return LocationAccess::deniedForever;
    co_return LocationAccess::granted;
}

QCoro::Task<std::optional<GeoPosition>> currentPosition() {
    GeolocationPlugin* geo = Plugins::registry().geolocation;
    if (!geo) co_return std::nullopt;
    try {
        const std::optional<GeoPosition> fix = co_await geo->currentPosition(kFixTimeoutMs);
        co_return fix;
    } catch (const std::exception&) {
        // A plugin that throws and one that finds no position look the same to the caller.
        co_return std::nullopt;
    }
}

}  // namespace LocationAccessCheck
