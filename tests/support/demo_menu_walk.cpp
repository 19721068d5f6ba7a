/*
 * Drives the app's real window with simulated mouse and keyboard input and reads the result back
 * from the widget tree. A walk signs in, resizes the window until the layout that holds a menu
 * surface is shown, lists that surface's entries, then clicks one and polls the router until its
 * page is up. checkOpenedPage then judges the page against what is on screen and what the server
 * logged. Widgets are looked up afresh at nearly every step, because a resize or a click can
 * replace them while the event loop runs. The tables of accounts and menus are fixed data that
 * tests compare the walk with.
 */
#include "support/demo_menu_walk.h"
#include "support/layout_check.h"

#include "support/demo_server_process.h"
#include "support/request_repeats.h"
#include "support/test_support.h"

#include "core/navigation/page_factory.h"
#include "core/navigation/snack_bar.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_drawer.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_mobile_layout.h"
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"
#include "features/home/presentation/widgets/home_tablet_layout.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The widget must not be null: its own rectangle gives the point to click, the middle.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Sends real key presses, so whatever listens to typing in the field reacts. Text already in the
// field is not cleared first.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

// The layout that carries a surface. The drawer and the bottom bar are two parts of one mobile
// layout, so both end at the last return. This has to agree with widthOf: showSurface resizes to
// the one and waits for the other.
DeviceType deviceOf(MenuSurface surface) {
    switch (surface) {
        case MenuSurface::sidebar:
            return DeviceType::desktop;
        case MenuSurface::rail:
            return DeviceType::tablet;
        case MenuSurface::drawer:
        case MenuSurface::bottomBar:
            break;
    }
    return DeviceType::mobile;
}

}  // namespace

namespace DemoAccounts {

// Built once and kept until the process ends, so the references that all and of hand out stay
// valid. An account has either an e-mail with a password or a matricule, and signIn picks its form
// by whether the matricule is empty.
const QList<DemoAccount>& all() {
    using R = DemoAccount::Role;
    static const QList<DemoAccount> accounts{
        {R::administrator, QStringLiteral("administrateur"), QStringLiteral("admin@ecole-demo.test"),
         QStringLiteral("demo-admin"), {}},
        {R::teacher, QStringLiteral("enseignant"), QStringLiteral("enseignant@ecole-demo.test"),
         QStringLiteral("demo-prof"), {}},
        {R::cashier, QStringLiteral("caissier"), QStringLiteral("caisse@ecole-demo.test"), QStringLiteral("demo-caisse"),
         {}},
        {R::student, QStringLiteral("élève"), {}, {}, QStringLiteral("DEMO-0001")},
        {R::superAdministrator, QStringLiteral("super administrateur"), QStringLiteral("superadmin@ecole-demo.test"),
         QStringLiteral("demo-super"), {}},
    };
    return accounts;
}

// A role missing from the table falls back to the first account, the administrator's, so a new
// role needs its own row.
const DemoAccount& of(DemoAccount::Role role) {
    for (const DemoAccount& a : all())
        if (a.role == role) return a;
    return all().first();
}

// The numbers are menu indexes, in the order the user sees them, so moving one changes what a test
// expects. Where two surfaces differ for a role, the difference is written out: the
// administrator's rail is the sidebar without 37 and 38.
const QList<RoleMenus>& allMenus() {
    using R = DemoAccount::Role;
    static const QList<int> owner{0, 1, 2, 3, 4, 5, 6, 40, 7, 8, 37, 38, 9, 10, 42, 11, 12, 13, 31, 43, 14, 35};
    static const QList<int> teacher{0, 1, 4, 5, 40, 7, 35};
    static const QList<int> cashier{0, 1, 11, 12, 13, 31, 43, 35};
    static const QList<int> student{0, 30, 35};
    static const QList<int> superAdmin{0, 1, 20, 27, 33, 34, 28, 22, 41, 36, 39, 3, 2, 32, 29, 23, 24, 25, 5, 26, 35};
    // After the role come sidebar, rail, drawer and bottom bar, in that order. For the super
    // administrator, mid(2) drops 0 and 1, so the drawer starts at 20; the rail lacks 33, 34, 41,
    // 36 and 39 and puts 22 after 29.
    static const QList<RoleMenus> menus{
        {R::administrator, owner, {0, 1, 2, 3, 4, 5, 6, 40, 7, 8, 9, 10, 42, 11, 12, 13, 31, 43, 14, 35}, owner, {0, 1}},
        {R::teacher, teacher, teacher, teacher, {0, 1}},
        {R::cashier, cashier, cashier, cashier, {0, 1}},
        {R::student, student, student, student, {0, 30}},
        // The drawer leaves "Accueil" and "Profil" to the bottom bar; the rail has fewer entries.
        {R::superAdministrator, superAdmin, {0, 1, 20, 27, 28, 3, 2, 32, 29, 22, 23, 24, 25, 5, 26, 35}, superAdmin.mid(2),
         {0, 1}},
    };
    return menus;
}

// Falls back to the first row in the same way as of.
const RoleMenus& menusOf(DemoAccount::Role role) {
    for (const RoleMenus& m : allMenus())
        if (m.role == role) return m;
    return allMenus().first();
}

}  // namespace DemoAccounts

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RoleMenus,
// here the global one. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const RoleMenus& menus, std::ostream* os) { *os << DemoAccounts::of(menus.role).name.toStdString(); }

