/*
 * Sorts windows into width classes and keeps widgets in step when the class changes. The static
 * helpers go from a widget to its window's width, to a class, to a layout class that counts the
 * sidebar, and on to padding. ResponsiveWatcher turns window, show and sidebar changes into one
 * callback without comparing classes, so callbacks must cope with repeats. ResponsiveBuilder
 * answers by building new content, ResponsiveLayout by switching between widgets it already holds.
 */
#include "core/utils/responsive_helper.h"

#include "core/widgets/tablet_sidebar_provider.h"

#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

// Each limit belongs to the wider class: 599.5 is mobile, 600 is tablet, 900 is desktop.
DeviceType ResponsiveHelper::deviceTypeForWidth(double width) {
    if (width < kTabletMinWidth) return DeviceType::mobile;
    if (width >= kDesktopMinWidth) return DeviceType::desktop;
    return DeviceType::tablet;
}

DeviceType ResponsiveHelper::layoutTypeFor(DeviceType type, bool tabletSidebarExpanded) {
    return type == DeviceType::tablet && tabletSidebarExpanded ? DeviceType::mobile : type;
}

int ResponsiveHelper::paddingFor(DeviceType type, bool tabletSidebarExpanded) {
    switch (layoutTypeFor(type, tabletSidebarExpanded)) {
        case DeviceType::desktop:
            return 32;
        case DeviceType::tablet:
            return 24;
        case DeviceType::mobile:
            break;
    }
    return 16;
}

// Without a widget the width is 0, which deviceTypeForWidth classes as mobile.
double ResponsiveHelper::windowWidth(const QWidget* context) { return context ? context->window()->width() : 0; }

DeviceType ResponsiveHelper::getDeviceType(const QWidget* context) { return deviceTypeForWidth(windowWidth(context)); }

bool ResponsiveHelper::isMobile(const QWidget* context) { return getDeviceType(context) == DeviceType::mobile; }

DeviceType ResponsiveHelper::layoutType(const QWidget* context) {
    return layoutTypeFor(getDeviceType(context), TabletSidebarProvider::maybeOf(context).value_or(false));
}

int ResponsiveHelper::getResponsivePadding(const QWidget* context, std::optional<bool> isTabletSidebarExpanded) {
    const bool expanded = isTabletSidebarExpanded.value_or(TabletSidebarProvider::maybeOf(context).value_or(false));
    return paddingFor(getDeviceType(context), expanded);
}

ResponsiveWatcher::ResponsiveWatcher(QWidget* dependant, bool followSidebar, std::function<void()> onChange)
    : QObject(dependant), m_dependant(dependant), m_followSidebar(followSidebar), m_onChange(std::move(onChange)) {
    m_dependant->installEventFilter(this);
    rewire();
}

bool ResponsiveWatcher::sidebarExpanded() const { return m_provider && m_provider->isSidebarExpanded(); }

// When the dependant is itself the window, its Resize events reach the second branch. Returning
// false lets every event go on to its widget.
bool ResponsiveWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dependant && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        rewire();
        m_onChange();
    } else if (watched == m_window && event->type() == QEvent::Resize) {
        m_onChange();
    }
    return false;
}

// The window and the provider above can change when the dependant (or an ancestor) is re-parented.
void ResponsiveWatcher::rewire() {
    QWidget* window = m_dependant->window();
    if (window != m_window) {
        // The constructor's filter on the dependant must stay, or Show and ParentChange would no
        // longer arrive; so it is left alone when the dependant is its own window.
        if (m_window && m_window != m_dependant) m_window->removeEventFilter(this);
        m_window = window;
        if (m_window != m_dependant) m_window->installEventFilter(this);
    }
    if (!m_followSidebar) return;
    TabletSidebarProvider* provider = TabletSidebarProvider::nearest(m_dependant);
    if (provider == m_provider) return;
    // Without this, a provider the dependant has moved away from would still trigger the callback.
    disconnect(m_providerConnection);
    m_provider = provider;
    if (m_provider)
        m_providerConnection =
            connect(m_provider, &TabletSidebarProvider::sidebarExpandedChanged, this, [this] { m_onChange(); });
}

ResponsiveBuilder::ResponsiveBuilder(Builder builder, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_watcher = new ResponsiveWatcher(this, false, [this] {
        // Changes while hidden are skipped; the next Show event leads back here and catches up.
        if (isVisible()) rebuild();
    });
}

void ResponsiveBuilder::rebuild() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    // `m_type` is empty before the first build, so the first call gets past this test whatever the
    // class.
    if (m_type == type) return;
    m_type = type;
    delete m_content;
    m_content = m_builder ? m_builder(this, type) : nullptr;
    if (m_content) layout()->addWidget(m_content);
}

// Selecting here reaches this class's typeNow, as virtual calls in a constructor do. The protected
// constructor leaves it out, so a subclass with its own typeNow calls select() itself or stays on
// mobile until the watcher's first callback.
ResponsiveLayout::ResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop, QWidget* parent)
    : ResponsiveLayout(mobile, tablet, desktop, false, parent) {
    select();
}

ResponsiveLayout::ResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop, bool followSidebar,
                                   QWidget* parent)
    : QWidget(parent), m_children{mobile, tablet, desktop} {
    m_stack = new QStackedLayout(this);
    for (QWidget* child : m_children) m_stack->addWidget(child);
    m_watcher = new ResponsiveWatcher(this, followSidebar, [this] { select(); });
}

DeviceType ResponsiveLayout::typeNow() const { return ResponsiveHelper::getDeviceType(this); }

void ResponsiveLayout::select() {
    m_type = typeNow();
    // The stack index is the enum value: desktop is 2, the third child added.
    m_stack->setCurrentIndex(int(m_type));
}
