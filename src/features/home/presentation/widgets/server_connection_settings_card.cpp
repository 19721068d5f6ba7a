/*
 * Lets the user switch between the cloud server and the school's own, and test, scan, show or
 * synchronise the local one. Testing, switching and synchronising set m_busy and a status, call
 * refresh(), await the service, then clear m_busy and refresh again. refresh() derives the widgets
 * from the active school, the fetched m_localConfig, the rights and ApiBaseUrlService. Management
 * actions stay hidden until loadPermissions() has an answer, which also starts the fetch of the
 * school's settings. The coroutines can outlive the card, so they check a QPointer after awaiting
 * and before touching members.
 */
#include "features/home/presentation/widgets/server_connection_settings_card.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/network/scan_school_local_qr_page.h"
#include "core/network/school_local_qr_dialog.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/widget_tones.h"
#include "features/home/presentation/widgets/settings_radio_tile.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "shell/home_content_hooks.h"

#include <QHostAddress>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr StaticText kSyncing = u"Synchronisation…";

// Buttons side by side, wrapping onto the next line when the width runs out.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) { setContentsMargins(0, 0, 0, 0); }
    // A layout owns its items but not their widgets, which belong to the parent widget.
    ~FlowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { m_items << item; }
    int count() const override { return int(m_items.size()); }
    // value() gives nullptr past the end, which is how Qt's layout code finds the last item.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same placement, so the height promised here is the height setGeometry()
    // uses.
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    // The largest single item, not the sum of a row, so the card can shrink until each button has
    // its own line.
    QSize minimumSize() const override {
        QSize size;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    // Places the items from left to right and returns the height used. With a width of 200, a gap
    // of 8 and three buttons of 90 by 40, the second ends at 188 and stays; the third would end at
    // 286, so it starts a line at y = 48 and the result is 88.
    int place(const QRect& rect, bool apply) const {
        int x = rect.x(), y = rect.y(), lineHeight = 0;
        for (QLayoutItem* item : m_items) {
            // Hidden buttons count as empty and take neither room nor a gap.
            if (item->isEmpty()) continue;
            // An item wider than the row is narrowed to it instead of running out of the card.
            QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
            // The first item of a line never wraps, or a wide one would leave an empty line above
            // it. QRect::right() is x + width - 1, hence the + 1.
            if (x > rect.x() && x + hint.width() > rect.right() + 1) {
                x = rect.x();
                y += lineHeight + m_gap;
                lineHeight = 0;
            }
            if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + m_gap;
            lineHeight = std::max(lineHeight, hint.height());
        }
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem*> m_items;
    int m_gap;
};

QLabel* mutedLabel(const QString& objectName, const char* role, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("role", role);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);  // school names and server texts are outside text
    return label;
}

// Turns absent and blank text alike into nullopt, so the resolve methods can fall through to their
// next source with a plain test.
std::optional<QString> nonEmptyTrimmed(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// The cloud host's own name ("veltraschool" for api.veltraschool.example): its second-level label.
QString cloudHostLabel() {
    const auto labelOf = [](const QString& host) -> QString {
        // An IP address has no name to extract, and a single label such as "localhost" has no
        // second level; both give an empty string.
        if (host.isEmpty() || !QHostAddress(host).isNull()) return {};
        const QStringList labels = host.split(u'.', Qt::SkipEmptyParts);
        return labels.size() >= 2 ? labels.at(labels.size() - 2) : QString();
    };
    const ApiBaseUrlService& urls = ApiBaseUrlService::instance();
    // The host of the base URL comes first; the configured domain is used only when that gives no
    // label.
    const QString fromUrl = labelOf(QUrl(urls.cloudBaseUrl()).host());
    return fromUrl.isEmpty() ? labelOf(urls.cloudDomain()) : fromUrl;
}

}  // namespace

