/*
 * Pushes notification pages onto the root navigator, and does nothing when there is none. The two
 * open functions hand over to each other: a list request with a uuid becomes a detail request, and
 * a detail request with neither target nor record falls back to the list. This cannot loop,
 * because each passes on only what the other handles itself.
 */
#include "core/navigation/app_navigator.h"

#include "core/navigation/navigator.h"

namespace {
// The record's "uuid", else its "id" as text, else empty.
QString recordUuid(const Json& record) {
    if (!record.is_object()) return {};
    const auto& obj = record.get_object();
    if (const auto* u = obj.if_contains("uuid"); u && u->is_string()) {
        const QString s = JsonValue::toQString(u->get_string()).trimmed();
        if (!s.isEmpty()) return s;
    }
    // Reached also when "uuid" is blank or not a string; an id of 42 gives "42", while a
    // fractional or null id gives an empty text.
    if (const auto* id = obj.if_contains("id")) {
        if (id->is_string()) return JsonValue::toQString(id->get_string()).trimmed();
        if (id->is_int64()) return QString::number(id->get_int64());
        if (id->is_uint64()) return QString::number(id->get_uint64());
    }
    return {};
}
}  // namespace

namespace AppNavigator {

PageFactory<>& notificationsPage() {
    static PageFactory<> factory(QStringLiteral("Notifications"));
    return factory;
}

PageFactory<QString, std::optional<Json>>& notificationDetailPage() {
    static PageFactory<QString, std::optional<Json>> factory(QStringLiteral("Notification"));
    return factory;
}

void openNotificationsPage(std::optional<QString> notificationUuid) {
    Navigator* nav = Navigator::root();
    if (!nav) return;
    if (notificationUuid && !notificationUuid->trimmed().isEmpty()) {
        openNotificationDetail(std::nullopt, notificationUuid->trimmed());
        return;
    }
    nav->push(notificationsPage().create());
}

void openNotificationDetail(std::optional<Json> notification, std::optional<QString> uuid) {
    Navigator* nav = Navigator::root();
    if (!nav) return;
    // A given uuid takes precedence even when blank; the record's own is read only without one.
    // This must run before the record is moved into the page.
    const QString target = uuid ? uuid->trimmed() : (notification ? recordUuid(*notification) : QString());
    if (!target.isEmpty() || notification) {
        nav->push(notificationDetailPage().create(target, std::move(notification)));
        return;
    }
    openNotificationsPage();
}

}  // namespace AppNavigator
