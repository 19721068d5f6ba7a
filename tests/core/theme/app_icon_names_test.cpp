// Every icon name the code asks for is in the pack: an unknown name draws an empty gap where the
// user looks for a button ("Détails" of a payment card). The names are read from the sources where
// they are written: the icon calls, the icon fields and parameters, the button makers (any
// "...Button" helper) that take an icon after an object name, and every name with a style suffix. Names built at run time are held
// by the lookup itself: every test fails on an unknown name asked for (see the test main).
#include "core/theme/app_icons.h"
#include "core/utils/log.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// name -> the first file asking for it
QMap<QString, QString> iconNamesInSources() {
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("AppIcons::(?:icon|pixmap|onFilled)\\(\\s*QStringLiteral\\(\"([a-z0-9_]+)\"\\)")),
        QRegularExpression(QStringLiteral("QStringLiteral\\(\"([a-z0-9_]+_(?:outlined|rounded|outline))\"\\)")),
        QRegularExpression(QStringLiteral("[iI]con\\w*\\s*=\\s*QStringLiteral\\(\"([a-z0-9_]+)\"\\)")),
        QRegularExpression(QStringLiteral("[iI]con\\w*\\(\\s*QStringLiteral\\(\"([a-z0-9_]+)\"\\)")),
        QRegularExpression(QStringLiteral("\\b(?:create|addIconAction|\\w*[bB]utton|shownToggle|chevron|emptyCard)"
                                          "\\(\\s*QStringLiteral\\(\"\\w+\"\\),\\s*QStringLiteral\\(\""
                                          "([a-z0-9_]+)\"\\)")),
    };
    QMap<QString, QString> names;
    QDirIterator files(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/../src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression& pattern : patterns)
            for (auto it = pattern.globalMatch(text); it.hasNext();) {
                const QString name = it.next().captured(1);
                if (!names.contains(name)) names.insert(name, file.fileName());
            }
    }
    return names;
}

}  // namespace

TEST(AppIconNames, EveryNameInTheSources_IsInThePack) {
    const QMap<QString, QString> names = iconNamesInSources();
    ASSERT_GT(names.size(), 100);  // the scan reads the sources
    QStringList missing;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (!AppIcons::exists(it.key())) missing << it.key() + QStringLiteral(" (") + it.value() + u')';
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST(AppIconNames, KeywordNameWithATrailingUnderscore_IsThatIcon) {
    EXPECT_EQ(AppIcons::pixmap(QStringLiteral("class_"), 24, Qt::black).toImage(),
              AppIcons::pixmap(QStringLiteral("class"), 24, Qt::black).toImage());
    EXPECT_FALSE(AppIcons::pixmap(QStringLiteral("class_"), 24).isNull());
}

TEST(AppIconNames, OlderOutlineName_IsTheOutlinedIcon) {
    for (const char* name : {"info_outline", "lock_outline"}) {
        EXPECT_FALSE(AppIcons::icon(QString::fromLatin1(name)).isNull()) << name;
        // the same drawing as the outlined style's
        const QString outlined = QString::fromLatin1(name).chopped(8) + QStringLiteral("_outlined");
        EXPECT_EQ(AppIcons::pixmap(QString::fromLatin1(name), 24, Qt::black).toImage(),
                  AppIcons::pixmap(outlined, 24, Qt::black).toImage())
            << name;
    }
}

TEST(AppIconNames, UnknownName_NullIcon_LoggedOnce) {
    QStringList warnings;
    Log::setSink([&](Log::Level level, const QString& line) {
        if (level == Log::Level::Warning) warnings << line;
    });
    QStringList asked;
    AppIcons::setOnMissing([&](const QString& name) { asked << name; });
    EXPECT_TRUE(AppIcons::icon(QStringLiteral("no_such_glyph")).isNull());
    EXPECT_TRUE(AppIcons::pixmap(QStringLiteral("no_such_glyph"), 24).isNull());
    EXPECT_FALSE(AppIcons::exists(QStringLiteral("no_such_glyph_either")));
    EXPECT_EQ(asked, QStringList({QStringLiteral("no_such_glyph"), QStringLiteral("no_such_glyph")}));
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("no_such_glyph")));
}
