/*
 * Exercises the app update flow on the Linux build against a fake HTTP server and fake plugins:
 * the version check and its dialog, the choice of download link, the prompt raised by a
 * notification, and the admin page that drafts, publishes and deletes releases. The fixture aims
 * the API service at the fake server and sets the installed build number through the plugin
 * registry. Each test then stubs answers, drives real widgets with simulated clicks and keys, and
 * reads back labels, recorded requests and launched links. The update service keeps state between
 * calls, so it is reset around every test. Pending tasks are kept in variables and awaited only
 * after the dialog they wait on has been answered.
 */
#include "features/app_updates/data/datasources/app_releases_remote_datasource.h"
#include "features/app_updates/presentation/app_update_service.h"
#include "features/app_updates/presentation/pages/app_updates_admin_page.h"

#include "support/fake_api_server.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/mnemonics.h"
#include "platform/plugin_registry.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parse result is dereferenced directly, so the text must be valid JSON with an object at its
// root.
JsonObject obj(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

// The release is raw JSON pasted in place of %1, so it must be a complete object and gets no
// quoting. UTF-8 encoding keeps accents and bullets such as "• Horaires" intact on their way to
// the labels.
QByteArray versionAnswer(const QString& release) {
    return QStringLiteral(R"({"success":true,"data":{"release":%1}})").arg(release).toUtf8();
}

// Members are destroyed in reverse order, so the window and the pages it owns go before the server
// they talk to.
class AppUpdatesTest : public ::testing::Test {
protected:
    // The API service has to know the fake server's address before anything sends a request, so
    // this comes first. Build 20 is the baseline the tests count from: code 21 is newer, 20 is the
    // same and 19 is older. The window is shown because isVisible() on a child widget is true only
    // when its ancestors are shown too.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        AppUpdateService::resetForTests();
        setBuild(QStringLiteral("20"));
        window.resize(1280, 800);
        window.show();
    }
    // Dialogs are rejected first and events processed next, so that code waiting on a dialog can
    // finish while the service state and the server still exist. Only then is the state cleared
    // and the server stopped.
    void TearDown() override {
        for (QDialog* d : window.findChildren<QDialog*>()) d->reject();
        QApplication::processEvents();
        AppUpdateService::resetForTests();
        server.stop();
    }
    // Starts from the standard fake registry and replaces only the host information, then installs
    // the result. The build stays a string, which lets a test pass an empty or non-numeric one.
    static void setBuild(const QString& build) {
        PluginRegistry registry = Plugins::registry();
        registry.host = HostInfo{QStringLiteral("1.0.1"), build};
        Plugins::install(registry);
    }
    // A rejected QDialog is hidden but remains a child of the window until it is deleted, so the
    // lookup by name alone could return one that is already closed. Returns null when none is
    // visible.
    QDialog* openDialog() const {
        for (QDialog* d : window.findChildren<QDialog*>(QStringLiteral("appUpdateDialog")))
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Runs a check; answers whether it offered a dialog (then closed with "Plus tard").
    bool checkOffers() {
        // The task is not awaited here: when a dialog opens, it cannot finish before the click
        // below.
        auto task = AppUpdateService::checkAndPrompt(&window);
        // Two outcomes end the wait: a dialog appears, or the task completes without one. Waiting
        // for the dialog alone would run into the timeout in every case that offers nothing.
        bool offered = TestSupport::waitUntil([&] { return openDialog() != nullptr || task.isReady(); });
        // The wait also succeeds when the task merely finished, so the dialog is looked up again
        // to tell the two outcomes apart.
        offered = offered && openDialog();
        if (offered)
            QTest::mouseClick(openDialog()->findChild<QPushButton*>(QStringLiteral("laterButton")), Qt::LeftButton);
        // Awaited in both outcomes, so no check is still running when the caller resets the
        // service or changes the stubbed answer.
        TestSupport::await(std::move(task));
        return offered;
    }

    FakeApiServer server;
    QWidget window;
};

}  // namespace

