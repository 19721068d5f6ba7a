// Offers an application update: once the home page shows, the latest release for this platform
// is compared with the running program's build number, and a newer one is offered in a dialog,
// once per version and run, never in two dialogs at once. Nothing is downloaded or run by the
// app: "Mettre à jour" opens the download outside, and only an https link on the cloud domain or
// the configured download host: on Windows the release's installer (else the default one), on
// Linux the build's package link, never a Windows installer.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/app_updates/data/models/app_release_model.h"

#include <qcoro/qcorotask.h>

#include <QUrl>

#include <optional>

namespace AppUpdateService {

// Never fails; completes when the dialog (if any) has closed.
QCoro::Task<> checkAndPrompt(QWidget* context);
QCoro::Task<std::optional<AppReleaseModel>> fetchLatest();
// "windows" or "linux": the platform the update check asks for.
QString currentPlatformKey();
// The release's code is above the running program's build number (0 when it has none).
bool isUpdateNeeded(const AppReleaseModel& release);
int runningBuildNumber();
QCoro::Task<> showUpdateDialog(QWidget* context, AppReleaseModel release);
// Opens the download link; false (and a message on `context`) when no usable link exists.
bool startUpdate(const AppReleaseModel& release, QWidget* context = nullptr);
// The link "Mettre à jour" opens for `platform` (currentPlatformKey() by default), none when no
// usable link exists.
std::optional<QUrl> downloadUrlFor(const AppReleaseModel& release, const QString& platform = currentPlatformKey());
bool isAllowedDownloadUrl(const QUrl& url);
QCoro::Task<> promptFromNotificationData(QWidget* context, JsonObject data, QString title, QString body);
AppReleaseModel releaseFromNotificationData(const JsonObject& data, const QString& title, const QString& body);

bool isDialogOpen();
void resetForTests();

}  // namespace AppUpdateService
