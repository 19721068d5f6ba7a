// Short messages at the bottom of the window the user looks at: green success, orange validation, red error,
// the deep green of a result checked valid or saved (timetables), the theme's primary colour for
// a result that comes with proposals;
// shown 4 s unless the caller asks for another duration (2 s and 3 s are used).
//
// Texts are shown as plain text (names, server messages). A message that arrives while another
// is being read waits its turn: the shown one stays at least minReadMs(), then the next takes its
// place; one that arrives after that replaces it at once. The same text of the same kind as the
// shown or the last waiting message is not queued twice.
//
// Where: at the bottom of the anchor's window, or of the modal dialog that stands over it (a
// message said behind a dialog is never read). In a dialog the bar keeps clear of the dialog's
// buttons: it rises above them, or goes to the top when there is no room below them.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class SnackBar {
public:
    enum class Kind { Info, Success, Validation, Error, Valid, Primary };

    static constexpr int kDurationMs = 4000;
    static constexpr int kMinReadMs = 1500;

    // The least time a shown message is read before a waiting one takes its place (kMinReadMs).
    // The tests set 0, as they turn animations off: each message then shows at once.
    static int minReadMs();
    static void setMinReadMs(int ms);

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

    // A button at the end of the bar ("Imprimer la fiche"): pressing it closes the bar and runs
    // `onPressed`. The text stays plain text; the bar lasts `durationMs` like any other and takes
    // its turn with its button.
    // A persistent bar stays until its button or its close button ("snackBarClose") is pressed,
    // until a message that waits behind it has let it be read for minReadMs(), or at most
    // kPersistentMaxMs. A bar given a `scope` (the page it speaks of; for a persistent bar, its
    // anchor unless told) also leaves when that widget is hidden or goes away: it never follows
    // the user to another page.
    struct Action {
        QString label;
        std::function<void()> onPressed;
        bool persistent = false;
        QPointer<QWidget> scope = {};
    };
    static constexpr int kPersistentMaxMs = 60000;
    static void showWithAction(QWidget* anchor, const QString& text, Action action, Kind kind = Kind::Info,
                               int durationMs = kDurationMs);

    // The message `text` is no longer true (a check it announced has ended): it leaves the window of
    // `anchor` now, shown or waiting, and the next waiting message takes its place.
    static void withdraw(QWidget* anchor, const QString& text);

    // The snack bar shown for `anchor` (on its window or the modal dialog over it), if any.
    static QLabel* current(QWidget* anchor);
    // The action button of that bar, if it has one ("snackBarAction").
    static QPushButton* currentAction(QWidget* anchor);
    // Its close button, which bars with an action carry ("snackBarClose").
    static QToolButton* currentClose(QWidget* anchor);
    // Every bar of every window goes, with what waits behind it: the session ended, nothing of it
    // is shown to the next.
    static void dismissAll();
};
