/*
 * Drives the connection banner inside a real navigator stack, with connectivity and the school
 * server replaced by fakes. Link changes decide whether the banner shows, and the mode held by
 * ApiBaseUrlService decides which of its two looks it has. The scan tests go through the whole
 * path: banner button, scan page, confirmation, then the snack bar back on the first page. The
 * service, the connectivity fake and the probe origin are shared by the whole process, so the
 * fixture sets them again around each test.
 */
#include "core/network/connection_mode_banner.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/network/scan_school_local_qr_page.h"
#include "core/network/school_local_join.h"
#include "core/network/school_local_qr_payload.h"
#include "support/fake_api_server.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSchoolApi = QStringLiteral("http://127.0.0.1:8000/api/v1");

class ConnectionModeBannerTest : public ::testing::Test {
protected:
    // Starts from a cloud address and a mobile link, the state in which the banner is hidden. The
    // service is a singleton, so without the reset a test that ended in school mode would pass
    // that mode on to the next.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(QStringLiteral("https://api.veltraschool.example/api/v1"),
                                                    QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        connectivity().setStatus({ConnectivityStatus::mobile});
    }
    // Clears the process-wide probe origin and pops down to the first page while the stack and
    // navigator still exist, since members are destroyed after this body. A test that stopped
    // early on the scan page is unwound here too.
    void TearDown() override {
        SchoolLocalJoin::setProbeOriginForTests(std::nullopt);
        while (navigator.depth() > 1) navigator.pop();
    }

    static FakeConnectivityPlugin& connectivity() { return FakePlugins::get().connectivity; }

    // The sign-in column: the banner, then the form's first field.
    void open() {
        auto* layout = new QVBoxLayout(home);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        banner = new ConnectionModeBanner(home);
        layout->addWidget(banner);
        below = new QLabel(QStringLiteral("Adresse e-mail"), home);
        layout->addWidget(below);
        layout->addStretch();
        navigator.push(home);
        stack.resize(480, 720);
        stack.show();
        // Lets the pending layout run, so that positions such as below->y() are real when a test
        // reads them.
        QCoreApplication::processEvents();
    }
    // Gives null for an unknown name, and the callers use the result directly, so the names must
    // match the banner's object names exactly.
    QToolButton* button(const char* name) const { return banner->findChild<QToolButton*>(QLatin1String(name)); }
    QString text() const { return banner->findChild<QLabel*>(QStringLiteral("connectionModeText"))->text(); }
    // A missing bar and a hidden one both give an empty string, which is what the cancel test
    // compares with.
    QString snack() {
        QLabel* bar = SnackBar::current(&stack);
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    // Null while another page is on top, so waiting for a non-null result means waiting for the
    // scan page to be pushed.
    ScanSchoolLocalQrPage* scanPage() const { return qobject_cast<ScanSchoolLocalQrPage*>(navigator.top()); }

    // Declared before the navigator and the first page because both take its address when they are
    // initialised. Destruction runs the other way, so the navigator goes before the stack it
    // points to.
    QStackedWidget stack;
    Navigator navigator{&stack};
    QWidget* home = new QWidget(&stack);  // the stack owns it, pushed or not
    ConnectionModeBanner* banner = nullptr;
    QLabel* below = nullptr;
};

}  // namespace

TEST_F(ConnectionModeBannerTest, LinkKinds_OnlyWifiOrEthernetShowTheBanner) {
    open();
    // One banner goes through these in order, so the rows also test transitions: it stays hidden
    // for four, appears for Wi-Fi, stays for mobile plus ethernet, and must hide again on the last
    // row. An empty list counts as no link.
    const std::pair<QList<ConnectivityStatus>, bool> cases[] = {
        {{ConnectivityStatus::mobile}, false},
        {{ConnectivityStatus::none}, false},
        {{}, false},
        {{ConnectivityStatus::other}, false},
        {{ConnectivityStatus::wifi}, true},
        {{ConnectivityStatus::mobile, ConnectivityStatus::ethernet}, true},
        {{ConnectivityStatus::none}, false},
    };
    for (const auto& [links, shown] : cases) {
        connectivity().setStatus(links);
        // Showing or hiding the banner only posts a layout request; without this the label's y
        // would still be the previous row's.
        QCoreApplication::processEvents();
        // Asks whether the banner would be visible if its parent were, so the result does not
        // depend on the window itself being shown.
        EXPECT_EQ(banner->isVisibleTo(home), shown) << links.size();
        // Hidden, it takes no room: the field below starts at the top.
        if (!shown)
            EXPECT_EQ(below->y(), 0);
        else
            EXPECT_GT(below->y(), 0);
    }
}

