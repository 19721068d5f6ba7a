// The bell of the home app bar: the unread count as a badge ("99+" from 100), opens the
// notifications page.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QToolButton>

class NotificationIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit NotificationIconButton(QWidget* parent = nullptr);

    // The badge's text for a count; empty when nothing is to be shown.
    static QString badgeText(int count);
    QString shownBadge() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeBadge();

    QLabel* m_badge;
};
