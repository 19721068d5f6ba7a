/*
 * Picks the layout type from the device type and the rail's state.
 */
#include "core/widgets/tablet_aware_responsive_layout.h"

TabletAwareResponsiveLayout::TabletAwareResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop,
                                                         QWidget* parent)
    : ResponsiveLayout(mobile, tablet, desktop, true, parent) {
    // A call from the base constructor would not reach this class's typeNow().
    select();
}

DeviceType TabletAwareResponsiveLayout::typeNow() const {
    return ResponsiveHelper::layoutTypeFor(ResponsiveHelper::getDeviceType(this), watcher()->sidebarExpanded());
}
