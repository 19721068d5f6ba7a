// The real program against the real demo back end, as a user tries the demo: veltra-demo-server
// started on its own data folder, the built veltra-school under Xvfb pointed at it, the keys and
// clicks given with xdotool. The administrator's e-mail and password reach, through the choice of
// a section, the dashboard, and its counts are those of the demo school. The machine's desktop
// services stay off the program's bus: a credential store that would never answer (as
// gnome-keyring waiting for its prompt) is planted where a bus of the system's configuration
// would find it, and the sign-in goes through all the same.
#include "support/demo_server_process.h"
#include "support/private_session_bus.h"
#include "support/real_host.h"
#include "support/test_support.h"

#include "demo_server/demo_seed.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QTemporaryDir>

#include <optional>

namespace {

constexpr int kScreenLimitMs = 30'000;

// A secrets service that says it was started and then never answers, in the user's own service
// folder ($XDG_DATA_HOME/dbus-1/services), which the system's session configuration reads.
QString plantSilentKeyring(const QString& home) {
    const QString services = home + QStringLiteral("/data/dbus-1/services");
    const QString marker = home + QStringLiteral("/keyring-started");
    const QString script = home + QStringLiteral("/silent-keyring.sh");
    QDir().mkpath(services);
    QFile exec(script);
    if (!exec.open(QIODevice::WriteOnly)) return {};
    exec.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexec sleep 120\n").arg(marker).toUtf8());
    exec.close();
    exec.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile service(services + QStringLiteral("/org.freedesktop.secrets.service"));
    if (!service.open(QIODevice::WriteOnly)) return {};
    service.write(QStringLiteral("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=%1\n").arg(script).toUtf8());
    return marker;
}

// The centre of the lowest filled button of the app's primary colour in the window (the host
// opens it at 10,10, 1280 x 720): the "Suivant" under the sections, as the user sees it.
std::optional<QPoint> lowestPrimaryButton(const QImage& shot) {
    const QColor primary(0x38, 0x69, 0xB1);
    const auto isPrimary = [&](QRgb pixel) {
        const QColor c(pixel);
        return std::abs(c.red() - primary.red()) < 12 && std::abs(c.green() - primary.green()) < 12 &&
               std::abs(c.blue() - primary.blue()) < 12;
    };
    const QRect window = QRect(10, 10, 1280, 720).intersected(shot.rect());
    int bottom = -1, top = -1, left = 0, right = 0;
    for (int y = window.bottom(); y >= window.top(); --y) {
        int count = 0, first = -1, last = -1;
        for (int x = window.left(); x <= window.right(); ++x)
            if (isPrimary(shot.pixel(x, y))) {
                ++count;
                if (first < 0) first = x;
                last = x;
            }
        // a button's body: wide rows of the colour, many of them in a row (a card's outline is two)
        const bool body = count > 200;
        if (body && bottom < 0) {
            bottom = y;
            left = first;
            right = last;
        }
        if (!body && bottom >= 0) {
            top = y + 1;
            if (bottom - top >= 20) return QPoint((left + right) / 2, (top + bottom) / 2);
            bottom = -1;
        }
    }
    return std::nullopt;
}

TEST(HostDemoSignInTest, AdministratorSignsInWithTheKeyboard_AndTheDashboardCountsTheDemoSchool) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    DemoServerProcess server(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), data.path());
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    RealHost host(QStringLiteral(VELTRA_HOST_BINARY));
    const QString keyringStarted = plantSilentKeyring(host.homeDir());
    ASSERT_FALSE(keyringStarted.isEmpty());
    host.start(server.baseUrl());
    ASSERT_TRUE(host.waitForDisplay(30'000)) << host.output().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !host.busAddress().isEmpty(); }, 10'000));
    // Nothing of the machine or of the user can be started on the program's bus (this machine's
    // own /usr/share/dbus-1/services has a few; gnome-keyring adds org.freedesktop.secrets).
    EXPECT_EQ(PrivateSessionBus::activatableNames(host.busAddress()),
              QStringList{QStringLiteral("org.freedesktop.DBus")});
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("signInPage"), kScreenLimitMs)) << host.output().toStdString();

    // A click on the window's empty margin gives it the keyboard; Tab reaches the e-mail field.
    ASSERT_TRUE(host.click(QPoint(60, 600)));
    ASSERT_TRUE(host.key(QStringLiteral("Tab")));
    ASSERT_TRUE(host.typeText(QStringLiteral("admin@ecole-demo.test")));
    ASSERT_TRUE(host.key(QStringLiteral("Tab")));
    ASSERT_TRUE(host.typeText(QStringLiteral("demo-admin")));
    ASSERT_TRUE(host.key(QStringLiteral("Return")));
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("homePage"), kScreenLimitMs))
        << "pas d'accueil ; écrans vus : " << host.screens().join(u',').toStdString() << "\n"
        << host.output().toStdString() << server.output().toStdString();

    // Two sections: the first is chosen, the user presses "Suivant".
    std::optional<QPoint> next;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            next = lowestPrimaryButton(host.screenshot());
            return next.has_value();
        },
        kScreenLimitMs))
        << "pas de bouton Suivant à l'écran";
    ASSERT_TRUE(host.click(*next));

    // The dashboard's cards, each reported with its count when it first paints.
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("statsCard_students"), kScreenLimitMs))
        << "pas de tableau de bord ; écrans vus : " << host.screens().join(u',').toStdString() << "\n"
        << host.output().toStdString() << server.output().toStdString();
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("statsCard_options"), kScreenLimitMs));
    EXPECT_EQ(host.valueOf(QStringLiteral("statsCard_students")), QString::number(DemoSeed::kStudentCount / 2));
    EXPECT_EQ(host.valueOf(QStringLiteral("statsCard_classes")), QString::number(DemoSeed::kClassCount / 2));
    EXPECT_EQ(host.valueOf(QStringLiteral("statsCard_options")), QStringLiteral("1"));  // the primary section's
    EXPECT_NE(host.valueOf(QStringLiteral("statsCard_teachers")).toInt(), 0);
    EXPECT_NE(host.valueOf(QStringLiteral("statsCard_courses")).toInt(), 0);
    EXPECT_GT(coloursIn(host.screenshot()), 2);
    EXPECT_FALSE(QFile::exists(keyringStarted)) << "le trousseau du bureau a été démarré sur le bus du programme";
}

}  // namespace
