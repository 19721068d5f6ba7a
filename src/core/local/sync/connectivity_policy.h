// The four network questions of the offline layer, answered from the sync mode and the
// machine's links (asked afresh on every call).
#pragma once

#include <qcoro/qcorotask.h>

class ConnectivityPolicy {
public:
    ConnectivityPolicy() = delete;

    // At least one link whose kind is not "none" (a link without Internet counts).
    static QCoro::Task<bool> hasNetwork();
    // onlineOnly: true; offlineOnly: false; auto: hasNetwork.
    static QCoro::Task<bool> shouldUseRemote();
    // auto: hasNetwork; otherwise false.
    static QCoro::Task<bool> shouldSyncNow();
    // False in onlineOnly.
    static bool shouldEnqueuePending();

    static bool hasNetworkNow();
};