QString surfaceName(MenuSurface surface) {
    switch (surface) {
        case MenuSurface::sidebar:
            return QStringLiteral("barre latérale");
        case MenuSurface::rail:
            return QStringLiteral("rail");
        case MenuSurface::drawer:
            return QStringLiteral("tiroir");
        case MenuSurface::bottomBar:
            return QStringLiteral("barre du bas");
    }
    return {};
}

// The label is filled in last, so a "%1" inside it could not be mistaken for a placeholder. Menu 7
// of the rail starts as "rail : menu 7".
QString MenuEntry::describe() const {
    return QStringLiteral("%1 : menu %2 « %3 »").arg(surfaceName(surface)).arg(menuIndex).arg(label);
}

// The drawer and the bottom bar share 390, so going from one to the other causes no resize.
int DemoMenuWalk::widthOf(MenuSurface surface) {
    switch (surface) {
        case MenuSurface::sidebar:
            return 1280;
        case MenuSurface::rail:
            return 800;
        case MenuSurface::drawer:
        case MenuSurface::bottomBar:
            break;
    }
    return 390;
}

// Searched for at each call rather than stored, so the answer follows the home page as it appears
// or goes. router, layout and selectedIndex build on it and give nullptr or -1 while there is
// none.
HomePage* DemoMenuWalk::home() const { return ScreenState::shown<HomePage>(QStringLiteral("homePage")); }

HomeContentRouter* DemoMenuWalk::router() const { return home() ? home()->router() : nullptr; }

HomeShellLayout* DemoMenuWalk::layout() const { return home() ? home()->layoutShown() : nullptr; }

int DemoMenuWalk::selectedIndex() const { return home() ? home()->selectedIndex() : -1; }

