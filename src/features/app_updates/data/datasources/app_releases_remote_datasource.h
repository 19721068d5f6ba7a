// The application's releases: the latest one for a platform ("/app-version") and their
// administration ("/app-releases": list, create a draft, publish and notify, delete).
#pragma once

#include "features/app_updates/data/models/app_release_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

struct AppReleaseDraft {
    QString versionName;
    int versionCode = 0;
    QString title;
    QString changelog;
    QString platform = QStringLiteral("all");
    QString playStoreUrl;  // each URL is sent only when not empty
    QString appStoreUrl;
    QString windowsDownloadUrl;
};

class AppReleasesRemoteDataSource {
public:
    explicit AppReleasesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // All throw: the client's ApiException unchanged, a refusal with the server's message.
    QCoro::Task<std::optional<AppReleaseModel>> fetchCurrentVersion(QString platform) const;
    QCoro::Task<QList<AppReleaseModel>> list() const;
    QCoro::Task<AppReleaseModel> create(AppReleaseDraft draft) const;
    QCoro::Task<AppReleaseModel> publish(QString uuid) const;
    QCoro::Task<> remove(QString uuid) const;

    static JsonObject draftBody(const AppReleaseDraft& draft);

private:
    ApiClient m_client;
};
