// A stack of pages as tall as the page it shows, not as its tallest one: a list's empty or
// loading view sits under its header after a long list was shown, and a single result is one
// card of its own height.
#pragma once

#include <QStackedWidget>

class CurrentPageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit CurrentPageStack(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
