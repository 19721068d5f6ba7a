/*
 * Opens the menu entries one after the other, and their other tabs on request, to judge what each
 * page shows without a server. walkOnline goes first when its result is wanted: it notes the empty
 * states each page shows with a server, and walkOffline then accepts those same ones. Both go
 * through eachEntry, which also reports inventory entries the walk missed, and the offline pass
 * hands each page to checkPage. The page and tab names are the keys that join the two passes.
 */
#include "support/offline_audit.h"

#include "support/demo_page_walk.h"
#include "support/test_support.h"

#include "core/network/api_client.h"
#include "core/network/server_reachability.h"
#include "core/navigation/snack_bar.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <cstdio>

namespace OfflineAudit {

namespace {

// Opening times passed to checkPage must come from this same clock, since it subtracts them from
// it.
qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// Also the key of OnlineEmpties: both walks must build it here, or the empties allowed for a page
// would not be found.
QString pageName(const MenuEntry& entry) {
    return QStringLiteral("menu %1 (%2)").arg(entry.menuIndex).arg(HomeContentRouter::pageName(entry.menuIndex));
}

QString tabName(const QString& page, const QString& tab) {
    return page + QStringLiteral(" / onglet « ") + tab + QStringLiteral(" »");
}

// Whether a visible label of any window says the list is not on this device.
bool saysNotOnDevice() {
    // Looks through all visible windows, not just the page, so a message in a dialog counts as
    // well.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QLabel* label : top->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(kNotOnDevice)) return true;
    }
    return false;
}

QStringList withoutNotOnDevice(QStringList shown) {
    shown.removeIf([](const QString& s) { return s.contains(kNotOnDevice); });
    return shown;
}

QStringList emptiesBesides(QWidget* page, const QStringList& allowed) {
    QStringList empty = ScreenState::emptyStatesIn(page);
    empty.removeIf([&](const QString& s) { return allowed.contains(s); });
    return empty;
}

bool bannerShown(QMainWindow& window) {
    for (QWidget* w : window.findChildren<QWidget*>(kBannerName))
        if (w->isVisible()) return true;
    return false;
}

// The list, the tabs of its pages, each checked or recorded in turn.
void eachEntry(DemoMenuWalk& walk, QStringList& problems,
               const std::function<void(const MenuEntry&, QWidget* page, qint64 openedAt)>& visit) {
    const QList<int> inventory = menuInventory(walk.home());
    QSet<int> reached;
    for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar)) {
        // Taken before the page is opened, so the time spent opening it counts against the page's
        // limit.
        const qint64 openedAt = now();
        QPointer<QWidget> page = walk.open(entry);
        if (!page) {
            problems << pageName(entry) + QStringLiteral(" : aucune page");
            continue;
        }
        // Noted only once a page exists. An inventory entry that opened nothing is thus reported
        // twice: as having no page, and as not reached.
        reached << entry.menuIndex;
        visit(entry, page, openedAt);
    }
    for (int index : inventory)
        if (!reached.contains(index))
            problems << QStringLiteral("menu %1 (%2) : pas atteint par le parcours")
                            .arg(index)
                            .arg(HomeContentRouter::pageName(index));
}

}  // namespace

// Several items can lead to the same index; it is kept once, at its first place in the menu.
QList<int> menuInventory(const QWidget* home) {
    QList<int> out;
    for (const HomeMenuItem& item :
         HomeAgentNavigation::menuFor(HomeNavContext::load(), HomeAgentNavigation::termsLabel(home)))
        if (item.kind == HomeMenuItem::Kind::entry && !out.contains(item.menuIndex)) out << item.menuIndex;
    return out;
}

