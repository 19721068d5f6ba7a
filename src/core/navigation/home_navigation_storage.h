// The home shell's selected menu and back history, kept across restarts.
#pragma once

#include <QList>

#include <optional>

namespace HomeNavigationStorage {

inline constexpr int kMaxHistory = 40;

// Writes the selected index, then the history (oldest first, at most the newest kMaxHistory).
void save(const QList<int>& history, int selectedIndex);
QList<int> readHistory();
std::optional<int> readSelectedIndex();
void clear();

}  // namespace HomeNavigationStorage
