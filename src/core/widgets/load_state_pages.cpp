#include "core/widgets/load_state_pages.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace LoadStatePages {

QWidget* loading(QWidget* parent, const QString& name) {
    auto* page = new QWidget(parent);
    if (!name.isEmpty()) page->setObjectName(name);
    (new QVBoxLayout(page))->addWidget(new LoadingIndicator(page), 0, Qt::AlignCenter);
    return page;
}

Failed failed(QWidget* parent, const QString& messageName, const QString& retryName, std::function<void()> onRetry,
              const FailedLook& look) {
    auto* page = new QWidget(parent);
    if (!look.pageName.isEmpty()) page->setObjectName(look.pageName);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    if (!look.icon.isEmpty()) {
        auto* icon = new QLabel(page);
        icon->setPixmap(AppIcons::pixmap(look.icon, look.iconSize, AppTheme::current().error));
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
    }
    const AppTheme& theme = AppTheme::current();
    QLabel* message = PlainLabel::create(QString(), page, messageName);
    message->setAlignment(Qt::AlignCenter);
    if (look.accented) message->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    column->addWidget(message);
    const QColor iconColour = look.accented ? theme.primary : QColor();
    auto* retry =
        look.retryIcon || look.accented
            ? new QPushButton(AppIcons::icon(QStringLiteral("refresh"), iconColour), QStringLiteral("Réessayer"), page)
            : new QPushButton(QStringLiteral("Réessayer"), page);
    retry->setObjectName(retryName);
    QObject::connect(retry, &QPushButton::clicked, page, [onRetry = std::move(onRetry)] { onRetry(); });
    column->addWidget(retry, 0, look.retryAlignment);
    column->addStretch(1);
    return {page, message, retry};
}

bool showLoadingOrFailed(QStackedWidget* stack, bool loading, const std::optional<QString>& error, QLabel* message) {
    if (loading) {
        stack->setCurrentIndex(0);
        return true;
    }
    if (!error) return false;
    message->setText(*error);
    stack->setCurrentIndex(1);
    return true;
}

bool showState(QStackedWidget* stack, const StatePages& pages, bool isLoading, const std::optional<QString>& error,
               bool isEmpty) {
    if (isLoading) {
        stack->setCurrentWidget(pages.loading);
        return true;
    }
    if (error) {
        pages.message->setText(*error);
        stack->setCurrentWidget(pages.failed);
        return true;
    }
    if (isEmpty) {
        stack->setCurrentWidget(pages.empty);
        return true;
    }
    return false;
}

}  // namespace LoadStatePages