QStringList checkPage(const QString& name, QWidget* page, QMainWindow& window, qint64 openedAtMs,
                      const QStringList& allowedEmpty) {
    QPointer<QWidget> guard(page);
    // A page is not settled while it loads or requests are pending. After that the "not on this
    // device" message settles it at once, while an error or an unexpected empty state keeps the
    // wait going, as it may still be replaced.
    const auto settled = [&] {
        if (!guard || ScreenState::busy(guard) || ApiClient::inFlightCount() > 0) return false;
        if (saysNotOnDevice()) return true;
        return withoutNotOnDevice(ScreenState::errorsOnScreen()).isEmpty() && emptiesBesides(guard, allowedEmpty).isEmpty();
    };
    // A moment for the page to start what it asks, then until it has settled or its time is up.
    // Instrumented builds run slower: the bound stretches as every wait of the tests does.
    const int bound = TestSupport::scaledMs(kSettleMs);
    // Without this pause, a page that has not yet sent its first request would look settled
    // straight away.
    QTest::qWait(300);
    bool done = settled();
    // The limit runs from the opening, not from here. A page that took longer than that to open
    // gets no further wait, and is reported as late if it has settled.
    while (!done && now() - openedAtMs < bound) {
        QTest::qWait(50);
        done = settled();
    }
    const qint64 tookMs = now() - openedAtMs;

    QStringList problems;
    // Nothing below can be asked of a deleted page, so its disappearance is the one problem
    // returned.
    if (!guard) return {name + QStringLiteral(" : la page a disparu")};
    std::printf("%s : %s (%lld ms)\n", qPrintable(name),
                saysNotOnDevice() ? "pas sur l'appareil" : "données de l'appareil", static_cast<long long>(tookMs));
    if (ScreenState::busy(guard))
        problems << name + QStringLiteral(" : toujours en chargement après %1 ms").arg(bound);
    else if (ApiClient::inFlightCount() > 0)
        problems << name + QStringLiteral(" : requêtes encore en attente après %1 ms").arg(bound);
    else if (done && tookMs > bound)
        problems << name + QStringLiteral(" : terminée en %1 ms (plus de %2 ms)").arg(tookMs).arg(bound);
    // The banner says what the app has learnt: a page that asked nothing yet (it shows what the
    // session holds) cannot know the server is gone.
    const bool known = ServerReachability::instance().isUnreachable();
    if (bannerShown(window) != known)
        problems << name + (known ? QStringLiteral(" : sans le bandeau hors ligne")
                                  : QStringLiteral(" : bandeau hors ligne alors que rien n'a échoué"));
    // Once the page says its data is not on the device, errors and empty lists beside that message
    // are not reported.
    if (!saysNotOnDevice()) {
        if (const QStringList errors = withoutNotOnDevice(ScreenState::errorsOnScreen()); !errors.isEmpty())
            problems << name + QStringLiteral(" : erreur affichée ") + errors.join(u',');
        if (const QStringList empty = emptiesBesides(guard, allowedEmpty); !empty.isEmpty())
            problems << name + QStringLiteral(" : liste vide affichée pour des données absentes ") + empty.join(u',');
    }
    // A snack bar counts only if it is visible, of the error kind, and says something other than
    // the message expected offline.
    if (QLabel* bar = SnackBar::current(&window); bar && bar->isVisible() &&
                                                  bar->property("kind").toString() == QLatin1String("error") &&
                                                  !bar->text().contains(kNotOnDevice))
        problems << name + QStringLiteral(" : message d'erreur « ") + bar->text() + QStringLiteral(" »");
    return problems;
}

// With `online` null no empty state is excused. Problems are gathered apart first, so that each
// line gets the name of the pass in front.
void walkOffline(DemoMenuWalk& walk, QMainWindow& window, const QString& pass, QStringList& problems,
                 const OnlineEmpties* online, bool withTabs) {
    QStringList found;
    eachEntry(walk, found, [&](const MenuEntry& entry, QWidget* page, qint64 openedAt) {
        const QString name = pageName(entry);
        QPointer<QWidget> guard(page);
        found << checkPage(name, page, window, openedAt, online ? online->value(name) : QStringList());
        DemoPageWalk::closeDialogs();
        // Checking and closing dialogs both let events run, which may have deleted the page; its
        // tabs are visited only if it is still there.
        if (!withTabs || !guard) return;
        DemoPageWalk::eachOtherTab(
            guard,
            [&](const QString& tab) {
                const QString tabPage = tabName(name, tab);
                // Each tab is timed from its own display, not from the opening of the page.
                found << checkPage(tabPage, guard, window, now(), online ? online->value(tabPage) : QStringList());
            },
            0);
    });
    for (const QString& line : std::as_const(found)) problems << pass + QStringLiteral(" : ") + line;
}

// Only gathers a reference: the problems met on the way go into a list that is dropped. A page
// without empty states is stored with an empty list.
OnlineEmpties walkOnline(DemoMenuWalk& walk, bool withTabs) {
    OnlineEmpties shown;
    QStringList ignored;
    const auto settle = [](QWidget* page) {
        // The outcome of the wait is not used: after 30 seconds the empty states are read from
        // whatever the page shows by then.
        TestSupport::waitUntil([&] { return !ScreenState::busy(page) && ApiClient::inFlightCount() == 0; }, 30'000);
    };
    eachEntry(walk, ignored, [&](const MenuEntry& entry, QWidget* page, qint64) {
        const QString name = pageName(entry);
        QPointer<QWidget> guard(page);
        settle(page);
        if (!guard) return;
        shown.insert(name, ScreenState::emptyStatesIn(guard));
        DemoPageWalk::closeDialogs();
        if (!withTabs) return;
        DemoPageWalk::eachOtherTab(
            guard,
            [&](const QString& tab) {
                if (!guard) return;
                settle(guard);
                shown.insert(tabName(name, tab), ScreenState::emptyStatesIn(guard));
            },
            0);
    });
    return shown;
}

}  // namespace OfflineAudit
