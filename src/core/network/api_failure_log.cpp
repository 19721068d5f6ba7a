/*
 * Rethrows the stored failure so that catch clauses can sort it by type; ApiException comes first
 * because the general clause would rebuild it from its text alone.
 */
#include "core/network/api_failure_log.h"

#include "core/network/api_exception.h"
#include "core/utils/log.h"

namespace ApiFailure {

void rethrowLogged(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        Log::error(QStringLiteral("Exception: ") + e.message());
        throw;
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        Log::error(QStringLiteral("Exception: ") + text);
        throw ApiException(text);
    }
}

}  // namespace ApiFailure
