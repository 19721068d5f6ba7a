/*
 * Builds the strip of shortcut chips from a fixed item list per page and filters it twice: once at
 * creation, against the page it sits on, and again against the visible menus whenever these are
 * loaded. Session changes reload the menus, which rebuilds the chips and then the visibility.
 * Being placed, shown or toggled only recomputes visibility. A chip's click hands its menu and
 * action to the navigator found from the strip.
 */
#include "features/home/presentation/widgets/home_quick_shortcuts.h"

#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "shell/agent_permissions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Item = HomeShortcutItem;
using A = HomeNavAction;

// Each of these helpers gives one shortcut: label, icon name, menu index and, if needed, an
// action. The index is what the permission filter and the navigation go by.
Item horaires() { return {QStringLiteral("Horaires"), QStringLiteral("schedule_outlined"), 7}; }
Item heures() { return {QStringLiteral("Heures d’étude"), QStringLiteral("access_time"), 6}; }
// Shares index 7 with horaires() and differs by its action, so both appear or vanish together
// under the permission filter.
Item charge() {
    return {QStringLiteral("Charge horaire"), QStringLiteral("bar_chart_rounded"), 7, A::openTeacherWeeklyHours};
}
Item classes() { return {QStringLiteral("Classes"), QStringLiteral("class_outlined"), 4}; }
Item annonces() { return {QStringLiteral("Annonces"), QStringLiteral("campaign_outlined"), 14}; }
Item calendrier() { return {QStringLiteral("Calendrier"), QStringLiteral("calendar_month_outlined"), 8}; }
Item agents() { return {QStringLiteral("Agents"), QStringLiteral("badge_outlined"), 10}; }
Item rhPaie() { return {QStringLiteral("RH / Paie"), QStringLiteral("groups_outlined"), 42}; }
Item eleves() { return {QStringLiteral("Élèves"), QStringLiteral("school_outlined"), 9}; }
Item cours() { return {QStringLiteral("Cours"), QStringLiteral("menu_book_outlined"), 5}; }
Item niveaux() { return {QStringLiteral("Niveaux"), QStringLiteral("layers_outlined"), 2}; }
Item options() { return {QStringLiteral("Options"), QStringLiteral("list_alt_outlined"), 3}; }
Item paiements() { return {QStringLiteral("Paiements"), QStringLiteral("payments_outlined"), 12}; }

}  // namespace

// The tappable header: bolt, title and the arrow of the strip's state, laid out as children.
class HomeQuickShortcuts::HeaderButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // The content is a layout of child labels, so the size comes from that layout; before one is
    // set, the size is invalid, which Qt takes as no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses; here the child labels draw everything.
    void paintEvent(QPaintEvent*) override {}
};

QList<HomeShortcutItem> HomeQuickShortcuts::withoutCurrent(QList<HomeShortcutItem> items,
                                                           std::optional<int> currentMenuIndex) {
    // Pages that pass no index keep their whole list.
    if (!currentMenuIndex) return items;
    // An item with an action stays even on its own page, because it asks for more than opening
    // that page. With current index 7, horaires() would go but charge() stays.
    items.removeIf(
        [&](const HomeShortcutItem& i) { return i.menuIndex == *currentMenuIndex && i.action == HomeNavAction::none; });
    return items;
}

// Filters before construction, so items() already lacks the current page's plain entry.
HomeQuickShortcuts* HomeQuickShortcuts::page(QList<HomeShortcutItem> items, std::optional<int> currentMenuIndex,
                                             QWidget* parent, int bottomPadding) {
    return new HomeQuickShortcuts(withoutCurrent(std::move(items), currentMenuIndex), bottomPadding, parent);
}

