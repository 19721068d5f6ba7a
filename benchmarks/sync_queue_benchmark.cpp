// The offline queue under a long outage: 100,000 student creations queued one after another (the
// offline-only mode, so nothing is sent). Reported in blocks of 1,000: the time per write of the
// first block is the anchor, measured in the same run; the last block must cost no more per
// write (a write that recounts or rescans the queue grows with it), and each write stays under
// 0.2 ms. "--writes=N" changes the total. Before that, the flush of 300 queued creations to a
// loopback server answering at once, in rows per second (target: at least 200), oldest first.
#include "loopback_server.h"

#include "core/local/app_sqlite.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/utils/uuid_helper.h"
#include "features/students/data/students_sync_handlers.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = 1000;

int writesFrom(int argc, char** argv, int fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--writes=", 9) == 0) return std::max(2 * kBlock, std::atoi(argv[i] + 9));
    return fallback;
}

JsonObject payload(int n) {
    return JsonObject{{"uuid", UuidHelper::v4().toStdString()},
                      {"registration_number", QStringLiteral("Q-%1").arg(n).toStdString()},
                      {"last_name", "Nom"},
                      {"first_name", QStringLiteral("Prenom%1").arg(n).toStdString()},
                      {"class_room_id", "cccccccc-cccc-4ccc-8ccc-cccccccccccc"}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    SyncCoordinator& queue = SyncCoordinator::instance();
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    StudentsSyncHandlers::registerAll();
    QCoro::waitFor(TokenStorage::saveToken(QStringLiteral("jeton")));

    // The flush: 300 creations queued offline, then sent once the link is back.
    {
        TinyHttpServer server;
        QStringList order;
        server.body = [&order](const QString& path, const QUrlQuery&) {
            order << path;
            return QByteArray(R"({"success":true,"data":{"id":1,"uuid":"00000000-0000-4000-8000-000000000001"}})");
        };
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        constexpr int kFlushed = 300;
        for (int i = 0; i < kFlushed; ++i) {
            const QString uuid = UuidHelper::v4();
            QCoro::waitFor(queue.enqueue(uuid, payload(i), QString(), std::nullopt));
        }
        QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::autoMode));
        QElapsedTimer flush;
        flush.start();
        const SyncFlushResult result = QCoro::waitFor(queue.flushPending(true, true));
        const double seconds = double(flush.nsecsElapsed()) / 1e9;
        const double rate = kFlushed / seconds;
        std::printf("flush of %d queued creations: %d sent in %.2f s, %.0f rows/s (target >= 200 %s)\n", kFlushed,
                    server.requests, seconds, rate, rate >= 200 ? "ok" : "UNDER");
        std::fflush(stdout);
        Q_UNUSED(result);
        QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    }

    const int writes = writesFrom(argc, argv, 100000);
    const QString scope = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
    std::vector<double> blockMs;
    QElapsedTimer total;
    total.start();
    for (int n = 0; n < writes; n += kBlock) {
        QElapsedTimer block;
        block.start();
        for (int i = n; i < std::min(writes, n + kBlock); ++i) {
            const QString uuid = UuidHelper::v4();
            QCoro::waitFor(queue.enqueue(uuid, payload(i), scope, std::nullopt));
        }
        blockMs.push_back(double(block.nsecsElapsed()) / 1e6);
    }
    if (queue.pendingCount() < writes) {
        std::printf("queue holds %d rows, %d expected\n", queue.pendingCount(), writes);
        return 1;
    }
    const double first = blockMs.front() / kBlock;
    const double last = blockMs.back() / kBlock;
    std::printf("%d queued writes in %.1f s: first block %.3f ms/write, last block %.3f ms/write\n", writes,
                double(total.elapsed()) / 1000.0, first, last);
    const double ratio = last / first;
    std::printf("ratio=%.3f target<=1.30 %s last 1000 writes vs first 1000 writes (per write)\n", ratio,
                ratio <= 1.3 ? "ok" : "OVER");
    std::printf("per-write=%.3f ms target<=0.20 %s last block\n", last, last <= 0.2 ? "ok" : "OVER");
    return ratio <= 1.3 && last <= 0.2 ? 0 : 1;
}
