/*
 * Builds the two greeting labels and builds them anew when the palette changes, since the
 * subtitle's colour is read from the theme at that moment. The layout is made once in the
 * constructor and must exist before build() runs, which empties and refills it.
 */
#include "features/home/presentation/widgets/home_welcome_section.h"

#include "core/widgets/home_labels.h"

#include "core/theme/app_theme.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/layout_clearing.h"

#include <QEvent>
#include <QVBoxLayout>

HomeWelcomeSection::HomeWelcomeSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeWelcomeSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    build();
    // Played here and not in build(), so a palette change does not replay the entrance.
    EntranceAnimation::play(this, {.dy = -20, .durationMs = 600});
}

void HomeWelcomeSection::build() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Without this a rebuild would add a second pair of labels under the first.
    LayoutClearing::deleteNow(column);
    auto* title =
        HomeLabels::make(QStringLiteral("Bonjour! 👋"), QStringLiteral("headlineSmall"), {.weight = 700}, this);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    column->addWidget(title);
    auto* subtitle = HomeLabels::make(QStringLiteral("Bienvenue sur Veltra SCHOOL"), QStringLiteral("bodyLarge"),
                                      {.colour = AppTheme::current().secondaryText}, this);
    subtitle->setObjectName(QStringLiteral("welcomeSubtitle"));
    column->addWidget(subtitle);
}

void HomeWelcomeSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) build();
}
