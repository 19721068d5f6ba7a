/*
 * Reads and writes record ids in the preferences, choosing the stored form by the size of the id.
 */
#include "core/utils/stored_id.h"

#include "core/utils/preferences.h"

#include <limits>

namespace StoredId {

std::optional<qint64> read(const QString& key) {
    Preferences& prefs = Preferences::instance();
    // Both forms are tried, as the reader cannot know which one write chose: 42 is an int,
    // 3000000000 is text. Text that is not a number counts as no id.
    if (auto n = prefs.getInt(key)) return qint64(*n);
    if (auto text = prefs.getString(key)) {
        bool ok = false;
        const qint64 n = text->toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

bool write(const QString& key, qint64 id) {
    Preferences& prefs = Preferences::instance();
    if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max())
        return prefs.setInt(key, int(id));
    return prefs.setString(key, QString::number(id));
}

}  // namespace StoredId
