// The add button of the app bar, shown only when the signed-in user may create on its menu;
// otherwise it takes no room at all.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class PermissionGatedCreateAction : public QWidget {
    Q_OBJECT
public:
    PermissionGatedCreateAction(int menuIndex, QString icon, QString tooltip, std::function<void()> onPressed,
                                QWidget* parent = nullptr);

    int menuIndex() const { return m_menuIndex; }
    // The button, nullptr while the user may not create on the menu.
    QToolButton* button() const { return m_button; }
    // Asks the permissions again (a new session state).
    void refresh();

private:
    int m_menuIndex;
    QString m_icon;
    QString m_tooltip;
    std::function<void()> m_onPressed;
    QToolButton* m_button = nullptr;
};
