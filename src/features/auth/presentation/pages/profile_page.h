// The signed-in user's profile and settings screen (menus 1 and 15 of the home shell).
//
// It loads the user afresh from the server when it opens, on "Réessayer" and on F5 (the desktop's
// pull-to-refresh), tells the session holder about the refreshed user, and falls back on the
// cached user when the server cannot be reached. Until its own load ends it shows the session's
// user, so the screen is never empty for a signed-in user. Below the header: the informations
// page, the theme switch, the password change, the notification switches, the sync and server
// cards of the offline layer, the about block and sign-out.
//
// Children: "profileLoading", "profileError" (with "profileErrorText", "profileRetryButton"),
// "profileContent" (with "profileHeader", "informationsTile", "themeTile"/"themeSwitch",
// "languageTile", "changePasswordTile", "pushNotificationsTile", "emailNotificationsTile",
// "syncSection", "serverSection", "versionTile", "termsTile", "privacyTile", "logoutTile").
#pragma once

#include "core/navigation/page_factory.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/user_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class ProfileHeader;
class SwitchControl;
using ProfileSwitch = SwitchControl;
class ProfileTile;
class ResponsiveWatcher;

class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);
    ~ProfilePage() override;

    // The page pushed by "Changer le mot de passe", given the user's e-mail (none without one).
    static PageFactory<std::optional<QString>>& changePasswordPage();

    // The name shown in the header: the person's full name, else its name parts, else the user's
    // name, else "Utilisateur".
    static QString resolveDisplayName(const UserModel* user, const std::optional<JsonObject>& person);
    // "?" without a name; two letters of a one-word name; else the first letters of the first and
    // last words; upper-cased.
    static QString initialsFromName(const QString& name);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // The user the screen shows: its own, else the session's.
    const UserModel* knownUser() const;

    // Loads the user again (what "Réessayer" and F5 do).
    QCoro::Task<> loadProfile();

private:
    QWidget* buildContent();
    void refresh();
    void refreshTheme();
    void applyWidth();
    QCoro::Task<> openInformations(UserModel user);
    void openChangePassword();

    std::optional<UserModel> m_user;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_loadCounter = 0;

    QStackedLayout* m_views = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_errorView = nullptr;
    QLabel* m_errorText = nullptr;
    QScrollArea* m_contentView = nullptr;
    QWidget* m_column = nullptr;
    ProfileHeader* m_header = nullptr;
    ProfileTile* m_informations = nullptr;
    ProfileTile* m_themeTile = nullptr;
    ProfileSwitch* m_themeSwitch = nullptr;
    ResponsiveWatcher* m_watcher = nullptr;
};
