// A course as the home contents read it: identity and title.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct HomeCourse {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;

    static HomeCourse fromJson(const JsonObject& json);
    // The uuid, else the numeric id in decimal (empty when neither is known).
    QString key() const;
};
