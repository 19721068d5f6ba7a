// The pages a screen shows before its content: the loading ring while the first load runs, and
// the failed load, its message in the middle of the page above a "Réessayer" button.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace LoadStatePages {

// The app's loading ring in the middle of a page, the page named `name` when one is given.
QWidget* loading(QWidget* parent, const QString& name = {});

// How a failed page looks where screens differ.
struct FailedLook {
    QString pageName;  // the page's own objectName, none when empty
    QString icon;      // an icon above the message, in the error colour; none when empty
    int iconSize = 40;
    bool retryIcon = false;  // the refresh icon on the button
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

// For a stack whose page 0 is the loading page and page 1 the failed one: shows page 0 while
// `loading`, else page 1 with `error` in `message` when there is one. False when neither applies
// (the caller then shows its content).
bool showLoadingOrFailed(QStackedWidget* stack, bool loading, const std::optional<QString>& error, QLabel* message);

}  // namespace LoadStatePages
