// The top bar of the three home layouts: the menu button (mobile), the page title, then the
// background timetable job, the notifications bell, the profile button (desktop and tablet, never
// for a student) and the page's own actions.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ElidingLabel;

class HomeAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    HomeAppBar(QString title, std::function<void()> onMenuPressed, std::function<void()> onProfilePressed,
               bool showMenuButton, QList<QWidget*> actions, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Replaces the page actions (the old ones are deleted).
    void setActions(QList<QWidget*> actions);
    QList<QWidget*> actions() const;
    QToolButton* menuButton() const { return m_menuButton; }
    QToolButton* profileButton() const { return m_profileButton; }
    // Checks again whether the profile button applies (a new session state).
    void refreshProfileButton();

    QSize sizeHint() const override;

private:
    std::function<void()> m_onProfilePressed;
    ElidingLabel* m_title;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_profileButton = nullptr;
    QHBoxLayout* m_actionsRow;
    QList<QPointer<QWidget>> m_actions;
};
