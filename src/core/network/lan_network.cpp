/*
 * Judges a host by its text alone, with no name lookup; only isLanApiTarget also depends on the
 * app's current mode.
 */
#include "core/network/lan_network.h"

#include "core/network/api_base_url_service.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

namespace LanNetwork {

bool isPrivateLanHost(const std::optional<QString>& host) {
    if (!host || host->isEmpty()) return false;
    const QString h = host->toLower();
    if (h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("10.0.2.2")) {
        return true;
    }
    const QStringList parts = h.split(u'.');
    if (parts.size() != 4) return false;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok || n[i] < 0 || n[i] > 255) return false;
    }
    return n[0] == 10 || (n[0] == 192 && n[1] == 168) || (n[0] == 172 && n[1] >= 16 && n[1] <= 31);
}

bool isLanApiTarget(const QString& url) {
    if (ApiBaseUrlService::instance().isLocalMode()) return true;
    if (url.isEmpty()) return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    return isPrivateLanHost(parsed.host());
}

bool isPlainHttpAllowedHost(const QString& rawHost) {
    const QString host = rawHost.toLower();
    if (host.isEmpty()) return false;
    if (isPrivateLanHost(host)) return true;
    if (host.endsWith(QLatin1String(".local"))) return true;
    QHostAddress address;
    if (!address.setAddress(host)) return false;
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast()) return true;
    return false;
}

}  // namespace LanNetwork
