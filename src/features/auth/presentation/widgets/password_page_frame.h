// The frame of the two password pages: an app bar with the back button and the page's title,
// over a vertically scrolling column, centred, at most 480 wide, padded by 24, whose parts take
// its whole width. The back button closes the page's route.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class PasswordPageFrame : public QWidget {
    Q_OBJECT
public:
    PasswordPageFrame(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QToolButton* backButton() const { return m_back; }

    // The lock-reset picture at the top of both pages (48 px, primary colour).
    static QWidget* lockResetIcon(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* m_back;
    QVBoxLayout* m_column;
};
