// The icon of a notification's type, shared by the list's tiles and the detail page.
#pragma once

#include <QString>

namespace NotificationTypeIcons {
QString iconFor(const QString& type);
}
