/*
 * Answers picture requests at once from memory or disk, and on a miss starts a download whose end
 * is told by a signal. image() marks the URL as pending and calls fetch(), which removes the mark
 * and either notes the time of the failure or stores the picture in memory and its original bytes
 * on disk. The generation number ties each download to the state it started from, so clearing the
 * memory makes running downloads end silently.
 */
#include "core/media/network_image_cache.h"

#include "core/network/api_client.h"
#include "core/utils/log.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace {
// A monotonic clock: changing the system time does not shift the retry delay, but the values mean
// nothing in another run.
qint64 nowMs() { return QDeadlineTimer::current().deadline(); }

bool fetchable(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}
}  // namespace

NetworkImageCache::NetworkImageCache(QObject* parent)
    : QObject(parent),
      m_directory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images")),
      m_memory(kMemoryCapacity) {}

NetworkImageCache& NetworkImageCache::instance() {
    static QPointer<NetworkImageCache> cache;
    // The application object deletes the cache; the QPointer then turns null and a later call
    // builds a new one.
    if (!cache) cache = new NetworkImageCache(QCoreApplication::instance());
    return *cache;
}

void NetworkImageCache::setDirectory(const QString& directory) {
    m_directory = directory;
    clearMemory();
}

void NetworkImageCache::clearMemory() {
    m_memory.clear();
    m_pending.clear();
    m_failedAt.clear();
    ++m_generation;
}

QString NetworkImageCache::filePathFor(const QUrl& url) const {
    const QByteArray digest = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return m_directory + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".img");
}

bool NetworkImageCache::isStored(const QUrl& url) const { return QFile::exists(filePathFor(url)); }

QImage NetworkImageCache::image(const QUrl& url) {
    // Returned by value because the cache owns the pointer and may evict it on a later insert;
    // copying a QImage shares its pixels.
    if (const QImage* image = m_memory.object(url)) return *image;
    if (!fetchable(url) || m_pending.contains(url)) return {};
    QFile stored(filePathFor(url));
    if (stored.size() > 0 && stored.size() <= kMaxBytes && stored.open(QIODevice::ReadOnly)) {
        QImage image = QImage::fromData(stored.readAll());
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), 1);
            return image;
        }
        stored.close();
        stored.remove();  // a damaged file is fetched again
    }
    const auto failed = m_failedAt.constFind(url);
    // A failure at 10 000 ms blocks a request at 25 000 (15 000 elapsed) but not one at 40 000.
    if (failed != m_failedAt.cend() && nowMs() - failed.value() < kRetryAfterMs) return {};
    // Must come before fetch(), which runs at once up to its first suspension and removes the mark
    // itself.
    m_pending.insert(url);
    ++m_downloads;
    fetch(url, m_generation);
    return {};
}

QCoro::Task<> NetworkImageCache::fetch(QUrl url, quint64 generation) {
    QPointer<NetworkImageCache> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    std::unique_ptr<QNetworkReply> reply(ApiClient::networkManager().get(request));
    // A picture announced or growing past the bound is cut off rather than held in memory.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get()](qint64 received, qint64 total) {
                         // `total` is -1 when the server gives no length, so the received bytes
                         // are checked too. Aborting sets an error, which leads to the failure
                         // branch below.
                         if (received > kMaxBytes || total > kMaxBytes) r->abort();
                     });
    if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
    // `self` is tested first, since m_generation belongs to an object that may have been deleted
    // during the wait.
    if (!self || generation != m_generation) co_return;

    m_pending.remove(url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError && status == 200) bytes = reply->readAll();
    const QImage image = bytes.size() <= kMaxBytes ? QImage::fromData(bytes) : QImage();
    if (image.isNull()) {
        m_failedAt.insert(url, nowMs());
        emit imageFailed(url);
        co_return;
    }
    m_failedAt.remove(url);
    m_memory.insert(url, new QImage(image), 1);
    if (QDir().mkpath(m_directory)) {
        // QSaveFile replaces the target only on commit, so a broken write leaves no partial
        // picture. A failed save is only logged: the picture is already in memory and imageLoaded
        // still follows.
        QSaveFile file(filePathFor(url));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            Log::warning(QStringLiteral("[NetworkImageCache] image non enregistrée sur le disque"));
    }
    emit imageLoaded(url);
}
