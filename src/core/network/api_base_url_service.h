// The base URL of every request: the cloud service, or a school's own server on the local
// network (LAN mode). The choice is persisted; listeners hear every change.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QUrl;

class ApiBaseUrlService : public QObject {
    Q_OBJECT
public:
    static ApiBaseUrlService& instance();

    // Restores the stored choice once per run; later calls return at once.
    void init();
    // The base URL to use now.
    QString active() const;
    // Throws std::invalid_argument("URL école invalide") for an unusable address, changing nothing.
    void setLocal(const QString& baseUrl, const std::optional<QString>& schoolId,
                  const std::optional<QString>& schoolName);
    void setCloud();
    // Applies the LAN permission the server grants to the selected school.
    void ensureAllowed(const std::optional<QString>& localApiBaseUrl, bool allowed,
                       const std::optional<QString>& schoolId);
    QString connectionLabel() const;
    bool isHostedSchoolServer() const;

    bool isInitialized() const { return m_isInitialized; }
    bool isLocalMode() const { return m_isLocalMode; }
    bool localUrlWasReset() const { return m_localUrlWasReset; }
    std::optional<QString> localBaseUrl() const { return m_localBaseUrl; }
    std::optional<QString> localSchoolId() const { return m_localSchoolId; }
    std::optional<QString> localSchoolName() const { return m_localSchoolName; }

    QString cloudBaseUrl() const { return m_cloudBaseUrl; }
    // The cloud base URL given at run time (the host's --api-base-url, or VELTRA_API_BASE_URL) in
    // place of the built-in one: an http(s) address with a host and no query; plain http only for a
    // loopback or private-network host, since the session token travels in it. False, changing
    // nothing, for any other text.
    bool overrideCloudBaseUrl(const QString& url);
    QString cloudDomain() const { return m_cloudDomain; }

    // Trims and drops every trailing "/".
    static QString normalize(const QString& url);
    bool isUnusableLocalApi(const std::optional<QString>& url) const;

    // Tests point the cloud at their fake server and start from a fresh, uninitialised state.
    void resetForTests(const QString& cloudBaseUrl, const QString& cloudDomain);

    static inline const QString kModeKey = QStringLiteral("api_connection_mode_v1");
    static inline const QString kLocalUrlKey = QStringLiteral("api_local_base_url_v1");
    static inline const QString kLocalSchoolIdKey = QStringLiteral("api_local_school_id_v1");
    static inline const QString kLocalSchoolNameKey = QStringLiteral("api_local_school_name_v1");

signals:
    void changed();

private:
    ApiBaseUrlService();
    bool looksLikeSchoolApiOrigin(const QUrl& url) const;

    QString m_cloudBaseUrl;
    QString m_cloudDomain;
    bool m_isInitialized = false;
    bool m_isLocalMode = false;
    bool m_localUrlWasReset = false;
    std::optional<QString> m_localBaseUrl;
    std::optional<QString> m_localSchoolId;
    std::optional<QString> m_localSchoolName;
};
