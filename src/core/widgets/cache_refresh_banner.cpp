/*
 * Stacks a 2 px endless progress line over a wrapping message and colours both through one style
 * sheet built from the current theme. The constructor applies that sheet as its last step, and
 * each later palette change builds it again, so the colours follow the theme without the owner
 * doing anything.
 */
#include "core/widgets/cache_refresh_banner.h"

#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CacheRefreshBanner::CacheRefreshBanner(const QString& message, QWidget* parent)
    : QWidget(parent), m_progress(new QProgressBar(this)), m_message(new QLabel(message, this)) {
    setObjectName(QStringLiteral("cacheRefreshBanner"));
    // A QWidget subclass does not draw a style sheet background by itself; without this attribute
    // the strip's own colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progress->setObjectName(QStringLiteral("cacheRefreshProgress"));
    m_progress->setRange(0, 0);  // endless
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    m_message->setObjectName(QStringLiteral("cacheRefreshMessage"));
    m_message->setProperty("role", "labelSmall");
    m_message->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 5, 12, 5);
    layout->setSpacing(4);
    layout->addWidget(m_progress);
    layout->addWidget(m_message);
    applyTheme();
}

QString CacheRefreshBanner::message() const { return m_message->text(); }

void CacheRefreshBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void CacheRefreshBanner::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QString sheet =
        QStringLiteral(
            "#cacheRefreshBanner { background: %1; }"
            "QProgressBar { background: %2; border: none; border-radius: 0; min-height: 2px; max-height: 2px; }"
            "QProgressBar::chunk { background: %3; border-radius: 0; }"
            "QLabel { color: %4; }")
            .arg(css(surfaceContainerLow(t)), css(surfaceContainerHighest(t)), css(t.primary),
                 css(onSurfaceVariant(t)));
    // Setting a sheet can itself raise a palette change, which leads back here through
    // changeEvent; skipping an identical sheet ends that loop.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
