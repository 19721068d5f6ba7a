// Short messages at the bottom of the main window: green success, orange validation, red error;
// shown 4 s unless the caller asks for another duration (2 s and 3 s are used).
#pragma once

#include <QString>

class QLabel;
class QWidget;

class SnackBar {
public:
    enum class Kind { Info, Success, Validation, Error };

    static constexpr int kDurationMs = 4000;

    static void show(QWidget* anchor, const QString& text, Kind kind = Kind::Info, int durationMs = kDurationMs);
    static void success(QWidget* anchor, const QString& text, int durationMs = kDurationMs) {
        show(anchor, text, Kind::Success, durationMs);
    }
    static void validation(QWidget* anchor, const QString& text, int durationMs = kDurationMs) {
        show(anchor, text, Kind::Validation, durationMs);
    }
    static void error(QWidget* anchor, const QString& text, int durationMs = kDurationMs) {
        show(anchor, text, Kind::Error, durationMs);
    }

    // The snack bar shown on the window of `anchor`, if any (tests read its text).
    static QLabel* current(QWidget* anchor);
};
