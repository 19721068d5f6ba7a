#include "support/request_repeats.h"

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
        if (std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString& pattern) { return matches(pattern, path); }))
            continue;
        if (counts[key]++ == 0) order << key;
    }
    QStringList out;
    for (const QString& key : order)
        if (counts.value(key) > 1) out << QStringLiteral("GET %1 ×%2").arg(key).arg(counts.value(key));
    return out;
}
