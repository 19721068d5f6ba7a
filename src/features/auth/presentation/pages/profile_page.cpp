/*
 * Shows the signed-in user's profile together with the application's settings, and offers the way
 * to the details, the password change and the sign-out. loadProfile() asks the server, falls back
 * to the stored copy, and records the outcome in m_user, m_error and m_loading. refresh() reads
 * these through knownUser(), which can also take the user from the AuthBloc, and picks the
 * loading, error or content view. Changes in the bloc or the theme lead back to refresh(), as does
 * an edit returned by openInformations(). A counter lets only the latest load write its answer.
 */
#include "features/auth/presentation/pages/profile_page.h"

#include "core/constants/build_config.h"
#include "core/navigation/navigator.h"
#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/theme_cubit.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/role_titles.h"
#include "core/utils/static_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/responsive_padding_builder.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/pages/profile_informations_page.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/auth/presentation/widgets/profile_header.h"
#include "features/auth/presentation/widgets/profile_tiles.h"
#include "shell/home_shell_slots.h"

#include "platform/plugin_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The version of the program running: what its host says, else the one this library was built as.
QString runningVersion() {
    const QString host = Plugins::registry().host.versionName.trimmed();
    // A host that gives no version, or only blanks, falls back to the built-in one.
    return host.isEmpty() ? QString::fromUtf8(BuildConfig::kAppVersion) : host;
}

constexpr StaticText kNotGiven = u"Non renseigné";

ProfileTile* tile(const char* objectName, const QString& icon, const QString& title, ProfileTile::Options options = {}) {
    auto* t = new ProfileTile(icon, title, std::move(options));
    t->setObjectName(QString::fromLatin1(objectName));
    return t;
}

// A switch that always shows on: the notification preferences are not stored yet.
ProfileSwitch* fixedOnSwitch(const char* objectName) {
    auto* s = new ProfileSwitch;
    s->setObjectName(QString::fromLatin1(objectName));
    s->setChecked(true);
    // The button has already toggled when clicked is emitted, so checking it again undoes the
    // change. setChecked() does not emit clicked, so this cannot loop.
    QObject::connect(s, &QAbstractButton::clicked, s, [s] { s->setChecked(true); });
    return s;
}

}  // namespace

PageFactory<std::optional<QString>>& ProfilePage::changePasswordPage() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one factory.
    static PageFactory<std::optional<QString>> factory(QStringLiteral("Changer le mot de passe"));
    return factory;
}

QString ProfilePage::resolveDisplayName(const UserModel* user, const std::optional<JsonObject>& person) {
    // Without a user the name is passed as absent, and the person map is the only source left.
    return UserModel::displayNameOf(person, user ? user->name : std::nullopt);
}

