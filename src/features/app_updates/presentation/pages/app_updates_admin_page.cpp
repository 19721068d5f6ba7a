/*
 * Shows a form for a new draft above the list of stored releases, and reloads that list after each
 * accepted creation, publication or deletion. What is visible follows from a few members:
 * refresh() picks the stack page and the save button's look from the load state and m_saving,
 * while rebuildTiles() draws the list from m_releases and m_busy. Code that changes one of these
 * must call the matching method afterwards. The page can be deleted during a request or an open
 * dialog, so the coroutines test a QPointer to it before they touch a member again.
 */
#include "features/app_updates/presentation/pages/app_updates_admin_page.h"

#include "core/constants/build_config.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tablet_sidebar_provider.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are indexes into m_stack, so their order must be the order in which the constructor
// adds the three pages.
enum StackPage { kLoadingPage, kErrorPage, kContentPage };

// The platforms a release is made for: the key the server keeps and the name the page shows.
const QList<std::pair<QString, QString>>& platforms() {
    // Built once, at the first call. The order is that of the form's platform box, whose first
    // entry, "all", is the one selected at the start.
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("all"), QStringLiteral("Toutes")},
                                                         {QStringLiteral("android"), QStringLiteral("Android")},
                                                         {QStringLiteral("ios"), QStringLiteral("iOS")},
                                                         {QStringLiteral("windows"), QStringLiteral("Windows")}};
    return list;
}

// A platform's name; a key the page does not know is shown as the server keeps it. The desktop
// build on Linux publishes its own releases (its update check asks for them), not offered here.
QString platformName(const QString& key) {
    // Compared without outer blanks and in lower case, so " Windows " is found as "windows".
    const QString wanted = key.trimmed().toLower();
    for (const auto& [k, name] : platforms())
        if (k == wanted) return name;
    if (wanted == QLatin1String("linux")) return QStringLiteral("Linux");
    return key;
}

QLabel* errorLine(QWidget* parent, const QString& name) {
    auto* label = PlainLabel::create(QString(), parent, name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().error.name()));
    // A hidden widget takes no room in its layout, so a field without an error leaves no gap below
    // it.
    label->hide();
    return label;
}