::testing::AssertionResult DemoMenuWalk::signIn(const DemoAccount& account, const QString& section) {
    // The sign-in page is taken to open on the e-mail form; an account with a matricule first
    // presses the button that leads to the other form.
    if (account.matricule.isEmpty()) {
        auto* email = qobject_cast<CustomTextField*>(ScreenState::waitFor(QStringLiteral("emailField")));
        if (!email) return ::testing::AssertionFailure() << "pas de page de connexion ; " << ScreenState::describe().toStdString();
        type(email->lineEdit(), account.email);
        type(ScreenState::shown<CustomTextField>(QStringLiteral("passwordField"))->lineEdit(), account.password);
        click(ScreenState::shown(QStringLiteral("signInButton")));
    } else {
        QWidget* byMatricule = ScreenState::waitFor(QStringLiteral("matriculeButton"));
        if (!byMatricule) return ::testing::AssertionFailure() << "pas de connexion par matricule";
        click(byMatricule);
        auto* field = qobject_cast<CustomTextField*>(ScreenState::waitFor(QStringLiteral("matriculeField")));
        if (!field) return ::testing::AssertionFailure() << "pas de champ matricule";
        type(field->lineEdit(), account.matricule);
        click(ScreenState::shown(QStringLiteral("matriculeSignInButton")));
    }
    // The school flow asks a school user for one of its sections, the section flow the super
    // admin for one of the catalogue's; the first one offered is taken.
    bool chose = false;
    // The condition does more than look: while it polls, it also answers a section question if one
    // comes up. Users who are asked nothing reach home through its first line.
    const bool atHome = TestSupport::waitUntil(
        [&] {
            if (HomeContentRouter* r = router(); r && r->isVisible() && r->currentPage()) return true;
            // One choice is enough. The selection page can still be visible while home loads, and
            // without this line each poll would click on it again.
            if (chose) return false;
            if (QWidget* next = ScreenState::shown(QStringLiteral("degreeSelectionNextButton"))) {
                // With no section asked for, no card is clicked and the page's own selection
                // stands.
                if (!section.isEmpty())
                    for (QWidget* card : next->window()->findChildren<QWidget*>()) {
                        if (!card->isVisible() || !card->objectName().startsWith(QLatin1String("degreeSchoolCard_")))
                            continue;
                        const QList<QLabel*> labels = card->findChildren<QLabel*>();
                        // A card is recognised by one of its labels having exactly the wanted
                        // text, so "Secondaire" does not match a longer title that contains it.
                        if (std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == section; }))
                            click(card);
                    }
                click(next);
                chose = true;
            } else if (QWidget* sections = ScreenState::shown(QStringLiteral("sectionSelectionPage"))) {
                auto* table = sections->findChild<TailwindDataTable*>(QStringLiteral("sectionsTable"));
                // The rows may arrive after the page does. Until there is one, chose stays false
                // and the next poll tries again.
                if (table && table->isVisible() && table->model()->rowCount() > 0) {
                    // An item view receives its mouse events on the viewport, and visualRect is in
                    // viewport coordinates, so the click goes there and not to the view. It lands
                    // in the first row, second column.
                    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                                      table->view()->visualRect(table->model()->index(0, 1)).center());
                    chose = true;
                }
            }
            return false;
        },
        60'000);
    if (!atHome) return ::testing::AssertionFailure() << "pas d'accueil ; " << ScreenState::describe().toStdString();
    return ::testing::AssertionSuccess();
}

// Resizes only when the width differs, then waits until the home page shows a layout of the
// matching device type. Everything that casts layout() to a concrete class relies on this having
// succeeded.
bool DemoMenuWalk::showSurface(MenuSurface surface) {
    const int width = widthOf(surface);
    if (m_window.width() != width) m_window.resize(width, 900);
    const DeviceType device = deviceOf(surface);
    return TestSupport::waitUntil([&] {
        // Asked again at every poll, since the layout on view changes as the resize takes effect.
        HomeShellLayout* shown = layout();
        return shown && shown->isVisible() && shown->deviceType() == device;
    });
}

