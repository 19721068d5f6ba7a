/*
 * Serves map tiles from memory and fetches the missing ones in the background. A lookup in tile()
 * returns at once, with either the picture or a null image, and may start fetch(), which ends with
 * a signal telling callers to ask again. The stored, pending and failed tiles share one packed
 * key. The generation number ties each fetch to the state it started from, so clear() cuts off the
 * requests still running.
 */
#include "core/widgets/map_tile_cache.h"

#include "core/constants/build_config.h"
#include "core/network/api_client.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace {
QString& templateSlot() {
    static QString t = QString::fromUtf8(BuildConfig::kMapTileUrl);
    return t;
}

qint64 nowMs() { return QDeadlineTimer::current().deadline(); }
}  // namespace

MapTileCache::MapTileCache(QObject* parent) : QObject(parent), m_tiles(kCapacity) {}

MapTileCache& MapTileCache::instance() {
    static QPointer<MapTileCache> cache;
    // The QPointer turns null when the application object deletes the cache, so a later call
    // builds a new one instead of using a dangling pointer.
    if (!cache) cache = new MapTileCache(QCoreApplication::instance());
    return *cache;
}

QString MapTileCache::urlTemplate() { return templateSlot(); }

void MapTileCache::setUrlTemplate(const QString& urlTemplate) {
    templateSlot() = urlTemplate;
    instance().clear();
}

QUrl MapTileCache::urlFor(const QString& urlTemplate, int z, int x, int y) {
    if (urlTemplate.trimmed().isEmpty()) return {};
    QString text = urlTemplate;
    text.replace(QLatin1String("{z}"), QString::number(z));
    text.replace(QLatin1String("{x}"), QString::number(x));
    text.replace(QLatin1String("{y}"), QString::number(y));
    const QUrl url(text);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return {};
    return url;
}

quint64 MapTileCache::keyOf(int z, int x, int y) {
    // Zoom sits in bits 56 to 63, x in 28 to 55 and y in 0 to 27. Keys stay distinct while x and y
    // are below 2^28, which holds up to zoom 28.
    return (quint64(quint32(z)) << 56) | (quint64(quint32(x)) << 28) | quint64(quint32(y));
}

void MapTileCache::clear() {
    m_tiles.clear();
    m_pending.clear();
    m_failedAt.clear();
    // Without this, an answer still on its way would be stored among the new tiles and would
    // unmark a newer request for the same key.
    ++m_generation;
}

QImage MapTileCache::tile(int z, int x, int y) {
    const quint64 key = keyOf(z, x, y);
    if (const QImage* image = m_tiles.object(key)) return *image;
    if (m_pending.contains(key)) return {};
    const auto failed = m_failedAt.constFind(key);
    // No timer retries a tile: after a failure at 100000 ms, a call at 129999 still gets a null
    // image and one at 130000 fetches again.
    if (failed != m_failedAt.cend() && nowMs() - failed.value() < kRetryAfterMs) return {};
    const QUrl url = urlFor(templateSlot(), z, x, y);
    if (!url.isValid()) return {};
    // Marked before fetch() starts, because the coroutine runs at once up to its first wait and
    // removes the key itself when it ends.
    m_pending.insert(key);
    fetch(key, z, x, y, url, m_generation);
    return {};
}

QCoro::Task<> MapTileCache::fetch(quint64 key, int z, int x, int y, QUrl url, quint64 generation) {
    QPointer<MapTileCache> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    // Tile servers ask every client to name itself.
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("VeltraSCHOOL/%1").arg(QString::fromUtf8(BuildConfig::kAppVersion)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    std::unique_ptr<QNetworkReply> reply(ApiClient::networkManager().get(request));
    if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
    // The cache may be gone after the wait, so self is tested before any member is read.
    if (!self || generation != m_generation) co_return;

    m_pending.remove(key);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (reply->error() == QNetworkReply::NoError && status == 200) image = QImage::fromData(reply->readAll());
    if (image.isNull()) {
        m_failedAt.insert(key, nowMs());
        emit tileFailed(z, x, y);
        co_return;
    }
    m_failedAt.remove(key);
    // Each tile costs 1, so the capacity counts tiles; QCache owns the image and evicts the least
    // recently used.
    m_tiles.insert(key, new QImage(std::move(image)), 1);
    emit tileLoaded(z, x, y);
}