TEST_F(ConnectionModeBannerTest, WifiUp_ModeChanges_SwitchesLookAtOnce) {
    open();
    connectivity().setStatus({ConnectivityStatus::wifi});
    ASSERT_TRUE(banner->isVisibleTo(home));
    EXPECT_EQ(text(), QStringLiteral("Première connexion (Wi\u2011Fi / autre école) : scannez le QR"));
    EXPECT_TRUE(button("connectionModeScanButton")->isVisibleTo(banner));
    EXPECT_EQ(button("connectionModeScanButton")->toolTip(), QStringLiteral("Scanner le QR école"));
    EXPECT_FALSE(button("connectionModeCloudButton")->isVisibleTo(banner));

    // No event processing follows before the checks, so the banner has to update its text and
    // buttons during this call and not on a later turn of the event loop.
    ApiBaseUrlService::instance().setLocal(kSchoolApi, QStringLiteral("u-7"), QStringLiteral("Lycée du Lac"));

    EXPECT_EQ(text(), ApiBaseUrlService::instance().connectionLabel());
    EXPECT_FALSE(button("connectionModeScanButton")->isVisibleTo(banner));
    EXPECT_TRUE(button("connectionModeCloudButton")->isVisibleTo(banner));
    EXPECT_EQ(button("connectionModeCloudButton")->toolTip(), QStringLiteral("Passer en ligne"));

    QTest::mouseClick(button("connectionModeCloudButton"), Qt::LeftButton);

    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(text(), ConnectionModeBanner::kCloudText);
    EXPECT_EQ(snack(), QStringLiteral("Mode en ligne activé."));
}

TEST_F(ConnectionModeBannerTest, ScanCancelled_NoSnackBar) {
    // Set before the banner exists, so it must read the current link when it is built as well as
    // follow later changes.
    connectivity().setStatus({ConnectivityStatus::wifi});
    open();

    QTest::mouseClick(button("connectionModeScanButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scanPage() != nullptr; }));
    QTest::mouseClick(scanPage()->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator.top() == home; }));
    // Gives a late snack bar the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(snack(), QString());
}

TEST_F(ConnectionModeBannerTest, ScanJoinsSchool_SaysSoAndShowsTheSchoolLook) {
    FakeApiServer server;
    // Must precede the confirmation, which starts the probe: the code carries a fixed local
    // address, and this sends the probe to the fake server's port instead.
    SchoolLocalJoin::setProbeOriginForTests(server.origin());
    connectivity().setStatus({ConnectivityStatus::wifi});
    open();

    QTest::mouseClick(button("connectionModeScanButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scanPage() != nullptr; }));
    ScanSchoolLocalQrPage* page = scanPage();
    page->findChild<QLineEdit*>(QStringLiteral("payloadInput"))
        ->setText(SchoolLocalQrPayload{kSchoolApi, {}, QStringLiteral("u-7"), QStringLiteral("Lycée")}.encodeForQr());
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("applyPayloadButton")), Qt::LeftButton);
    // Looked up right after the click with no wait, so the page has to open its question during
    // the click and without blocking in a nested loop.
    auto* dialog = page->findChild<QDialog*>(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);

    // The join finishes after a network exchange, so the snack bar is waited for and the mode is
    // checked only afterwards.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == QStringLiteral("Mode école configuré."); }));
    EXPECT_TRUE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_TRUE(button("connectionModeCloudButton")->isVisibleTo(banner));
}

TEST_F(ConnectionModeBannerTest, Closed_StopsListening) {
    // Counts relative to the starting number, because other objects in the process may be
    // listening too. The banner here has no parent, so leaving the block destroys it.
    const int before = connectivity().listenerCount();
    {
        ConnectionModeBanner banner;
        EXPECT_EQ(connectivity().listenerCount(), before + 1);
    }
    EXPECT_EQ(connectivity().listenerCount(), before);
}

TEST_F(ConnectionModeBannerTest, Layout_BothLooksFitEveryWidth) {
    connectivity().setStatus({ConnectivityStatus::wifi});
    open();
    // Cloud look first, since setLocal stays in force for the rest of the test; the reverse order
    // would measure the school look twice.
    for (bool lan : {false, true}) {
        if (lan)
            ApiBaseUrlService::instance().setLocal(kSchoolApi, QStringLiteral("u-7"), QStringLiteral("Lycée du Lac"));
        for (int width : {390, 800, 1280})
            EXPECT_EQ(LayoutCheck::problemsAtWidth(&stack, width), QStringList()) << width << " lan " << lan;
    }
}