QString ProfilePage::initialsFromName(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of blanks count as one separator. "jean de la croix" gives "JC" from its first and last
    // words, "amani" gives "AM", and a blank name gives "?".
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("?");
    if (words.size() == 1) return words.first().left(2).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

ProfilePage::ProfilePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profilePage"));
    m_views = new QStackedLayout(this);

    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("profileLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(new LoadingIndicator(m_loadingView), 0, Qt::AlignCenter);
    m_views->addWidget(m_loadingView);

    m_errorView = new QWidget(this);
    m_errorView->setObjectName(QStringLiteral("profileError"));
    auto* errorLayout = new QVBoxLayout(m_errorView);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->addStretch();
    m_errorText = new QLabel(m_errorView);
    m_errorText->setObjectName(QStringLiteral("profileErrorText"));
    m_errorText->setProperty("tone", "error");
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    // Keeps a message that contains markup from being rendered as rich text.
    m_errorText->setTextFormat(Qt::PlainText);
    errorLayout->addWidget(m_errorText);
    errorLayout->addSpacing(16);
    auto* retry = new CustomButton(QStringLiteral("Réessayer"), [this] { loadProfile(); });
    retry->setObjectName(QStringLiteral("profileRetryButton"));
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_views->addWidget(m_errorView);

    m_contentView = new QScrollArea(this);
    m_contentView->setObjectName(QStringLiteral("profileContent"));
    m_contentView->setWidgetResizable(true);
    m_contentView->setFrameShape(QFrame::NoFrame);
    m_contentView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to run before refresh() and refreshTheme(), since it creates the header, the tiles and
    // the theme switch they update.
    m_contentView->setWidget(buildContent());
    m_views->addWidget(m_contentView);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The refresh key reloads only while the focus is in this page, leaving it free for other
    // pages of the window.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { loadProfile(); });

    // Without a bloc in scope the page still works from its own load. Having the page as receiver
    // ends the connection when it is destroyed.
    if (auto* bloc = Scope::of<AuthBloc>(this)) connect(bloc, &StateHolder::changed, this, &ProfilePage::refresh);
    if (auto* theme = Scope::of<ThemeCubit>(this)) connect(theme, &StateHolder::changed, this, [this] {
            refreshTheme();
            refresh();  // the role chips take the new colours
        });
    m_watcher = new ResponsiveWatcher(this, true, [this] { applyWidth(); });

    refreshTheme();
    // QCoro tasks start at once, so the part before the first wait, including a refresh() to the
    // loading or content view, runs inside this constructor.
    loadProfile();
}

ProfilePage::~ProfilePage() = default;

QWidget* ProfilePage::buildContent() {
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("profileColumn"));
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* headerCard = new QFrame(m_column);
    headerCard->setProperty("card", true);
    auto* headerLayout = new QVBoxLayout(headerCard);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_header = new ProfileHeader(headerCard);
    headerLayout->addWidget(m_header);
    column->addWidget(headerCard);

    auto* profile = new ProfileSection(QStringLiteral("Profil"));
    m_informations = tile("informationsTile", QStringLiteral("person_outline"), QStringLiteral("Informations"),
                          {.subtitle = QStringLiteral("Compte, identité, naissance, adresse"), .chevron = true});
    connect(m_informations, &ProfileTile::clicked, this, [this] {
        // The user is looked up at the time of the click, then copied into the coroutine's
        // parameter. The pointer itself could go stale while the other page is open.
        if (const UserModel* user = knownUser()) openInformations(*user);
    });
    profile->addRow(m_informations);
    column->addWidget(profile);

    auto* appearance = new ProfileSection(QStringLiteral("Apparence"));
    m_themeSwitch = new ProfileSwitch;
    m_themeSwitch->setObjectName(QStringLiteral("themeSwitch"));
    connect(m_themeSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        // `on` is the state after the click, so it is the mode the user has just asked for.
        if (auto* theme = Scope::of<ThemeCubit>(this)) theme->setTheme(on ? ThemeMode::dark : ThemeMode::light);
        refreshTheme();  // a failed save keeps the mode: the switch follows it back
    });
    m_themeTile = tile("themeTile", QStringLiteral("light_mode_outlined"), QStringLiteral("Thème de l'application"),
                       {.trailing = m_themeSwitch});
    appearance->addRow(m_themeTile);
    appearance->addRow(tile("languageTile", QStringLiteral("language"), QStringLiteral("Langue"),
                            {.subtitle = QStringLiteral("Français"), .chevron = true}));
    auto* password = tile("changePasswordTile", QStringLiteral("lock_outlined"), QStringLiteral("Changer le mot de passe"),
                          {.chevron = true});
    connect(password, &ProfileTile::clicked, this, &ProfilePage::openChangePassword);
    appearance->addRow(password);
    column->addWidget(appearance);

    auto* notifications = new ProfileSection(QStringLiteral("Notifications"));
    notifications->addRow(tile("pushNotificationsTile", QStringLiteral("notifications_outlined"),
                               QStringLiteral("Notifications push"), {.trailing = fixedOnSwitch("pushSwitch")}));
    notifications->addRow(tile("emailNotificationsTile", QStringLiteral("email_outlined"),
                               QStringLiteral("Notifications email"), {.trailing = fixedOnSwitch("emailSwitch")}));
    column->addWidget(notifications);

    // The offline layer's cards; each section shows only once its card is set in the shell.
    const auto addCard = [&](const char* name, const QString& title, const HomeShellSlots::WidgetFactory& factory) {
        // An unset slot and a factory that returns null are treated alike: no card, and so no
        // empty section. Slots are read once, while the content is built, so one set later does
        // not show on this page.
        QWidget* card = factory ? factory() : nullptr;
        if (!card) return;
        auto* section = new ProfileSection(title);
        section->setObjectName(QString::fromLatin1(name));
        section->setStandalone(card);
        column->addWidget(section);
    };
    const HomeShellSlots& shellSlots = HomeShellSlots::instance();
    addCard("syncSection", QStringLiteral("Synchronisation"), shellSlots.syncModeSettingsCard);
    addCard("serverSection", QStringLiteral("Connexion serveur"), shellSlots.serverConnectionSettingsCard);

    auto* about = new ProfileSection(QStringLiteral("À propos"));
    about->addRow(tile("versionTile", QStringLiteral("info_outlined"), QStringLiteral("Version"),
                       {.subtitle = runningVersion()}));
    about->addRow(tile("termsTile", QStringLiteral("description_outlined"), QStringLiteral("Conditions d'utilisation"),
                       {.chevron = true}));
    about->addRow(tile("privacyTile", QStringLiteral("privacy_tip_outlined"),
                       QStringLiteral("Politique de confidentialité"), {.chevron = true}));
    column->addWidget(about);

    auto* account = new ProfileSection(QStringLiteral("Compte"));
    auto* logout = tile("logoutTile", QStringLiteral("logout"), QStringLiteral("Déconnexion"),
                        {.subtitle = QStringLiteral("Fermer la session sur cet appareil"),
                         .colour = QColor::fromRgba(HomeLogoutAction::kRed),
                         .boldTitle = true});
    connect(logout, &ProfileTile::clicked, this, [this] { HomeLogoutAction::confirm(this); });
    account->addRow(logout);
    column->addWidget(account);
    column->addStretch();

    // Centred, at most 600 (tablet) or 800 (desktop) wide, inside the page padding.
    auto* centre = new QWidget;
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    // The column has the only stretch factor, so it grows first, up to the maximum set by
    // applyWidth(). What is left goes to both sides: 1000 pixels with a maximum of 600 leaves 200
    // on each.
    row->addWidget(m_column, 1);
    row->addStretch(0);
    // Returned without a parent; the scroll area takes ownership in setWidget().
    return new ResponsivePaddingBuilder(centre);
}