QString ServerConnectionSettingsCard::sanitizeForDisplay(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return {};
    QString out = UserFacingError::message(*text);
    static const QRegularExpression url(QStringLiteral(R"(https?://[^\s,)]+)"));
    out = out.remove(url).trimmed();
    static const QRegularExpression ipv4(QStringLiteral(R"(\b\d{1,3}(?:\.\d{1,3}){3}(?::\d+)?\b)"));
    out.remove(ipv4);
    const QString host = cloudHostLabel();
    // With an empty label the pattern would match every word and wipe the message.
    if (!host.isEmpty()) {
        // The host is a build setting: its pattern is compiled once, not at every message.
        static QRegularExpression word;
        // Takes the whole dotted word around the label, so "api.veltraschool.example" leaves no
        // "api." behind. The label is escaped because it is put into a regular expression.
        const QString pattern =
            QStringLiteral(R"([A-Za-z0-9_.\-]*%1[A-Za-z0-9_.\-]*)").arg(QRegularExpression::escape(host));
        // The comparison recompiles the pattern only if the cloud host has changed since the last
        // call.
        if (word.pattern() != pattern) {
            word.setPattern(pattern);
            word.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        }
        out.remove(word);
    }
    static const QRegularExpression emptyParentheses(QStringLiteral(R"(\(\s*\))"));
    out = out.remove(emptyParentheses).trimmed();
    static const QRegularExpression blanks(QStringLiteral(R"(\s{2,})"));
    return out.replace(blanks, QStringLiteral(" ")).trimmed();
}

