// The data sources' last step on a failed call: the failure goes to the log, then on to the caller
// as an ApiException (one already is stays as it is; any other keeps its text).
#pragma once

#include <exception>

namespace ApiFailure {

[[noreturn]] void rethrowLogged(std::exception_ptr error);

}  // namespace ApiFailure
