// Width classes of the window (mobile, tablet, desktop), the standard page padding, and the views
// that pick a screen's content by class. The class comes from the whole window's width, never from
// the enclosing box, so a narrow panel inside a wide window is still "desktop".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class TabletSidebarProvider;

// In this order: views that hold one child per class select by it.
enum class DeviceType { mobile, tablet, desktop };

class ResponsiveHelper {
public:
    static constexpr double kTabletMinWidth = 600;
    static constexpr double kDesktopMinWidth = 900;

    // Class of a window `width` logical pixels wide.
    static DeviceType deviceTypeForWidth(double width);
    // How content is laid out: a tablet-width window whose sidebar is expanded counts as mobile.
    static DeviceType layoutTypeFor(DeviceType type, bool tabletSidebarExpanded);
    // Standard padding, the same on all four sides.
    static int paddingFor(DeviceType type, bool tabletSidebarExpanded);

    // Width of the window `context` is shown in.
    static double windowWidth(const QWidget* context);
    static DeviceType getDeviceType(const QWidget* context);
    static bool isMobile(const QWidget* context);
    // How `context` lays out its content: its window's class, a tablet whose sidebar is expanded
    // (the nearest TabletSidebarProvider above it) counting as mobile.
    static DeviceType layoutType(const QWidget* context);
    // Without an explicit flag the nearest TabletSidebarProvider above `context` decides
    // (collapsed when there is none).
    static int getResponsivePadding(const QWidget* context, std::optional<bool> isTabletSidebarExpanded = std::nullopt);
};

// Calls `onChange` whenever the class of the dependant's window may have changed (the window was
// resized, the dependant was shown in another window) and, when asked to, whenever the sidebar flag
// of the nearest TabletSidebarProvider above it changes.
class ResponsiveWatcher : public QObject {
public:
    ResponsiveWatcher(QWidget* dependant, bool followSidebar, std::function<void()> onChange);
    // The sidebar flag above the dependant (false without a provider).
    bool sidebarExpanded() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rewire();
    QWidget* m_dependant;
    bool m_followSidebar;
    std::function<void()> m_onChange;
    QPointer<QWidget> m_window;
    QPointer<TabletSidebarProvider> m_provider;
    QMetaObject::Connection m_providerConnection;
};

// The builder's widget for the current class, built again (the old one deleted) when the class
// changes. Built when first shown, once the window is known.
class ResponsiveBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* parent, DeviceType type)>;
    explicit ResponsiveBuilder(Builder builder, QWidget* parent = nullptr);

    std::optional<DeviceType> currentType() const { return m_type; }
    QWidget* content() const { return m_content; }

private:
    void rebuild();
    Builder m_builder;
    std::optional<DeviceType> m_type;
    QWidget* m_content = nullptr;
    ResponsiveWatcher* m_watcher;
};

// One widget per class, all kept alive; the one of the current class is shown.
class ResponsiveLayout : public QWidget {
    Q_OBJECT
public:
    ResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop, QWidget* parent = nullptr);

    DeviceType currentType() const { return m_type; }
    QWidget* widgetFor(DeviceType type) const { return m_children[size_t(type)]; }

protected:
    ResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop, bool followSidebar, QWidget* parent);
    virtual DeviceType typeNow() const;
    ResponsiveWatcher* watcher() const { return m_watcher; }
    // Shows the child of the class in force now.
    void select();

private:
    std::array<QWidget*, 3> m_children;
    QStackedLayout* m_stack;
    ResponsiveWatcher* m_watcher;
    DeviceType m_type = DeviceType::mobile;
};
