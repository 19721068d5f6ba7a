#include "features/home/presentation/widgets/stats_grid_states.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/home_labels.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace StatsGridStates {

void discard(QVBoxLayout* layout, QWidget*& body) {
    if (!body) return;
    layout->removeWidget(body);
    LayoutClearing::discard(body);
    body = nullptr;
}

void showLoading(QWidget* body, QVBoxLayout* column, const QString& prefix) {
    body->setObjectName(prefix + QStringLiteral("Loading"));
    column->setContentsMargins(32, 32, 32, 32);
    column->addWidget(new LoadingIndicator(body), 0, Qt::AlignCenter);
}

void showError(QWidget* body, QVBoxLayout* column, const QString& prefix, const QString& error,
               std::function<void()> retry) {
    const AppTheme& theme = AppTheme::current();
    body->setObjectName(prefix + QStringLiteral("Error"));
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    auto* message = HomeLabels::make(QStringLiteral("Erreur: ") + error, QStringLiteral("bodyMedium"),
                                     {.colour = theme.error}, body);
    message->setObjectName(prefix + QStringLiteral("ErrorText"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    auto* button = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), theme.onPrimary),
                                   QStringLiteral("Réessayer"), body);
    button->setObjectName(prefix + QStringLiteral("Retry"));
    QObject::connect(button, &QPushButton::clicked, body, std::move(retry));
    column->addWidget(button, 0, Qt::AlignCenter);
}

}  // namespace StatsGridStates
