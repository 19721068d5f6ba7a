/*
 * Tells offline failures by the exception's own flag or, when only the message was carried over,
 * by its text.
 */
#include "core/network/offline_failure.h"

#include "core/network/api_exception.h"

namespace OfflineFailure {

bool is(const std::exception& error) {
    const auto* api = dynamic_cast<const ApiException*>(&error);
    return api && (api->isOffline() || api->message() == ApiException::kNotOnDeviceText);
}

bool is(const std::exception_ptr& error) {
    if (!error) return false;
    // A stored exception can only be examined by rethrowing it.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return is(e);
    } catch (...) {
    }
    return false;
}

}  // namespace OfflineFailure
