// The sidebar frame of the desktop and tablet layouts: 280 pixels wide when expanded, 72 when
// collapsed, animated between the two. It shows the full menu once it is at least 180 wide while
// expanded, and the icon rail otherwise (at once when collapsing).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class ElidingLabel;

class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 72;
    SidebarHeader(double availableWidth, std::function<void()> onToggle, QWidget* parent = nullptr);

    void setAvailableWidth(double width);
    bool isCompact() const { return m_compact; }
    ElidingLabel* title() const { return m_title; }
    // The button shown now (the chevron, or the menu icon when very narrow).
    QToolButton* toggleButton() const;

private:
    ElidingLabel* m_title;
    QToolButton* m_collapse;
    QToolButton* m_compactButton;
    bool m_compact = false;
};

class HomeExpandableSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 280;
    static constexpr int kCollapsedWidth = 72;
    static constexpr int kFullMenuMinWidth = 180;

    HomeExpandableSidebar(bool isExpanded, std::function<void()> onToggle, QWidget* expandedChild,
                          QWidget* collapsedChild, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    int currentWidth() const { return m_width; }
    // Lays the frame out as at one frame of the animation (tests).
    void setCurrentWidth(int width);
    bool showsExpandedChild() const;
    SidebarHeader* header() const { return m_header; }
    QWidget* expandedChild() const { return m_expandedChild; }
    QWidget* collapsedChild() const { return m_collapsedChild; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyWidth(int width);

    bool m_expanded;
    int m_width;
    SidebarHeader* m_header;
    QWidget* m_expandedChild;
    QWidget* m_collapsedChild;
    QStackedLayout* m_children;
    QVariantAnimation* m_animation;
};