// Returns plain values, not widgets, so the list stays usable after the layout is replaced. A
// surface that never appears gives an empty list, which a caller has to tell apart from a menu
// without entries.
QList<MenuEntry> DemoMenuWalk::entries(MenuSurface surface) {
    QList<MenuEntry> out;
    if (!showSurface(surface)) return out;
    // Shared by the sidebar and the drawer, which both hold a menu of tiles. The footer is
    // searched for in the surrounding frame, because it is not one of the menu's tiles, and is
    // appended after them.
    const auto fromMenu = [&](HomeMenuList* menu, QWidget* frame) {
        for (HomeTabletNavItem* tile : menu->tiles()) out << MenuEntry{surface, tile->menuIndex(), tile->label()};
        if (auto* footer = frame->findChild<HomeCustomerSupportSidebarFooter*>(QStringLiteral("homeSupportFooter")))
            out << MenuEntry{surface, HomeCustomerSupportSidebarFooter::kMenuIndex, footer->tile()->label(), true};
    };
    switch (surface) {
        case MenuSurface::sidebar: {
            auto* desktop = qobject_cast<HomeDesktopLayout*>(layout());
            if (desktop) fromMenu(desktop->fullSidebar()->menu(), desktop->fullSidebar());
            break;
        }
        case MenuSurface::drawer: {
            auto* mobile = qobject_cast<HomeMobileLayout*>(layout());
            if (!mobile) break;
            mobile->drawer()->reload();  // what opening it shows
            fromMenu(mobile->drawer()->menu(), mobile->drawer());
            break;
        }
        case MenuSurface::rail: {
            auto* tablet = qobject_cast<HomeTabletLayout*>(layout());
            if (!tablet) break;
            HomeTabletCollapsedContent* rail = tablet->rail();
            // The rail's buttons are read through their tool tip for the label and a dynamic
            // property for the index; entryWidget finds a button again by that same property.
            for (QToolButton* b : rail->buttons()) out << MenuEntry{surface, b->property("menuIndex").toInt(), b->toolTip()};
            out << MenuEntry{surface, HomeCustomerSupportSidebarFooter::kMenuIndex, rail->supportFooter()->button()->toolTip(),
                             true};
            break;
        }
        case MenuSurface::bottomBar: {
            auto* mobile = qobject_cast<HomeMobileLayout*>(layout());
            if (!mobile) break;
            const QList<QToolButton*> destinations = mobile->bottomDestinations();
            // The two destinations are told apart by text: a second one called "Ma situation"
            // marks a student and stands for menu 30, any other for menu 1. These are the pairs
            // {0, 30} and {0, 1} in allMenus.
            const bool student = destinations.value(1) && destinations[1]->text() == QStringLiteral("Ma situation");
            out << MenuEntry{surface, 0, destinations[0]->text()};
            out << MenuEntry{surface, student ? 30 : 1, destinations[1]->text()};
            break;
        }
    }
    return out;
}

// Finds the live widget behind a listed entry. The entry's surface must already be showing, which
// open sees to; under another layout the cast fails and the result is nullptr. For a drawer entry
// it also has a side effect: it opens the drawer.
QWidget* DemoMenuWalk::entryWidget(const MenuEntry& entry) {
    switch (entry.surface) {
        case MenuSurface::sidebar: {
            auto* desktop = qobject_cast<HomeDesktopLayout*>(layout());
            if (!desktop) return nullptr;
            if (entry.footer) {
                auto* footer = desktop->fullSidebar()->findChild<HomeCustomerSupportSidebarFooter*>();
                return footer ? footer->tile() : nullptr;
            }
            return desktop->fullSidebar()->menu()->tileFor(entry.menuIndex);
        }
        case MenuSurface::drawer: {
            auto* mobile = qobject_cast<HomeMobileLayout*>(layout());
            if (!mobile) return nullptr;
            // The menu button is pressed only when the drawer is closed, and the tile is looked up
            // only once it reports itself open.
            if (!mobile->drawer()->isOpen()) {
                click(mobile->appBar()->menuButton());
                if (!TestSupport::waitUntil([&] { return mobile->drawer()->isOpen(); })) return nullptr;
            }
            if (entry.footer) {
                auto* footer = mobile->drawer()->findChild<HomeCustomerSupportSidebarFooter*>();
                return footer ? footer->tile() : nullptr;
            }
            return mobile->drawer()->menu()->tileFor(entry.menuIndex);
        }
        case MenuSurface::rail: {
            auto* tablet = qobject_cast<HomeTabletLayout*>(layout());
            if (!tablet) return nullptr;
            HomeTabletCollapsedContent* rail = tablet->rail();
            if (entry.footer) return rail->supportFooter()->button();
            for (QToolButton* b : rail->buttons())
                if (b->property("menuIndex").toInt() == entry.menuIndex) return b;
            return nullptr;
        }
        case MenuSurface::bottomBar: {
            auto* mobile = qobject_cast<HomeMobileLayout*>(layout());
            if (!mobile) return nullptr;
            // Index 0 is the first destination, 1 or 30 the second. value gives nullptr when the
            // list is shorter.
            return mobile->bottomDestinations().value(entry.menuIndex == 0 ? 0 : 1);
        }
    }
    return nullptr;
}

