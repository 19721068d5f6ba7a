// An announcement as the home contents show it: its title and when it was made.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct HomeAnnouncement {
    QString title;
    std::optional<QString> createdAt;

    static HomeAnnouncement fromJson(const JsonObject& json);
};
