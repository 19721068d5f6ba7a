#include "features/home/presentation/widgets/home_content_parts.h"

#include "features/home/presentation/widgets/home_card.h"
#include "core/widgets/home_labels.h"
#include "features/home/presentation/widgets/home_list_entry.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace HomeContentParts {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    return HomeLabels::make(text, QStringLiteral("titleSmall"), {.weight = 700}, parent);
}

HomeCard* messageCard(const QString& text, bool muted, QWidget* parent) {
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    HomeLabels::Style style;
    if (muted) style.colour = WidgetTones::onSurfaceVariant(AppTheme::current());
    auto* label = HomeLabels::make(text, QStringLiteral("bodyMedium"), style, card);
    label->setObjectName(QStringLiteral("homeMessageText"));
    card->body()->addWidget(label);
    return card;
}

HomeCard* listCard(const QList<HomeListEntry*>& entries, QWidget* parent) {
    auto* card = new HomeCard(QMargins(0, 4, 0, 4), parent);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setProperty("divider", true);
            divider->setFixedHeight(1);
            card->body()->addWidget(divider);
        }
        entries[i]->setParent(card);
        card->body()->addWidget(entries[i]);
    }
    return card;
}

HomeCard* errorCard(const QString& message, std::function<void()> onRetry, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("homeErrorCard"));
    auto* text = HomeLabels::make(message, QStringLiteral("bodyMedium"), {.colour = theme.error}, card);
    text->setObjectName(QStringLiteral("homeErrorText"));
    text->setAlignment(Qt::AlignCenter);
    card->body()->addWidget(text);
    card->body()->addSpacing(8);
    auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), theme.textButtonText),
                                  QStringLiteral("Réessayer"), card);
    retry->setObjectName(QStringLiteral("homeRetryButton"));
    retry->setProperty("variant", "text");
    retry->setIconSize(QSize(16, 16));
    QObject::connect(retry, &QPushButton::clicked, card, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    card->body()->addWidget(retry, 0, Qt::AlignCenter);
    return card;
}

}  // namespace HomeContentParts
