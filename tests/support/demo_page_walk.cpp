/*
 * Builds on the menu walk to run a test's own function over each page, tab, form or detail that a
 * signed-in user can reach. The opening and settling happen here, the judging in the caller's
 * function, which mostly gets a name to put in its messages. Because that function may close or
 * rebuild what is being walked, the loops hold guarded pointers or object names instead of bare
 * widgets. The write log of the demo server is shared state, so it is cleared and read only around
 * quiet moments.
 */
#include "support/demo_page_walk.h"

#include "support/demo_server_process.h"
#include "support/page_details.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "shell/menu_id.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

::testing::AssertionResult DemoPageWalk::signIn(const DemoAccount& account, const std::function<bool()>& afterStartUp) {
    // The window takes the sidebar's width before start-up. The hook runs after start-up and
    // before signing in, so it can prepare what the sign-in will meet; returning false stops
    // there.
    m_window.resize(1280, 900);
    m_window.show();
    TestSupport::await(AppMain::startUp(&m_window));
    if (afterStartUp && !afterStartUp())
        return ::testing::AssertionFailure() << "la préparation après le démarrage a échoué";
    if (::testing::AssertionResult signedIn = m_walk.signIn(account); !signedIn) return signedIn;
    // The offer of a newer version, put off.
    if (QWidget* later = ScreenState::waitFor(QStringLiteral("laterButton"), 2'000)) click(later);
    return ::testing::AssertionSuccess();
}

// Returns how many entries were walked, which a test can hold against the role's list in
// RoleMenus. Entries skipped by the options are not counted.
int DemoPageWalk::eachMenuPage(MenuSurface surface, QStringList& problems, const PageVisit& visit,
                               const MenuWalkOptions& options) {
    int inventory = 0;
    for (const MenuEntry& entry : m_walk.entries(surface)) {
        if (options.skipFooterAndProfile && (entry.footer || entry.menuIndex == MenuIds::index(MenuId::profile)))
            continue;
        // Counted before opening, so a page that fails to come is a problem in the list and not a
        // smaller total.
        ++inventory;
        const QString menu =
            QStringLiteral("menu %1 (%2)").arg(entry.menuIndex).arg(HomeContentRouter::pageName(entry.menuIndex));
        const QString where = options.surfaceInName ? surfaceName(surface) + QStringLiteral(", ") + menu : menu;
        QPointer<QWidget> page = m_walk.open(entry);
        if (!page) {
            problems << where + QStringLiteral(" : aucune page");
            continue;
        }
        TestSupport::waitUntil([&] { return !page || !ScreenState::busy(page); }, 30'000);
        visit(entry, page, where);
    }
    return inventory;
}

// The windows are listed first, since visit may open or close some during the loop. One that has
// been deleted or hidden by its turn is passed over, as are tool tips and popups.
void DemoPageWalk::eachShownWindow(const std::function<void(QWidget* top)>& visit, const QWidget* except) {
    QList<QPointer<QWidget>> tops;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != except) tops << top;
    for (const QPointer<QWidget>& top : std::as_const(tops)) {
        if (!top || !top->isVisible() || top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup) continue;
        visit(top);
    }
}

// Goes by the sidebar only: an index that the role's sidebar lacks, or has only as its footer,
// gives nullptr.
QWidget* DemoPageWalk::openMenu(int menuIndex) {
    for (const MenuEntry& entry : m_walk.entries(MenuSurface::sidebar))
        if (entry.menuIndex == menuIndex && !entry.footer) {
            QWidget* page = m_walk.open(entry);
            if (page) TestSupport::waitUntil([&] { return !ScreenState::busy(page); }, 30'000);
            return page;
        }
    return nullptr;
}

QStringList DemoPageWalk::writesDuring(const std::function<void()>& body) {
    // Late requests of earlier steps must land before the log is cleared, or they would be blamed
    // on body. The second wait lets body's own writes arrive before they are read.
    waitUntilQuiet(m_server);
    m_server.clearWrites();
    body();
    waitUntilQuiet(m_server);
    return m_server.writes();
}

void DemoPageWalk::reportWrites(const QStringList& sent, const QString& where, QStringList& problems) {
    if (!sent.isEmpty()) problems << where + QStringLiteral(" : écritures envoyées ") + sent.join(QStringLiteral(", "));
}

void DemoPageWalk::eachOtherTab(QWidget* page, const std::function<void(const QString& tabText)>& visit, int settleMs) {
    for (QTabBar* bar : page->findChildren<QTabBar*>()) {
        QPointer<QTabBar> guard(bar);
        if (!bar->isVisible()) continue;
        // The tab on view is left out and restored at the end: with three tabs and the second
        // current, the first and third are visited, then the second comes back.
        const int first = bar->currentIndex();
        // The guard is tested before the bar is touched, because the previous visit may have
        // deleted it.
        for (int tab = 0; guard && tab < bar->count(); ++tab) {
            if (tab == first || !bar->isTabEnabled(tab) || !bar->isTabVisible(tab)) continue;
            bar->setCurrentIndex(tab);
            if (settleMs > 0) TestSupport::waitUntil([&] { return !ScreenState::busy(page); }, settleMs);
            visit(bar->tabText(tab));
        }
        if (guard) bar->setCurrentIndex(first);
    }
}

// A gated action on view settles the answer: if its button is hidden the result is nullptr, and
// the plain add button is not tried.
QAbstractButton* DemoPageWalk::appBarAdd(int menuIndex, bool gatedOnly) {
    if (auto* gated = ScreenState::shown<PermissionGatedCreateAction>(
            QStringLiteral("permissionGatedCreateAction_%1").arg(menuIndex)))
        return gated->button() && gated->button()->isVisible() ? gated->button() : nullptr;
    if (gatedOnly) return nullptr;
    return ScreenState::shown<QAbstractButton>(QStringLiteral("homeAddAction_%1").arg(menuIndex));
}

void DemoPageWalk::eachFormKind(const std::function<void(const QString& kind)>& visit) {
    QStringList kinds;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QToolButton* tile : top->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^typeTile_"))))
            if (tile->isVisible()) kinds << tile->objectName();
    // Choosing a kind may rebuild the tiles, so each is found again by name, and one that is gone
    // is skipped.
    for (const QString& kind : std::as_const(kinds)) {
        auto* tile = ScreenState::shown<QToolButton>(kind);
        if (!tile) continue;
        click(tile);
        waitUntilQuiet(m_server);
        visit(kind);
    }
}

// Details that do not open go to missing, if given, and their tabs are not tried. A tab is visited
// under the name "detail / tab"; one that does not open is skipped without a report.
void DemoPageWalk::eachDetail(DemoAccount::Role role, int menuIndex,
                              const std::function<void(const QString& name)>& visit,
                              const std::function<void(const QString& name)>& missing, int settleMs) {
    for (const PageDetail& detail : PageDetails::of(role, menuIndex)) {
        QPointer<QWidget> inner = detail.open(m_walk);
        if (!inner) {
            if (missing) missing(detail.name);
            continue;
        }
        TestSupport::waitUntil([&] { return !inner || !ScreenState::busy(inner); }, settleMs);
        visit(detail.name);
        for (const PageDetail& tab : PageDetails::otherTabs(detail)) {
            QPointer<QWidget> tabbed = tab.open(m_walk);
            if (!tabbed) continue;
            TestSupport::waitUntil([&] { return !tabbed || !ScreenState::busy(tabbed); }, settleMs);
            visit(detail.name + QStringLiteral(" / ") + tab.name);
        }
    }
}

void DemoPageWalk::closeDialogs() {
    // Closing one dialog can uncover another, hence the rounds; the limit of five keeps a dialog
    // that refuses to close from looping forever.
    for (int round = 0; round < 5 && QApplication::activeModalWidget(); ++round) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        else
            QApplication::activeModalWidget()->close();
        QApplication::processEvents();
    }
}

void DemoPageWalk::click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

std::string DemoPageWalk::roleName(const ::testing::TestParamInfo<DemoAccount::Role>& info) {
    // Indexed by the enum's value, so the order must follow DemoAccount::Role. gtest accepts only
    // letters, digits and underscores in these names, which rules out the accounts' accented ones.
    static const char* names[] = {"administrator", "teacher", "cashier", "student", "superAdministrator"};
    return names[int(info.param)];
}
