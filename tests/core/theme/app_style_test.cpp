// The widgets of Qt that ask the style for an icon of its own (a message box's sign, a calendar's
// month arrows, a search field's clear button, a toolbar's overflow) show the app's pack: with
// every other standard icon of the style drawn in the audit's colour, none of them shows it.
#include "core/theme/app_style.h"

#include "support/stock_icon_audit.h"
#include "support/test_support.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

TEST(AppStyle, QtWidgetsStandardIcons_AreThePacks) {
    AppTheme::apply(ThemeMode::light);
    ASSERT_TRUE(AppStyle::installed());
    ASSERT_TRUE(StockIconAudit::install());

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* calendar = new QCalendarWidget(&window);
    layout->addWidget(calendar);
    auto* search = new QLineEdit(QStringLiteral("Mathématiques"), &window);
    search->setClearButtonEnabled(true);
    layout->addWidget(search);
    auto* bar = new QToolBar(&window);
    for (int i = 0; i < 30; ++i) bar->addAction(QStringLiteral("Action %1").arg(i));
    bar->setMaximumWidth(200);  // its overflow button shows
    layout->addWidget(bar);
    window.resize(420, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(StockIconAudit::shownIn(&window).join(u'\n').toStdString(), "");

    for (const QMessageBox::Icon sign :
         {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question}) {
        QMessageBox box(sign, QStringLiteral("Veltra SCHOOL"), QStringLiteral("Un message"), QMessageBox::Ok);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(StockIconAudit::shownIn(&box).join(u'\n').toStdString(), "") << int(sign);
        EXPECT_FALSE(box.iconPixmap().isNull()) << int(sign);
    }

    // Any other standard icon is the style's, which the audit sees.
    QLabel stock;
    stock.setPixmap(stock.style()->standardIcon(QStyle::SP_DirIcon).pixmap(24, 24));
    stock.resize(40, 40);
    stock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock));
    EXPECT_EQ(StockIconAudit::shownIn(&stock).size(), 1);
    StockIconAudit::uninstall();
}
