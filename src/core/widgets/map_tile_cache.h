// Map tiles (256 px pictures of the XYZ scheme) fetched over HTTP and kept in memory for the run.
//
// The tile server is the build-time setting VELTRA_MAP_TILE_URL ("{z}", "{x}", "{y}" filled in);
// an empty template means no tiles: maps then show their plain background. Requests go through
// the app's network manager without any session header, with a time-out; a tile that fails is
// not asked again for 30 s.
#pragma once

#include <qcoro/qcorotask.h>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class MapTileCache : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10'000;
    static constexpr int kRetryAfterMs = 30'000;
    static constexpr int kCapacity = 192;  // tiles of 256 KB: about 50 MB at most

    // The app's cache (a child of the application object).
    static MapTileCache& instance();

    static QString urlTemplate();
    // Replaces the tile server for the rest of the run and forgets every tile (tests point it at
    // a fake server, or leave it empty).
    static void setUrlTemplate(const QString& urlTemplate);
    // The URL of one tile; invalid for an empty template.
    static QUrl urlFor(const QString& urlTemplate, int z, int x, int y);

    // The tile when it is in memory; otherwise a null image, and the tile is fetched (once at a
    // time) and tileLoaded() or tileFailed() follows.
    QImage tile(int z, int x, int y);
    int fetchesInFlight() const { return int(m_pending.size()); }
    void clear();

signals:
    void tileLoaded(int z, int x, int y);
    void tileFailed(int z, int x, int y);

private:
    explicit MapTileCache(QObject* parent);
    static quint64 keyOf(int z, int x, int y);
    QCoro::Task<> fetch(quint64 key, int z, int x, int y, QUrl url, quint64 generation);

    QCache<quint64, QImage> m_tiles;
    QSet<quint64> m_pending;
    QHash<quint64, qint64> m_failedAt;  // monotonic ms of the last failure
    quint64 m_generation = 0;           // bumped when the server changes: older answers are dropped
};
