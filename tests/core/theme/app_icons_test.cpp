#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QImage>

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
    EXPECT_TRUE(AppIcons::onFilled(QStringLiteral("no_such_icon")).isNull());
}
