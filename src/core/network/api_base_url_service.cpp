/*
 * Decides between a cloud address and a school server's address, and keeps that choice in memory
 * and in Preferences. init() loads the stored mode and drops a school address that no longer
 * passes isUnusableLocalApi(); setLocal(), setCloud() and ensureAllowed() change the mode
 * afterwards. Addresses go through normalize() before they are checked or compared, so two
 * spellings differing only in trailing slashes count as one. active() checks the school address
 * again on each call and falls back to the cloud one, so callers should ask for it per request
 * rather than keep the result.
 */
#include "core/network/api_base_url_service.h"

#include "core/constants/build_config.h"
#include "core/network/lan_network.h"
#include "core/utils/preferences.h"

#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace {
// Expects a lowercase host. QUrl::host() returns an IPv6 address without its brackets, hence the
// bare "::1".
bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}
bool isBlank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }
}  // namespace

ApiBaseUrlService& ApiBaseUrlService::instance() {
    static ApiBaseUrlService service;
    return service;
}

// The domain is lowercased because it is searched for in lowercased hosts with a case-sensitive
// contains(). Nothing is read from Preferences here; that waits for init().
ApiBaseUrlService::ApiBaseUrlService()
    : m_cloudBaseUrl(QString::fromUtf8(BuildConfig::kCloudApiBaseUrl)),
      m_cloudDomain(QString::fromUtf8(BuildConfig::kCloudDomain).toLower()) {}

// Clears memory only: the stored preferences stay, and the next init() reads them again. No signal
// is emitted.
void ApiBaseUrlService::resetForTests(const QString& cloudBaseUrl, const QString& cloudDomain) {
    m_cloudBaseUrl = cloudBaseUrl;
    m_cloudDomain = cloudDomain.toLower();
    m_isInitialized = false;
    m_isLocalMode = false;
    m_localUrlWasReset = false;
    m_localBaseUrl.reset();
    m_localSchoolId.reset();
    m_localSchoolName.reset();
}

bool ApiBaseUrlService::overrideCloudBaseUrl(const QString& url) {
    const QString normalized = normalize(url);
    const QUrl parsed(normalized, QUrl::StrictMode);
    if (normalized.isEmpty() || !parsed.isValid() || parsed.host().isEmpty() || parsed.hasQuery() ||
        parsed.hasFragment())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        if (!LanNetwork::isPlainHttpAllowedHost(parsed.host().toLower())) return false;
    } else if (scheme != QLatin1String("https")) {
        return false;
    }
    m_cloudBaseUrl = normalized;
    // Before init() nobody needs telling, since init() emits changed() itself once the stored
    // choice is loaded.
    if (m_isInitialized) emit changed();
    return true;
}

QString ApiBaseUrlService::normalize(const QString& url) {
    // Blanks before the trailing slashes go too ("http://h/api/v1 /"), so normalizing twice changes nothing.
    // One pass from the end: a text of thousands of slashes (a scanned code) is not copied once per slash.
    const QStringView text = QStringView(url).trimmed();
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'/') {
        --end;
        while (end > 0 && text[end - 1].isSpace()) --end;
    }
    // Compared with the untrimmed size, so the shortcut is taken only when neither outer blanks
    // nor slashes were cut. A text of slashes alone ends as an empty string, which callers must
    // test for.
    if (end == url.size()) return url;  // nothing to cut: the same text, not a copy
    return text.first(end).toString();
}

bool ApiBaseUrlService::looksLikeSchoolApiOrigin(const QUrl& url) const {
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    if (!m_cloudDomain.isEmpty() && host.contains(m_cloudDomain)) return false;
    const QString scheme = url.scheme().toLower();
    // Only web addresses; plain http only inside the school's own network (the token travels in it).
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    if (scheme == QLatin1String("http") && !LanNetwork::isPlainHttpAllowedHost(host)) return false;
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    if (port != 80 && port != 443 && port != 8000 && port != 8080) return false;
    if (isLoopbackHost(host)) return port == 80 || port == 8000;
    return true;
}

