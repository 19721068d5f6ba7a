/*
 * Shows whether a school registration is waiting or refused, and keeps asking until a decision
 * arrives. The buttons, the refresh shortcut, push messages, the poll timer and a real-time
 * approval all end in a RefreshRegistrationStatusEvent on the AuthBloc. The answer comes back
 * through onAuthStateChanged(), which either takes the new status and rebuilds the content or
 * leaves the page; a real-time refusal is written into m_status directly. rebuildContent() draws
 * everything under the app bar from the status and the support settings, then refreshControls()
 * puts the busy flags back on the new buttons.
 */
#include "features/auth/presentation/pages/school_registration_pending_page.h"

#include "core/constants/build_config.h"
#include "core/di/session_events.h"
#include "core/di/session_hooks.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/realtime/reverb_service.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/whatsapp_link.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/copyright_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/data/datasources/customer_support_remote_datasource.h"
#include "features/auth/presentation/pages/account_routes.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/auth/presentation/widgets/account_app_bar.h"
#include "platform/plugin_registry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// One override shared by every instance of the page. It is returned by reference so that
// setTimingsForTests() can assign to it.
std::optional<SchoolRegistrationPendingPage::Timings>& timingOverride() {
    static std::optional<SchoolRegistrationPendingPage::Timings> t;
    return t;
}

// Evaluated at each call, with the defaults of Timings when no override is set.
SchoolRegistrationPendingPage::Timings timings() {
    return timingOverride().value_or(SchoolRegistrationPendingPage::Timings{});
}

