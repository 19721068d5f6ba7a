// The secondary services of start-up that other subsystems own. Each fills its slot when it is
// built; an empty slot does nothing, and a failing one is swallowed: the app goes on without it.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class StartupHooks {
public:
    using TapHandler = std::function<void(std::optional<QString> notificationUuid)>;

    static StartupHooks& instance();

    // Registers the push service's background-message handler (before the root view exists).
    std::function<void()> registerBackgroundPushHandler;
    // LocalDataModule.init: opens the offline store and starts the sync machinery.
    std::function<QCoro::Task<>()> initLocalData;
    // Gives the push service the handler of a tapped notification.
    std::function<void(TapHandler)> setNotificationTapHandler;
    // PushNotificationService.initialize
    std::function<QCoro::Task<>()> initPushService;

    void reset();
};
