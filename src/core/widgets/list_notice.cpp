/*
 * Picks an empty list's text from the flag its last read left, and leaves to OfflineFailure
 * whether an error sets that flag.
 */
#include "core/widgets/list_notice.h"

#include "core/network/api_exception.h"
#include "core/network/offline_failure.h"

QString ListNotice::text(const QString& emptyText) const {
    return m_notOnDevice ? ApiException::kNotOnDeviceText : emptyText;
}

bool ListNotice::isNotOnDevice(const std::exception& error) { return OfflineFailure::is(error); }

bool ListNotice::isNotOnDevice(const std::exception_ptr& error) { return OfflineFailure::is(error); }
