// Short messages at the bottom of the main window: green success, orange validation, red error;
// shown 4 s unless the caller asks for another duration (2 s and 3 s are used).
//
// Texts are always shown as plain text: they often hold names or server messages. A message that
// arrives while another is shown waits its turn instead of replacing it mid-read: the shown one
// stays at least kMinReadMs, then the next one takes its place. The same text of the same kind
// as the shown or last waiting message is not queued twice.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

class SnackBar {
public:
    enum class Kind { Info, Success, Validation, Error };

    static constexpr int kDurationMs = 4000;
    static constexpr int kMinReadMs = 1500;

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
    // The texts waiting behind the shown one, in order.
    static QStringList pendingTexts(QWidget* anchor);
};
