/*
 * Turns a link into a video id, and an id into picture and watch addresses.
 * extractYoutubeVideoId() narrows step by step: strict parse, web scheme, listed host, then a
 * candidate from candidateId() that must pass the shape check. youtubeThumbnailUrl() relies on
 * that chain, while youtubeWatchUrl() inserts the id it is given.
 */
#include "core/media/youtube_url_utils.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr char kShortLinkHost[] = "youtu.be";

bool isServiceHost(const QString& host) {
    static const QStringList hosts{
        QStringLiteral("youtube.com"),          QStringLiteral("www.youtube.com"),
        QStringLiteral("m.youtube.com"),        QStringLiteral("music.youtube.com"),
        QStringLiteral("youtube-nocookie.com"), QStringLiteral("www.youtube-nocookie.com"),
        QLatin1String(kShortLinkHost),
    };
    // Compares the whole name, so a longer host that merely contains a listed one is refused. QUrl
    // has already lowercased it.
    return hosts.contains(host);
}

// Path segments, each percent-decoded after splitting so an encoded "/" stays inside its segment.
QStringList pathSegments(const QUrl& url) {
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // "/embed/abc" splits into "", "embed", "abc"; without the leading empty entry, first() is the
    // id on a short link.
    if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
    for (QString& s : segments) s = QUrl::fromPercentEncoding(s.toUtf8());
    return segments;
}

std::optional<QString> candidateId(const QUrl& url) {
    const QStringList segments = pathSegments(url);
    if (url.host() == QLatin1String(kShortLinkHost)) {
        if (!segments.isEmpty() && !segments.first().isEmpty()) return segments.first();
        return std::nullopt;
    }
    const QStringList v = QUrlQuery(url).allQueryItemValues(QStringLiteral("v"), QUrl::FullyDecoded);
    // With "v=a&v=b" the last value, "b", wins. A non-empty value also ends the search: if its
    // shape is refused later, the path is not tried.
    if (!v.isEmpty() && !v.last().isEmpty()) return v.last();
    // Tried in this order, whatever their order in the path, and matched as whole, case-sensitive
    // segments.
    for (const char* marker : {"embed", "shorts", "v", "live"}) {
        const qsizetype at = segments.indexOf(QLatin1String(marker));
        if (at >= 0 && at + 1 < segments.size() && !segments.at(at + 1).isEmpty()) return segments.at(at + 1);
    }
    return std::nullopt;
}
}  // namespace

bool isWellFormedYoutubeVideoId(const QString& id) {
    if (id.size() != 11) return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
    });
}

std::optional<QString> extractYoutubeVideoId(const QString& link) {
    const QString text = link.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return std::nullopt;
    if (!isServiceHost(url.host())) return std::nullopt;
    const std::optional<QString> id = candidateId(url);
    if (!id || !isWellFormedYoutubeVideoId(*id)) return std::nullopt;
    return id;
}

std::optional<QString> youtubeThumbnailUrl(const std::optional<QString>& link) {
    if (!link || link->trimmed().isEmpty()) return std::nullopt;
    const std::optional<QString> id = extractYoutubeVideoId(*link);
    if (!id) return std::nullopt;
    return QStringLiteral("https://img.youtube.com/vi/%1/hqdefault.jpg").arg(*id);
}

QString youtubeWatchUrl(const QString& videoId) {
    return QStringLiteral("https://www.youtube.com/watch?v=%1").arg(videoId);
}
