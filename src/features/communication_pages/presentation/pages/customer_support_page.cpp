/*
 * Shows the customer support contact channels as cards, built from settings that are fetched each
 * time the page loads. A stacked widget holds three pages in a fixed order, loading at 0, error at
 * 1 and content at 2, and the reload code switches between them by index. The first load, the
 * retry button, the pull to refresh and the change follower all go through the same reload, which
 * rebuilds the whole content on success. The buttons on the cards end in two shared helpers, one
 * that copies a value and one that hands a URL to the platform launcher and reports a failure.
 */
#include "features/communication_pages/presentation/pages/customer_support_page.h"

#include "features/auth/data/datasources/customer_support_remote_datasource.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/whatsapp_link.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "platform/plugin_registry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A missing value and one made only of spaces both come out empty, so callers need a single
// isEmpty() test.
QString trimmed(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }

QLabel* iconTile(const QString& icon, QWidget* parent) {
    auto* tile = new QLabel(parent);
    const AppTheme& theme = AppTheme::current();
    QColor tint = theme.primary;
    // The alpha survives only because the style sheet below asks for HexArgb; the default name()
    // of a colour leaves it out.
    tint.setAlphaF(0.12);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(AppIcons::pixmap(icon, 22, theme.primary));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    return tile;
}

// The name serves as both object name and style selector. Selecting by "#name" keeps the border
// and background on the frame itself, so the labels and buttons inside do not inherit them.
QFrame* card(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: %3px; background: %4; }")
                             .arg(name, AppTheme::current().divider.name())
                             .arg(AppTheme::kRadius)
                             .arg(AppTheme::current().cardColour.name()));
    return frame;
}

}  // namespace

// Reduces a typed number to digits with the 243 country prefix. "0812 345 678" loses its spaces,
// then its leading 0, and becomes "243812345678"; "+243 812 345 678" gives the same result. Null
// or digit-free input gives an empty string, which callers treat as no number.
QString CustomerSupportPage::normalizedNumber(const std::optional<QString>& value) {
    QString digits;
    const QString given = value.value_or(QString());
    // Compares with '0' to '9' rather than calling QChar::isDigit(), which also accepts the digits
    // of other scripts.
    for (const QChar c : given)
        if (c >= u'0' && c <= u'9') digits += c;
    // This test comes before the one for a leading 0, so a number that already has the prefix is
    // returned unchanged and never gets it twice.
    if (digits.isEmpty() || digits.startsWith(QLatin1String("243"))) return digits;
    if (digits.startsWith(u'0')) return QStringLiteral("243") + digits.mid(1);
    return digits;
}

CustomerSupportPage::CustomerSupportPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("customerSupportPage"));
    m_stack = ListPageParts::fillWithStack(this);

    // The order of the addWidget calls sets the page indexes that reload() uses: loading 0, error
    // 1, content 2. A page inserted between them would shift those numbers.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("supportLoading")));
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_stack, QStringLiteral("supportErrorText"), QStringLiteral("supportRetry"), [this] { reload(); },
        {.pageName = QStringLiteral("supportError"), .icon = QStringLiteral("error_outline"), .retryIcon = true});
    // Kept so that reload() can put the message of the latest failure in the error page, which is
    // built only once.
    m_errorText = failed.message;
    m_stack->addWidget(failed.widget);

    auto* outer = new QWidget;
    auto* outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(16, 16, 16, 16);
    m_content = new QWidget(outer);
    m_content->setObjectName(QStringLiteral("supportContent"));
    m_content->setMaximumWidth(560);  // centred on wide windows
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    outerRow->addWidget(m_content);
    // The callback holds a QPointer because it starts a coroutine on the page, and does nothing if
    // the page is already gone.
    m_stack->addWidget(new RefreshScrollArea(outer, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->reload();
    }));
    new ChangeFollower(this, {ApiEndpoints::customerSupport()}, [this] { reload(); });
    m_stack->setCurrentIndex(0);
    // The first load waits for the event loop, so the constructor returns before any request
    // starts. With the page as context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { reload(); });
}

// Loads the settings and shows either the content or the error page. Calls may overlap: each takes
// a number from the counter, and only the latest may change the page. If load 1 ends after load 2
// has started, 1 no longer equals the counter and its result is dropped.
QCoro::Task<> CustomerSupportPage::reload() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    m_stack->setCurrentIndex(0);
    try {
        const CustomerSupportRemoteDataSource remote;
        const CustomerSupportSettingModel settings = co_await remote.getSettings();
        // The page may have been destroyed during the wait, so the pointer is tested first;
        // reading the counter already needs a live page.
        if (!self || request != m_loadCounter) co_return;
        // The content is rebuilt before the switch to index 2, so the old cards are not displayed
        // again in between. An exception thrown while building also lands in the catch below.
        show(settings);
        m_stack->setCurrentIndex(2);
    } catch (...) {
        // Logged before the checks, so the failure of an outdated load still leaves a trace
        // although the user does not see it.
        Log::error(QStringLiteral("[Service client] ") + Log::describe(std::current_exception()));
        if (!self || request != m_loadCounter) co_return;
        m_errorText->setText(UserFacingError::message(std::current_exception()));
        m_stack->setCurrentIndex(1);
    }
    // Reached only by the latest load, after success or failure; an outdated one returns earlier
    // and leaves the flag to the load still running.
    m_loading = false;
}

