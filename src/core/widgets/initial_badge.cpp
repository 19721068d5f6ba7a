/*
 * Makes a round one-letter mark out of a styled QLabel. The colours are read from the theme when
 * create() runs, so a badge already made does not follow a later theme change by itself.
 */
#include "core/widgets/initial_badge.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>

namespace InitialBadge {

QString initialOf(const QString& name) {
    // " élan" gives "É"; a name of spaces only counts as empty.
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

QLabel* create(const QString& name, const QString& objectName, QWidget* parent, int side) {
    const AppTheme& theme = AppTheme::current();
    auto* badge = new QLabel(initialOf(name), parent);
    badge->setObjectName(objectName);
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(side, side);
    // A radius of half the side makes the square a circle: 14 for a side of 28.
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; font-weight: 700;")
                             .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.15)),
                                  theme.primary.name())
                             .arg(side / 2));
    return badge;
}

}  // namespace InitialBadge
