/*
 * Checks widgets that choose their layout, padding or width from the size of the window they stand
 * in. The tests resize the window or change the provider's sidebar flag, then look at which child
 * is visible, what margins apply or where the child lies. For content under the provider, an
 * expanded sidebar makes a tablet-width window show the mobile layout, and collapsing it brings
 * the tablet one back.
 */
#include "core/utils/responsive_helper.h"
#include "core/widgets/responsive_padding_builder.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "core/widgets/tablet_aware_responsive_layout.h"
#include "core/widgets/tablet_sidebar_provider.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

QLabel* label(const char* name) {
    auto* l = new QLabel(QString::fromLatin1(name));
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The home page's tablet layout in miniature: a window, a provider, and content under it.
class ProviderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto* content = new QWidget;
        contentLayout = new QVBoxLayout(content);
        // The true starts the sidebar expanded, which the tests below count on.
        provider = new TabletSidebarProvider(true, content);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(provider);
    }
    void show(int width) {
        window.resize(width, 600);
        window.show();
    }
    // The object name given by label() tells which variant is on screen. A widget is visible only
    // in a shown window, so before show() this finds none and returns a null string.
    QString visibleOf(ResponsiveLayout* layout) const {
        for (DeviceType t : {DeviceType::mobile, DeviceType::tablet, DeviceType::desktop}) {
            if (layout->widgetFor(t)->isVisible()) return layout->widgetFor(t)->objectName();
        }
        return {};
    }
    // The layout makes the provider a child of window, so window's destructor frees it and the
    // pointers below own nothing.
    QWidget window;
    TabletSidebarProvider* provider = nullptr;
    QVBoxLayout* contentLayout = nullptr;
};

TEST_F(ProviderFixture, TabletAwareLayout_FollowsRailAndWindow) {
    auto* aware = new TabletAwareResponsiveLayout(label("mobile"), label("tablet"), label("desktop"));
    auto* plain = new ResponsiveLayout(label("mobile"), label("tablet"), label("desktop"));
    contentLayout->addWidget(aware);
    contentLayout->addWidget(plain);

    // a tablet-width window with the rail expanded: the aware layout shows mobile, the plain one tablet
    show(700);
    EXPECT_EQ(visibleOf(aware), QStringLiteral("mobile"));
    EXPECT_EQ(visibleOf(plain), QStringLiteral("tablet"));

    // collapsing the rail switches the aware layout only
    provider->setSidebarExpanded(false);
    EXPECT_EQ(visibleOf(aware), QStringLiteral("tablet"));
    EXPECT_EQ(visibleOf(plain), QStringLiteral("tablet"));

    // desktop is desktop, rail or not
    provider->setSidebarExpanded(true);
    window.resize(900, 600);
    // 900 already counts as desktop and 599 is still mobile; the expanded rail changes neither.
    EXPECT_EQ(visibleOf(aware), QStringLiteral("desktop"));
    window.resize(599, 600);
    EXPECT_EQ(visibleOf(aware), QStringLiteral("mobile"));
    EXPECT_EQ(visibleOf(plain), QStringLiteral("mobile"));
}

TEST_F(ProviderFixture, PaddingBuilder_PadsByClassAndRail) {
    auto* padded = new ResponsivePaddingBuilder(label("contenu"));
    contentLayout->addWidget(padded);

    show(700);
    // 700 is a tablet width, but the expanded rail brings the padding down to 16; collapsed, it is
    // 24. At 1200 it is 32 even with the rail expanded.
    EXPECT_EQ(padded->padding(), 16);
    EXPECT_EQ(padded->layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    provider->setSidebarExpanded(false);
    EXPECT_EQ(padded->layout()->contentsMargins(), QMargins(24, 24, 24, 24));
    provider->setSidebarExpanded(true);
    window.resize(1200, 600);
    EXPECT_EQ(padded->layout()->contentsMargins(), QMargins(32, 32, 32, 32));
}

TEST_F(ProviderFixture, Provider_SameFlag_NotifiesNobody) {
    QSignalSpy spy(provider, &TabletSidebarProvider::sidebarExpandedChanged);
    // The flag is already true from SetUp(), so no signal goes out; the real change to false gives
    // one.
    provider->setSidebarExpanded(true);
    EXPECT_EQ(spy.count(), 0);
    provider->setSidebarExpanded(false);
    EXPECT_EQ(spy.count(), 1);
}

TEST(TabletAwareResponsiveLayout, NoProvider_RailCountsAsCollapsed) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* aware = new TabletAwareResponsiveLayout(label("mobile"), label("tablet"), label("desktop"));
    auto* padded = new ResponsivePaddingBuilder(label("contenu"));
    layout->addWidget(aware);
    layout->addWidget(padded);
    window.resize(650, 400);
    window.show();
    // Same outcome as a collapsed rail under a provider: 650 stays tablet and the padding is 24,
    // not 16.
    EXPECT_EQ(aware->currentType(), DeviceType::tablet);
    EXPECT_EQ(padded->padding(), 24);
}

TEST(ResponsiveLayout, MovedIntoAnotherWindow_FollowsThatWindow) {
    QWidget narrow;
    narrow.resize(400, 300);
    QWidget wide;
    wide.resize(1000, 300);
    auto* layout = new ResponsiveLayout(label("mobile"), label("tablet"), label("desktop"), &narrow);
    narrow.show();
    EXPECT_EQ(layout->currentType(), DeviceType::mobile);

    layout->setParent(&wide);
    // setParent() hides a widget, so it has to be shown again by hand.
    layout->show();
    wide.show();
    EXPECT_EQ(layout->currentType(), DeviceType::desktop);
    // The layout must go on tracking its new window, not just read the width once on the move.
    wide.resize(700, 300);
    EXPECT_EQ(layout->currentType(), DeviceType::tablet);
}

TEST(ResponsivePageWrapper, WidthCappedAndCentredAtTop) {
    const struct {
        int window;
        QRect child;
    } cases[] = {{2000, QRect(250, 0, 1500, 600)}, {1500, QRect(0, 0, 1500, 600)}, {800, QRect(0, 0, 800, 600)}};
    for (const auto& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The layout's default margins would otherwise shift and narrow the expected rectangles.
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* content = label("contenu");
        layout->addWidget(new ResponsivePageWrapper(content));
        window.resize(c.window, 600);
        window.show();
        // The cap is 1500: a 2000 window leaves 500 over, 250 on each side. At 1500 and 800 the
        // child fills the width.
        EXPECT_EQ(content->geometry(), c.child) << c.window;
    }
}

}  // namespace
