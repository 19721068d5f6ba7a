// The walk that the audits of every page share, against the demo back end: signed in as a demo
// account, each entry of a menu surface opened, the windows on screen (the main one and its
// dialogs) handed one by one to what the audit checks, each other tab of each tab bar of a page,
// the app bar's "+" and the kinds its form offers, the details a page opens, the dialogs closed.
// Each journey keeps its own checks and messages in the callbacks it gives.
#pragma once

#include "support/demo_menu_walk.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class DemoServerProcess;
class QAbstractButton;
class QMainWindow;
class QWidget;

// Which entries of a surface a walk opens, and how it names their pages.
struct MenuWalkOptions {
    bool skipFooterAndProfile = true;  // the sign-out lies there
    bool surfaceInName = false;        // "barre latérale, menu 3 (…)" rather than "menu 3 (…)"
};

class DemoPageWalk {
public:
    DemoPageWalk(QMainWindow& window, DemoMenuWalk& walk, DemoServerProcess& server)
        : m_window(window), m_walk(walk), m_server(server) {}

    // The window at 1280 px, the app started and `account` signed in (`afterStartUp`, when given,
    // runs between the two and may refuse), then the offer of a newer version put off.
    ::testing::AssertionResult signIn(const DemoAccount& account, const std::function<bool()>& afterStartUp = {});

    // Each entry of `surface` opened and left to settle (30 s at most), then handed to `visit` with
    // its name; an entry that shows no page goes to `problems` as "… : aucune page". Answers the
    // number of entries of the surface it had to walk: the inventory a walk's count is held to.
    using PageVisit = std::function<void(const MenuEntry&, const QPointer<QWidget>& page, const QString& where)>;
    int eachMenuPage(MenuSurface surface, QStringList& problems, const PageVisit& visit,
                     const MenuWalkOptions& options = {});

    // The page of the sidebar's entry `menuIndex` (not the footer's), opened and left to settle
    // (30 s at most); null when the sidebar has no such entry or it shows no page.
    QWidget* openMenu(int menuIndex);

    // Each visible window on screen but `except` (tooltips and pop-ups aside), in turn; a change on
    // one window can close another, which is then passed over.
    static void eachShownWindow(const std::function<void(QWidget* top)>& visit, const QWidget* except = nullptr);

    // What the server was asked to write while `body` ran, once what the screens asked has
    // arrived (before and after).
    QStringList writesDuring(const std::function<void()>& body);
    // "where : écritures envoyées a, b" in `problems` when `sent` holds any.
    static void reportWrites(const QStringList& sent, const QString& where, QStringList& problems);

    // Each other visible, enabled tab of each visible tab bar of `page`, chosen and handed to
    // `visit` with its text; waits up to `settleMs` for the page to show no spinner first (0: not).
    // The first tab comes back at the end.
    static void eachOtherTab(QWidget* page, const std::function<void(const QString& tabText)>& visit,
                             int settleMs = 20'000);

    // The app bar's "+" of the page of `menuIndex` when it shows one: the one gated by the user's
    // rights, or (`gatedOnly` false) the plain one of the pages every user of the menu may fill.
    static QAbstractButton* appBarAdd(int menuIndex, bool gatedOnly = false);
    // Each kind a form on screen offers first (a movement's type tile), clicked, the server left to
    // answer, then handed to `visit` with the tile's name.
    void eachFormKind(const std::function<void(const QString& kind)>& visit);

    // The details the user opens from the page of `menuIndex` (a class, a course, a student, an
    // agent) and their other tabs, each left to settle (`settleMs` at most) and handed to `visit`
    // with its name ("Classe" or "Classe / Élèves"); a detail that does not open goes to `missing`
    // when given.
    void eachDetail(DemoAccount::Role role, int menuIndex, const std::function<void(const QString& name)>& visit,
                    const std::function<void(const QString& name)>& missing = {}, int settleMs = 30'000);

    // The dialogs on screen, closed (the modal ones, up to five deep).
    static void closeDialogs();

    static void click(QWidget* w);

    // The name of a test run as `role` ("administrator", "superAdministrator").
    static std::string roleName(const ::testing::TestParamInfo<DemoAccount::Role>& info);

private:
    QMainWindow& m_window;
    DemoMenuWalk& m_walk;
    DemoServerProcess& m_server;
};
