// The collapsible "Accès rapide" strip that pages place in their content: chips leading to other
// pages of the home shell (some with a request for the target page), limited to the menus the
// user may open. Outside the home shell it shows nothing.
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/home_menu_navigator.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

struct HomeShortcutItem {
    QString label;
    QString icon;
    int menuIndex;
    HomeNavAction action = HomeNavAction::none;
    bool operator==(const HomeShortcutItem&) const = default;
};

class HomeQuickShortcuts : public QWidget {
    Q_OBJECT
public:
    HomeQuickShortcuts(QList<HomeShortcutItem> items, int bottomPadding = 8, QWidget* parent = nullptr);

    // One strip per page that shows one.
    static HomeQuickShortcuts* calendar(QWidget* parent = nullptr);
    static HomeQuickShortcuts* studyHours(QWidget* parent = nullptr);
    static HomeQuickShortcuts* agents(QWidget* parent = nullptr);
    static HomeQuickShortcuts* options(QWidget* parent = nullptr);
    static HomeQuickShortcuts* payments(QWidget* parent = nullptr);
    static HomeQuickShortcuts* teacherHours(QWidget* parent = nullptr);
    static HomeQuickShortcuts* announcements(QWidget* parent = nullptr);
    static HomeQuickShortcuts* classes(QWidget* parent = nullptr);
    static HomeQuickShortcuts* students(QWidget* parent = nullptr);
    static HomeQuickShortcuts* dashboard(QWidget* parent = nullptr);
    static HomeQuickShortcuts* levels(QWidget* parent = nullptr);
    static HomeQuickShortcuts* maxCourses(QWidget* parent = nullptr);
    static HomeQuickShortcuts* schedules(QWidget* parent = nullptr);
    static HomeQuickShortcuts* teacherCourses(QWidget* parent = nullptr);
    static HomeQuickShortcuts* teacherHome(QWidget* parent = nullptr);

    // The items without those of the current page that carry no request.
    static QList<HomeShortcutItem> withoutCurrent(QList<HomeShortcutItem> items, std::optional<int> currentMenuIndex);

    const QList<HomeShortcutItem>& items() const { return m_items; }
    // The items the user may open (none until the permissions are known).
    QList<HomeShortcutItem> allowedItems() const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QAbstractButton* header() const;
    QList<QToolButton*> chips() const { return m_chips; }
    // Whether the strip shows anything (a navigator above it and at least one allowed item).
    bool isShown() const { return m_shown; }

protected:
    bool event(QEvent* event) override;

private:
    static HomeQuickShortcuts* page(QList<HomeShortcutItem> items, std::optional<int> currentMenuIndex, QWidget* parent,
                                    int bottomPadding = 8);
    void reloadMenus();
    void refresh();
    void rebuildChips();

    QList<HomeShortcutItem> m_items;
    bool m_expanded = false;
    std::optional<QSet<int>> m_visibleMenus;
    QString m_userId;
    bool m_shown = false;
    QWidget* m_body;
    class HeaderButton;
    HeaderButton* m_header;
    QLabel* m_arrow;
    QScrollArea* m_row;
    QWidget* m_rowBody;
    QHBoxLayout* m_chipRow;
    QList<QToolButton*> m_chips;
};
