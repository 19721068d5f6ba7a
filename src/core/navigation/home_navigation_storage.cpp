/*
 * Saves and reloads the menu selection and the back history under two Preferences keys, the
 * history as a list of decimal strings. Reading drops entries that don't parse as integers, so a
 * damaged list gives a shorter history instead of a failure.
 */
#include "core/navigation/home_navigation_storage.h"

#include "core/utils/preferences.h"
#include "core/utils/static_text.h"

#include <QStringList>

namespace {
constexpr StaticText kSelectedKey = u"home_selected_menu_index";
constexpr StaticText kHistoryKey = u"home_menu_history";
}  // namespace

namespace HomeNavigationStorage {

void save(const QList<int>& history, int selectedIndex) {
    auto& prefs = Preferences::instance();
    prefs.setInt(kSelectedKey, selectedIndex);
    QStringList entries;
    // Skips the oldest entries: with 45 in the history, start is 5 and entries 5 to 44 are
    // written.
    const qsizetype start = std::max<qsizetype>(0, history.size() - kMaxHistory);
    for (qsizetype i = start; i < history.size(); ++i) entries << QString::number(history[i]);
    prefs.setStringList(kHistoryKey, entries);
}

QList<int> readHistory() {
    const auto stored = Preferences::instance().getStringList(kHistoryKey);
    QList<int> out;
    if (!stored) return out;
    for (const QString& entry : *stored) {
        bool ok = false;
        const int v = entry.trimmed().toInt(&ok);
        if (ok) out << v;
    }
    return out;
}

std::optional<int> readSelectedIndex() { return Preferences::instance().getInt(kSelectedKey); }

void clear() {
    auto& prefs = Preferences::instance();
    prefs.remove(kSelectedKey);
    prefs.remove(kHistoryKey);
}

}  // namespace HomeNavigationStorage
