// The demo accounts, and a walk through the menus of the signed-in user as the user clicks them:
// the sidebar of a wide window, the icon rail of a middle one, the drawer and the bottom bar of a
// narrow one, each with its "Service client" footer. Tests that open every page of a role (the
// menu journeys, the speed benchmark) sign in with `DemoMenuWalk::signIn`, list a surface's
// entries with `entries` and open each with `open`; `ScreenState` says what a page shows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QApplication>
#include <QWidget>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <iosfwd>
#include <optional>

class DemoServerProcess;
class HomeContentRouter;
class HomePage;
class HomeShellLayout;
class QMainWindow;
class QWidget;

struct DemoAccount {
    enum class Role { administrator, teacher, cashier, student, superAdministrator };
    Role role;
    QString name;  // as a test names it: "administrateur", "enseignant", ...
    QString email;
    QString password;
    QString matricule;  // the student signs in with it (no e-mail)
};

// What a role's menus hold, in the order shown, the "Service client" footer (35) last: the
// inventory of menu entries that a walk of that role's pages is held to.
struct RoleMenus {
    DemoAccount::Role role;
    QList<int> sidebar;
    QList<int> rail;
    QList<int> drawer;
    QList<int> bottomBar;
};
// The role's name in a test's parameter (gtest).
void PrintTo(const RoleMenus& menus, std::ostream* os);

namespace DemoAccounts {
// Every account of the demo school, in the order above.
const QList<DemoAccount>& all();
const DemoAccount& of(DemoAccount::Role role);
// The menus of every role, and of one.
const QList<RoleMenus>& allMenus();
const RoleMenus& menusOf(DemoAccount::Role role);
}  // namespace DemoAccounts

// Where the user finds a menu entry, and the window width that shows it.
enum class MenuSurface {
    sidebar,    // 1280 px: the expanded sidebar of the desktop layout
    rail,       // 800 px: the collapsed icon rail of the tablet layout
    drawer,     // 390 px: the mobile layout's drawer, opened with the app bar's menu button
    bottomBar,  // 390 px: the mobile layout's two destinations
};
QString surfaceName(MenuSurface surface);

struct MenuEntry {
    MenuSurface surface;
    int menuIndex;
    QString label;
    bool footer = false;  // the "Service client" entry below the menu

    QString describe() const;  // "barre latérale : menu 20 « Année »"
};

class DemoMenuWalk {
public:
    explicit DemoMenuWalk(QMainWindow& window) : m_window(window) {}

    // From the sign-in page (onboarding already seen) to the home content: the e-mail or the
    // matricule form, the first section when the user is asked to choose one (or the section of
    // that title, such as "Secondaire" where the demo teacher gives her courses).
    ::testing::AssertionResult signIn(const DemoAccount& account, const QString& section = {});

    // Gives the window the width of `surface`, waits for its layout and lists its entries in the
    // order shown, the footer's last.
    QList<MenuEntry> entries(MenuSurface surface);
    // Clicks the entry as the user does (opening the drawer first for a drawer entry) and gives
    // the page the router then shows for it; nullptr when none comes within `timeoutMs`.
    QWidget* open(const MenuEntry& entry, int timeoutMs = 20'000);
    // Clicks `control` (a shortcut or a card of a page) and gives the page of `menuIndex` it leads to.
    QWidget* clickToPage(QWidget* control, int menuIndex, int timeoutMs = 20'000);

    HomePage* home() const;
    HomeContentRouter* router() const;
    HomeShellLayout* layout() const;
    // The menu index on view, -1 before the home page.
    int selectedIndex() const;

    static int widthOf(MenuSurface surface);

private:
    bool showSurface(MenuSurface surface);
    QWidget* entryWidget(const MenuEntry& entry);

    QMainWindow& m_window;
};

// What a page opened from a menu shows that it should not, against the demo back end.
struct OpenedPageCheck {
    // The first opening of this page in the session: it must ask the server for something (opened
    // again, it may show what a holder of the home page kept, as the dashboard's counts).
    bool firstOpening = true;
    // A text the page shows in place of data for this user, as its own answer (it then asks nothing).
    std::optional<QString> fixedText;
    // The server's failures ("404 GET /api/v1/…") that the demo school is known to answer.
    std::function<bool(const QString& failure)> expectedFailure;
};
struct OpenedPageReport {
    QStringList problems;  // each "name : what is wrong"
    QStringList repeats;   // the reads asked twice or more since the server's reads were cleared
};
// Waits for `page` to settle (no spinner, no error, no empty list; 30 s at most) and reports what is
// wrong: no page, a placeholder, a spinner, an error shown or in the snack bar, an empty list, an
// answer of 400 and above, no request at all. Clear the server's reads and failures before the click.
OpenedPageReport checkOpenedPage(const QString& name, QWidget* page, DemoServerProcess& server, QMainWindow& window,
                                 const OpenedPageCheck& check = {});

// Waits until `server` has logged no new read for 300 ms (what the screens asked has arrived), five
// seconds at the most.
void waitUntilQuiet(DemoServerProcess& server);

// What the windows of the app show, as a user reads it.
namespace ScreenState {
// The visible widget of that name and type in any top-level window (the main window, dialogs,
// sheets).
template <typename T = QWidget>
T* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* self = qobject_cast<T*>(top); self && top->objectName() == name && top->isVisible()) return self;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible()) return w;
    }
    return nullptr;
}
// Waits for `shown<T>(name)`.
template <typename T = QWidget>
T* waitFor(const QString& name, int timeoutMs = 20'000) {
    T* found = nullptr;
    TestSupport::waitUntil([&] { return (found = shown<T>(name)) != nullptr; }, timeoutMs);
    return found;
}
// A visible spinner in `page`.
bool busy(QWidget* page);
// The visible widgets whose names say something failed, with their texts.
QStringList errorsOnScreen();
// The visible empty states in `page` ("…Empty" widgets), with their texts; a prompt to choose
// ("Sélectionnez…") and a calendar day without events are not empty lists.
QStringList emptyStatesIn(QWidget* page);
// The pages on screen and the errors, for a failure message.
QString describe();
}  // namespace ScreenState
