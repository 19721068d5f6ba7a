/*
 * Builds real widgets, shows them, sends synthetic clicks and keys, then reads their state back.
 * The bar's arrow is tested through a Navigator that pushes pages onto a QStackedWidget and is
 * registered as the static root, so that test has to clear the root again. The column and card
 * tests need no navigator.
 */
#include "core/navigation/navigator.h"
#include "core/widgets/page_app_bar.h"
#include "core/widgets/responsive_column.h"
#include "core/widgets/tappable_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The bar is a child of the returned page, so the pointer written to bar is good only as long as
// that page lives.
QWidget* pageWithBar(PageAppBar** bar, bool showBack = true) {
    auto* page = new QWidget;
    *bar = new PageAppBar(QStringLiteral("Écoles"), showBack, page);
    return page;
}

}  // namespace

TEST(PageAppBarTest, BackArrow_OnlyOnARouteThatCanBeClosed_AndPopsIt) {
    QStackedWidget stack;
    stack.resize(800, 600);
    Navigator nav(&stack);
    Navigator::setRoot(&nav);
    PageAppBar* first = nullptr;
    PageAppBar* second = nullptr;
    PageAppBar* noBack = nullptr;
    nav.push(pageWithBar(&first));
    stack.show();
    // the first route cannot be closed: no arrow
    EXPECT_FALSE(first->backButton()->isVisible());

    nav.push(pageWithBar(&second));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    EXPECT_TRUE(second->backButton()->isVisible());
    EXPECT_EQ(second->titleLabel()->text(), QStringLiteral("Écoles"));
    QTest::mouseClick(second->backButton(), Qt::LeftButton);
    // Two routes were pushed, so a depth of 1 means the click closed just the upper one.
    EXPECT_EQ(nav.depth(), 1);

    // a page that asks for no arrow gets none, even where it could close
    nav.push(pageWithBar(&noBack, false));
    EXPECT_FALSE(noBack->backButton()->isVisible());
    // nav is a local, so the static root would point at a dead object once the test returns.
    Navigator::setRoot(nullptr);
}

TEST(PageAppBarTest, SubtitleAndActions) {
    PageAppBar bar(QStringLiteral("Sections"), false);
    bar.show();
    auto* subtitle = bar.findChild<QLabel*>(QStringLiteral("appBarSubtitle"));
    EXPECT_FALSE(subtitle->isVisible());
    bar.setSubtitle(QStringLiteral("Institut Lumière"));
    EXPECT_TRUE(subtitle->isVisible());
    EXPECT_EQ(subtitle->text(), QStringLiteral("Institut Lumière"));
    bar.setSubtitle({});
    EXPECT_FALSE(subtitle->isVisible());

    QToolButton* add = bar.addIconAction(QStringLiteral("addButton"), QStringLiteral("add"), QStringLiteral("Ajouter"));
    EXPECT_EQ(bar.findChild<QToolButton*>(QStringLiteral("addButton")), add);
    EXPECT_EQ(add->toolTip(), QStringLiteral("Ajouter"));
}

TEST(ResponsiveColumnTest, MaximumWidth_FollowsTheWindowClass) {
    struct Case {
        int windowWidth;
        std::optional<int> limit;
    };
    const QList<Case> cases = {{400, std::nullopt}, {700, 560}, {1200, 640}};
    for (const Case& c : cases) {
        ResponsiveColumn column({std::nullopt, 560, 640}, {});
        column.resize(c.windowWidth, 600);
        column.show();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(column.maxWidthNow(), c.limit) << c.windowWidth;
        const int margin = c.windowWidth < 600 ? 24 : c.windowWidth < 900 ? 32 : 48;
        // The side margins come on top of the limit: 700 gives 560 + 2 * 32 = 624 and 1200 gives
        // 640 + 2 * 48 = 736, while 400 has no limit and keeps Qt's own maximum.
        EXPECT_EQ(column.columnWidget()->maximumWidth(), c.limit ? *c.limit + 2 * margin : QWIDGETSIZE_MAX)
            << c.windowWidth;
    }
}

TEST(TappableCardTest, ClickEnterAndSpaceTap_NotWhenTapIsOff) {
    TappableCard card;
    card.resize(200, 100);
    card.show();
    QSignalSpy taps(&card, &TappableCard::tapped);
    QTest::mouseClick(&card, Qt::LeftButton);
    QTest::keyClick(&card, Qt::Key_Return);
    QTest::keyClick(&card, Qt::Key_Space);
    EXPECT_EQ(taps.count(), 3);

    card.setEnabledTap(false);
    QTest::mouseClick(&card, Qt::LeftButton);
    QTest::keyClick(&card, Qt::Key_Return);
    // The spy still holds the three taps from before, so an unchanged 3 means neither input
    // tapped.
    EXPECT_EQ(taps.count(), 3);

    // Selection does not depend on tapping: it is set here while tap is off.
    card.setSelected(true);
    EXPECT_TRUE(card.isSelected());
    EXPECT_TRUE(card.styleSheet().contains(QStringLiteral("2px solid")));
}