TEST_F(AppUpdatesTest, Check_OffersNewerCodesOncePerRun) {
    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/app-version"),
        versionAnswer(
            R"({"uuid":"r1","version_name":"1.0.2","version_code":21,"title":"Nouveautés","changelog":"• Horaires"})"));
    // Written out instead of calling checkOffers(), which would close the dialog before its labels
    // could be read.
    auto task = AppUpdateService::checkAndPrompt(&window);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openDialog() != nullptr; }));
    QDialog* dialog = openDialog();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateVersion"))->text(), QStringLiteral("Version 1.0.2"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateChangelog"))->text(), QStringLiteral("• Horaires"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateTitle"))->text(), QStringLiteral("Nouveautés"));
    // The Linux build asks for its own platform's release.
    EXPECT_EQ(server.requests().last().query.value(QStringLiteral("platform")), QStringLiteral("linux"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("laterButton")), Qt::LeftButton);
    TestSupport::await(std::move(task));
    EXPECT_FALSE(AppUpdateService::isDialogOpen());
    EXPECT_FALSE(checkOffers());  // "Plus tard": not again in this run
    // The second check still asks the server, hence two requests; it is the dialog that is held
    // back, not the call.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/app-version")), 2);
}

TEST_F(AppUpdatesTest, Check_CasesThatOfferNothingOrEverything) {
    struct Case {
        const char* build;
        QByteArray answer;
        int status;
        bool offered;
    };
    // Each row pairs an installed build with an answer. Code 20 on build 20 is not newer, and 21.0
    // offers nothing although it exceeds 20, whereas the string "2" counts as a code. A build of
    // "" or "abc" gives no number to compare with, so even code 1 is offered.
    const QList<Case> cases{
        {"20", versionAnswer(R"({"version_code":20})"), 200, false},
        {"20", versionAnswer(R"({"version_name":"x"})"), 200, false},  // no code: 0
        {"20", versionAnswer(R"({"version_code":21.0})"), 200, false},
        {"20", R"({"success":true,"data":{}})", 200, false},
        {"20", R"({"success":false,"message":"Refus"})", 200, false},
        {"20", R"({"message":"Erreur serveur"})", 500, false},
        {"", versionAnswer(R"({"version_code":1})"), 200, true},  // no build number: every code >= 1
        {"abc", versionAnswer(R"({"version_code":"2"})"), 200, true},
    };
    for (const Case& c : cases) {
        // The last two rows both open a dialog that is dismissed with "Plus tard". Without a reset
        // per row, the first dismissal could silence the next offer.
        AppUpdateService::resetForTests();
        setBuild(QString::fromLatin1(c.build));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/app-version"), c.answer, c.status);
        EXPECT_EQ(checkOffers(), c.offered) << c.build << " " << c.answer.constData();
    }
    // A network failure: nothing either.
    AppUpdateService::resetForTests();
    // Replaces the JSON answer with a dropped connection, so the check gets no HTTP status at all,
    // unlike the 500 row above.
    server.on(QStringLiteral("GET"), QStringLiteral("/app-version"), [](const RecordedRequest&) {
        FakeResponse r;
        r.dropConnection = true;
        return r;
    });
    EXPECT_FALSE(checkOffers());
}

