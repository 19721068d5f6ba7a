#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

// The colour of the icon's most opaque pixel, as painted.
QColor inkOf(const QIcon& icon) {
    const QImage image = icon.pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > best.alpha()) best = c;
        }
    best.setAlpha(255);
    return best;
}

struct TintCase {
    const char* what;
    std::function<QIcon()> make;
    std::function<QColor(const AppTheme&)> expected;
};

}  // namespace

// A filled button's background is the theme's icon colour: its icon takes the button's text
// colour instead, in either theme, while other icons keep the colour asked or the theme's.
TEST(AppIcons, TintFollowsWhatTheIconIsFor_InBothThemes) {
    const std::vector<TintCase> cases{
        {"default", [] { return AppIcons::icon(QStringLiteral("refresh")); }, [](const AppTheme& t) { return t.icon; }},
        {"given", [] { return AppIcons::icon(QStringLiteral("refresh"), QColor(0xC0, 0x10, 0x20)); },
         [](const AppTheme&) { return QColor(0xC0, 0x10, 0x20); }},
        {"on a filled button", [] { return AppIcons::onFilled(QStringLiteral("refresh")); },
         [](const AppTheme& t) { return t.onPrimary; }},
    };
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        AppTheme::apply(mode);
        const AppTheme& theme = AppTheme::current();
        for (const TintCase& c : cases)
            EXPECT_EQ(inkOf(c.make()).name(), c.expected(theme).name()) << c.what << " / mode " << int(mode);
    }
    AppTheme::apply(ThemeMode::light);
    EXPECT_NE(AppTheme::current().onPrimary.name(), AppTheme::current().icon.name());
    AppIcons::setOnMissing({});  // asked on purpose
    EXPECT_TRUE(AppIcons::onFilled(QStringLiteral("no_such_icon")).isNull());
}

// An icon takes the text colour of the button showing it: white on a filled button, the primary
// blue on a tonal one (not white on pale blue), grey when disabled, also when a colour was asked
// for it; on an outlined button an icon asked in its own colour (a red bin) keeps it.
TEST(AppIcons, IconOnAPushButton_TakesItsTextColour) {
    AppTheme::apply(ThemeMode::light);
    AppIcons::installButtonTint();
    const QColor red(0xC0, 0x10, 0x20);
    struct Case {
        const char* variant;
        bool enabled;
        QColor asked;
        bool keepsAsked;
    };
    const Case cases[] = {
        {"", true, {}, false},
        {"tonal", true, {}, false},
        {"outlined", true, {}, false},
        {"", false, {}, false},
        {"tonal", false, {}, false},
        {"", false, Qt::white, false},      // a filled button's white icon, the button disabled
        {"tonal", true, Qt::white, false},  // white asked on a pale blue button
        {"outlined", true, red, true},
    };
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    QList<QPushButton*> buttons;
    for (const Case& c : cases) {
        auto* button = new QPushButton(QStringLiteral("Ajouter"), &host);
        if (*c.variant) button->setProperty("variant", c.variant);
        button->setIcon(AppIcons::icon(QStringLiteral("check"), c.asked));
        button->setIconSize(QSize(24, 24));
        button->setEnabled(c.enabled);
        layout->addWidget(button);
        buttons << button;
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons[i];
        button->repaint();  // the first paint hands the colour over
        const QColor text =
            button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // the icon as the button's style asks for it
        const QImage drawn = button->icon()
                                 .pixmap(24, button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QColor ink(Qt::transparent);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y).alpha() > ink.alpha()) ink = drawn.pixelColor(x, y);
        const QColor expected = cases[i].keepsAsked ? cases[i].asked : text;
        EXPECT_EQ(ink.name(), expected.name()) << "case " << i << " " << cases[i].variant
                                               << " enabled=" << cases[i].enabled;
    }
}
