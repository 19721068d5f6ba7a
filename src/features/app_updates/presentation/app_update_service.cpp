/*
 * Two paths lead to the same dialog. The check fetches the latest release and drops it when it is
 * not newer than the running build or was the last one offered; a notification builds its release
 * from its own data and passes neither filter. The dialog's update button goes through
 * startUpdate(), which opens a link chosen by downloadUrlFor() and accepted by
 * isAllowedDownloadUrl(). Two variables shared by the whole process hold the state: whether a
 * dialog is open, and the last code offered by the check.
 */
#include "features/app_updates/presentation/app_update_service.h"

#include "features/app_updates/data/datasources/app_releases_remote_datasource.h"

#include "core/constants/build_config.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "platform/plugin_registry.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace AppUpdateService {

namespace {

bool g_dialogOpen = false;
// Written by checkAndPrompt() alone; a dialog opened from a notification does not change it.
std::optional<int> g_lastOfferedCode;

constexpr StaticText kDefaultChangelog =
    u"Une nouvelle version est disponible. Vous pouvez continuer à utiliser l'application ou mettre à jour quand "
    u"vous le souhaitez.";

QLabel* plainLabel(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Release texts come from outside the program: as plain text, any markup in them is shown as
    // characters and not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Chosen when the program is built: any build that is not for Windows answers "linux".
QString currentPlatformKey() {
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

int runningBuildNumber() {
    bool ok = false;
    const int build = Plugins::registry().host.buildNumber.trimmed().toInt(&ok);
    // A missing or non-numeric build number reads as 0, so any release with a positive code then
    // counts as newer.
    return ok ? build : 0;
}

// Strictly above: with build 21 running, code 21 is not offered and code 22 is.
bool isUpdateNeeded(const AppReleaseModel& release) { return release.versionCode > runningBuildNumber(); }

QCoro::Task<std::optional<AppReleaseModel>> fetchLatest() {
    const AppReleasesRemoteDataSource remote;
    const QString platform = currentPlatformKey();
    co_return co_await remote.fetchCurrentVersion(platform);
}

QCoro::Task<> checkAndPrompt(QWidget* context) {
    // The widget can be deleted while the request runs; the pointer then turns null and the check
    // ends without a dialog.
    QPointer<QWidget> guard(context);
    try {
        const std::optional<AppReleaseModel> release = co_await fetchLatest();
        if (!guard || !release) co_return;
        if (!isUpdateNeeded(*release)) co_return;
        if (g_lastOfferedCode == release->versionCode) co_return;
        // Noted before the dialog is awaited, so a second check that finds the same code while the
        // dialog is still open stops at the test above.
        g_lastOfferedCode = release->versionCode;
        if (!guard) co_return;
        co_await showUpdateDialog(guard, *release);
    } catch (...) {
        // The check stays silent: the user sees nothing, the home page goes on.
    }
}

bool isAllowedDownloadUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")) return false;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    const QString domain = ApiBaseUrlService::instance().cloudDomain().trimmed().toLower();
    // The dot in front of the domain matters: a host "dl." plus the domain passes, but a longer
    // name that merely ends with the same letters does not. Without the emptiness test, an unset
    // domain would accept any host ending in a dot.
    if (!domain.isEmpty() && (host == domain || host.endsWith(u'.' + domain))) return true;
    const QString extra = QString::fromUtf8(BuildConfig::kDownloadHost).trimmed().toLower();
    // The extra host must match exactly; its subdomains are refused.
    return !extra.isEmpty() && host == extra;
}

std::optional<QUrl> downloadUrlFor(const AppReleaseModel& release, const QString& platform) {
    if (platform != QLatin1String("windows")) {
        // A release names no package of its own for Linux: the build's link, whatever the release says.
        const QUrl package(QString::fromUtf8(BuildConfig::kLinuxPackageUrl).trimmed(), QUrl::StrictMode);
        if (isAllowedDownloadUrl(package)) return package;
        return std::nullopt;
    }
    // A release link that is malformed or on another host is passed over, and the default
    // installer is tried under the same rule. Strict parsing makes a malformed link invalid
    // instead of repairing it.
    if (release.windowsDownloadUrl) {
        const QUrl own(release.windowsDownloadUrl->trimmed(), QUrl::StrictMode);
        if (isAllowedDownloadUrl(own)) return own;
    }
    const QUrl fallback(QString::fromUtf8(BuildConfig::kDefaultInstallerUrl).trimmed(), QUrl::StrictMode);
    if (isAllowedDownloadUrl(fallback)) return fallback;
    return std::nullopt;
}

// True means the link was handed to the launcher, not that a download took place.
bool startUpdate(const AppReleaseModel& release, QWidget* context) {
    const std::optional<QUrl> url = downloadUrlFor(release);
    UrlLauncherPlugin* launcher = Plugins::registry().urlLauncher;
    if (url && launcher && launcher->canLaunch(*url)) {
        launcher->launch(*url);
        return true;
    }
    if (context) SnackBar::error(context, QStringLiteral("Lien de téléchargement indisponible."));
    return false;
}

QCoro::Task<> showUpdateDialog(QWidget* context, AppReleaseModel release) {
    // A second caller returns at once and is not queued: its release is not shown after the first
    // dialog closes.
    if (g_dialogOpen || !context) co_return;
    g_dialogOpen = true;
    auto* dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("appUpdateDialog"));
    dialog->setWindowTitle(release.title.isEmpty() ? QStringLiteral("Mise à jour disponible") : release.title);
    dialog->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = plainLabel(dialog->windowTitle(), dialog, "updateTitle");
    // The theme's title size, in pixels like every font of the app.
    QFont bold = AppTheme::current().font(AppTheme::TextRole::titleLarge);
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(plainLabel(QStringLiteral("Version ") + release.versionName, content, "updateVersion"));
    column->addWidget(
        plainLabel(release.changelog.isEmpty() ? kDefaultChangelog : release.changelog, content, "updateChangelog"));
    column->addStretch(1);
    // The scroll area takes ownership of `content`, which has no parent until here. A long
    // changelog scrolls while the buttons below stay in view.
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* later = new QPushButton(QStringLiteral("Plus tard"), dialog);
    later->setObjectName(QStringLiteral("laterButton"));
    later->setProperty("variant", "text");
    auto* update = new QPushButton(QStringLiteral("Mettre à jour"), dialog);
    update->setObjectName(QStringLiteral("updateNowButton"));
    update->setDefault(true);
    buttons->addWidget(later);
    buttons->addWidget(update);
    layout->addLayout(buttons);
    QObject::connect(later, &QPushButton::clicked, dialog, &QDialog::reject);
    // The lambda keeps its own copy of the release. A missing link is reported on the parent
    // window, since the dialog closes right after in either case.
    QObject::connect(update, &QPushButton::clicked, dialog, [dialog, release] {
        startUpdate(release, dialog->parentWidget());
        dialog->accept();
    });
    try {
        co_await Dialogs::open(dialog);
    } catch (...) {
        // The flag must drop on failure as well; if it stayed set, no update dialog could open
        // again during this run.
        g_dialogOpen = false;
        throw;
    }
    g_dialogOpen = false;
}

// The notification's title and body stand in for the release's title and changelog, and
// publishedAt stays unset.
AppReleaseModel releaseFromNotificationData(const JsonObject& data, const QString& title, const QString& body) {
    AppReleaseModel release;
    release.uuid = JsonParse::asText(data, "release_uuid").value_or(QString());
    release.versionName = JsonParse::asText(data, "version_name").value_or(QString());
    release.versionCode = AppReleaseModel::asInt(JsonParse::field(data, "version_code"));
    release.platform = JsonParse::asText(data, "platform").value_or(QStringLiteral("all"));
    release.playStoreUrl = JsonParse::asText(data, "play_store_url");
    release.appStoreUrl = JsonParse::asText(data, "app_store_url");
    release.windowsDownloadUrl = JsonParse::asText(data, "windows_download_url");
    release.title = title;
    release.changelog = body;
    return release;
}

// The build number and the last offered code are not consulted, so a version the user already put
// off can be shown again from its notification.
QCoro::Task<> promptFromNotificationData(QWidget* context, JsonObject data, QString title, QString body) {
    QPointer<QWidget> guard(context);
    const AppReleaseModel release = releaseFromNotificationData(data, title, body);
    if (!guard) co_return;
    co_await showUpdateDialog(guard, release);
}

bool isDialogOpen() { return g_dialogOpen; }

// Brings both shared variables back to their values at program start, so one test does not
// influence the next.
void resetForTests() {
    g_dialogOpen = false;
    g_lastOfferedCode.reset();
}

}  // namespace AppUpdateService
