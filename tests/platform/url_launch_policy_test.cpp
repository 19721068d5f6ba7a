/*
 * Runs a table of addresses through UrlLaunchPolicy::isAllowed. A real folder and a real file are
 * made first, because the answer for a local path depends on what is found on disk.
 */
#include "support/test_support.h"

#include "platform/url_launch_policy.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(UrlLaunchPolicy, IsAllowed_OnlyWebMailPhoneAndLocalFolders) {
    const QString folder = TestSupport::tempDir();
    const QString file = folder + QStringLiteral("/run.sh");
    // Left empty, as it only has to exist: its refusal must come from being a file, not from being
    // absent.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QUrl url;
        bool allowed;
    };
    // The scheme alone does not decide: https without a host, tel without a number and a file
    // address naming a server are refused. "HTTP" passes because QUrl turns schemes into lower
    // case.
    const Case cases[] = {
        {QUrl(QStringLiteral("https://veltraschool.example/aide")), true},
        {QUrl(QStringLiteral("HTTP://192.168.1.10:8000/")), true},
        {QUrl(QStringLiteral("mailto:support@veltraschool.example")), true},
        {QUrl(QStringLiteral("tel:+243810000000")), true},
        {QUrl::fromLocalFile(folder), true},
        {QUrl::fromLocalFile(file), false},  // a file would be opened, or run, by its handler
        {QUrl::fromLocalFile(folder + QStringLiteral("/absent")), false},
        {QUrl(QStringLiteral("file://server/share")), false},
        {QUrl(QStringLiteral("https:///no-host")), false},
        {QUrl(QStringLiteral("javascript:alert(1)")), false},
        {QUrl(QStringLiteral("ftp://example.org/x")), false},
        {QUrl(QStringLiteral("smb://server/share")), false},
        {QUrl(QStringLiteral("custom-app:do?x=1")), false},
        {QUrl(QStringLiteral("data:text/html,<b>x</b>")), false},
        {QUrl(QStringLiteral("tel:")), false},
        {QUrl(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlLaunchPolicy::isAllowed(c.url), c.allowed) << c.url.toString().toStdString();
}