bool ApiBaseUrlService::isUnusableLocalApi(const std::optional<QString>& url) const {
    if (isBlank(url)) return true;
    const QUrl parsed(normalize(*url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return true;
    // Paths are appended to the base: after a "?" or "#" they would land in the query or fragment.
    if (parsed.hasQuery() || parsed.hasFragment()) return true;
    return !looksLikeSchoolApiOrigin(parsed);
}

void ApiBaseUrlService::init() {
    if (m_isInitialized) return;
    auto& prefs = Preferences::instance();
    m_isLocalMode = prefs.getBool(kModeKey).value_or(false);
    m_localBaseUrl = prefs.getString(kLocalUrlKey);
    m_localSchoolId = prefs.getString(kLocalSchoolIdKey);
    m_localSchoolName = prefs.getString(kLocalSchoolNameKey);
    // Local mode without any address just falls back to the cloud for this run: the stored mode
    // stays and no reset is flagged.
    if (m_isLocalMode && (!m_localBaseUrl || m_localBaseUrl->isEmpty())) m_isLocalMode = false;
    // An address that is present but unusable is also erased from storage. The flag lets
    // ensureAllowed() return to local mode later, and the school id and name are kept for that.
    if (m_isLocalMode && isUnusableLocalApi(m_localBaseUrl)) {
        m_isLocalMode = false;
        m_localBaseUrl.reset();
        m_localUrlWasReset = true;
        prefs.setBool(kModeKey, false);
        prefs.remove(kLocalUrlKey);
    }
    m_isInitialized = true;
    emit changed();
}

QString ApiBaseUrlService::active() const {
    if (m_isLocalMode && m_localBaseUrl && !m_localBaseUrl->isEmpty() && !isUnusableLocalApi(m_localBaseUrl)) {
        return normalize(*m_localBaseUrl);
    }
    return m_cloudBaseUrl;
}

void ApiBaseUrlService::setLocal(const QString& baseUrl, const std::optional<QString>& schoolId,
                                 const std::optional<QString>& schoolName) {
    const QString normalized = normalize(baseUrl);
    // Checked before any member is assigned, so a throw leaves both memory and storage as they
    // were.
    if (normalized.isEmpty() || isUnusableLocalApi(normalized)) throw std::invalid_argument("URL école invalide");
    m_localBaseUrl = normalized;
    m_localSchoolId = schoolId;
    // A blank name keeps the one already known instead of erasing it.
    if (!isBlank(schoolName)) m_localSchoolName = schoolName->trimmed();
    m_isLocalMode = true;
    auto& prefs = Preferences::instance();
    prefs.setBool(kModeKey, true);
    prefs.setString(kLocalUrlKey, normalized);
    if (schoolId) prefs.setString(kLocalSchoolIdKey, *schoolId);
    if (m_localSchoolName && !m_localSchoolName->isEmpty()) prefs.setString(kLocalSchoolNameKey, *m_localSchoolName);
    emit changed();
}

// The school address, id and name stay in memory and in storage; only the mode changes.
void ApiBaseUrlService::setCloud() {
    m_isLocalMode = false;
    Preferences::instance().setBool(kModeKey, false);
    emit changed();
}

void ApiBaseUrlService::ensureAllowed(const std::optional<QString>& localApiBaseUrl, bool allowed,
                                      const std::optional<QString>& schoolId) {
    if (allowed && !isBlank(localApiBaseUrl)) {
        const QString normalized = normalize(*localApiBaseUrl);
        if (!isUnusableLocalApi(normalized)) {
            // Permission alone does not move a cloud user to the school server: the address is
            // applied only when local mode is on, or was lost in init() through an unusable
            // address.
            if (m_isLocalMode || m_localUrlWasReset) {
                // Same address and same school: returning here avoids rewriting the preferences
                // and emitting changed() for nothing.
                if (m_localBaseUrl == normalized && m_localSchoolId == schoolId && !m_localUrlWasReset) return;
                // Cleared here because setLocal() leaves the flag alone; left set, it would defeat
                // the shortcut above on each later call.
                m_localUrlWasReset = false;
                setLocal(normalized, schoolId, m_localSchoolName);
            }
            return;
        }
    }
    // Reached when permission is withdrawn or the address given is blank or unusable.
    if (m_isLocalMode) setCloud();
}

bool ApiBaseUrlService::isHostedSchoolServer() const {
    if (!m_isLocalMode || !m_localBaseUrl) return false;
    const QUrl parsed(*m_localBaseUrl, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https")) return false;
    const QString host = parsed.host().toLower();
    if (host.isEmpty()) return false;
    if (!m_cloudDomain.isEmpty() && host.contains(m_cloudDomain)) return false;
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")) return false;
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return !ipv4.match(host).hasMatch();
}

QString ApiBaseUrlService::connectionLabel() const {
    if (!m_isLocalMode) return QStringLiteral("Veltra SCHOOL — en ligne");
    const QString name = isBlank(m_localSchoolName) ? QStringLiteral("Votre école") : m_localSchoolName->trimmed();
    return name + (isHostedSchoolServer() ? QStringLiteral(" — serveur de l'école") : QStringLiteral(" — Wi\u2011Fi"));
}
