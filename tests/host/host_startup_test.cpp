// The real program, started as a user starts it: the built veltra-school with its data/app.so, a
// scratch HOME, under Xvfb with the xcb platform and a D-Bus session of its own (no keyring on it),
// against the fake back end on loopback. It must come to the sign-in page within 10 s, seen from
// inside (the screen it reports on stdout) and from outside (a screenshot of the display that is
// not one colour): a black window after the splash is a failure, whatever the suites say.
#include "support/fake_api_server.h"
#include "support/real_host.h"
#include "support/silent_port.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kFirstScreenLimitMs = 10'000;

QString hostBinary() { return QStringLiteral(VELTRA_HOST_BINARY); }

QString envelope() { return QStringLiteral(R"({"success":true,"message":"OK","data":[]})"); }

void expectSignInPageOnScreen(const QString& apiBaseUrl) {
    RealHost host(hostBinary());
    host.start(apiBaseUrl);
    ASSERT_TRUE(host.waitForDisplay(30'000)) << host.output().toStdString();

    const bool reached = host.waitForScreen(QStringLiteral("signInPage"), kFirstScreenLimitMs);
    ASSERT_TRUE(reached) << "pas de page de connexion en " << kFirstScreenLimitMs
                         << " ms ; écrans vus : " << host.screens().join(u',').toStdString() << "\n"
                         << host.output().toStdString();
    const qint64 reachedMs = host.screenAtMs(QStringLiteral("signInPage"));
    EXPECT_LE(reachedMs, kFirstScreenLimitMs);
    std::printf("sign-in page painted %lld ms after the display was up\n", static_cast<long long>(reachedMs));

    // From outside: the display shows more than one colour where the window stands (the sign-in
    // page; a black or blank window is one colour). The frame reaches the server just after the paint.
    int colours = 0;
    QImage shot;
    TestSupport::waitUntil(
        [&] {
            shot = host.screenshot();
            colours = shot.isNull() ? 0 : coloursIn(shot);
            return colours > 2;
        },
        5'000);
    ASSERT_FALSE(shot.isNull()) << "capture d'écran impossible\n" << host.output().toStdString();
    EXPECT_GT(colours, 2) << "la fenêtre est d'une seule couleur\n" << host.output().toStdString();
}

TEST(HostStartupTest, RealProgramUnderXvfb_ReachesSignInPageAgainstFakeBackEnd) {
    FakeApiServer server;
    server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), envelope().toUtf8());
    expectSignInPageOnScreen(server.baseUrl());
}

TEST(HostStartupTest, RealProgramUnderXvfb_ReachesSignInPageWithUnreachableBackEnd) {
    expectSignInPageOnScreen(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(SilentPort::closedPort()));
}

}  // namespace

// The window as the user meets it: "Veltra SCHOOL", 1280 x 720 at (10, 10); closed as a window
// manager closes it, the program ends with code 0.
TEST(HostStartupTest, RealProgramUnderXvfb_WindowPlacedAndTitled_ClosingEndsWithZero) {
    FakeApiServer server;
    server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), envelope().toUtf8());
    RealHost host(hostBinary());
    host.start(server.baseUrl());
    ASSERT_TRUE(host.waitForDisplay(30'000)) << host.output().toStdString();
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("signInPage"), kFirstScreenLimitMs)) << host.output().toStdString();

    QString window;
    QString geometry;
    for (const QString& id :
         host.onDisplay(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("^Veltra SCHOOL$")})
             .split(u'\n', Qt::SkipEmptyParts)) {
        geometry = host.onDisplay(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id});
        if (geometry.contains(QLatin1String("1280x720"))) {
            window = id;
            break;
        }
    }
    ASSERT_FALSE(window.isEmpty()) << geometry.toStdString() << host.output().toStdString();
    EXPECT_TRUE(geometry.contains(QLatin1String("Position: 10,10"))) << geometry.toStdString();

    host.onDisplay(QStringLiteral("python3"), {QStringLiteral(VELTRA_TEST_SOURCE_DIR "/host/close_window.py"), window});
    EXPECT_EQ(host.waitForExit(20'000), 0) << host.output().toStdString();
}
