// Opens the notification pages from code that has no page at hand (a tapped desktop toast,
// the notification bell). The notifications feature fills the two page factories at start-up.
#pragma once

#include "core/navigation/page_factory.h"
#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace AppNavigator {

PageFactory<>& notificationsPage();
PageFactory<QString, std::optional<Json>>& notificationDetailPage();

void openNotificationsPage(std::optional<QString> notificationUuid = std::nullopt);
void openNotificationDetail(std::optional<Json> notification = std::nullopt,
                            std::optional<QString> uuid = std::nullopt);

}  // namespace AppNavigator
