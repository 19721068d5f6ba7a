#include "core/widgets/list_notice.h"

#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"

QString ListNotice::text(const QString& emptyText) const {
    return m_notOnDevice ? ApiException::kNotOnDeviceText : emptyText;
}

bool ListNotice::isNotOnDevice(const std::exception& error) {
    // Read as the screen reads it: a data source that words its own failures keeps that text.
    return UserFacingError::message(error) == ApiException::kNotOnDeviceText;
}

bool ListNotice::isNotOnDevice(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isNotOnDevice(e);
    } catch (...) {
    }
    return false;
}
