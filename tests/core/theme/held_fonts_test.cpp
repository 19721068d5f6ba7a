#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kText = QStringLiteral("Connexion à votre espace WWW");

int freshWidth() {
    QLabel label(kText);
    label.ensurePolished();
    return label.sizeHint().width();
}

}  // namespace

// The start holds the fonts back until its first frame. What was laid out before they came (a page
// behind the splash, measured in a fallback face) takes the width of its text in Poppins.
TEST(HeldFonts, WhatWasLaidOutBeforeIsMeasuredAgainInTheAppFont) {
    QFontDatabase::removeAllApplicationFonts();
    AppTheme::holdFonts();
    AppTheme::apply(ThemeMode::light);
    ASSERT_FALSE(QFontDatabase::families().contains(QLatin1String(AppTheme::kFontFamily)));

    QWidget window;
    auto* screens = new QStackedLayout(&window);
    screens->addWidget(new QWidget);
    auto* page = new QWidget;
    auto* label = new QLabel(kText);
    (new QVBoxLayout(page))->addWidget(label);
    screens->addWidget(page);
    window.show();
    QApplication::processEvents();
    const int inFallback = label->sizeHint().width();

    AppTheme::loadHeldFonts();
    ASSERT_TRUE(QFontDatabase::families().contains(QLatin1String(AppTheme::kFontFamily)));
    const int inPoppins = freshWidth();
    EXPECT_NE(inFallback, inPoppins);  // the two faces differ on this text
    EXPECT_EQ(label->sizeHint().width(), inPoppins);
    screens->setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_EQ(label->width(), inPoppins);
}
