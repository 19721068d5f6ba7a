// Pictures fetched over HTTP (video previews of course materials) and kept on disk, so that a
// page shown again, or the app started again, draws them without downloading them anew.
//
// image() answers from memory, then from the disk folder (one file per URL, named by its
// SHA-256); otherwise it returns a null image and fetches the picture once, after which
// imageLoaded(url) or imageFailed(url) follows. Requests carry none of the session headers and
// have a time-out; answers that are not a picture or larger than kMaxBytes are refused, and a
// URL that failed is not asked again for kRetryAfterMs.
#pragma once

#include <qcoro/qcorotask.h>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15'000;
    static constexpr int kRetryAfterMs = 30'000;
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    static constexpr int kMemoryCapacity = 64;  // pictures kept decoded

    // The app's cache (a child of the application object).
    static NetworkImageCache& instance();

    // Only http and https URLs are fetched; anything else is a failure at once (null image).
    QImage image(const QUrl& url);
    bool isPending(const QUrl& url) const { return m_pending.contains(url); }
    // Whether the picture has been stored on disk.
    bool isStored(const QUrl& url) const;
    int downloads() const { return m_downloads; }  // fetches started since the run began

    // The folder of the stored pictures (the app's cache location by default).
    QString directory() const { return m_directory; }
    // Tests: another folder, or forgetting what memory holds (a new run of the app).
    void setDirectory(const QString& directory);
    void clearMemory();
    // Where the picture of `url` is stored (tests seed it to stay off the network).
    QString filePathFor(const QUrl& url) const;

signals:
    void imageLoaded(const QUrl& url);
    void imageFailed(const QUrl& url);

private:
    explicit NetworkImageCache(QObject* parent);
    QCoro::Task<> fetch(QUrl url, quint64 generation);

    QString m_directory;
    QCache<QUrl, QImage> m_memory;
    QSet<QUrl> m_pending;
    QHash<QUrl, qint64> m_failedAt;
    quint64 m_generation = 0;
    int m_downloads = 0;
};
