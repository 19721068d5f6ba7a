// Like ResponsiveLayout, but a tablet-width window whose navigation rail is expanded shows the
// mobile child; it switches live when the rail is toggled.
#pragma once

#include "core/utils/responsive_helper.h"

class TabletAwareResponsiveLayout : public ResponsiveLayout {
    Q_OBJECT
public:
    TabletAwareResponsiveLayout(QWidget* mobile, QWidget* tablet, QWidget* desktop, QWidget* parent = nullptr);

protected:
    DeviceType typeNow() const override;
};
