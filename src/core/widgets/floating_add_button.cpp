/*
 * Keeps a round button pinned to the corner of its parent page without a layout. The constructor
 * filters the page's events, so that each resize or show of the page places the button again and
 * raises it.
 */
#include "core/widgets/floating_add_button.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QEvent>

namespace {
constexpr int kSize = 56;
constexpr int kMargin = 16;
}  // namespace

FloatingAddButton::FloatingAddButton(const QString& tooltip, QWidget* page) : QToolButton(page) {
    const AppTheme& theme = AppTheme::current();
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setIcon(AppIcons::icon(QStringLiteral("add"), theme.onPrimary));
    setIconSize(QSize(24, 24));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    // Half the fixed side, 56 / 2 = 28 pixels, as radius makes the square a circle.
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                 "QToolButton:hover { background: %3; }")
                      .arg(theme.primary.name())
                      .arg(kSize / 2)
                      .arg(theme.primary.darker(115).name()));
    page->installEventFilter(this);
    place();
    raise();
}

bool FloatingAddButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        place();
        raise();  // above children the page added after it
    }
    return QToolButton::eventFilter(watched, event);
}

void FloatingAddButton::place() {
    // Size and margin both come off, since move() takes the top-left corner: a 400 by 600 page
    // gives (328, 528).
    if (QWidget* page = parentWidget()) move(page->width() - kSize - kMargin, page->height() - kSize - kMargin);
}