// Joins the amount done and the current step: 3 of 10 with the step "Élèves" gives "3 / 10 ·
// Élèves". A known total is preferred to the percentage, a percentage of 0 is left out, and
// nullopt means there is nothing to show.
std::optional<QString> ServerConnectionSettingsCard::progressDetail(
    const std::optional<SchoolLocalSyncProgress>& progress) {
    if (!progress) return std::nullopt;
    QStringList parts;
    if (progress->progressTotal >= 1)
        parts << QStringLiteral("%1 / %2").arg(progress->progressCurrent).arg(progress->progressTotal);
    else if (progress->progressPercent > 0)
        parts << QString::number(progress->progressPercent) + QStringLiteral(" %");
    const QString step = sanitizeForDisplay(progress->currentStep);
    if (!step.isEmpty()) parts << step;
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

ServerConnectionSettingsCard::ServerConnectionSettingsCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("serverConnectionSettingsCard"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);

    auto* title = mutedLabel(QStringLiteral("serverConnectionTitle"), "titleMedium", this);
    title->setText(QStringLiteral("Connexion serveur"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    m_current = mutedLabel(QStringLiteral("serverConnectionCurrent"), "bodyMedium", this);
    layout->addWidget(m_current);
    m_schoolLine = mutedLabel(QStringLiteral("serverConnectionSchoolLine"), "bodySmall", this);
    layout->addWidget(m_schoolLine);
    auto* intro = mutedLabel(QStringLiteral("serverConnectionIntro"), "bodySmall", this);
    intro->setText(
        QStringLiteral("Choisissez comment l'application se connecte : en ligne via Internet, ou en local "
                       "sur le réseau Wi\u2011Fi de l'établissement."));
    layout->addWidget(intro);

    m_cloudTile = new SettingsRadioTile(QStringLiteral("serverCloudTile"), QStringLiteral("En ligne (cloud)"),
                                        QStringLiteral("Données accessibles via Internet"), this);
    // The returned task is dropped on purpose here and in the other handlers: a QCoro task starts
    // at once and runs on without its handle.
    connect(m_cloudTile, &SettingsRadioTile::chosen, this, [this] { goCloud(); });
    layout->addWidget(m_cloudTile);
    m_localTile = new SettingsRadioTile(QStringLiteral("serverLocalTile"), QStringLiteral("Local (école)"), {}, this);
    // The school is looked up at the tap, not when the card is built, so a later change of school
    // is respected.
    connect(m_localTile, &SettingsRadioTile::chosen, this, [this] { goLocal(activeSchool()); });
    layout->addWidget(m_localTile);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("serverConnectionButtons"));
    auto* flow = new FlowLayout(buttons, 8);
    m_testButton = new CustomButton(
        QStringLiteral("Tester"), [this] { test(activeSchool()); }, ButtonVariant::outlined,
        QStringLiteral("network_check"), std::nullopt, 40, buttons);
    m_testButton->setObjectName(QStringLiteral("serverTestButton"));
    m_scanButton = new CustomButton(
        QStringLiteral("Scanner"), [this] { scanQr(); }, ButtonVariant::filled, QStringLiteral("qr_code_scanner"),
        std::nullopt, 40, buttons);
    m_scanButton->setObjectName(QStringLiteral("serverScanButton"));
    m_qrButton = new CustomButton(
        QStringLiteral("Afficher le QR"), [this] { showLocalQr(activeSchool()); }, ButtonVariant::outlined,
        QStringLiteral("qr_code"), std::nullopt, 40, buttons);
    m_qrButton->setObjectName(QStringLiteral("serverShowQrButton"));
    m_syncButton = new CustomButton(
        QStringLiteral("Synchroniser"), [this] { sync(activeSchool()); }, ButtonVariant::filled, QStringLiteral("sync"),
        std::nullopt, 40, buttons);
    m_syncButton->setObjectName(QStringLiteral("serverSyncButton"));
    for (CustomButton* b : {m_testButton, m_scanButton, m_qrButton, m_syncButton}) flow->addWidget(b);
    layout->addSpacing(4);
    layout->addWidget(buttons);

    m_progressBlock = new QWidget(this);
    m_progressBlock->setObjectName(QStringLiteral("serverSyncProgressBlock"));
    auto* block = new QVBoxLayout(m_progressBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    m_bar = new QProgressBar(m_progressBlock);
    m_bar->setObjectName(QStringLiteral("serverSyncProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    // Must stay the first item of this layout: buildSyncProgressBlock() finds the spacer at index
    // 0 to change its height.
    block->addSpacing(12);
    block->addWidget(m_bar);
    m_percent = mutedLabel(QStringLiteral("serverSyncPercent"), "labelSmall", m_progressBlock);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    block->addWidget(m_percent);
    m_message = mutedLabel(QStringLiteral("serverStatusMessage"), "bodySmall", m_progressBlock);
    block->addWidget(m_message);
    m_detail = mutedLabel(QStringLiteral("serverSyncDetail"), "labelSmall", m_progressBlock);
    block->addWidget(m_detail);
    layout->addWidget(m_progressBlock);

    m_footnote = mutedLabel(QStringLiteral("serverConnectionFootnote"), "bodySmall", this);
    m_footnote->setText(
        QStringLiteral("La synchronisation copie les données entre le cloud et le serveur de l'école."));
    layout->addWidget(m_footnote);

    const AppTheme& theme = AppTheme::current();
    using namespace WidgetTones;
    const QString muted = css(onSurfaceVariant(theme));
    // These rules match object names, so renaming one of the widgets silently drops its colours.
    setStyleSheet(
        QStringLiteral("#serverConnectionSchoolLine, #serverConnectionIntro, #serverStatusMessage, "
                       "#serverConnectionFootnote, #serverCloudTileSubtitle, #serverLocalTileSubtitle { color: %1; }"
                       "#serverSyncPercent, #serverSyncDetail { color: %2; }"
                       "#serverSyncProgressBar { background: %3; border: none; border-radius: 4px; }"
                       "#serverSyncProgressBar::chunk { background: %2; border-radius: 4px; }"
                       "#serverScanButton { background: %4; color: %2; border: none; }")
            .arg(muted, css(theme.primary), css(surfaceContainerHighest(theme)), css(primaryContainer(theme))));

    // The server can also be changed outside this card; the signal keeps the shown mode current.
    connect(&ApiBaseUrlService::instance(), &ApiBaseUrlService::changed, this, [this] { refresh(); });
    // The first refresh shows the card without management actions; loadPermissions() refreshes
    // again once the rights are known.
    refresh();
    loadPermissions();
}

std::optional<SchoolModel> ServerConnectionSettingsCard::activeSchool() const {
    if (auto* cubit = Scope::of<SchoolCubit>(this)) return cubit->state();
    return std::nullopt;
}

void ServerConnectionSettingsCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The card may be built before it joins the page that reaches the school holder.
    auto* cubit = Scope::of<SchoolCubit>(this);
    // Shown again with the same holder, the card must not connect twice, or one change would
    // refresh it several times.
    if (cubit && cubit != m_watchedCubit) {
        // After a move to another holder, the old one must no longer refresh this card.
        if (m_watchedCubit) disconnect(m_watchedCubit, nullptr, this, nullptr);
        m_watchedCubit = cubit;
        connect(cubit, &SchoolCubit::changed, this, [this] { refresh(); });
    }
    // Catches up with changes made before the connection existed.
    refresh();
}

// Rights not yet loaded, or that failed to load, count as no.
bool ServerConnectionSettingsCard::canSyncSchool() const { return m_mayManage.value_or(false); }

// The active school decides; without a usable id from it, the locally stored school id is taken.
// nullopt means that no school can be addressed.
std::optional<QString> ServerConnectionSettingsCard::resolveSchoolRouteId(
    const std::optional<SchoolModel>& school) const {
    if (school) {
        const QString id = school->apiRouteId();
        if (!id.isEmpty()) return id;
    }
    return nonEmptyTrimmed(ApiBaseUrlService::instance().localSchoolId());
}

// Asks the active school first, then the settings fetched for it, and last the address in use. The
// order matters because the first non-blank value wins.
std::optional<QString> ServerConnectionSettingsCard::resolveLocalApiUrl(
    const std::optional<SchoolModel>& school) const {
    if (school) {
        if (auto url = nonEmptyTrimmed(school->localApiBaseUrl)) return url;
    }
    if (m_localConfig) {
        if (auto url = nonEmptyTrimmed(m_localConfig->localApiBaseUrl)) return url;
    }
    const ApiBaseUrlService& urls = ApiBaseUrlService::instance();
    // The service's local address counts only while local mode is on; in cloud mode it does not
    // make the local choice available.
    if (urls.isLocalMode()) return nonEmptyTrimmed(urls.localBaseUrl());
    return std::nullopt;
}

// Unlike the API address there is no fallback to the service, so the result may be empty while the
// API address is known.
std::optional<QString> ServerConnectionSettingsCard::resolveLocalWebUrl(
    const std::optional<SchoolModel>& school) const {
    if (school) {
        if (auto url = nonEmptyTrimmed(school->localWebBaseUrl)) return url;
    }
    if (m_localConfig) return nonEmptyTrimmed(m_localConfig->localWebBaseUrl);
    return std::nullopt;
}

// One source is enough. Running in local mode counts too, so a card without a loaded school still
// treats that mode as enabled.
bool ServerConnectionSettingsCard::localModeEnabled(const std::optional<SchoolModel>& school) const {
    if (school && school->localModeEnabled) return true;
    if (m_localConfig && m_localConfig->localModeEnabled) return true;
    return ApiBaseUrlService::instance().isLocalMode();
}

// The permission alone is not enough: without an address there would be nothing to connect to.
bool ServerConnectionSettingsCard::localAllowed(const std::optional<SchoolModel>& school) const {
    return localModeEnabled(school) && resolveLocalApiUrl(school).has_value();
}

bool ServerConnectionSettingsCard::canShowAdminActions(const std::optional<SchoolModel>& school) const {
    return canSyncSchool() && localAllowed(school);
}

// Recomputes everything from the current state and can be called at any time. Callers change the
// members first and call this last, since setStatus() and the flags do not touch the widgets
// themselves.
void ServerConnectionSettingsCard::refresh() {
    const std::optional<SchoolModel> school = activeSchool();
    const bool lan = ApiBaseUrlService::instance().isLocalMode();
    const bool allowed = localAllowed(school);
    const bool admin = canShowAdminActions(school);

    m_current->setText(lan ? QStringLiteral("Actuel : Local (école)") : QStringLiteral("Actuel : En ligne (cloud)"));
    m_schoolLine->setVisible(school.has_value());
    if (school)
        m_schoolLine->setText(
            QStringLiteral("École « ") + school->name +
            (allowed ? QStringLiteral(" » : mode local autorisé") : QStringLiteral(" » : mode local non configuré")));

    m_cloudTile->setSelected(!lan);
    // The cloud can be chosen only from local mode, and neither tile while an action is running.
    m_cloudTile->setEnabled(!m_busy && lan);
    m_localTile->setSelected(lan);
    m_localTile->setEnabled(!m_busy && allowed);
    m_localTile->setSubtitle(allowed ? QStringLiteral("Serveur installé dans l'établissement (Wi\u2011Fi requis)")
                                     : QStringLiteral("Non autorisé ou non configuré pour cette école"));

    m_testButton->setVisible(allowed);
    m_scanButton->setVisible(!lan);
    m_qrButton->setVisible(admin);
    m_syncButton->setVisible(admin);
    for (CustomButton* b : {m_testButton, m_scanButton, m_qrButton, m_syncButton}) b->setEnabled(!m_busy);
    // Hides the whole row when it has no visible button, so it leaves no empty strip in the card.
    m_testButton->parentWidget()->setVisible(allowed || !lan || admin);

    buildSyncProgressBlock();
    m_footnote->setVisible(admin);
    // This leads back here, as the fetch ends in refresh(); the chain stops because
    // refreshLocalConfig() does not ask twice in a row for the same school.
    scheduleLocalConfigRefresh();
}

// Shows the bar while a copy runs and keeps it, full, after a finished one. A report that is
// terminal but not done hides the bar and leaves the message.
void ServerConnectionSettingsCard::buildSyncProgressBlock() {
    const bool running = m_copying || (m_progress && !m_progress->isTerminal());
    const bool done = m_progress && m_progress->isDone();
    const bool showBar = running || done;
    // Cleaned at display time, so setStatus() may be given raw step texts from the server.
    const QString message = sanitizeForDisplay(m_statusMessage);
    const std::optional<QString> detail = progressDetail(m_progress);
    // A detail alone does not keep the block open; it needs the bar or a message.
    if (!showBar && message.isEmpty()) {
        m_progressBlock->setVisible(false);
        return;
    }
    m_progressBlock->setVisible(true);
    m_bar->setVisible(showBar);
    if (showBar) {
        const double fraction = m_progress ? m_progress->fraction() : 0.0;
        if (done) {
            // Sets the range again because the bar may still be in its 0 to 0 state.
            m_bar->setRange(0, 1000);
            m_bar->setValue(1000);
        } else if (m_progress && fraction > 0) {
            m_bar->setRange(0, 1000);
            // Progress above zero shows at least 2 percent: 0.005 gives 20 of 1000, 0.5 gives 500,
            // and anything over 1 stops at 1000.
            m_bar->setValue(int(std::lround(std::clamp(std::max(fraction, 0.02), 0.0, 1.0) * 1000)));
        } else {
            m_bar->setRange(0, 0);  // moving without a value
        }
    }
    const bool percent = showBar && m_progress && m_progress->progressPercent > 0;
    m_percent->setVisible(percent);
    if (percent) m_percent->setText(QString::number(m_progress->progressPercent) + QStringLiteral(" %"));
    m_message->setVisible(!message.isEmpty());
    m_message->setText(message);
    m_message->setContentsMargins(0, showBar ? 8 : 0, 0, 0);
    m_detail->setVisible(detail.has_value());
    m_detail->setText(detail.value_or(QString()));
    // The gap above the bar; with no bar the message stands 12 below the buttons.
    if (auto* block = qobject_cast<QVBoxLayout*>(m_progressBlock->layout())) {
        if (QSpacerItem* spacer = block->itemAt(0)->spacerItem())
            spacer->changeSize(0, showBar ? 8 : 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Changing a spacer's size does not make the layout recompute; without this the old gap
        // would remain.
        block->invalidate();
    }
}

void ServerConnectionSettingsCard::scheduleLocalConfigRefresh() {
    // Several refreshes in one pass of the event loop lead to a single check.
    if (!canSyncSchool() || m_refreshScheduled) return;
    m_refreshScheduled = true;
    // Runs after the current refresh() has returned, so the two never nest. With this card as
    // context, the call is dropped if the card is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_refreshScheduled = false;
        refreshLocalConfig(activeSchool());
    });
}

// Fetches the right to manage and opens the management actions if it is granted. With no loader or
// on an error, m_mayManage stays unset and they remain hidden.
QCoro::Task<> ServerConnectionSettingsCard::loadPermissions() {
    // Who may manage degree schools is the shell's rights; without them nobody may.
    const auto loader = HomeContentHooks::instance().loadMayManageDegreeSchools;
    if (!loader) co_return;
    QPointer self(this);
    bool allowed = false;
    try {
        allowed = co_await loader();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ServerConnectionSettingsCard] Droits indisponibles : %1")
                         .arg(QString::fromUtf8(e.what())));
        co_return;
    }
    // The card may have been destroyed during the wait; members may be touched only after this
    // test.
    if (!self) co_return;
    m_mayManage = allowed;
    refresh();
    if (allowed) {
        // Forgets the last id, so the fetch below is not skipped as a repeat.
        m_lastSchoolAsked.reset();
        const std::optional<SchoolModel> noSchool;
        // Without a school the stored local id is used. The active school follows through the
        // check that refresh() has just scheduled, and its newer request wins if the ids differ.
        co_await refreshLocalConfig(noSchool);
    }
}