HomeQuickShortcuts* HomeQuickShortcuts::calendar(QWidget* p) {
    // The `::` is needed where a static member has the same name as a helper: inside the class, a
    // plain classes() would find the member that builds a strip, not the shortcut.
    return page({horaires(), heures(), charge(), ::classes(), annonces()}, 8, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::studyHours(QWidget* p) {
    return page({horaires(), charge(), calendrier(), ::classes(), ::agents()}, 6, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::agents(QWidget* p) {
    return page({rhPaie(), horaires(), charge(), ::classes(), heures(), eleves(), cours()}, 10, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::options(QWidget* p) {
    return page({niveaux(), ::classes(), cours(), eleves()}, 3, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::payments(QWidget* p) {
    return page({eleves(), ::classes(), annonces(), ::agents()}, 12, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::teacherHours(QWidget* p) {
    return page({horaires(), ::agents(), heures(), ::classes(), cours()}, std::nullopt, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::announcements(QWidget* p) {
    return page({eleves(), ::agents(), ::classes(), calendrier()}, 14, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::classes(QWidget* p) {
    return page({eleves(), horaires(), cours(), ::options(), niveaux(), ::agents()}, 4, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::students(QWidget* p) {
    return page({::classes(), paiements(), horaires(), annonces(), ::agents(), ::options()}, 9, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::dashboard(QWidget* p) {
    return page({::agents(), rhPaie(), horaires(), charge(), ::classes(), eleves(), heures(), calendrier(), cours(),
                 paiements()},
                std::nullopt, p, 16);
}
HomeQuickShortcuts* HomeQuickShortcuts::levels(QWidget* p) {
    return page({::options(), ::classes(), cours(), eleves()}, 2, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::maxCourses(QWidget* p) {
    return page({cours(), horaires(), charge(), heures(), ::classes(), ::options()}, 26, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::schedules(QWidget* p) {
    // charge() has this page's own index, 7, and survives the filter thanks to its action.
    return page({charge(), ::agents(), ::classes(), heures(), calendrier(), eleves(), cours()}, 7, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::teacherCourses(QWidget* p) {
    return page({::classes(), horaires(), charge(), calendrier(), annonces()}, 5, p);
}
HomeQuickShortcuts* HomeQuickShortcuts::teacherHome(QWidget* p) {
    return page({cours(), horaires(), ::classes(), charge(), calendrier(), annonces()}, std::nullopt, p, 16);
}

HomeQuickShortcuts::HomeQuickShortcuts(QList<HomeShortcutItem> items, int bottomPadding, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)) {
    setObjectName(QStringLiteral("homeQuickShortcuts"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, bottomPadding);
    outer->setSpacing(0);
    // Everything visible sits in this inner widget, so refresh() can hide the content without
    // hiding the strip itself, which goes on receiving the show events that trigger a new check.
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_header = new HeaderButton(m_body);
    m_header->setObjectName(QStringLiteral("homeQuickShortcutsHeader"));
    // Never painted, as the button draws nothing; the visible title is a label below. Qt's
    // accessibility support takes a button's name from its text.
    m_header->setText(QStringLiteral("Accès rapide"));
    m_header->setCursor(Qt::PointingHandCursor);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(4, 4, 4, 4);
    headerRow->setSpacing(6);
    auto* bolt = new QLabel(m_header);
    bolt->setPixmap(AppIcons::pixmap(QStringLiteral("bolt"), 18, AppTheme::current().primary));
    auto* title = new QLabel(QStringLiteral("Accès rapide"), m_header);
    title->setObjectName(QStringLiteral("homeQuickShortcutsTitle"));
    title->setProperty("role", "titleSmall");
    m_arrow = new QLabel(m_header);
    m_arrow->setObjectName(QStringLiteral("homeQuickShortcutsArrow"));
    for (QLabel* l : {bolt, title, m_arrow}) {
        // Lets clicks on the labels reach the button beneath them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerRow->addWidget(l);
    }
    // Left alignment keeps the button at its own width, so the empty space to its right does not
    // toggle the strip.
    column->addWidget(m_header, 0, Qt::AlignLeft);
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });

    m_row = new QScrollArea(m_body);
    m_row->setObjectName(QStringLiteral("homeQuickShortcutsRow"));
    m_row->setFrameShape(QFrame::NoFrame);
    m_row->setWidgetResizable(true);
    m_row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rowBody = new QWidget(m_row);
    m_chipRow = new QHBoxLayout(m_rowBody);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(6);
    // Chips are inserted before this stretch, which keeps them packed to the left.
    m_chipRow->addStretch();
    m_row->setWidget(m_rowBody);
    m_row->hide();
    column->addWidget(m_row);
    outer->addWidget(m_body);

    if (auto* auth = Scope::of<AuthBloc>(this)) {
        const UserModel* user = auth->currentUser();
        m_userId = user ? user->id : QString();
        connect(auth, &StateHolder::changed, this, [this, auth] {
            // A new user, or a refreshed record of the same one, may change the visible menus.
            if (std::holds_alternative<AuthAuthenticated>(auth->state())) reloadMenus();
        });
    }
    // Comes last, because it fills the chip row and sets the body, the scroll area and the arrow
    // created above.
    reloadMenus();
}

void HomeQuickShortcuts::reloadMenus() {
    // The menus must be replaced before the two calls below, as both read them through
    // allowedItems().
    m_visibleMenus = AgentPermissions::load().visibleMenus;
    rebuildChips();
    refresh();
}

QList<HomeShortcutItem> HomeQuickShortcuts::allowedItems() const {
    QList<HomeShortcutItem> out;
    // No value means that the permissions are not known, which is treated as nothing allowed.
    if (!m_visibleMenus) return out;
    for (const HomeShortcutItem& item : m_items) {
        // The order of the page's list is kept. For levels(), visible menus 4 and 9 leave
        // "Classes" then "Élèves".
        if (m_visibleMenus->contains(item.menuIndex)) out << item;
    }
    return out;
}

void HomeQuickShortcuts::rebuildChips() {
    for (QToolButton* chip : m_chips) {
        // The old chips stay in the layout until the event loop deletes them; hidden, they take no
        // room meanwhile. Deferred deletion also keeps a chip alive while its own click is being
        // handled.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const AppTheme& theme = AppTheme::current();
    const QString style =
        QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 16px; padding: 6px 12px; }")
            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.2)));
    const QList<HomeShortcutItem> allowed = allowedItems();
    for (int i = 0; i < allowed.size(); ++i) {
        // A copy for the click handler to capture, since `allowed` is gone by the time the chip is
        // clicked.
        const HomeShortcutItem item = allowed[i];
        auto* chip = new QToolButton(m_rowBody);
        chip->setObjectName(QStringLiteral("homeShortcutChip_%1").arg(i));
        chip->setText(item.label);
        chip->setIcon(AppIcons::icon(item.icon, theme.primary));
        chip->setIconSize(QSize(18, 18));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(style);
        connect(chip, &QToolButton::clicked, this,
                [this, item] {
                    // An index that matches no menu makes the click do nothing.
                    if (const std::optional<MenuId> menu = MenuIds::fromIndex(item.menuIndex))
                        HomeMenuNavigator::go(this, *menu, item.action);
                });
        // Position `i` puts the new chips in order ahead of outgoing ones still in the layout and
        // of the stretch.
        m_chipRow->insertWidget(i, chip);
        m_chips << chip;
    }
}

void HomeQuickShortcuts::setExpanded(bool expanded) {
    // The flag is kept even while the strip shows nothing, and takes effect once there is
    // something to show.
    m_expanded = expanded;
    refresh();
}

bool HomeQuickShortcuts::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The navigator above is known only once the strip is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refresh();
    return handled;
}

void HomeQuickShortcuts::refresh() {
    // Both conditions are needed: without a navigator the chips would lead nowhere, and without
    // allowed items the header would open an empty row.
    m_shown = HomeMenuNavigator::maybeOf(this) && !allowedItems().isEmpty();
    m_body->setVisible(m_shown);
    m_row->setVisible(m_shown && m_expanded);
    const QString arrow = m_expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
    // The property records which arrow is drawn, so the pixmap is made again only on a change. It
    // is unset at first, so the first refresh draws one.
    if (m_arrow->property("iconName").toString() != arrow) {
        m_arrow->setPixmap(AppIcons::pixmap(arrow, 20, AppTheme::current().icon));
        m_arrow->setProperty("iconName", arrow);
    }
}

// Defined here because the header only declares HeaderButton; the conversion to its base needs the
// full class.
QAbstractButton* HomeQuickShortcuts::header() const { return m_header; }
