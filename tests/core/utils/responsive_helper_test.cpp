#include "core/utils/responsive_helper.h"

#include "core/widgets/tablet_sidebar_provider.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

TEST(ResponsiveHelper, DeviceTypeForWidth_Breakpoints) {
    const struct {
        double width;
        DeviceType type;
    } cases[] = {{0, DeviceType::mobile},    {599, DeviceType::mobile},  {599.9, DeviceType::mobile},
                 {600, DeviceType::tablet},  {899, DeviceType::tablet},  {899.9, DeviceType::tablet},
                 {900, DeviceType::desktop}, {2000, DeviceType::desktop}};
    for (const auto& c : cases) EXPECT_EQ(ResponsiveHelper::deviceTypeForWidth(c.width), c.type) << c.width;
}

TEST(ResponsiveHelper, LayoutTypeAndPadding_ExpandedRailOnlyNarrowsTablet) {
    const struct {
        DeviceType type;
        bool expanded;
        DeviceType layout;
        int padding;
    } cases[] = {
        {DeviceType::mobile, false, DeviceType::mobile, 16},   {DeviceType::mobile, true, DeviceType::mobile, 16},
        {DeviceType::tablet, false, DeviceType::tablet, 24},   {DeviceType::tablet, true, DeviceType::mobile, 16},
        {DeviceType::desktop, false, DeviceType::desktop, 32}, {DeviceType::desktop, true, DeviceType::desktop, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResponsiveHelper::layoutTypeFor(c.type, c.expanded), c.layout) << int(c.type) << c.expanded;
        EXPECT_EQ(ResponsiveHelper::paddingFor(c.type, c.expanded), c.padding) << int(c.type) << c.expanded;
    }
}

// A window of a given width holding a label, optionally under a sidebar provider.
struct Window {
    explicit Window(int width, std::optional<bool> sidebarExpanded = std::nullopt) {
        auto* layout = new QVBoxLayout(&window);
        label = new QLabel(QStringLiteral("contenu"));
        if (sidebarExpanded) {
            provider = new TabletSidebarProvider(*sidebarExpanded, label);
            layout->addWidget(provider);
        } else {
            layout->addWidget(label);
        }
        window.resize(width, 500);
    }
    QWidget window;
    QLabel* label;
    TabletSidebarProvider* provider = nullptr;
};

TEST(ResponsiveHelper, GetDeviceType_UsesWindowWidthNotOwnWidth) {
    // given a narrow label inside a 1000-wide window
    Window w(1000);
    w.label->setFixedWidth(200);
    // then its class is the window's
    EXPECT_EQ(ResponsiveHelper::getDeviceType(w.label), DeviceType::desktop);
    EXPECT_FALSE(ResponsiveHelper::isMobile(w.label));
    w.window.resize(599, 500);
    EXPECT_TRUE(ResponsiveHelper::isMobile(w.label));
}

TEST(ResponsiveHelper, GetResponsivePadding_ProviderUnlessExplicitFlag) {
    Window tabletExpanded(700, true);
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(tabletExpanded.label), 16);
    // an explicit flag wins over the provider
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(tabletExpanded.label, false), 24);

    Window tabletNoProvider(700);
    EXPECT_EQ(TabletSidebarProvider::maybeOf(tabletNoProvider.label), std::nullopt);
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(tabletNoProvider.label), 24);
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(tabletNoProvider.label, true), 16);

    Window desktopExpanded(1200, true);
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(desktopExpanded.label), 32);
}

TEST(ResponsiveBuilder, WindowResize_RebuildsOnlyWhenClassChanges) {
    // given a builder in a 700-wide window
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QList<DeviceType> built;
    auto* builder = new ResponsiveBuilder([&built](QWidget* parent, DeviceType type) {
        built << type;
        return new QLabel(QStringLiteral("vue %1").arg(int(type)), parent);
    });
    layout->addWidget(builder);
    window.resize(700, 400);
    EXPECT_TRUE(built.isEmpty());  // nothing is built before the window is known

    // when shown and resized within then across classes
    window.show();
    window.resize(899, 400);
    window.resize(900, 400);
    window.resize(1400, 400);
    window.resize(599, 400);

    // then one build per class change, and the current view is the last one
    EXPECT_EQ(built, (QList<DeviceType>{DeviceType::tablet, DeviceType::desktop, DeviceType::mobile}));
    EXPECT_EQ(builder->currentType(), DeviceType::mobile);
    EXPECT_EQ(builder->findChildren<QLabel*>().size(), 1);
}

}  // namespace