// Fetches the school's local settings into m_localConfig. The school is taken by value because the
// coroutine may outlast the caller's copy.
QCoro::Task<> ServerConnectionSettingsCard::refreshLocalConfig(std::optional<SchoolModel> school) {
    if (!canSyncSchool()) co_return;
    const std::optional<QString> routeId = resolveSchoolRouteId(school);
    // The id is remembered before the answer and kept after a failure; otherwise a failed fetch
    // would be repeated by the refresh() that ends it, without end.
    if (!routeId || routeId == m_lastSchoolAsked) co_return;
    m_lastSchoolAsked = routeId;
    // Numbers the requests: if school A is asked as 1 and B as 2, the late answer for A finds 1 !=
    // 2 and is dropped.
    const int request = ++m_configRequest;
    QPointer self(this);
    std::optional<SchoolModel> config;
    bool failed = false;
    try {
        const QString id = *routeId;
        config = co_await SchoolConnectionService::instance().fetchLocalConnection(id);
    } catch (const std::exception& e) {
        failed = true;
        Log::warning(QStringLiteral("[ServerConnectionSettingsCard] Réglages école indisponibles : %1")
                         .arg(UserFacingError::message(e)));
    }
    // A newer request (another school) decides what is shown.
    if (!self || request != m_configRequest) co_return;
    // A failure clears the settings, so those of an earlier school do not stay in use.
    m_localConfig = failed ? std::nullopt : config;
    refresh();
}