const UserModel* ProfilePage::knownUser() const {
    // The page's own copy comes first because it holds the last load or edit. The returned pointer
    // leads into m_user or the bloc's state, so callers must use it at once or copy the user
    // before either changes.
    if (m_user) return &*m_user;
    if (auto* bloc = Scope::of<AuthBloc>(this)) {
        if (const auto* s = std::get_if<AuthAuthenticated>(&bloc->state())) return &s->user;
    }
    return nullptr;
}

void ProfilePage::refresh() {
    const UserModel* user = knownUser();
    // A load shows the waiting view only when there is no user to show. During a reload the known
    // profile stays on screen.
    if (m_loading && !user) {
        m_views->setCurrentWidget(m_loadingView);
        return;
    }
    // An error can be recorded while the bloc still knows a user; the content then stays visible
    // and the message is not shown.
    if (m_error && !user) {
        m_errorText->setText(*m_error);
        m_views->setCurrentWidget(m_errorView);
        return;
    }
    // The returns above cover a missing user only during a load or after an error, so the reads
    // below still allow for null and fall back to placeholders.
    const QString name = resolveDisplayName(user, user ? user->person : std::nullopt);
    const QString email = user && user->email ? *user->email : kNotGiven;
    QStringList roles = user ? user->roleNames().value_or(QStringList()) : QStringList();
    // Works on a local list, so the model keeps the role names it was given.
    for (QString& role : roles) role = RoleTitles::getRoleTitle(role);
    m_header->setUser(name, email, roles);
    // Without a user there is nothing for the details page to show.
    m_informations->setEnabled(user != nullptr);
    m_views->setCurrentWidget(m_contentView);
}

void ProfilePage::refreshTheme() {
    auto* theme = Scope::of<ThemeCubit>(this);
    // No ThemeCubit in scope counts as light mode.
    const bool dark = theme && theme->state() == ThemeMode::dark;
    // Changing the switch from code does not emit clicked, so the handler that sets the theme is
    // not started again.
    m_themeSwitch->setChecked(dark);
    m_themeTile->setSubtitle(dark ? QStringLiteral("Mode sombre") : QStringLiteral("Mode clair"));
    m_themeTile->setIconName(dark ? QStringLiteral("dark_mode_outlined") : QStringLiteral("light_mode_outlined"));
}

