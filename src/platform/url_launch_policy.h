// Which addresses the app may hand to the desktop: web pages, mail and phone links, and folders
// on this machine. Anything else (a file to run, a custom scheme handler) is refused, because
// the addresses come from server records and messages.
#pragma once

#include <QFileInfo>
#include <QUrl>

namespace UrlLaunchPolicy {

inline bool isAllowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) return !url.path().isEmpty();
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile() || !url.host().isEmpty()) return false;  // no share on another machine
        return QFileInfo(url.toLocalFile()).isDir();
    }
    return false;
}

}  // namespace UrlLaunchPolicy