// Missing and blank text both become an empty string, so callers need only one isEmpty() test.
QString trimmed(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

QLabel* text(const QString& value, const char* role, QWidget* parent, const char* name = nullptr) {
    // Messages and contacts come from the server: shown as written, never as markup.
    auto* label = new QLabel(parent);
    // Qt's default format, AutoText, would render a value that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->setProperty("role", role);
    label->setWordWrap(true);
    // Centred for the status part of the page; buildHelpBlock() sets its own labels back to the
    // left.
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One support channel: a card with the channel's icon, its name, its value as configured, and a
// sign that it opens outside the app. The whole card is the button.
class ContactTile : public QFrame {
public:
    // Takes a callback instead of offering a signal, so the class needs no Q_OBJECT. The callback
    // may be empty; both event handlers test it before the call.
    ContactTile(const QString& icon, const QString& title, const QString& value, std::function<void()> onTap,
                QWidget* parent)
        : QFrame(parent), m_onTap(std::move(onTap)) {
        setProperty("card", true);
        setCursor(Qt::PointingHandCursor);
        // A plain QFrame takes no focus. With StrongFocus the tile can be reached by Tab as well
        // as by a click, which keyPressEvent() depends on.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title);
        const AppTheme& t = AppTheme::current();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);
        auto* leading = new QLabel(this);
        leading->setPixmap(AppIcons::pixmap(icon, 24, t.primary));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(title, this);
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("contactTitle"));
        name->setProperty("role", "titleSmall");
        auto* detail = new QLabel(value, this);
        detail->setTextFormat(Qt::PlainText);
        detail->setObjectName(QStringLiteral("contactValue"));
        detail->setProperty("role", "bodySmall");
        detail->setWordWrap(true);
        texts->addWidget(name);
        texts->addWidget(detail);
        auto* trailing = new QLabel(this);
        trailing->setPixmap(AppIcons::pixmap(QStringLiteral("open_in_new"), 18, t.secondaryText));
        row->addWidget(leading);
        row->addLayout(texts, 1);
        row->addWidget(trailing);
    }

protected:
    // Acts on release, and only if the pointer is still over the tile, so a press can be cancelled
    // by dragging away before letting go. The position is in the tile's own coordinates, hence the
    // comparison with rect().
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }
    // Return, the keypad's Enter and Space trigger the tile and stop here. Other keys go to the
    // base class, which leaves them to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
            m_onTap) {
            m_onTap();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// An empty value brings the defaults back. The poll interval is read once, when the page is built,
// so an override for it must be set before construction; the refresh hold is read at each refresh.
void SchoolRegistrationPendingPage::setTimingsForTests(std::optional<Timings> t) { timingOverride() = t; }

// From here on m_status is never null: a null status becomes a default model, and
// onAuthStateChanged() keeps the old one when a state brings none. isRefused(), schoolName() and
// the others rely on this and dereference it without a test.
SchoolRegistrationPendingPage::SchoolRegistrationPendingPage(UserModel user, SchoolRegistrationStatus status,
                                                             QWidget* parent)
    : QWidget(parent),
      m_user(std::move(user)),
      m_status(status ? std::move(status) : std::make_shared<const SchoolRegistrationStatusModel>()),
      m_bloc(Scope::of<AuthBloc>(this)) {
    setObjectName(QStringLiteral("schoolRegistrationPendingPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Comes before rebuildContent(), which ends in refreshControls() and there uses the ring
    // created with the app bar.
    buildAppBar(layout);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pendingScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always scrollable, the bar standing inside the right-hand padding: the content keeps 24 from
    // both window edges and its width does not jump when the bar comes and goes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int barWidth = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(holder);
    m_column->setObjectName(QStringLiteral("pendingColumn"));
    auto* column = new QVBoxLayout(m_column);
    // The bar takes its width out of the right margin, which never goes under 8. A bar of 14
    // leaves a margin of 10, 24 together; a bar of 20 would leave 4, so 8 is used and the total is
    // 28.
    column->setContentsMargins(24, 24, std::max(24 - barWidth, 8), 24);
    centre->addStretch();
    centre->addWidget(m_column, 100);
    centre->addStretch();
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    // Desktop stand-in for pull-to-refresh.
    auto* shortcut = new QShortcut(QKeySequence::Refresh, this);
    connect(shortcut, &QShortcut::activated, this, &SchoolRegistrationPendingPage::refreshStatus);

    new ResponsiveWatcher(this, false, [this] { applyDeviceType(); });
    // Applied once by hand, so the column has its maximum width before the content is built,
    // whatever the watcher reports later.
    applyDeviceType();
    rebuildContent();

    // Connected before startPollingFallback() sends the first request, so that its answer cannot
    // be missed.
    if (m_bloc) connect(m_bloc, &StateHolder::changed, this, &SchoolRegistrationPendingPage::onAuthStateChanged);
    // A push message may carry the decision: ask again at once.
    connect(&SessionEvents::instance(), &SessionEvents::pushMessageReceived, this,
            &SchoolRegistrationPendingPage::refreshStatus);
    // The handler for push messages is already connected at this point, so a message that follows
    // the registration at once is handled.
    SessionHooks::registerPush();
    // This call and loadSupport() are coroutines: they run to their first wait and then return
    // here, so the constructor does not block on the network and their results arrive later
    // through the event loop.
    startRealtimeListener();
    startPollingFallback();
    loadSupport();
}

SchoolRegistrationPendingPage::~SchoolRegistrationPendingPage() = default;

// The refresh button and its ring live outside m_content. They survive each rebuild, which is why
// refreshControls() uses the ring without a null test while it tests the content's buttons.
void SchoolRegistrationPendingPage::buildAppBar(QVBoxLayout* layout) {
    const auto [bar, barLayout] = AccountAppBar::addTo(layout, this, {16, 8, 8, 8});
    auto* title = new QLabel(QStringLiteral("Validation du compte"), bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    m_refreshButton = new QToolButton(bar);
    m_refreshButton->setObjectName(QStringLiteral("pendingRefreshButton"));
    m_refreshButton->setIcon(AppIcons::icon(QStringLiteral("refresh"), AppTheme::current().appBarForeground));
    m_refreshButton->setIconSize({24, 24});
    m_refreshButton->setToolTip(QStringLiteral("Actualiser"));
    m_refreshButton->setAccessibleName(QStringLiteral("Actualiser"));
    connect(m_refreshButton, &QToolButton::clicked, this, &SchoolRegistrationPendingPage::refreshStatus);
    m_refreshRing = new BusyButtonRing(m_refreshButton, 22, 2.0);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(m_refreshButton);
}

// Sets only the upper limit of the column; the stretches around it do the centring.
// QWIDGETSIZE_MAX is Qt's value for no limit, so on a mobile width the column fills the window.
void SchoolRegistrationPendingPage::applyDeviceType() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    m_column->setMaximumWidth(type == DeviceType::mobile ? QWIDGETSIZE_MAX : type == DeviceType::tablet ? 520 : 560);
}

bool SchoolRegistrationPendingPage::isRefused() const { return m_status->isRejected(); }

// Goes into the page's texts and into the prepared support messages, so it never returns an empty
// string: no school, no name and a blank name all give the general wording.
QString SchoolRegistrationPendingPage::schoolName() const {
    const QString name = m_status->school ? trimmed(JsonParse::asText(*m_status->school, "name")) : QString();
    return name.isEmpty() ? QStringLiteral("votre établissement") : name;
}

// Empty when there is no school, no reason or a blank one; the caller then leaves the line out.
QString SchoolRegistrationPendingPage::rejectionReason() const {
    return m_status->school ? trimmed(JsonParse::asText(*m_status->school, "rejection_reason")) : QString();
}

// Reduces a number as typed to bare digits with the prefix 243 and no plus sign. "+243 81" gives
// "24381" and stays so; "081 22" becomes "08122", then "2438122" as 243 replaces the leading zero.
// Digits with neither start, such as "8122", are returned unchanged, and text without digits gives
// an empty string.
QString SchoolRegistrationPendingPage::internationalPhone(const std::optional<QString>& number) {
    QString digits;
    const QString given = number.value_or(QString());
    for (const QChar c : given)
        if (c >= u'0' && c <= u'9') digits += c;
    if (digits.isEmpty() || digits.startsWith(QLatin1String("243"))) return digits;
    if (digits.startsWith(u'0')) return QStringLiteral("243") + digits.mid(1);
    return digits;
}

// Called from the constructor, on a new status, on a real-time refusal and once the support
// settings are loaded or have failed to load.
void SchoolRegistrationPendingPage::rebuildContent() {
    // The content follows the status as a whole: rebuilt when the status changes. The old one
    // leaves the page at once, so lookups see only the new content.
    LayoutClearing::discard(m_content);
    // These three belonged to the discarded content. They are cleared because the new content may
    // not create them again: the status button is missing after a refusal, the reminder button
    // when there is no contact channel.
    m_statusButton = nullptr;
    m_remindButton = nullptr;
    m_remindRing = nullptr;
    const AppTheme& t = AppTheme::current();
    const bool refused = isRefused();
    m_content = new QWidget(m_column);
    m_content->setObjectName(QStringLiteral("pendingContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* icon = new QLabel(m_content);
    icon->setObjectName(QStringLiteral("pendingStatusIcon"));
    icon->setProperty("refused", refused);
    icon->setPixmap(AppIcons::pixmap(refused ? QStringLiteral("cancel") : QStringLiteral("hourglass_top"), 72,
                                     refused ? t.error : t.primary));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* title = text(refused ? QStringLiteral("Inscription refusée") : QStringLiteral("Compte créé avec succès"),
                         "headlineMedium", m_content, "pendingTitle");
    title->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    layout->addWidget(title);
    const QString message =
        refused ? QStringLiteral("Votre demande pour « ") + schoolName() +
                      QStringLiteral(" » a été refusée par un administrateur.")
                : QStringLiteral("Votre compte et l'école « ") + schoolName() +
                      QStringLiteral(
                          " » ont été enregistrés. Un administrateur vérifie actuellement les informations. "
                          "Vous serez notifié dès que l'accès sera activé.");
    QLabel* body = text(message, "bodyMedium", m_content, "pendingMessage");
    body->setProperty("tone", "secondary");
    layout->addWidget(body);
    // The platform administrator's reason, when he gave one: what to mend before asking again.
    if (const QString reason = rejectionReason(); refused && !reason.isEmpty()) {
        QLabel* why = text(QStringLiteral("Motif : ") + reason, "bodyMedium", m_content, "pendingRejectionReason");
        why->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(WidgetTones::css(t.error)));
        layout->addWidget(why);
    }

    // A refusal is a decision, so the waiting line and the large refresh button go away. The
    // app-bar button and the refresh shortcut stay, since they are not part of this content.
    if (!refused) {
        QLabel* waiting = text(QStringLiteral("En attente de validation…"), "titleSmall", m_content, "pendingWaiting");
        waiting->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(WidgetTones::css(t.primary)));
        layout->addWidget(waiting);
        m_statusButton = new CustomButton(
            QStringLiteral("Actualiser le statut"), [this] { refreshStatus(); }, ButtonVariant::outlined,
            QStringLiteral("refresh"), CustomButton::kFullWidth, 48, m_content);
        m_statusButton->setObjectName(QStringLiteral("refreshStatusButton"));
        layout->addWidget(m_statusButton);
    }
    layout->addSpacing(8);
    layout->addWidget(buildHelpBlock(m_content));
    // The layout's own spacing of 16 is added to this one, so the gap before the sign-out button
    // is 32 + 16 = 48.
    layout->addSpacing(48 - 16);

    auto* signOutButton = new CustomButton(
        QStringLiteral("Se déconnecter"), [this] { signOut(); }, ButtonVariant::filled, {}, CustomButton::kFullWidth,
        48, m_content);
    signOutButton->setObjectName(QStringLiteral("pendingSignOutButton"));
    layout->addWidget(signOutButton);
    auto* copyright = new CopyrightText(m_content);
    copyright->setStyleSheet(QStringLiteral("QLabel { font-size: 13px; }"));
    layout->addWidget(copyright);
    layout->addStretch();

    // The cast holds because the constructor gives m_column a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_column->layout())->addWidget(m_content);
    // A rebuild can fall in the middle of a refresh or a reminder, for example when a poll answer
    // arrives while the reminder is being sent. The new buttons start in their idle look, so the
    // flags have to be applied again.
    refreshControls();
}

// Has three results: a spinner while the settings load, a sentence when no channel is configured,
// or the tiles with the reminder button. The first two return early and leave m_remindButton null,
// so the reminder is offered only next to at least one contact channel.
QWidget* SchoolRegistrationPendingPage::buildHelpBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("pendingHelp"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* heading = text(QStringLiteral("Besoin d'aide ?"), "titleMedium", block);
    heading->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    heading->setAlignment(Qt::AlignLeft);
    layout->addWidget(heading);
    QLabel* hint =
        text(QStringLiteral("Contactez le service client avec les informations configurées."), "bodySmall", block);
    hint->setAlignment(Qt::AlignLeft);
    layout->addWidget(hint);

    if (m_loadingSupport) {
        auto* ring = new CircularSpinner(24, 2.5, block);
        ring->setObjectName(QStringLiteral("supportLoading"));
        layout->addWidget(ring, 0, Qt::AlignHCenter);
        return block;
    }
    const QString whatsapp = m_support ? trimmed(m_support->whatsapp) : QString();
    const QString email = m_support ? trimmed(m_support->email) : QString();
    const QString phone = m_support ? trimmed(m_support->phone) : QString();
    // The trimmed values decide, so a channel configured as blanks counts as missing.
    if (whatsapp.isEmpty() && email.isEmpty() && phone.isEmpty()) {
        QLabel* none = text(QStringLiteral("Aucun canal de contact n'est configuré pour le moment."), "bodyMedium",
                            block, "noContactText");
        none->setAlignment(Qt::AlignLeft);
        layout->addWidget(none);
        return block;
    }
    // The tiles show the values as configured; the actions clean them up.
    const auto tile = [&](const char* name, const char* icon, const QString& title, const std::optional<QString>& value,
                          void (SchoolRegistrationPendingPage::*action)()) {
        // The page pointer and the member function pointer are captured by value, because the tile
        // calls them long after this function and its parameters are gone.
        auto* t = new ContactTile(
            QString::fromLatin1(icon), title, value.value_or(QString()), [this, action] { (this->*action)(); }, block);
        t->setObjectName(QString::fromLatin1(name));
        layout->addWidget(t);
    };
    // m_support can be dereferenced here and below without a test: a non-empty value can only have
    // come from settings that are present.
    if (!whatsapp.isEmpty())
        tile("contactTile_whatsapp", "chat", QStringLiteral("WhatsApp"), m_support->whatsapp,
             &SchoolRegistrationPendingPage::openWhatsApp);
    if (!email.isEmpty())
        tile("contactTile_email", "mail", QStringLiteral("E-mail"), m_support->email,
             &SchoolRegistrationPendingPage::openEmail);
    if (!phone.isEmpty())
        tile("contactTile_phone", "phone", QStringLiteral("Contact direct"), m_support->phone,
             &SchoolRegistrationPendingPage::openPhone);

    m_remindButton = new CustomButton(
        QStringLiteral("Rappeler les administrateurs"), [this] { remindAdmins(); }, ButtonVariant::filled,
        QStringLiteral("notifications_active"), CustomButton::kFullWidth, 48, block);
    m_remindButton->setObjectName(QStringLiteral("remindAdminsButton"));
    // The tonal look: the primary colour's light tint, its text in the primary colour.
    const AppTheme& theme = AppTheme::current();
    // Appended to the button's existing sheet instead of replacing it, so its other rules stay in
    // force; where two rules weigh the same, the later one wins.
    m_remindButton->setStyleSheet(
        m_remindButton->styleSheet() +
        QStringLiteral(" QPushButton { background: %1; color: %2; }")
            .arg(WidgetTones::css(WidgetTones::primaryContainer(theme)), WidgetTones::css(theme.primary)));
    m_remindRing = new CircularSpinner(18, 2, m_remindButton);
    m_remindRing->setObjectName(QStringLiteral("remindAdminsBusy"));
    m_remindRing->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring is a child of the button but in no layout, so it is placed by hand: in a button 48
    // high, a ring of 18 is centred at (48 - 18) / 2 = 15.
    m_remindRing->move(24, 15);
    // Hidden until refreshControls() shows it for a reminder under way.
    m_remindRing->hide();
    layout->addWidget(m_remindButton);
    return block;
}

// Derives the look of the controls from m_refreshing and m_reminding alone. It can be called at
// any time after the app bar exists, and must be called after either flag changes or the content
// is rebuilt.
void SchoolRegistrationPendingPage::refreshControls() {
    m_refreshRing->setBusy(m_refreshing);
    if (m_statusButton) {
        m_statusButton->setLabel(m_refreshing ? QStringLiteral("Actualisation…")
                                              : QStringLiteral("Actualiser le statut"));
        m_statusButton->setEnabled(!m_refreshing);
    }
    if (m_remindButton) {
        // While the reminder goes out the ring takes the place of the bell.
        m_remindButton->setLabel(m_reminding ? QStringLiteral("Envoi du rappel…")
                                             : QStringLiteral("Rappeler les administrateurs"));
        m_remindButton->setIconName(m_reminding ? QString() : QStringLiteral("notifications_active"));
        m_remindButton->setEnabled(!m_reminding);
        m_remindRing->setVisible(m_reminding);
    }
}

// Reacts to three states: signed in, registration pending and signed out. On others the page stays
// as it is, so a passing state or a failed request does not disturb what is shown.
void SchoolRegistrationPendingPage::onAuthStateChanged() {
    if (!m_bloc) return;
    const AuthState& state = m_bloc->state();
    if (const auto* signedIn = std::get_if<AuthAuthenticated>(&state)) {
        // Done wherever the page is shown, and before any change of route, so the home page finds
        // the signed-in user.
        if (auto* users = Scope::of<UserCubit>(this)) users->updateUser(signedIn->user);
        // Inside the first screen the first screen itself shows the home page.
        if (!AccountRoutes::shownByFirstScreen(this)) AccountRoutes::replaceRouteByHome(this);
    } else if (const auto* pending = std::get_if<AuthSchoolRegistrationPending>(&state)) {
        // A state may come without a status; the last known one is then kept, so m_status stays
        // non-null.
        m_status = pending->status ? pending->status : m_status;
        rebuildContent();
    } else if (std::holds_alternative<AuthUnauthenticated>(state)) {
        if (!AccountRoutes::shownByFirstScreen(this)) AccountRoutes::showSignIn(this);
    }
}

// Applies a decision sent over the real-time channel. The event is dropped only when both the
// page's school and the event's school are known and differ; if either is missing the event is
// accepted. Decisions other than "approved" and "rejected" change nothing.
void SchoolRegistrationPendingPage::handleRealtimePayload(const JsonObject& payload) {
    QString pageSchool;
    if (m_status->school) {
        pageSchool = trimmed(JsonParse::asText(*m_status->school, "uuid"));
        // The id stands in when the school has no uuid, and is then compared with the event's
        // school_uuid.
        if (pageSchool.isEmpty()) pageSchool = trimmed(JsonParse::asText(*m_status->school, "id"));
    }
    const QString eventSchool = JsonParse::asText(payload, "school_uuid").value_or(QString());
    if (!pageSchool.isEmpty() && !eventSchool.isEmpty() && pageSchool != eventSchool) return;  // another school

    const QString decision = JsonParse::asText(payload, "registration_status").value_or(QString());
    if (decision == QLatin1String("approved")) {
        // An approval is not applied locally: the page asks the server, and only the session state
        // that comes back opens the home page.
        refreshStatus();
    } else if (decision == QLatin1String("rejected")) {
        // The page shows the refusal at once; the session keeps its state until the next refresh.
        auto refused = std::make_shared<SchoolRegistrationStatusModel>(*m_status);
        // The change is made on a copy, because m_status points to a const model that the session
        // state may share. The copy keeps the school data, so the name still appears in the
        // refusal text.
        refused->registrationStatus = QStringLiteral("rejected");
        refused->canAccess = false;
        m_status = std::move(refused);
        rebuildContent();
    }
}

// The busy look lasts a fixed time and is not tied to the answer. Until the hold ends, further
// calls return at once, so repeated clicks or a burst of push messages send one request.
void SchoolRegistrationPendingPage::refreshStatus() {
    if (m_refreshing) return;
    m_refreshing = true;
    refreshControls();
    if (m_bloc) m_bloc->add(RefreshRegistrationStatusEvent{});
    // With the page as context object, the timer's callback is not run once the page has been
    // destroyed.
    QTimer::singleShot(timings().refreshHoldMs, this, [this] {
        m_refreshing = false;
        refreshControls();
    });
}

void SchoolRegistrationPendingPage::startPollingFallback() {
    // The first request is sent directly and not through refreshStatus(), so opening the page does
    // not put the buttons in their busy state. The poll below does the same.
    if (m_bloc) m_bloc->add(RefreshRegistrationStatusEvent{});
    // A child of the page, so the polling ends with it.
    m_poll = new QTimer(this);
    m_poll->setObjectName(QStringLiteral("registrationStatusPoll"));
    m_poll->setInterval(timings().pollIntervalMs);
    connect(m_poll, &QTimer::timeout, this, [this] {
        // While the user's real-time channel is live its events bring the decision; the poll only
        // covers the times it is not (school-LAN mode, channel suspended or not configured).
        const ReverbService& reverb = ReverbService::instance();
        // Tested at every tick while the timer keeps running. If the connection or the
        // subscription is lost, the next tick sends a request again without anything having to
        // restart the timer. Both tests are needed, since a live connection alone does not mean
        // that this user's channel is subscribed.
        if (reverb.isConnected() && reverb.isSubscribed(QStringLiteral("private-user.") + m_user.id)) return;
        if (m_bloc) m_bloc->add(RefreshRegistrationStatusEvent{});
    });
    m_poll->start();
}

// Subscribes to the user's channel first and then listens for its events. With no subscription
// hook set, it goes straight to listening.
QCoro::Task<> SchoolRegistrationPendingPage::startRealtimeListener() {
    QPointer<SchoolRegistrationPendingPage> self(this);
    // A copy of the callable, kept in the coroutine's frame, so it stays valid during the wait
    // even if the hook is replaced.
    const auto subscribe = SessionHooks::instance().subscribeUserChannel;
    if (subscribe) {
        try {
            co_await subscribe(m_user.id);
        } catch (const std::exception& e) {
            // On a failure the handler is not connected and the poll timer remains the way to
            // learn the decision. Nothing here touches the page, so no test of self is needed
            // before returning.
            Log::warning(QStringLiteral("SchoolRegistrationPending Reverb subscribe failed: ") +
                         QString::fromUtf8(e.what()));
            co_return;
        }
        if (!self) co_return;
    }
    // UniqueConnection keeps a second run from connecting the handler twice, which would handle
    // each event twice.
    connect(&SessionEvents::instance(), &SessionEvents::schoolRegistrationStatus, this,
            &SchoolRegistrationPendingPage::handleRealtimePayload, Qt::UniqueConnection);
}

QCoro::Task<> SchoolRegistrationPendingPage::remindAdmins() {
    if (m_reminding) co_return;
    QPointer<SchoolRegistrationPendingPage> self(this);
    // Set before the first wait, so a second click during the request ends at the guard above.
    m_reminding = true;
    refreshControls();
    try {
        ApiClient client;
        const ApiResponse response = co_await client.post(ApiEndpoints::registerRemindAdmins());
        if (!self) co_return;
        QString message;
        // An answer that is not an object, or has no usable message, leaves the text empty and the
        // standard confirmation is shown instead.
        if (const auto* answer = JsonParse::asObjectMapOrNull(response.data))
            message = trimmed(JsonParse::asText(*answer, "message"));
        SnackBar::show(this, message.isEmpty() ? QStringLiteral("Les administrateurs ont été notifiés.") : message);
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self) co_return;
    m_reminding = false;
    // The content may have been rebuilt during the wait. refreshControls() works on the current
    // button, if there is one, and not on the one that was clicked.
    refreshControls();
}

// Loads the contact channels for the help block. A failure is logged and not shown as an error:
// the block is built all the same from whatever m_support holds.
QCoro::Task<> SchoolRegistrationPendingPage::loadSupport() {
    QPointer<SchoolRegistrationPendingPage> self(this);
    m_loadingSupport = true;
    try {
        // Lives in the coroutine's frame, so it outlasts the wait even if the page is closed.
        CustomerSupportRemoteDataSource source{ApiClient()};
        CustomerSupportSettingModel settings = co_await source.getSettings();
        if (!self) co_return;
        m_support = std::move(settings);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::warning(QStringLiteral("[Inscription] Service client indisponible: ") + QString::fromUtf8(e.what()));
    }
    // Cleared before the rebuild, because buildHelpBlock() would otherwise draw the spinner again.
    // Both success and failure reach this line.
    m_loadingSupport = false;
    rebuildContent();
}

// The event goes out before the route is popped, since the pop may end this page; no member is
// used after it. The page does not wait for the signed-out state.
void SchoolRegistrationPendingPage::signOut() {
    if (m_bloc) m_bloc->add(SignOutEvent{});
    AccountRoutes::popToFirst(this);
}

void SchoolRegistrationPendingPage::openWhatsApp() {
    const QString digits = internationalPhone(m_support ? m_support->whatsapp : std::nullopt);
    if (digits.isEmpty()) return;
    const QString message = QStringLiteral("Bonjour, mon inscription Veltra SCHOOL pour « ") + schoolName() +
                            QStringLiteral(" » est en attente de validation. Pouvez-vous m'aider ?");
    // The link is built from the digits and the prepared message. No result means that no chat
    // address could be made, which is logged and told to the user.
    const std::optional<QUrl> url = WhatsAppLink::chatUrl(digits, message);
    if (!url) {
        Log::warning(QStringLiteral("[Inscription] Adresse WhatsApp non configurée"));
        SnackBar::show(this, QStringLiteral("Impossible d'ouvrir le lien"));
        return;
    }
    openUri(*url);
}

void SchoolRegistrationPendingPage::openEmail() {
    const QString address = m_support ? trimmed(m_support->email) : QString();
    if (address.isEmpty()) return;
    const QString name = schoolName();
    const QString subject = QStringLiteral("Inscription en attente — ") + name;
    const QString body = QStringLiteral("Bonjour,\n\nMon compte / école « ") + name +
                         QStringLiteral(" » est en attente de validation.\nMerci de m'aider.\n");
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);  // characters of a query in the address stay in the address
    // Subject and body are encoded one by one before being joined, so a "&" or "=" in the school's
    // name cannot split the query: "A & B" becomes "A%20%26%20B". StrictMode tells QUrl that the
    // text is already encoded.
    url.setQuery(QString::fromLatin1(QByteArray("subject=") + QUrl::toPercentEncoding(subject) +
                                     "&body=" + QUrl::toPercentEncoding(body)),
                 QUrl::StrictMode);
    openUri(url);
}

void SchoolRegistrationPendingPage::openPhone() {
    const QString digits = internationalPhone(m_support ? m_support->phone : std::nullopt);
    if (digits.isEmpty()) return;
    // The plus sign is added here because internationalPhone() has removed any that was typed:
    // "+243 81" becomes "24381" and then "tel:+24381".
    openUri(QUrl(QStringLiteral("tel:+") + digits));
}

// The tests run from left to right, so launch() is called only with a launcher present and a valid
// address. A missing launcher, an invalid address and a refused launch all give the same message.
void SchoolRegistrationPendingPage::openUri(const QUrl& url) {
    UrlLauncherPlugin* launcher = Plugins::registry().urlLauncher;
    const bool opened = launcher && url.isValid() && launcher->launch(url);
    if (!opened) SnackBar::show(this, QStringLiteral("Impossible d'ouvrir le lien"));
}
