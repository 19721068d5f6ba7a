// Tells the page content below it whether the tablet layout's navigation rail is expanded, so
// that tablet-width content can lay itself out as on mobile. Only the home page's tablet layout
// creates one; elsewhere there is none and the rail counts as collapsed.
#pragma once

#include <QWidget>

#include <optional>

class TabletSidebarProvider : public QWidget {
    Q_OBJECT
public:
    TabletSidebarProvider(bool isSidebarExpanded, QWidget* child, QWidget* parent = nullptr);

    bool isSidebarExpanded() const { return m_expanded; }
    // Dependants are told only when the flag actually changes.
    void setSidebarExpanded(bool expanded);
    QWidget* child() const { return m_child; }

    // The nearest provider above `context`, nullptr when there is none.
    static TabletSidebarProvider* nearest(const QWidget* context);
    // Its flag, none when there is no provider above `context`.
    static std::optional<bool> maybeOf(const QWidget* context);

signals:
    void sidebarExpandedChanged(bool expanded);

private:
    bool m_expanded;
    QWidget* m_child;
};