// Rebuilds everything from the settings, so it can run again after each load without updating
// widgets in place.
void CustomerSupportPage::show(const CustomerSupportSettingModel& s) {
    LayoutClearing::deleteLater(m_contentLayout);
    const AppTheme& theme = AppTheme::current();
    // The hero header.
    auto* hero = new QFrame(m_content);
    hero->setObjectName(QStringLiteral("supportHero"));
    QColor tint = theme.primary;
    tint.setAlphaF(0.08);
    hero->setStyleSheet(QStringLiteral("#supportHero { background: %1; border-radius: %2px; }")
                            .arg(tint.name(QColor::HexArgb))
                            .arg(AppTheme::kRadius));
    auto* heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(16, 16, 16, 16);
    heroRow->addWidget(iconTile(QStringLiteral("support_agent"), hero), 0, Qt::AlignTop);
    auto* heroTexts = new QVBoxLayout;
    auto* heroTitle = PlainLabel::create(QStringLiteral("Service client"), hero, QStringLiteral("supportHeroTitle"));
    QFont bold = theme.font(AppTheme::TextRole::titleLarge);
    bold.setBold(true);
    heroTitle->setFont(bold);
    heroTexts->addWidget(heroTitle);
    heroTexts->addWidget(
        PlainLabel::create(QStringLiteral("Assistance Veltra SCHOOL — nous sommes à votre écoute"), hero));
    heroRow->addLayout(heroTexts, 1);
    m_contentLayout->addWidget(hero);
    m_contentLayout->addSpacing(24);
    auto* title = PlainLabel::create(QStringLiteral("Canaux de contact"), m_content);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_contentLayout->addWidget(title);
    m_contentLayout->addSpacing(4);
    auto* hint = PlainLabel::create(QStringLiteral("Choisissez le canal le plus adapté à votre demande."), m_content);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    m_contentLayout->addWidget(hint);
    m_contentLayout->addSpacing(16);

    // One row of the table below, which drives a single card-building loop. A channel that gives
    // no canOpen keeps the default, which accepts any non-empty value.
    struct Channel {
        QString name, title, subtitle, icon, actionLabel, copyLabel;
        std::optional<QString> value;
        std::function<void(const QString&)> open;
        // Whether the action can do something with the value (a chat link needs digits and an address).
        std::function<bool(const QString&)> canOpen = [](const QString& v) { return !v.isEmpty(); };
    };
    const QList<Channel> channels{
        {QStringLiteral("supportCardWhatsApp"), QStringLiteral("WhatsApp"), QStringLiteral("Messagerie instantanée"),
         QStringLiteral("chat"), QStringLiteral("Ouvrir"), QStringLiteral("Numéro WhatsApp"), s.whatsapp,
         [this](const QString& v) {
             // Uses the same normalisation and link builder as the canOpen test that follows, so
             // the button is enabled only for a value that yields a chat link.
             if (const std::optional<QUrl> url = WhatsAppLink::chatUrl(normalizedNumber(v))) openUrl(*url);
         },
         [](const QString& v) { return WhatsAppLink::chatUrl(normalizedNumber(v)).has_value(); }},
        {QStringLiteral("supportCardPhone"), QStringLiteral("Téléphone"), QStringLiteral("Appel direct"),
         QStringLiteral("phone"), QStringLiteral("Appeler"), QStringLiteral("Numéro de téléphone"), s.phone,
         [this](const QString& v) {
             const QString digits = normalizedNumber(v);
             // The plus sign is added here because normalizedNumber() strips it: "0812 345 678"
             // opens "tel:+243812345678".
             if (!digits.isEmpty()) openUrl(QUrl(QStringLiteral("tel:+") + digits));
         }},
        {QStringLiteral("supportCardEmail"), QStringLiteral("Email"), QStringLiteral("Courrier électronique"),
         QStringLiteral("email"), QStringLiteral("Écrire"), QStringLiteral("Adresse email"), s.email,
         [this](const QString& v) {
             const QString address = v.trimmed();
             if (address.isEmpty()) return;
             QUrl url;
             url.setScheme(QStringLiteral("mailto"));
             // Setting the address as the path lets QUrl encode characters such as "?", which
             // would start a query if the URL were parsed from one string.
             url.setPath(address);
             openUrl(url);
         }},
    };
    for (const Channel& c : channels) {
        // The trimmed value decides what is displayed and which buttons are enabled; a blank one
        // shows a dash with both buttons disabled.
        const QString value = trimmed(c.value);
        auto* frame = card(c.name, m_content);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(12, 12, 8, 12);
        row->addWidget(iconTile(c.icon, frame), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = PlainLabel::create(c.title, frame, QStringLiteral("supportTitle"));
        QFont nameFont = name->font();
        nameFont.setBold(true);
        name->setFont(nameFont);
        texts->addWidget(name);
        auto* subtitle = PlainLabel::create(c.subtitle, frame, QStringLiteral("supportSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        texts->addWidget(subtitle);
        auto* shown =
            PlainLabel::create(value.isEmpty() ? QStringLiteral("—") : value, frame, QStringLiteral("supportValue"));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(shown);
        row->addLayout(texts, 1);
        auto* copy = new QToolButton(frame);
        copy->setObjectName(QStringLiteral("supportCopy"));
        copy->setIcon(AppIcons::icon(QStringLiteral("content_copy")));
        copy->setToolTip(QStringLiteral("Copier"));
        copy->setAutoRaise(true);
        copy->setEnabled(!value.isEmpty());
        const QString label = c.copyLabel;
        // The click handlers outlive this loop and the settings, so they capture copies. They get
        // the untrimmed value, and each handler trims or normalises it itself.
        const std::optional<QString> raw = c.value;
        connect(copy, &QToolButton::clicked, this, [this, label, raw] { copyValue(label, raw.value_or(QString())); });
        row->addWidget(copy, 0, Qt::AlignVCenter);
        auto* action = new QPushButton(c.actionLabel, frame);
        action->setObjectName(QStringLiteral("supportAction"));
        action->setProperty("variant", "text");
        action->setEnabled(!value.isEmpty() && c.canOpen(value));
        const auto open = c.open;
        connect(action, &QPushButton::clicked, this, [open, raw] { open(raw.value_or(QString())); });
        row->addWidget(action, 0, Qt::AlignVCenter);
        m_contentLayout->addWidget(frame);
        m_contentLayout->addSpacing(8);
    }

    auto* ai = card(QStringLiteral("supportAiCard"), m_content);
    auto* aiRow = new QHBoxLayout(ai);
    aiRow->setContentsMargins(12, 12, 12, 12);
    aiRow->addWidget(iconTile(QStringLiteral("smart_toy"), ai), 0, Qt::AlignTop);
    auto* aiTexts = new QVBoxLayout;
    auto* aiHeader = new QHBoxLayout;
    auto* aiTitle = PlainLabel::create(QStringLiteral("Assistant IA"), ai, QStringLiteral("supportAiTitle"), false);
    QFont aiFont = aiTitle->font();
    aiFont.setBold(true);
    aiTitle->setFont(aiFont);
    aiHeader->addWidget(aiTitle);
    // The badge appears only while the assistant is unavailable; the message below is shown in
    // both cases, with a default text when the settings give none.
    if (!s.aiAvailable) {
        auto* badge = PlainLabel::create(QStringLiteral("Bientôt"), ai, QStringLiteral("supportAiBadge"), false);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;")
                                 .arg(theme.primary.name(), theme.onPrimary.name()));
        aiHeader->addWidget(badge);
    }
    aiHeader->addStretch(1);
    aiTexts->addLayout(aiHeader);
    const QString message = trimmed(s.aiMessage);
    aiTexts->addWidget(PlainLabel::create(
        message.isEmpty()
            ? QStringLiteral("Notre assistant IA sera bientôt disponible pour répondre à vos questions 24h/24.")
            : message,
        ai, QStringLiteral("supportAiMessage")));
    aiRow->addLayout(aiTexts, 1);
    m_contentLayout->addWidget(ai);
    m_contentLayout->addSpacing(24);
    m_contentLayout->addStretch(1);
}

void CustomerSupportPage::copyValue(const QString& label, const QString& value) {
    const QString text = value.trimmed();
    // A blank value returns before the clipboard or the snack bar is touched.
    if (text.isEmpty()) return;
    if (SharingPlugin* sharing = Plugins::registry().sharing) sharing->copyText(text);
    SnackBar::show(this, label + QStringLiteral(" copié dans le presse-papiers"));
}

void CustomerSupportPage::openUrl(const QUrl& url) {
    UrlLauncherPlugin* launcher = Plugins::registry().urlLauncher;
    // A platform without a launcher and a launch that returns false lead to the same message; the
    // null test must come first.
    if (!launcher || !launcher->launch(url)) SnackBar::show(this, QStringLiteral("Impossible d'ouvrir le lien"));
}
