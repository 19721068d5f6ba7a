// Short messages at the bottom of the main window: green success, orange validation, red error, 4 s.
#pragma once

#include <QString>

class QLabel;
class QWidget;

class SnackBar {
public:
    enum class Kind { Info, Success, Validation, Error };

    static void show(QWidget* anchor, const QString& text, Kind kind = Kind::Info);
    static void success(QWidget* anchor, const QString& text) { show(anchor, text, Kind::Success); }
    static void validation(QWidget* anchor, const QString& text) { show(anchor, text, Kind::Validation); }
    static void error(QWidget* anchor, const QString& text) { show(anchor, text, Kind::Error); }

    // The snack bar shown on the window of `anchor`, if any (tests read its text).
    static QLabel* current(QWidget* anchor);

    static constexpr int kDurationMs = 4000;
};
