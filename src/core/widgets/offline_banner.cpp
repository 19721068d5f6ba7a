/*
 * Shows or hides a themed strip according to whether the server can be reached. The constructor
 * builds the row, styles it and subscribes to both reachability signals; either one leads to
 * refresh(), which asks the ServerReachability singleton for the state instead of keeping a copy.
 * Palette changes go through applyTheme().
 */
#include "core/widgets/offline_banner.h"

#include "core/network/server_reachability.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/banner_row.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kIconSize = BannerRow::kIconSize;
}  // namespace

OfflineBanner::OfflineBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineBanner"));
    const BannerRow parts = BannerRow::build(this, QStringLiteral("offlineBanner"));
    m_icon = parts.icon;
    m_text = parts.text;
    m_text->setText(kText);
    applyTheme();

    const ServerReachability& reachability = ServerReachability::instance();
    connect(&reachability, &ServerReachability::unreachable, this, &OfflineBanner::refresh);
    connect(&reachability, &ServerReachability::serverBack, this, &OfflineBanner::refresh);
    // The signals tell of changes, so a banner built during an outage has to ask for the state
    // once itself.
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
    // Setting a sheet makes Qt polish the widget again, which can send another PaletteChange here;
    // the comparison ends that loop.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    m_icon->setPixmap(AppIcons::pixmap(QStringLiteral("cloud_off"), kIconSize, accent));
}