void ProfilePage::applyWidth() {
    // A missing watcher counts as a collapsed sidebar.
    const DeviceType type =
        ResponsiveHelper::layoutTypeFor(ResponsiveHelper::getDeviceType(this), m_watcher && m_watcher->sidebarExpanded());
    // QWIDGETSIZE_MAX is Qt's value for no limit. It has to be set explicitly, to lift the 800 or
    // 600 left from a wider layout when the window shrinks.
    const int maxWidth = type == DeviceType::desktop ? 800 : type == DeviceType::tablet ? 600 : QWIDGETSIZE_MAX;
    m_column->setMaximumWidth(maxWidth);
}

QCoro::Task<> ProfilePage::loadProfile() {
    QPointer<ProfilePage> self(this);
    const int request = ++m_loadCounter;  // a newer load makes this answer stale
    m_loading = true;
    // The previous error goes but m_user stays, so the refresh() below shows the waiting view only
    // if no user is known.
    m_error.reset();
    refresh();
    std::optional<QString> failure;
    try {
        // The data source is a local of the coroutine, so it lives through the wait even if the
        // page does not.
        AuthRemoteDataSource source{ApiClient()};
        UserModel user = co_await source.getCurrentUser();
        // The page is tested first because the counter is one of its members. If a retry raises
        // the counter to 2 while load 1 is waiting, the answer to load 1 finds 1 != 2 and leaves;
        // m_loading stays true for load 2.
        if (!self || request != m_loadCounter) co_return;
        if (auto* bloc = Scope::of<AuthBloc>(this)) {
            // Not once a sign-out has begun: the refreshed user would sign them back in.
            const bool signingOut = std::holds_alternative<AuthLoading>(bloc->state()) ||
                                    std::holds_alternative<AuthUnauthenticated>(bloc->state());
            // The event takes its copy of the user before the next step moves it into m_user; the
            // other way round, the bloc would receive a moved-from model.
            if (!signingOut) bloc->add(UserRefreshedEvent{user});
        }
        m_user = std::move(user);
    } catch (const std::exception& e) {
        // The same test as after a successful answer: a late failure must not replace the result
        // of a newer load.
        if (!self || request != m_loadCounter) co_return;
        failure = UserFacingError::message(e);
    }
    if (failure) {
        // Offline or refused: the copy the last successful read left, without a message.
        std::optional<UserModel> cached;
        if (const auto json = TokenStorage::getUserData()) {
            // A stored copy that cannot be read counts as none, so the message shown is that of
            // the failed request, not of the parsing.
            try {
                cached = UserModel::fromJson(*json);
            } catch (const std::exception&) {
            }
        }
        // Replaces m_user even when no copy was found. The page then depends on the bloc's user,
        // and shows the error view if there is none.
        m_user = std::move(cached);
        // Tests m_user after the assignment above: with a stored copy the error is dropped,
        // without one the message is kept for refresh().
        m_error = m_user ? std::nullopt : failure;
    }
    // Only the latest load gets this far, so the flag is not cleared while a newer one is still
    // waiting.
    m_loading = false;
    refresh();
}

QCoro::Task<> ProfilePage::openInformations(UserModel user) {
    QPointer<ProfilePage> self(this);
    auto* page = new ProfileInformationsPage(std::move(user));
    // Tells after the wait whether the details page still exists, which the raw pointer cannot do.
    QPointer<ProfileInformationsPage> pageGuard(page);
    const QVariant result = co_await Navigator::of(this)->pushForResult(page);
    if (!self) co_return;
    std::optional<UserModel> edited;
    // A user is present when the page closed through its own pop() after a save. An invalid result
    // fails this test and leads to the check below.
    if (result.canConvert<UserModel>()) {
        edited = result.value<UserModel>();
    } else if (pageGuard) {
        // Closed from outside (the shell's back action pops it without a result).
        edited = pageGuard->editedUser();
    }
    // Nothing was saved, or the page is gone and its edit can no longer be read; m_user stays as
    // it was.
    if (!edited) co_return;
    // The edited user is shown directly, without another request to the server.
    m_user = std::move(*edited);
    refresh();
}

void ProfilePage::openChangePassword() {
    const UserModel* user = knownUser();
    // Copied out of the model, because the pointer from knownUser() is only good until the user
    // changes. With no user or no address the new page receives an empty optional.
    std::optional<QString> email = user ? user->email : std::nullopt;
    Navigator::of(this)->push(changePasswordPage().create(std::move(email)));
}