// Only stores the text; it appears at the next refresh().
void ServerConnectionSettingsCard::setStatus(std::optional<QString> message) { m_statusMessage = std::move(message); }

void ServerConnectionSettingsCard::showReloginHint() { SnackBar::show(this, kReloginHint); }

QCoro::Task<> ServerConnectionSettingsCard::test(std::optional<SchoolModel> school) {
    // Tests the address that the other local actions would use, whatever the current mode, and
    // does not switch to it.
    const QString url = resolveLocalApiUrl(school).value_or(QString());
    if (url.isEmpty()) {
        setStatus(QStringLiteral("Mode local non configuré pour cette école."));
        refresh();
        co_return;
    }
    QPointer self(this);
    // Set and shown before the wait, so the buttons are disabled while the test runs.
    m_busy = true;
    setStatus(QStringLiteral("Test de connexion en cours…"));
    refresh();
    try {
        const bool reachable = co_await SchoolConnectionService::instance().testLocalUrl(url);
        if (!self) co_return;
        setStatus(reachable ? QStringLiteral("Serveur de l'école joignable.")
                            : QStringLiteral("Serveur de l'école injoignable. Vérifiez le Wi\u2011Fi."));
    } catch (const std::exception& e) {
        if (!self) co_return;
        setStatus(sanitizeForDisplay(UserFacingError::message(e)));
    }
    // Reached after success and after a caught error alike, so the card does not stay locked.
    m_busy = false;
    refresh();
}

