/*
 * Fills the hooks through which the shell, the navigator, sign-in and start-up reach the
 * notifications feature. Nothing is built or started here: each lambda creates its widget or looks
 * up its service when the hook is called. registerAll() therefore has to run before those hooks
 * are first used.
 */
#include "features/notifications/notifications_feature.h"

#include "features/notifications/presentation/pages/notification_detail_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/notifications/presentation/state/notification_realtime_service.h"
#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/state/push_notification_service.h"
#include "features/notifications/presentation/widgets/notification_icon_button.h"

#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/navigation/app_navigator.h"
#include "shell/home_shell_slots.h"

namespace NotificationsFeature {

void registerAll() {
    // The widget is created without a parent, so the caller has to place it in a widget tree or
    // delete it.
    HomeShellSlots::instance().notificationButton = []() -> QWidget* { return new NotificationIconButton; };
    AppNavigator::notificationsPage().set([]() -> QWidget* { return new NotificationsPage; });
    AppNavigator::notificationDetailPage().set([](QString uuid, std::optional<Json> record) -> QWidget* {
        std::optional<AppNotificationModel> notification;
        // A record that is missing or not an object leaves the page with the uuid alone, and it
        // then fetches the notification itself.
        if (record && record->is_object()) notification = AppNotificationModel::fromJson(record->get_object());
        std::optional<QString> id;
        // A blank uuid is passed as none, the same as one that was not given.
        if (!uuid.trimmed().isEmpty()) id = uuid.trimmed();
        return new NotificationDetailPage(id, notification);
    });
    SessionHooks& session = SessionHooks::instance();
    // At sign-in the home page's bell or the poll that registerPushWithBackend starts is reading
    // the count already.
    session.refreshUnreadCount = []() -> QCoro::Task<> {
        // The coroutine lambdas here capture nothing on purpose: captures live in the lambda
        // object, not in the coroutine's frame, and would dangle if the hook were replaced during
        // a suspended call. Parameters are copied into the frame.
        co_await NotificationsController::instance().refreshUnreadCountJoining();
    };
    session.startNotificationRealtime = [](QString userId) -> QCoro::Task<> {
        co_await NotificationRealtimeService::instance().start(userId);
    };
    // Sign-in starts the unread poll (again after a sign-out in the same run) and registers the push token.
    session.registerPushWithBackend = []() -> QCoro::Task<> {
        // Polling starts before the wait, so a slow registration does not hold back the unread
        // count.
        PushNotificationService::instance().startPolling();
        co_await PushNotificationService::instance().registerWithBackend();
    };
    session.deactivatePushOnLogout = [](std::optional<EndedSession> ended) -> QCoro::Task<> {
        co_await PushNotificationService::instance().deactivateOnLogout(std::move(ended));
    };

    StartupHooks& startup = StartupHooks::instance();
    startup.setNotificationTapHandler = [](StartupHooks::TapHandler handler) {
        PushNotificationService::instance().setTapHandler(std::move(handler));
    };
    startup.initPushService = []() -> QCoro::Task<> { co_await PushNotificationService::instance().initialize(); };
}

}  // namespace NotificationsFeature
