// Offers an application update: once the home page shows, the latest release for this platform
// is compared with the running program's build number, and a newer one is offered in a dialog,
// once per version and run, never in two dialogs at once. Nothing is downloaded or run by the
// app: "Mettre à jour" opens the release's download link outside, and only an https link on the
// cloud domain or the configured download host.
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
QString currentPlatformKey();
// The release's code is above the running program's build number (0 when it has none).
bool isUpdateNeeded(const AppReleaseModel& release);
int runningBuildNumber();
QCoro::Task<> showUpdateDialog(QWidget* context, AppReleaseModel release);
// Opens the download link; false (and a message on `context`) when no usable link exists.
bool startUpdate(const AppReleaseModel& release, QWidget* context = nullptr);
// The link "Mettre à jour" opens, none when neither the release's nor the default one is usable.
std::optional<QUrl> downloadUrlFor(const AppReleaseModel& release);
bool isAllowedDownloadUrl(const QUrl& url);
QCoro::Task<> promptFromNotificationData(QWidget* context, JsonObject data, QString title, QString body);
AppReleaseModel releaseFromNotificationData(const JsonObject& data, const QString& title, const QString& body);

bool isDialogOpen();
void resetForTests();

}  // namespace AppUpdateService