QCoro::Task<> ServerConnectionSettingsCard::goLocal(std::optional<SchoolModel> school) {
    const QString url = resolveLocalApiUrl(school).value_or(QString());
    const std::optional<QString> routeId = resolveSchoolRouteId(school);
    // Switching needs all three: the permission, an address and a school id. The local tile is
    // enabled without checking the id, so the tap can still end here.
    if (!localModeEnabled(school) || url.isEmpty() || !routeId) {
        setStatus(QStringLiteral("Mode école non disponible pour cette école."));
        refresh();
        co_return;
    }
    // The fetched settings supply the name when no school is loaded; a blank name is passed on as
    // none.
    QString name = school ? school->name : (m_localConfig ? m_localConfig->name : QString());
    const std::optional<QString> schoolName = name.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(name);
    const QString route = *routeId;
    // Captures copies, and switchServer() keeps the function in its own frame, so the strings live
    // until the switch has finished.
    std::function<QCoro::Task<>()> switching = [url, route, schoolName] {
        return SchoolConnectionService::instance().switchToLocal(url, route, schoolName);
    };
    const QString done = QStringLiteral("Mode école activé.");
    co_await switchServer(std::move(switching), done);
}

QCoro::Task<> ServerConnectionSettingsCard::goCloud() {
    std::function<QCoro::Task<>()> switching = [] { return SchoolConnectionService::instance().switchToCloud(); };
    const QString done = QStringLiteral("Mode en ligne activé.");
    co_await switchServer(std::move(switching), done);
}