// The layout has to be in place before the entry's widget is looked up, hence the order of the two
// steps.
QWidget* DemoMenuWalk::open(const MenuEntry& entry, int timeoutMs) {
    if (!showSurface(entry.surface)) return nullptr;
    return clickToPage(entryWidget(entry), entry.menuIndex, timeoutMs);
}

// A control that is null or hidden is refused before any click, so a missing entry ends here at
// once instead of using up the timeout.
QWidget* DemoMenuWalk::clickToPage(QWidget* control, int menuIndex, int timeoutMs) {
    if (!control || !control->isVisible()) return nullptr;
    click(control);
    QWidget* page = nullptr;
    TestSupport::waitUntil(
        [&] {
            HomeContentRouter* r = router();
            // The index is compared first, so the page of the previous menu, still on view just
            // after the click, is not taken for the new one. Asking for the menu already selected
            // gives the current page.
            page = r && r->selectedIndex() == menuIndex ? r->currentPage() : nullptr;
            return page != nullptr && page->isVisible();
        },
        timeoutMs);
    return page;
}

// A missing page or a placeholder ends the check at once, since nothing further could be said of
// it. Otherwise the findings are collected side by side, so one report can hold a spinner, an
// error and a failed answer together.
OpenedPageReport checkOpenedPage(const QString& name, QWidget* page, DemoServerProcess& server, QMainWindow& window,
                                 const OpenedPageCheck& check) {
    OpenedPageReport report;
    QStringList& problems = report.problems;
    if (!page) return {{name + QStringLiteral(" : aucune page")}, {}};
    if (dynamic_cast<PlaceholderPage*>(page))
        return {{name + QStringLiteral(" : page vide (aucune page enregistrée)")}, {}};
    // Waiting runs the event loop, which can delete the page. The guard then turns null, where the
    // raw pointer would dangle.
    QPointer<QWidget> guard(page);
    // Takes the list by value, so removing the lines that contain the fixed text changes only this
    // copy.
    const auto notFixed = [&](QStringList shown) {
        if (check.fixedText) shown.removeIf([&](const QString& s) { return s.contains(*check.fixedText); });
        return shown;
    };
    // Errors are sought in every window, since a dialog may show one, but empty states only in the
    // page. Both are computed anew at each call: the wait polls them, and the report reads them
    // once more afterwards.
    const auto errors = [&] { return notFixed(ScreenState::errorsOnScreen()); };
    const auto emptyStates = [&] { return notFixed(ScreenState::emptyStatesIn(guard)); };
    // Loaded as the user expects it: no spinner, no error, no empty list.
    const bool settled = TestSupport::waitUntil(
        [&] { return !guard || (!ScreenState::busy(guard) && errors().isEmpty() && emptyStates().isEmpty()); },
        30'000);
    if (!guard) return {{name + QStringLiteral(" : la page a disparu")}, {}};
    // The wait can run out for an error or an empty list too, so the spinner is checked again
    // before it is blamed.
    if (!settled && ScreenState::busy(guard)) problems << name + QStringLiteral(" : toujours en chargement");
    if (const QStringList shown = errors(); !shown.isEmpty())
        problems << name + QStringLiteral(" : erreur affichée ") + shown.join(u',');
    // The snack bar is checked apart, by its "kind" property, because its object name need not
    // contain "error".
    if (QLabel* bar = SnackBar::current(&window);
        bar && bar->isVisible() && bar->property("kind").toString() == QLatin1String("error"))
        problems << name + QStringLiteral(" : message d'erreur « ") + bar->text() + QStringLiteral(" »");
    if (const QStringList empty = emptyStates(); !empty.isEmpty())
        problems << name + QStringLiteral(" : sans données ") + empty.join(u',');
    // Whatever the window's width, the page fits it: nothing is cut off at its right edge.
    for (const QString& line : LayoutCheck::widerThanTheirView(guard)) problems << name + QStringLiteral(" : ") + line;
    QStringList failed = server.failures();
    // An empty function means that no failure is expected. Otherwise it receives each line, such
    // as "404 GET /api/v1/…", and drops those it accepts.
    if (check.expectedFailure) failed.removeIf(check.expectedFailure);
    if (!failed.isEmpty()) problems << name + QStringLiteral(" : réponses en échec ") + failed.join(QStringLiteral(", "));
    // The server writes its log a moment after it answers.
    if (check.firstOpening && !check.fixedText &&
        !TestSupport::waitUntil([&] { return !server.reads().isEmpty(); }, 10'000))
        problems << name + QStringLiteral(" : aucune requête envoyée");
    // Read after the waits above, so requests logged in the meantime count. Repeats are kept out
    // of problems, and the caller decides what they mean.
    report.repeats = RequestRepeats::repeated(server.reads());
    return report;
}

void waitUntilQuiet(DemoServerProcess& server) {
    // No count equals -1, so the first poll is never quiet and at least one pause of 300 ms takes
    // place. With 4 reads at first, the second poll ends the wait if it still finds 4; if it finds
    // 6, another pause follows.
    qsizetype heard = -1;
    TestSupport::waitUntil(
        [&] {
            const qsizetype now = server.reads().size();
            const bool quiet = now == heard;
            heard = now;
            if (!quiet) QTest::qWait(300);
            return quiet;
        },
        5'000);
}

namespace ScreenState {

// findChildren goes down through all levels, so a spinner inside a nested panel counts. A hidden
// one does not, and page must not be null.
bool busy(QWidget* page) {
    for (LoadingIndicator* spinner : page->findChildren<LoadingIndicator*>())
        if (spinner->isVisible()) return true;
    return false;
}

QStringList errorsOnScreen() {
    QStringList out;
    // Matches anywhere in the object name, in these two spellings. The detection rests on naming:
    // a widget that shows an error under another name goes unseen here.
    static const QRegularExpression errorName(QStringLiteral("(Error|error)"));
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || !errorName.match(w->objectName()).hasMatch()) continue;
            auto* label = qobject_cast<QLabel*>(w);
            // A label without text is just room kept for a message. A widget that is not a label
            // has no text to test and is reported by name alone.
            if (label && label->text().trimmed().isEmpty()) continue;
            out << w->objectName() + (label ? QStringLiteral(" « ") + label->text() + QStringLiteral(" »") : QString());
        }
    return out;
}

// Works by object name, as errorsOnScreen does, but within one page, which must not be null.
QStringList emptyStatesIn(QWidget* page) {
    QStringList out;
    static const QRegularExpression emptyName(QStringLiteral("(Empty|empty)"));
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !emptyName.match(w->objectName()).hasMatch()) continue;
        // "Sélectionnez un niveau…": the page waits for the user's choice, it lacks nothing.
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->text().startsWith(QStringLiteral("Sélectionnez"))) continue;
        // A calendar's day without events ("…DayEmpty") is a day, not a missing list.
        if (w->objectName().endsWith(QLatin1String("DayEmpty"))) continue;
        out << w->objectName() + (label ? QStringLiteral(" « ") + label->text() + QStringLiteral(" »") : QString());
    }
    return out;
}

QString describe() {
    QStringList names;
    // Lists the visible widgets whose name ends in "Page", which tells where a sign-in stopped
    // when its wait ran out.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().endsWith(QLatin1String("Page"))) names << w->objectName();
    return QStringLiteral("écrans : ") + names.join(u',') + QStringLiteral(" ; erreurs : ") + errorsOnScreen().join(u',');
}

}  // namespace ScreenState
