// One release of the application, as the update check and the releases administration read it.
#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct AppReleaseModel {
    QString uuid;
    QString versionName;
    int versionCode = 0;
    QString title;
    QString changelog;
    QString platform = QStringLiteral("all");
    std::optional<QString> playStoreUrl;
    std::optional<QString> appStoreUrl;
    std::optional<QString> windowsDownloadUrl;
    std::optional<QDateTime> publishedAt;

    bool isPublished() const { return publishedAt.has_value(); }

    static AppReleaseModel fromJson(const JsonObject& json);
    // A whole number as such or as text; anything else (21.0 included) gives 0.
    static int asInt(const Json& value);
};
