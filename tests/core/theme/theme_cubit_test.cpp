/*
 * Checks the theme mode kept across starts, the look applied to the application, and the icon
 * pack. The mode is an int in the preferences, read when a ThemeCubit is built and written by
 * setTheme(), so a second cubit stands for the next start. AppTheme::apply() changes the palette
 * and style sheet of the whole application, and its effect outlasts the call. The icon tests look
 * names up, paint one glyph, and compare the lookup with the pack's own lines read from the
 * resources.
 */
#include "core/theme/theme_cubit.h"
#include "core/theme/app_theme.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

TEST(ThemeCubit, StoredMode_RestoredAtStart) {
    // 0, 1 and 2 are the three modes; a number outside them, such as 7 or -1, falls back to the
    // system mode.
    const std::pair<int, ThemeMode> cases[] = {{0, ThemeMode::system},
                                               {1, ThemeMode::light},
                                               {2, ThemeMode::dark},
                                               {7, ThemeMode::system},
                                               {-1, ThemeMode::system}};
    for (const auto& [stored, expected] : cases) {
        // Stored before the cubit is built, since the stored mode is what it starts from.
        Preferences::instance().setInt(ThemeCubit::kKey, stored);
        ThemeCubit cubit;
        EXPECT_EQ(cubit.state(), expected) << stored;
    }
}

TEST(ThemeCubit, SetTheme_PersistsAndRestores) {
    {
        ThemeCubit cubit;
        // Holds only while no mode is stored, so the key must be absent when the test starts.
        EXPECT_EQ(cubit.state(), ThemeMode::system);
        EXPECT_TRUE(cubit.setTheme(ThemeMode::dark));
        EXPECT_EQ(cubit.state(), ThemeMode::dark);
    }
    EXPECT_EQ(Preferences::instance().getInt(ThemeCubit::kKey), 2);
    // The first cubit is gone by now, so the dark mode can come only from the stored 2.
    ThemeCubit restored;
    EXPECT_EQ(restored.state(), ThemeMode::dark);
}

TEST(ThemeCubit, CorruptStoredValue_ReadsAsSystem) {
    // The text names a mode, but the key holds an int: a value of another type counts as none.
    Preferences::instance().setString(ThemeCubit::kKey, QStringLiteral("dark"));
    ThemeCubit cubit;
    EXPECT_EQ(cubit.state(), ThemeMode::system);
}

TEST(AppTheme, Apply_SetsPaletteStyleSheetAndPoppins) {
    AppTheme::apply(ThemeMode::dark);
    EXPECT_TRUE(AppTheme::current().isDark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    // Compared as text, so the case of the hex digits counts.
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#5a8ad4")));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Poppins")));
    AppTheme::apply(ThemeMode::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    // QColor ignores the top byte of such a number and makes the colour opaque: only 38, 69 and B1
    // are compared.
    EXPECT_EQ(AppTheme::lightTheme().primary, QColor(0xFF3869B1));
    const TextStyle display = AppTheme::lightTheme().text(AppTheme::TextRole::displayLarge);
    EXPECT_EQ(display.size, 34);
    EXPECT_EQ(display.weight, 700);
}

#include "core/theme/app_icons.h"

#include <QFile>
#include <QResource>

TEST(AppIcons, Names_StylesResolveAndUnknownIsNull) {
    EXPECT_TRUE(AppIcons::exists(QStringLiteral("school")));
    EXPECT_TRUE(AppIcons::exists(QStringLiteral("school_outlined")));
    EXPECT_TRUE(AppIcons::exists(QStringLiteral("dashboard_rounded")));
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("no_such_icon")));
    AppIcons::setOnMissing({});  // asked on purpose
    // Unlike exists(), icon() reports an unknown name to the handler, which is why it is emptied
    // first.
    EXPECT_TRUE(AppIcons::icon(QStringLiteral("no_such_icon")).isNull());
    const QImage img = AppIcons::pixmap(QStringLiteral("school"), 24, QColor(255, 0, 0)).toImage();
    ASSERT_FALSE(img.isNull());
    bool red = false;
    // One opaque pure red pixel is enough: the smoothed edges of a glyph differ in alpha, which
    // the comparison includes.
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) red = img.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red) << "the glyph is tinted in the asked colour";
}

// The pack is searched in place, line by line in name order: the first and last icons, names that
// are a prefix of others and names falling between two icons are where such a search goes wrong.
TEST(AppIcons, PackSearchedInPlace_EdgesOfThePackAndNearNamesResolve) {
    QFile file(QStringLiteral(":/assets/icons/material-icons.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A line break at the end of the pack would give an empty last element here, and the lookup of
    // the last line would fail.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 1000);
    // Turns a line's key, the text before its tab, into the name the code asks for:
    // "outlined/school" becomes "school_outlined", and "round/school" becomes "school_rounded".
    const auto nameOf = [](const QByteArray& line) {
        const QString key = QString::fromLatin1(line.left(line.indexOf('\t')));
        if (key.startsWith(QLatin1String("outlined/"))) return key.mid(9) + QStringLiteral("_outlined");
        if (key.startsWith(QLatin1String("round/"))) return key.mid(6) + QStringLiteral("_rounded");
        // Any other key loses its first 7 characters unchecked, so a new style with a prefix of
        // another length needs its own case above.
        return key.mid(7);
    };
    for (const QByteArray& line :
         {lines.first(), lines.at(1), lines.at(lines.size() / 2), lines.at(lines.size() - 2), lines.last()})
        EXPECT_TRUE(AppIcons::exists(nameOf(line))) << line.left(40).toStdString();

    EXPECT_TRUE(AppIcons::exists(QStringLiteral("add")));  // a prefix of "add_box", "add_card"…
    EXPECT_TRUE(AppIcons::exists(QStringLiteral("add_box")));
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("ad")));            // before "add", after the names in "ac…"
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("add_0")));         // between "add" and "add_a_photo"
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("0")));             // before the first icon
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("zzzz_rounded")));  // after the last one
    // An empty name is a prefix of every line, yet must match none.
    EXPECT_FALSE(AppIcons::exists(QString()));
}

// Stored uncompressed, the pack is read in place from the library: a compressed one would be
// unpacked onto the heap at the first icon (megabytes, before the first screen).
TEST(AppIcons, PackAndFonts_StoredUncompressedInTheResources) {
    for (const char* path : {":/assets/icons/material-icons.bin", ":/assets/fonts/Poppins_400Regular.ttf",
                             ":/assets/fonts/NotoSans-Regular.ttf"}) {
        const QResource resource(QString::fromLatin1(path));
        // Comes first because a path without a resource also reports no compression and would pass
        // the next check.
        ASSERT_TRUE(resource.isValid()) << path;
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << path;
    }
}
