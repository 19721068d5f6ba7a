/*
 * Resets the process-wide singletons around an app run: begin() before the app starts, end() once
 * its pages are destroyed. The two share no state of their own.
 */
#include "support/app_run.h"

#include "app/injection_container.h"
#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "features/features.h"
#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/state/push_notification_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

namespace AppRun {

void begin(const QString& baseUrl) {
    ApiBaseUrlService::instance().resetForTests(baseUrl, QStringLiteral("veltraschool.example"));
    InjectionContainer::resetForTests();
    StartupHooks::instance().reset();
    SessionHooks::instance().reset();
    ReverbService::instance().resetForTests();
    OnboardingStorage::setOnboardingSeen();
    // Comes after the resets, which would otherwise wipe what the features register.
    Features::registerAll();
}

void end(QMainWindow& window) {
    // takeCentralWidget() hands ownership to the caller, hence the delete; with no central widget
    // it returns null, and the delete does nothing.
    delete window.takeCentralWidget();
    // deleteLater() only posts an event, so those deletions are forced here, before the singletons
    // below are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PushNotificationService::instance().resetForTests();
    NotificationsController::instance().resetForTests();
    Scope::resetRoot();
    ReverbService::instance().resetForTests();
    InjectionContainer::resetForTests();
    StartupHooks::instance().reset();
    SessionHooks::instance().reset();
}

}  // namespace AppRun