// The common course of both switches. The function and the text are taken by value, as both are
// needed after the wait has begun.
QCoro::Task<> ServerConnectionSettingsCard::switchServer(std::function<QCoro::Task<>()> switching, QString done) {
    QPointer self(this);
    m_busy = true;
    // Clears the message of an earlier action, so it does not stand beside the running switch.
    setStatus(std::nullopt);
    refresh();
    try {
        co_await switching();
        if (!self) co_return;
        setStatus(done);
        // The hint appears only after a switch that succeeded.
        showReloginHint();
    } catch (const std::exception& e) {
        if (!self) co_return;
        setStatus(sanitizeForDisplay(UserFacingError::message(e)));
    }
    m_busy = false;
    refresh();
}

QCoro::Task<> ServerConnectionSettingsCard::scanQr() {
    QPointer self(this);
    const std::optional<SchoolLocalScanResult> result = co_await ScanSchoolLocalQrPage::open(this);
    // Closing the page without a result changes nothing, not even the status.
    if (!self || !result) co_return;
    if (*result == SchoolLocalScanResult::success) {
        setStatus(QStringLiteral("Mode école configuré."));
        refresh();
        showReloginHint();
    } else if (*result == SchoolLocalScanResult::unreachable) {
        setStatus(QStringLiteral("École injoignable. Vérifiez le Wi\u2011Fi de l'établissement."));
        refresh();
    }
}

// Only the API address is required; the school id, name and web address are handed over as far as
// they are known.
QCoro::Task<> ServerConnectionSettingsCard::showLocalQr(std::optional<SchoolModel> school) {
    const std::optional<QString> url = resolveLocalApiUrl(school);
    if (!url) {
        setStatus(QStringLiteral("Configuration locale requise."));
        refresh();
        co_return;
    }
    const std::optional<QString> routeId = resolveSchoolRouteId(school);
    const std::optional<QString> name = school ? std::optional<QString>(school->name) : std::nullopt;
    const std::optional<QString> webUrl = resolveLocalWebUrl(school);
    co_await showSchoolLocalQrDialog(this, *url, routeId, name, webUrl);
}

QCoro::Task<> ServerConnectionSettingsCard::sync(std::optional<SchoolModel> school) {
    // Checked again although the button is hidden without the right, so the rule does not depend
    // on the display.
    if (!canSyncSchool()) co_return;
    const std::optional<QString> routeId = resolveSchoolRouteId(school);
    if (!routeId) {
        setStatus(QStringLiteral("Sélectionnez une école."));
        refresh();
        co_return;
    }
    QPointer self(this);
    m_busy = true;
    // Together with the reset of m_progress below, this makes the bar move without a value until
    // the first report, instead of showing the full bar of the previous run.
    m_copying = true;
    setStatus(kSyncing);
    m_progress.reset();
    refresh();
    // The step is the most precise text, then the message; the general text keeps the line from
    // being blank.
    const auto stepText = [](const SchoolLocalSyncProgress& p) -> QString {
        if (auto step = nonEmptyTrimmed(p.currentStep)) return *step;
        if (auto message = nonEmptyTrimmed(p.message)) return *message;
        return kSyncing;
    };
    // Reports may arrive after the card is gone, so the callback holds a guarded pointer and not
    // the card itself.
    SchoolConnectionService::ProgressCallback onProgress = [self, stepText](const SchoolLocalSyncProgress& progress) {
        if (!self) return;
        self->m_progress = progress;
        self->setStatus(stepText(progress));
        self->refresh();
    };
    const QString route = *routeId;
    try {
        const SchoolLocalSyncProgress last =
            co_await SchoolConnectionService::instance().syncNowWithProgress(onProgress, route);
        if (!self) co_return;
        // The final report is kept: if it is done, the bar stays full after m_copying is cleared.
        m_progress = last;
        setStatus(last.isDone() ? QStringLiteral("Synchronisation terminée.")
                                : nonEmptyTrimmed(last.message).value_or(kSyncing));
    } catch (const std::exception& e) {
        if (!self) co_return;
        setStatus(sanitizeForDisplay(UserFacingError::message(e)));
    }
    m_busy = false;
    // Cleared before the last refresh(), which reads it to decide whether a copy is still running.
    m_copying = false;
    refresh();
}