// An absent url leaves the field unset, which is distinct from an empty one; both lead to the
// default. A null "opened" stands for that default installer.
TEST_F(AppUpdatesTest, DownloadLink_WindowsOnlyHttpsOnTheCloudDomainElseTheDefault_LinuxThePackage) {
    struct Case {
        std::optional<const char*> url;
        const char* opened;
    };
    const QString fallback = QStringLiteral("https://downloads.veltraschool.example/windows/VeltraSchoolSetup.exe");
    // The host must be the cloud domain itself or end with a dot and that domain.
    // "cdn.veltraschool.example" passes, while "veltraschool.example.evil.test" only begins with
    // the domain and falls back, so a prefix or substring comparison would break this table. The
    // scheme counts as well: the same cdn host over http falls back.
    const Case cases[] = {
        {"https://cdn.veltraschool.example/v1.0.2/setup.exe", "https://cdn.veltraschool.example/v1.0.2/setup.exe"},
        {"https://veltraschool.example/setup.exe", "https://veltraschool.example/setup.exe"},
        {"http://cdn.veltraschool.example/setup.exe", nullptr},
        {"file:///tmp/x", nullptr},
        {"https://veltraschool.example.evil.test/setup.exe", nullptr},
        {"", nullptr},
        {std::nullopt, nullptr},
    };
    const QUrl linuxPackage(QStringLiteral("https://downloads.veltraschool.example/linux/veltra-school_amd64.deb"));
    for (const Case& c : cases) {
        AppReleaseModel release;
        if (c.url) release.windowsDownloadUrl = QString::fromUtf8(*c.url);
        // The platform is an argument here, so the Windows rules can be checked on a Linux build.
        // startUpdate() below takes none and follows the platform it runs on.
        EXPECT_EQ(AppUpdateService::downloadUrlFor(release, QStringLiteral("windows")),
                  QUrl(c.opened ? QString::fromUtf8(c.opened) : fallback))
            << (c.url ? *c.url : "none");
        // On Linux the package of the build, never the release's Windows installer.
        FakePlugins::get().urlLauncher.launched.clear();
        EXPECT_TRUE(AppUpdateService::startUpdate(release, &window));
        // The list was cleared for this row, so one entry means exactly one launch. ASSERT stops
        // the test before first() would read an empty list.
        ASSERT_EQ(FakePlugins::get().urlLauncher.launched.size(), 1);
        EXPECT_EQ(FakePlugins::get().urlLauncher.launched.first(), linuxPackage) << (c.url ? *c.url : "none");
    }
}

TEST_F(AppUpdatesTest, UpdateNow_OpensTheLinuxPackageAndClosesTheDialog) {
    // Code "19" is below the installed build 20, so checkAndPrompt() would offer nothing for it.
    // It is also a string here, not a number.
    const JsonObject data = obj(R"({"release_uuid":"r9","version_name":"1.0.3","version_code":"19",
                                   "windows_download_url":"https://cdn.veltraschool.example/1.0.3.exe"})");
    // From a notification the dialog comes even for an older code, and only one at a time.
    auto first =
        AppUpdateService::promptFromNotificationData(&window, data, QStringLiteral("Nouvelle version"), QString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openDialog() != nullptr; }));
    // The first dialog is still open, so this call returns a finished task and creates no second
    // dialog. The count below includes hidden dialogs too, so it would also catch one built but
    // not shown.
    auto second = AppUpdateService::promptFromNotificationData(&window, data, QStringLiteral("Autre"), QString());
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(window.findChildren<QDialog*>(QStringLiteral("appUpdateDialog")).size(), 1);
    QDialog* dialog = openDialog();
    // The data has no changelog, so the label begins with a general sentence instead of staying
    // blank.
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("updateChangelog"))
                    ->text()
                    .startsWith(QStringLiteral("Une nouvelle version est disponible.")));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("updateNowButton")), Qt::LeftButton);
    TestSupport::await(std::move(first));
    // The data carries a Windows link, yet the single launch is the Linux package.
    ASSERT_EQ(FakePlugins::get().urlLauncher.launched.size(), 1);
    EXPECT_EQ(FakePlugins::get().urlLauncher.launched.first(),
              QUrl(QStringLiteral("https://downloads.veltraschool.example/linux/veltra-school_amd64.deb")));
    EXPECT_FALSE(AppUpdateService::isDialogOpen());
}

TEST_F(AppUpdatesTest, NoUsableLink_SaysSoAndOpensNothing) {
    // A build whose default installer is not https either: the message instead of a launch.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("ailleurs.example"));
    // Under the fixture's domain, a release with an http link still launched the Linux package.
    // The different domain given to the service above is what leaves this call without a link.
    AppReleaseModel release;
    release.windowsDownloadUrl = QStringLiteral("http://ailleurs.example/setup.exe");
    EXPECT_FALSE(AppUpdateService::startUpdate(release, &window));
    EXPECT_TRUE(FakePlugins::get().urlLauncher.launched.isEmpty());
    // ASSERT because the next line dereferences the snack bar. It is looked up by the window that
    // was passed to startUpdate().
    ASSERT_TRUE(SnackBar::current(&window));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Lien de téléchargement indisponible."));
}

