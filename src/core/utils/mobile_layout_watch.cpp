/*
 * Keeps a caller's flag in step with the mobile layout and calls back on each flip.
 */
#include "core/utils/mobile_layout_watch.h"

#include "core/utils/responsive_helper.h"

void watchMobileLayout(QWidget* dependant, bool& mobile, std::function<void()> onFlip) {
    new ResponsiveWatcher(dependant, false, [dependant, &mobile, onFlip = std::move(onFlip)] {
        const bool now = ResponsiveHelper::isMobile(dependant);
        if (now == mobile) return;
        // Set before the call, so that onFlip reads the new layout.
        mobile = now;
        onFlip();
    });
    mobile = ResponsiveHelper::isMobile(dependant);
}
