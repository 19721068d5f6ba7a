#include "core/widgets/offline_banner.h"

#include "core/network/server_reachability.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kIconSize = 20;
}  // namespace

OfflineBanner::OfflineBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("offlineBannerIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_text = new QLabel(kText, this);
    m_text->setObjectName(QStringLiteral("offlineBannerText"));
    m_text->setWordWrap(true);
    m_text->setProperty("role", "bodyMedium");
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);
    applyTheme();

    const ServerReachability& reachability = ServerReachability::instance();
    connect(&reachability, &ServerReachability::unreachable, this, &OfflineBanner::refresh);
    connect(&reachability, &ServerReachability::serverBack, this, &OfflineBanner::refresh);
    refresh();
}

void OfflineBanner::refresh() { setVisible(ServerReachability::instance().isUnreachable()); }

void OfflineBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void OfflineBanner::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& theme = AppTheme::current();
    const QColor accent = onSurfaceVariant(theme);
    const QString sheet = QStringLiteral("#offlineBanner { background: %1; } #offlineBanner QLabel { color: %2; }")
                              .arg(css(surfaceContainerHighest(theme)), css(accent));
    if (styleSheet() != sheet) setStyleSheet(sheet);
    m_icon->setPixmap(AppIcons::pixmap(QStringLiteral("cloud_off"), kIconSize, accent));
}
