// The pages a screen shows before its content: the loading ring while the first load runs, the
// failed load, its message in the middle of the page above a "Réessayer" button, and the notice of
// an empty list or of a choice still to make.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace LoadStatePages {

// The app's loading ring in the middle of a page, the page named `name` when one is given.
QWidget* loading(QWidget* parent, const QString& name = {});

// How a failed page looks where screens differ.
struct FailedLook {
    QString pageName;  // the page's own objectName, none when empty
    QString icon;      // an icon above the message, in the error colour; none when empty
    int iconSize = 40;
    bool retryIcon = false;  // the refresh icon on the button
    bool accented = false;   // the message in the error colour, the refresh icon in the primary one
    Qt::Alignment retryAlignment = Qt::AlignCenter;
};

struct Failed {
    QWidget* widget;
    QLabel* message;
    QPushButton* retry;
};

// The message (plain text, centred, named `messageName`) and the "Réessayer" button (named
// `retryName`, calling `onRetry`) between two stretches.
Failed failed(QWidget* parent, const QString& messageName, const QString& retryName, std::function<void()> onRetry,
              const FailedLook& look = {});

// How a notice page looks where screens differ.
struct NoticeLook {
    QString pageName;  // the page's own objectName, none when empty
    QString icon;      // an icon above the text; none when empty
    int iconSize = 40;
    QColor iconColour;
};

struct Notice {
    QWidget* widget;
    QLabel* text;
};

// The text (plain, centred, wrapped, named `textName`) under the look's icon, between two stretches.
Notice notice(QWidget* parent, const QString& text, const QString& textName, const NoticeLook& look = {});

// For a stack whose page 0 is the loading page and page 1 the failed one: shows page 0 while
// `loading`, else page 1 with `error` in `message` when there is one. False when neither applies
// (the caller then shows its content).
bool showLoadingOrFailed(QStackedWidget* stack, bool loading, const std::optional<QString>& error, QLabel* message);

// The pages of a screen's load, in the order they take precedence over each other and over the
// screen's content.
struct StatePages {
    QWidget* loading;
    QWidget* failed;
    QLabel* message;  // the failed page's message
    QWidget* empty;
};

// Puts `stack` on the loading page while `isLoading`, else on the failed one with `error`, else on
// the empty one when `isEmpty`; false when none applies and the screen shows its content.
bool showState(QStackedWidget* stack, const StatePages& pages, bool isLoading, const std::optional<QString>& error,
               bool isEmpty);

}  // namespace LoadStatePages