TEST_F(AppUpdatesTest, AdminPage_DraftValidationBodyPublishAndDelete) {
    // This stub stays in place for the whole test, so any reload lists draft d1 again, whatever
    // the POST answered. The publish and delete steps rely on finding it first in the list.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/app-releases"),
                  R"({"success":true,"data":{"items":[{"uuid":"d1","version_name":"1.0.2","version_code":21,
                      "title":"Nouvelle version disponible","changelog":"Horaires","platform":"all","published_at":null}]}})");
    server.onJson(QStringLiteral("POST"), QStringLiteral("/app-releases"), R"({"success":true,"data":{"uuid":"d2"}})");
    // The * stands for the release's uuid; the exact path is checked later through the recorded
    // requests.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/app-releases/*/publish"),
                  R"({"success":true,"data":{"uuid":"d1"}})");
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/app-releases/*"),
                  R"({"success":false,"message":"Suppression refusée"})");

    // The window owns the page, so searching the window for dialogs also reaches those opened
    // beneath the page.
    auto* page = new AppUpdatesAdminPage(&window);
    page->resize(1280, 800);
    page->show();
    // The list arrives asynchronously; releases() and the tile labels are read only once loading
    // has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->releases().size(), 1);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("releaseTileTitle"))->text(),
              QStringLiteral("1.0.2 (21) — Nouvelle version disponible"));
    // A null published_at makes the release a draft, shown as "Brouillon".
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("releaseTileSubtitle"))->text(),
              QStringLiteral("Brouillon · Toutes · Horaires"));  // the platform by its name, not its key

    auto* save = page->findChild<QPushButton*>(QStringLiteral("saveDraftButton"));
    // Saving the untouched form must fail on three fields at once and send nothing. The title
    // raises no error because it is prefilled, as the body checked further down shows.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("versionNameError"))->text(), QStringLiteral("Requis"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("buildError"))->text(), QStringLiteral("Nombre ≥ 1"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("changelogError"))->text(), QStringLiteral("Requis"));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/app-releases")), 0);
    // A field's error goes as soon as what is typed is valid, and comes back when it is not; the
    // other fields keep theirs until the next save.
    auto* versionField = page->findChild<QLineEdit*>(QStringLiteral("versionNameField"));
    auto* versionError = page->findChild<QLabel*>(QStringLiteral("versionNameError"));
    QTest::keyClicks(versionField, QStringLiteral("1"));
    EXPECT_FALSE(versionError->isVisible());
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("buildError"))->isVisible());
    QTest::keyClick(versionField, Qt::Key_Backspace);
    EXPECT_TRUE(versionError->isVisible());
    EXPECT_EQ(versionError->text(), QStringLiteral("Requis"));
    auto* changelog = page->findChild<QPlainTextEdit*>(QStringLiteral("changelogField"));
    QTest::keyClicks(changelog, QStringLiteral("x"));
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("changelogError"))->isVisible());
    changelog->clear();

    // The spaces are deliberate: the body must carry "1.0.3" trimmed, while the field keeps what
    // was typed, as checked after the save.
    versionField->setText(QStringLiteral(" 1.0.3 "));
    page->findChild<QLineEdit*>(QStringLiteral("buildField"))->setText(QStringLiteral("22"));
    page->findChild<QPlainTextEdit*>(QStringLiteral("changelogField"))->setPlainText(QStringLiteral("• Bulletins"));
    // One store link is empty and the other holds only spaces. Both must be left out of the body
    // rather than sent as empty strings.
    page->findChild<QLineEdit*>(QStringLiteral("playStoreUrlField"))->clear();
    page->findChild<QLineEdit*>(QStringLiteral("appStoreUrlField"))->setText(QStringLiteral("  "));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/app-releases")) == 1; }));
    // Compared byte for byte, so the order of the keys matters as well as their values. The build
    // typed as "22" goes out as a number. Title, platform and Windows link were never typed here:
    // they come from the form's defaults.
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/app-releases")).first().body,
              QByteArray(
                  R"({"version_name":"1.0.3","version_code":22,"title":"Nouvelle version disponible",)"
                  R"("changelog":"• Bulletins","platform":"all","force_update":false,)"
                  R"("windows_download_url":"https://downloads.veltraschool.example/windows/VeltraSchoolSetup.exe"})"));
    // The request reaching the server does not mean the page has handled the answer. Both flags
    // must be down before the fields and the list are read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isSaving() && !page->isLoading(); }));
    // Only the changelog is emptied by a successful save; the version name stays in its field.
    EXPECT_TRUE(page->findChild<QPlainTextEdit*>(QStringLiteral("changelogField"))->toPlainText().isEmpty());
    // emptied by the save that succeeded, the field asks nothing until the next save
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("changelogError"))->isVisible());
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("versionNameField"))->text(), QStringLiteral(" 1.0.3 "));

    // Publish: confirmed, then POST {"notify":true}.
    auto publishing = page->publish(page->releases().first());
    QDialog* confirm = nullptr;
    // publish() is pending until its confirmation is answered, so the dialog is found by
    // visibility among the window's descendants. No other dialog may be open at this point, since
    // the loop would accept it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QDialog* d : window.findChildren<QDialog*>())
            if (d->isVisible()) confirm = d;
        return confirm != nullptr;
    }));
    QPushButton* yes = nullptr;
    // In Qt button texts a single & marks a shortcut and a literal one is written &&. The raw text
    // would therefore differ from the label as displayed, which is why it is converted before
    // comparing.
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (Mnemonics::shown(b->text()) == QStringLiteral("Publier & notifier")) yes = b;  // as it reads
    ASSERT_TRUE(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    TestSupport::await(std::move(publishing));
    // The uuid of the release passed to publish() ends up in the path: d1, not the d2 returned by
    // the save.
    ASSERT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/app-releases/d1/publish")), 1);
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/app-releases/d1/publish")).first().body,
              QByteArray(R"({"notify":true})"));

    // A refused delete shows the server's message and keeps the release.
    auto deleting = page->remove(page->releases().first());
    // Cleared first because the wait below ends as soon as this is non-null. The pointer left from
    // the publish dialog would satisfy it at once.
    confirm = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QDialog* d : window.findChildren<QDialog*>())
            if (d->isVisible()) confirm = d;
        return confirm != nullptr;
    }));
    // This label contains no &, so the raw text can be compared directly.
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Supprimer")) QTest::mouseClick(b, Qt::LeftButton);
    TestSupport::await(std::move(deleting));
    EXPECT_EQ(server.count(QStringLiteral("DELETE"), QStringLiteral("/app-releases/d1")), 1);
    ASSERT_TRUE(SnackBar::current(page));
    EXPECT_EQ(SnackBar::current(page)->text(), QStringLiteral("Suppression refusée"));
    // Busy state is kept per release uuid and must be lifted after a refusal too, not just after a
    // success.
    EXPECT_FALSE(page->isBusy(QStringLiteral("d1")));
}

// The admin page (a draft and a published release with long texts, the form's errors shown) and
// the update dialog (a long changelog) at phone, tablet and desktop widths.
TEST_F(AppUpdatesTest, AdminPage_HistoryNamesEachPlatform_TheLinuxBuildsToo) {
    // The three releases differ only by platform, so any difference between the subtitles comes
    // from the platform name.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/app-releases"),
                  R"({"success":true,"data":{"items":[
                      {"uuid":"a","version_name":"1.0.1","version_code":20,"title":"T","changelog":"C",
                       "platform":"ios","published_at":"2026-09-01T08:00:00Z"},
                      {"uuid":"b","version_name":"1.0.1","version_code":20,"title":"T","changelog":"C",
                       "platform":"linux","published_at":"2026-09-01T08:00:00Z"},
                      {"uuid":"c","version_name":"1.0.1","version_code":20,"title":"T","changelog":"C",
                       "platform":"beos","published_at":"2026-09-01T08:00:00Z"}]}})");
    auto* page = new AppUpdatesAdminPage(&window);
    page->resize(1280, 800);
    page->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    QStringList subtitles;
    for (const QLabel* label : page->findChildren<QLabel*>(QStringLiteral("releaseTileSubtitle")))
        subtitles << label->text();
    // Sorting makes the comparison independent of tile order. It is case-sensitive, so capitals
    // come before lower case: "Linux", then "beos", then "iOS", which is the order expected below.
    subtitles.sort();
    // A key the page does not know stays as the server wrote it.
    EXPECT_EQ(subtitles, (QStringList{QStringLiteral("Publiée · Linux · C"), QStringLiteral("Publiée · beos · C"),
                                      QStringLiteral("Publiée · iOS · C")}));
}

TEST_F(AppUpdatesTest, Layout_AdminPageAndUpdateDialogHoldAtEveryWidth) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/app-releases"),
                  R"({"success":true,"data":{"items":[
                      {"uuid":"d1","version_name":"1.0.2","version_code":21,"title":"Nouvelle version disponible avec les bulletins du deuxième trimestre",
                       "changelog":"Correction des horaires, nouvelle charge des enseignants, impression des reçus de paiement et des fiches de paie","platform":"windows","published_at":null},
                      {"uuid":"d0","version_name":"1.0.1","version_code":20,"title":"Version de la rentrée","changelog":"Première version",
                       "platform":"all","published_at":"2026-09-01T08:00:00Z"}]}})");
    // A host of its own lets the page be resized without touching the fixture's window. It lives
    // on the stack and takes the page with it when the test ends.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Without margins the page gets the host's full width, so the column can be measured against
    // the widths given to the host.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new AppUpdatesAdminPage(&host);
    layout->addWidget(page);
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->releases().size(), 2);
    // Joining the problems and comparing with an empty string makes a failure print every problem
    // found, not just their number.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host).join(u'\n'), QString());
    // The column fills a phone, stands 720 wide on a tablet and 900 on a desktop.
    auto* column = page->findChild<QWidget*>(QStringLiteral("releasesColumn"));
    for (const auto& [width, expected] : {std::pair{390, 390}, std::pair{800, 720}, std::pair{1280, 900}}) {
        host.resize(width, 900);
        // Layout settles through events after a resize, so this gives it up to two seconds. The
        // result is not asserted here: the two checks below report the actual width. With the 48
        // pixel allowance, the accepted ranges are 342 to 390, 672 to 720 and 852 to 900.
        TestSupport::waitUntil([&] { return column->width() <= expected && column->width() >= expected - 48; }, 2000);
        EXPECT_LE(column->width(), expected) << width;
        EXPECT_GE(column->width(), expected - 48) << width;  // less the page's margins only
    }
    // Saving the empty form brings up the error labels, which take extra room. The widths are then
    // checked again in that state, and the ASSERT makes sure the errors really are on screen.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("saveDraftButton")), Qt::LeftButton);
    ASSERT_TRUE(page->findChild<QLabel*>(QStringLiteral("buildError"))->isVisible());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host).join(u'\n'), QString());

    AppReleaseModel release;
    release.versionName = QStringLiteral("1.0.2");
    release.versionCode = 21;
    release.title = QStringLiteral("Nouvelle version disponible avec les bulletins du deuxième trimestre");
    // Two lines repeated twelve times give 24 bullets, a long text for a dialog only 480 high.
    release.changelog = QStringLiteral("• Correction des horaires\n• Nouvelle charge enseignants\n").repeated(12);
    // Opens the dialog directly from a release, with no request and no comparison of codes.
    auto showing = AppUpdateService::showUpdateDialog(&window, release);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openDialog() != nullptr; }));
    QDialog* dialog = openDialog();
    for (int width : {390, 800, 1280}) {
        // The dialog's width is capped at 560: 390 stays 390, while 800 and 1280 both become 560.
        dialog->resize(std::min(width, 560), 480);
        // Lets the resize and the new layout take effect before the geometry is inspected.
        QApplication::processEvents();
        EXPECT_EQ(LayoutCheck::problems(dialog).join(u'\n'), QString()) << width;
    }
    // The task completes only once the dialog is closed, so it is dismissed and awaited before the
    // test's local variables go away.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("laterButton")), Qt::LeftButton);
    TestSupport::await(std::move(showing));
}