QLineEdit* field(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A label above its input and the input's error line.
QVBoxLayout* labelled(const QString& label, QWidget* input, QLabel* error, QWidget* parent, const QString& help = {}) {
    // The column has no parent yet: the caller must add it to a layout, which then owns it. The
    // labels and inputs inside belong to `parent` already.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(PlainLabel::create(label, parent));
    column->addWidget(input);
    if (!help.isEmpty()) {
        auto* line = PlainLabel::create(help, parent);
        line->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
        column->addWidget(line);
    }
    if (error) column->addWidget(error);
    return column;
}

// Blanks alone count as empty, in line with create(), which trims the texts before it sends them.
std::optional<QString> required(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Requis");
    return std::nullopt;
}

// A build number: a whole number, 1 to 1 000 000 000.
NumericSpec buildSpec() { return NumericSpec::count(1'000'000'000, 1); }

// Uses the same specification as the one attached to the field, so typing and validation follow
// one range: 0 gives the message, 1 is accepted.
std::optional<QString> buildNumber(const QString& text) {
    if (!NumberInput::read(buildSpec(), text).ok()) return QStringLiteral("Nombre ≥ 1");
    return std::nullopt;
}

}  // namespace

// Builds the loading, error and content pages in that order and starts the first load at the end,
// because load() calls refresh() at once and that needs the stack, the error label and the save
// button.
AppUpdatesAdminPage::AppUpdatesAdminPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appUpdatesAdminPage"));
    m_stack = ListPageParts::fillWithStack(this);
    m_stack->addWidget(new LoadingIndicator(m_stack));

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("releasesError"), QStringLiteral("retryButton"),
                               [this] { load(); }, {.retryAlignment = Qt::AlignHCenter});
    // Kept so that refresh() can write the text of the latest failure into it.
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);

    auto* body = new QWidget;
    // The column is alone in this row, so once its maximum width is reached it stands in the
    // middle with the spare room shared on both sides.
    auto* centre = new QHBoxLayout(body);
    auto* column = new QWidget(body);
    column->setObjectName(QStringLiteral("releasesColumn"));
    centre->addWidget(column);
    // The whole width on a phone (and on a tablet whose sidebar is open), 720 on a tablet, 900 on a desktop.
    const auto fitWidth = [column] {
        // When no sidebar provider is found above the column, the sidebar counts as closed.
        const DeviceType type = ResponsiveHelper::layoutTypeFor(ResponsiveHelper::getDeviceType(column),
                                                                TabletSidebarProvider::maybeOf(column).value_or(false));
        column->setMaximumWidth(type == DeviceType::desktop  ? 900
                                : type == DeviceType::tablet ? 720
                                                             : QWIDGETSIZE_MAX);
    };
    new ResponsiveWatcher(column, true, fitWidth);
    // Sets the first width right away, without waiting for the watcher to report a change.
    fitWidth();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* heading = PlainLabel::create(QStringLiteral("Mises à jour de l'application"), column);
    // The theme's title size, in pixels like every font of the app.
    QFont bold = AppTheme::current().font(AppTheme::TextRole::titleLarge);
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* explanation = PlainLabel::create(
        QStringLiteral("Publiez une note de version : les utilisateurs sont informés (notification push + boîte de "
                       "réception + dialogue optionnel). Ils décident eux-mêmes s'ils mettent à jour via Play Store, "
                       "App Store ou le .exe Windows."),
        column);
    explanation->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    layout->addWidget(explanation);

    auto* card = new QFrame(column);
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("releaseFormCard"));
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(10);
    auto* formTitle = PlainLabel::create(QStringLiteral("Nouvelle mise à jour"), card);
    // The same bold font is used again for the heading of the list below the form.
    QFont semi = formTitle->font();
    semi.setBold(true);
    formTitle->setFont(semi);
    form->addWidget(formTitle);
    m_versionName = field(card, QStringLiteral("versionNameField"));
    m_build = field(card, QStringLiteral("buildField"));
    NumericField::attach(m_build, buildSpec());
    m_title = field(card, QStringLiteral("releaseTitleField"), QStringLiteral("Nouvelle version disponible"));
    m_changelog = new QPlainTextEdit(card);
    m_changelog->setObjectName(QStringLiteral("changelogField"));
    m_changelog->setPlaceholderText(QStringLiteral("• Correction des horaires\n• Nouvelle charge enseignants\n…"));
    // The field grows between four and eight lines, with 12 px added for its edges: a line spacing
    // of 16 px gives 76 to 140 px.
    const int line = m_changelog->fontMetrics().lineSpacing();
    m_changelog->setMinimumHeight(line * 4 + 12);
    m_changelog->setMaximumHeight(line * 8 + 12);
    m_platform = new QComboBox(card);
    m_platform->setObjectName(QStringLiteral("platformField"));
    // The box shows the name and carries the key as its data; create() sends the key, so a name
    // can be reworded without any effect on the server.
    for (const auto& [key, name] : platforms()) m_platform->addItem(name, key);
    // The three links start with the build's own values. One that the user empties is left out of
    // the request by draftBody().
    m_playStoreUrl = field(card, QStringLiteral("playStoreUrlField"), QString::fromUtf8(BuildConfig::kPlayStoreUrl));
    m_appStoreUrl = field(card, QStringLiteral("appStoreUrlField"), QString::fromUtf8(BuildConfig::kAppStoreUrl));
    m_windowsUrl = field(card, QStringLiteral("windowsUrlField"), QString::fromUtf8(BuildConfig::kDefaultInstallerUrl));
    m_versionError = errorLine(card, QStringLiteral("versionNameError"));
    m_buildError = errorLine(card, QStringLiteral("buildError"));
    m_titleError = errorLine(card, QStringLiteral("releaseTitleError"));
    m_changelogError = errorLine(card, QStringLiteral("changelogError"));
    // Each entry ties an input to its error line and its rule. These four inputs decide whether
    // create() goes on; the platform and the links have no entry here.
    m_checks.add(m_versionName, m_versionError, required);
    m_checks.add(m_build, m_buildError, buildNumber);
    m_checks.add(m_title, m_titleError, required);
    m_checks.add(m_changelog, m_changelogError, required);
    auto* firstRow = new QHBoxLayout;
    QVBoxLayout* versionColumn = labelled(QStringLiteral("Version (ex. 1.0.2)"), m_versionName, m_versionError, card);
    QVBoxLayout* buildColumn = labelled(QStringLiteral("Build (versionCode)"), m_build, m_buildError, card,
                                        QStringLiteral("Doit être > build actuel"));
    // The two inputs on one line, whatever lines stand under either of them.
    versionColumn->addStretch(1);
    buildColumn->addStretch(1);
    firstRow->addLayout(versionColumn, 1);
    firstRow->addLayout(buildColumn, 1);
    form->addLayout(firstRow);
    form->addLayout(labelled(QStringLiteral("Titre de la notification"), m_title, m_titleError, card));
    form->addLayout(labelled(QStringLiteral("Nouveautés (message)"), m_changelog, m_changelogError, card));
    form->addLayout(labelled(QStringLiteral("Plateforme"), m_platform, nullptr, card));
    form->addLayout(labelled(QStringLiteral("URL Play Store"), m_playStoreUrl, nullptr, card));
    form->addLayout(labelled(QStringLiteral("URL App Store"), m_appStoreUrl, nullptr, card));
    form->addLayout(labelled(QStringLiteral("URL téléchargement Windows (.exe)"), m_windowsUrl, nullptr, card));
    // Created without a text: label, icon and enabled state are set by refresh(), which switches
    // them while a draft is being saved.
    m_saveButton = new QPushButton(card);
    m_saveButton->setObjectName(QStringLiteral("saveDraftButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { create(); });
    NumericField::setFormAction(card, m_saveButton);
    form->addWidget(m_saveButton, 0, Qt::AlignLeft);
    layout->addWidget(card);

    auto* history = PlainLabel::create(QStringLiteral("Historiques"), column);
    history->setFont(semi);
    layout->addWidget(history);
    // The tiles have a box and a layout of their own, so rebuildTiles() can empty that layout
    // without touching the form or the headings.
    m_tilesBox = new QWidget(column);
    m_tilesLayout = new QVBoxLayout(m_tilesBox);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(8);
    layout->addWidget(m_tilesBox);
    layout->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        body, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, m_stack);
    scroll->setObjectName(QStringLiteral("appUpdatesScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::appReleases()}, [this] { load(); });
    m_stack->addWidget(scroll);
    refresh();
    load();
}

QCoro::Task<> AppUpdatesAdminPage::load() {
    QPointer self(this);
    // Several loads can overlap, for instance a retry and the reload after a publication. Each
    // gets its own number, and an answer or error whose number is no longer current is dropped, so
    // a slow early request cannot replace the result of a later one.
    const int request = m_load.begin();
    refresh();
    try {
        const AppReleasesRemoteDataSource remote;
        QList<AppReleaseModel> releases = co_await remote.list();
        if (!self || !m_load.isCurrent(request)) co_return;
        // The list is replaced after a successful answer alone; a failed load leaves the earlier
        // releases in m_releases and shows the error page over them.
        m_releases = std::move(releases);
        m_load.end();
        rebuildTiles();
    } catch (const std::exception& e) {
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
    }
    refresh();
}

bool AppUpdatesAdminPage::validate() { return m_checks.validate(); }

QCoro::Task<> AppUpdatesAdminPage::create() {
    // m_saving is tested first, so a second click during a request neither sends the draft twice
    // nor runs the checks again.
    if (m_saving || !validate()) co_return;
    QPointer self(this);
    // The inputs are copied before the first suspension, so what the user types while the request
    // runs does not change what is sent.
    AppReleaseDraft draft;
    draft.versionName = m_versionName->text().trimmed();
    draft.versionCode = m_build->text().trimmed().toInt();
    draft.title = m_title->text().trimmed();
    draft.changelog = m_changelog->toPlainText().trimmed();
    draft.platform = m_platform->currentData().toString();
    draft.playStoreUrl = m_playStoreUrl->text().trimmed();
    draft.appStoreUrl = m_appStoreUrl->text().trimmed();
    draft.windowsDownloadUrl = m_windowsUrl->text().trimmed();
    m_saving = true;
    refresh();
    try {
        const AppReleasesRemoteDataSource remote;
        co_await remote.create(draft);
        if (!self) co_return;
        m_checks.reset();
        // With the changelog empty, another save stops at validate() until a new text is typed, so
        // the same draft is not stored twice by a further click.
        m_changelog->clear();
        SnackBar::success(this, QStringLiteral("Mise à jour enregistrée (brouillon)."));
        // Lowered before the reload, so the button no longer reads as saving while the list is
        // being fetched. The early return then skips the lines at the end, which serve the
        // failure.
        m_saving = false;
        refresh();
        co_await load();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached after a failed request: the inputs are left as they are, and the user can correct
    // them and try again.
    m_saving = false;
    refresh();
}

// Takes the release by value, because the list it came from can be replaced and its tile deleted
// while the confirmation is open.
QCoro::Task<> AppUpdatesAdminPage::publish(AppReleaseModel release) {
    QPointer self(this);
    const QString text = QStringLiteral(
                             "Tous les utilisateurs recevront une notification avec le message :\n\n« %1 »\n\n"
                             "Version %2 (%3).")
                             .arg(release.title, release.versionName)
                             .arg(release.versionCode);
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Publier et notifier ?"), text,
                                               QStringLiteral("Publier & notifier"));
    // The page can disappear while the question is on screen, so a yes alone is not enough to go
    // on.
    if (!yes || !self) co_return;
    // Named, not temporaries of the awaited call: the compiler mishandles those in a coroutine.
    const std::function<QCoro::Task<>()> send = [uuid = release.uuid]() -> QCoro::Task<> {
        const AppReleasesRemoteDataSource remote;
        co_await remote.publish(uuid);
    };
    const std::optional<QString> success = QStringLiteral("Publié — notifications en cours d'envoi.");
    co_await whileBusy(release.uuid, send, success);
}

QCoro::Task<> AppUpdatesAdminPage::remove(AppReleaseModel release) {
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Supprimer ?"),
                                               QStringLiteral("Supprimer la version %1 ?").arg(release.versionName),
                                               QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!yes || !self) co_return;
    const std::function<QCoro::Task<>()> send = [uuid = release.uuid]() -> QCoro::Task<> {
        const AppReleasesRemoteDataSource remote;
        co_await remote.remove(uuid);
    };
    // No success message is passed: the reloaded list without the release is the confirmation.
    co_await whileBusy(release.uuid, send, std::nullopt);
}

// Runs one request for one release and shows it as busy meanwhile. `send` is taken by value
// because a coroutine lambda reads its captures from the function object, which must therefore
// live until the request has finished.
QCoro::Task<> AppUpdatesAdminPage::whileBusy(QString uuid, std::function<QCoro::Task<>()> send,
                                             std::optional<QString> success) {
    QPointer self(this);
    // The redraw puts a spinner in place of this release's menu, so no second action can be
    // started on it; the other tiles keep theirs.
    m_busy.insert(uuid);
    rebuildTiles();
    try {
        co_await send();
        if (!self) co_return;
        if (success) SnackBar::success(this, *success);
        // Must come before load(), which redraws the tiles from m_busy: left in the set, the
        // release would come back with its spinner.
        m_busy.remove(uuid);
        co_await load();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    // After a failure the releases have not been fetched again, so redrawing the known ones is
    // enough to bring the menu back.
    m_busy.remove(uuid);
    rebuildTiles();
}

QWidget* AppUpdatesAdminPage::releaseTile(const AppReleaseModel& release) {
    auto* tile = new QFrame(m_tilesBox);
    tile->setObjectName(QStringLiteral("releaseTile"));
    tile->setProperty("card", true);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    auto* title = PlainLabel::create(
        QStringLiteral("%1 (%2) — %3").arg(release.versionName).arg(release.versionCode).arg(release.title), tile,
        QStringLiteral("releaseTileTitle"));
    QFont semi = title->font();
    semi.setBold(true);
    title->setFont(semi);
    // Room for two lines and 4 px more, so 36 px at a line spacing of 16; a longer title is cut
    // and does not stretch the tile.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
    texts->addWidget(title);
    const QString state = release.isPublished() ? QStringLiteral("Publiée") : QStringLiteral("Brouillon");
    auto* subtitle = PlainLabel::create(
        QStringList{state, platformName(release.platform), release.changelog}.join(QStringLiteral(" · ")), tile,
        QStringLiteral("releaseTileSubtitle"));
    // Three lines here, since the whole changelog is part of this text and can be long.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 3 + 4);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (m_busy.contains(release.uuid)) {
        auto* spinner = new CircularSpinner(24, 2.5, tile);
        spinner->setObjectName(QStringLiteral("releaseBusy"));
        row->addWidget(spinner);
    } else {
        auto* more = new QToolButton(tile);
        more->setObjectName(QStringLiteral("releaseMenuButton"));
        more->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setToolTip(QStringLiteral("Actions"));
        // The three dots say it is a menu; no arrow beside them.
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        // setMenu() does not take ownership, so the button is made the menu's parent and deletes
        // it together with the tile.
        auto* menu = new QMenu(more);
        // A published release offers deletion alone, so it cannot be announced a second time from
        // here.
        if (!release.isPublished()) {
            // An unescaped "&" in a menu text would be taken as the mark of a keyboard shortcut
            // and not be shown.
            QAction* publishAction = menu->addAction(Mnemonics::escaped(QStringLiteral("Publier & notifier")));
            publishAction->setObjectName(QStringLiteral("publishAction"));
            // The action holds its own copy of the release, not a reference into m_releases, which
            // a reload replaces.
            connect(publishAction, &QAction::triggered, this, [this, release] { publish(release); });
        }
        QAction* deleteAction = menu->addAction(QStringLiteral("Supprimer"));
        deleteAction->setObjectName(QStringLiteral("deleteAction"));
        connect(deleteAction, &QAction::triggered, this, [this, release] { remove(release); });
        more->setMenu(menu);
        row->addWidget(more, 0, Qt::AlignTop);
    }
    return tile;
}

void AppUpdatesAdminPage::rebuildTiles() {
    // The old tiles go later, not at once, since a rebuild may run while a signal from one of
    // their menus is still being handled.
    LayoutClearing::deleteLater(m_tilesLayout);
    if (m_releases.isEmpty()) {
        m_tilesLayout->addWidget(PlainLabel::create(QStringLiteral("Aucune mise à jour pour le moment."), m_tilesBox,
                                                    QStringLiteral("noReleases")));
        return;
    }
    // The tiles keep the order in which the server lists the releases. The const view spares the
    // list a needless detach during the loop.
    for (const AppReleaseModel& release : std::as_const(m_releases)) m_tilesLayout->addWidget(releaseTile(release));
}

// Derives everything from the current state, so it can be called at any time and as often as
// needed. Loading comes before an error, and an error before the content.
void AppUpdatesAdminPage::refresh() {
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setText(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Enregistrer le brouillon"));
    // The icon is removed while saving, when the text alone tells the state.
    m_saveButton->setIcon(m_saving ? QIcon() : AppIcons::icon(QStringLiteral("save"), AppTheme::current().onPrimary));
    if (m_load.loading)
        m_stack->setCurrentIndex(kLoadingPage);
    else if (m_load.error) {
        m_errorLabel->setText(*m_load.error);
        m_stack->setCurrentIndex(kErrorPage);
    } else
        m_stack->setCurrentIndex(kContentPage);
}
