/*
 * Draws the connection card from two inputs: the device's links, which reach applyResults through
 * the connectivity plugin, and the API base, whose changed signal comes from ApiBaseUrlService.
 * Both lead to refresh(), which sets the whole look from the current state, so neither path has to
 * know what the other did. The two buttons change the mode or open the scan page and do not redraw
 * the card themselves.
 */
#include "core/network/connection_mode_banner.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/network/scan_school_local_qr_page.h"
#include "core/theme/app_icons.h"
#include "core/widgets/widget_tones.h"
#include "platform/plugin_registry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr int kIconSize = 20;
constexpr int kButtonIconSize = 22;
constexpr int kButtonSide = 40;

// Any other status counts as no local link, and so does an empty list in applyResults, which
// leaves the banner hidden.
bool isLocalLink(ConnectivityStatus status) {
    return status == ConnectivityStatus::wifi || status == ConnectivityStatus::ethernet;
}

// The button shows only an icon, so the tooltip doubles as its accessible name. The round shape
// comes later, from the style sheets set in refresh().
QToolButton* roundButton(const QString& objectName, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    button->setMinimumSize(kButtonSide, kButtonSide);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

ConnectionModeBanner::ConnectionModeBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("connectionModeBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("connectionModeCard"));
    m_card->setProperty("card", true);
    outer->addWidget(m_card);

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(10);
    m_icon = new QLabel(m_card);
    m_icon->setObjectName(QStringLiteral("connectionModeIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_text = new QLabel(m_card);
    m_text->setObjectName(QStringLiteral("connectionModeText"));
    m_text->setTextFormat(Qt::PlainText);  // the label names a school, which is outside text
    m_text->setWordWrap(true);
    m_text->setProperty("role", "labelLarge");
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);

    m_cloudButton = roundButton(QStringLiteral("connectionModeCloudButton"), QStringLiteral("Passer en ligne"), m_card);
    connect(m_cloudButton, &QToolButton::clicked, this, [this] { goCloud(); });
    row->addWidget(m_cloudButton, 0, Qt::AlignVCenter);
    m_scanButton =
        roundButton(QStringLiteral("connectionModeScanButton"), QStringLiteral("Scanner le QR école"), m_card);
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle.
    connect(m_scanButton, &QToolButton::clicked, this, [this] { scan(); });
    row->addWidget(m_scanButton, 0, Qt::AlignVCenter);

    connect(&ApiBaseUrlService::instance(), &ApiBaseUrlService::changed, this, [this] { refresh(); });
    setVisible(false);
    // Must come after the widgets are built: with a local link already up, applyResults calls
    // refresh() at once, and that uses the card, labels and buttons.
    refreshConnectivity();
    refresh();
}

// The registry is asked again instead of keeping a plugin pointer, so a plugin no longer
// registered is simply skipped. Without a plugin at construction there is no subscription to end.
ConnectionModeBanner::~ConnectionModeBanner() {
    if (m_subscription) {
        if (ConnectivityPlugin* connectivity = Plugins::registry().connectivity)
            connectivity->unsubscribe(*m_subscription);
    }
}

void ConnectionModeBanner::refreshConnectivity() {
    ConnectivityPlugin* connectivity = Plugins::registry().connectivity;
    if (!connectivity) return;
    // The current links are read before subscribing, so the banner does not wait for a first
    // change to be right.
    applyResults(connectivity->currentStatus());
    // The callback belongs to the plugin, so it holds a guarded pointer and does nothing if it
    // runs once the banner is gone.
    QPointer self(this);
    m_subscription = connectivity->subscribe([self](QList<ConnectivityStatus> results) {
        if (!self) return;
        // The platform may repeat the same links; only a change is worth a redraw.
        if (self->m_lastResults == results) return;
        self->applyResults(results);
    });
}

// Redraws only when the yes/no answer flips. Going from {wifi} to {wifi, ethernet} stores the new
// list but leaves the answer true, so nothing is redrawn.
void ConnectionModeBanner::applyResults(const QList<ConnectivityStatus>& results) {
    m_lastResults = results;
    const bool local = std::any_of(results.begin(), results.end(), isLocalLink);
    if (local == m_hasLocalLink) return;
    m_hasLocalLink = local;
    refresh();
}

void ConnectionModeBanner::refresh() {
    setVisible(m_hasLocalLink);
    // While hidden, the texts and colours are left as they were; applyResults calls this again
    // when a link comes up, which brings them up to date before they are seen.
    if (!m_hasLocalLink) return;
    const AppTheme& theme = AppTheme::current();
    const bool lan = ApiBaseUrlService::instance().isLocalMode();
    m_icon->setPixmap(
        AppIcons::pixmap(lan ? QStringLiteral("school") : QStringLiteral("wifi"), kIconSize, theme.primary));
    m_text->setText(lan ? ApiBaseUrlService::instance().connectionLabel() : kCloudText);
    QFont font = m_text->font();
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    // Exactly one button shows: going online in school mode, scanning in cloud mode.
    m_cloudButton->setVisible(lan);
    m_scanButton->setVisible(!lan);
    m_cloudButton->setIcon(AppIcons::icon(QStringLiteral("cloud")));
    m_scanButton->setIcon(AppIcons::icon(QStringLiteral("qr_code_scanner")));
    using namespace WidgetTones;
    // One arg() call fills all three markers, so a side of 40 gives 20px each time.
    const QString round =
        QStringLiteral("border-radius: %1px; min-width: %1px; min-height: %1px;").arg(kButtonSide / 2);
    m_scanButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; %2 }").arg(css(primaryContainer(theme)), round));
    m_cloudButton->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; %1 }").arg(round));
    const QString background = lan ? css(withOpacity(primaryContainer(theme), 0.35)) : css(theme.cardColour);
    // The id selector keeps the background and margin on the card, off the labels and buttons
    // inside it.
    m_card->setStyleSheet(QStringLiteral("#connectionModeCard { background: %1; margin: 0; }").arg(background));
}

void ConnectionModeBanner::goCloud() {
    ApiBaseUrlService::instance().setCloud();
    SnackBar::show(this, QStringLiteral("Mode en ligne activé."));
}

QCoro::Task<> ConnectionModeBanner::scan() {
    QPointer self(this);
    const std::optional<SchoolLocalScanResult> result = co_await ScanSchoolLocalQrPage::open(this);
    // The banner may be destroyed while the scan page is open, so self is checked before this is
    // used again. An empty result means there is no outcome to report, and no message is shown.
    if (!self || !result) co_return;
    if (*result == SchoolLocalScanResult::success)
        SnackBar::show(this, QStringLiteral("Mode école configuré."));
    else if (*result == SchoolLocalScanResult::unreachable)
        SnackBar::show(this, QStringLiteral("École injoignable. Vérifiez le Wi\u2011Fi."));
}
