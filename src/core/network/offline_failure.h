// Whether a failure is the one of a read our server did not answer (ApiException::isOffline), also
// as passed on by a data source that words its own failures: a new ApiException with its message.
#pragma once

#include <exception>

namespace OfflineFailure {
bool is(const std::exception& error);
bool is(const std::exception_ptr& error);
}  // namespace OfflineFailure
