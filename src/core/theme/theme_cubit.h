// The chosen theme mode, restored at start and saved on every change ("theme_mode": 0, 1, 2).
#pragma once

#include "core/state/cubit.h"
#include "core/theme/app_theme.h"

class ThemeCubit : public Cubit<ThemeMode> {
    Q_OBJECT
public:
    explicit ThemeCubit(QObject* parent = nullptr);
    // Saves, then publishes; a failed save keeps the current mode.
    bool setTheme(ThemeMode mode);

    static inline const QString kKey = QStringLiteral("theme_mode");

private:
    void loadTheme();
};
