/*
 * Builds the shared failed-load page with the class workspace's colours and a centred retry
 * button.
 */
#include "features/class_workspace/presentation/widgets/class_failed_page.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QLabel>
#include <QPushButton>

LoadStatePages::Failed classFailedPage(QWidget* parent, const QString& messageName, const QString& retryName,
                                       std::function<void()> onRetry, const QString& pageName) {
    // Page name and alignment go in through the look, before the page is built; the colours are
    // set on the finished widgets, read from the theme once, at creation.
    LoadStatePages::FailedLook look;
    look.pageName = pageName;
    look.retryAlignment = Qt::AlignHCenter;
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(parent, messageName, retryName, std::move(onRetry), look);
    const AppTheme& theme = AppTheme::current();
    failed.message->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    failed.retry->setIcon(AppIcons::icon(QStringLiteral("refresh"), theme.primary));
    return failed;
}
