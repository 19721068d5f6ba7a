/*
 * Turns a server's request log into a list of the GETs made more than once. The log is first left
 * to stop growing, its GETs are then rendered as path-and-query keys, and equal keys are counted.
 * settledReads does the waiting itself, so its result can go straight to repeated.
 */
#include "support/request_repeats.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include <QHash>

namespace {

bool matches(const QString& pattern, const QString& path) {
    const QStringList want = pattern.split(u'/');
    const QStringList have = path.split(u'/');
    if (want.size() != have.size()) return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (want[i] != u"*" && want[i] != have[i]) return false;
    return true;
}

}  // namespace

QStringList RequestRepeats::repeated(const QStringList& reads, const QStringList& allowed) {
    QStringList order;
    QHash<QString, int> counts;
    for (const QString& key : reads) {
        const QString path = key.section(u'?', 0, 0);
        if (std::any_of(allowed.cbegin(), allowed.cend(),
                        [&](const QString& pattern) { return matches(pattern, path); }))
            continue;
        // A key joins the order at its first sighting only, so "/a", "/b", "/a" gives just "GET /a
        // ×2".
        if (counts[key]++ == 0) order << key;
    }
    QStringList out;
    for (const QString& key : order)
        if (counts.value(key) > 1) out << QStringLiteral("GET %1 ×%2").arg(key).arg(counts.value(key));
    return out;
}

void RequestRepeats::waitUntilQuiet(const FakeApiServer& server) {
    // No log has -1 entries, so the first poll never counts as quiet.
    int seen = -1;
    TestSupport::waitUntil(
        [&] {
            const int now = int(server.requests().size());
            const bool quiet = now == seen;
            seen = now;
            return quiet && TestSupport::staysTrue([&] { return int(server.requests().size()) == now; }, 300);
        },
        10000);
}

QStringList RequestRepeats::settledReads(const FakeApiServer& server, int from) {
    waitUntilQuiet(server);
    QStringList reads;
    const QList<RecordedRequest> all = server.requests();
    for (qsizetype i = from; i < all.size(); ++i) {
        if (all[i].method != QLatin1String("GET")) continue;
        QStringList query;
        for (auto it = all[i].query.cbegin(); it != all[i].query.cend(); ++it) query << it.key() + u'=' + it.value();
        reads << all[i].relativePath + (query.isEmpty() ? QString() : u'?' + query.join(u'&'));
    }
    return reads;
}
