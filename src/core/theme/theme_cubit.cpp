/*
 * Restores the saved mode through the constructor and publishes later choices, where storing comes
 * before emitting.
 */
#include "core/theme/theme_cubit.h"

#include "core/utils/preferences.h"

ThemeCubit::ThemeCubit(QObject* parent) : Cubit<ThemeMode>(ThemeMode::system, parent) { loadTheme(); }

void ThemeCubit::loadTheme() {
    const int stored = Preferences::instance().getInt(kKey).value_or(0);
    // A number outside 0 to 2 leaves ThemeMode::system in place.
    if (stored < 0 || stored > 2) return;
    emitState(ThemeMode(stored));
}

bool ThemeCubit::setTheme(ThemeMode mode) {
    if (!Preferences::instance().setInt(kKey, int(mode))) return false;
    emitState(mode);
    return true;
}
