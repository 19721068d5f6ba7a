/*
 * Draws a dimmed layer over the parent widget with a panel at its left edge that holds the user
 * card, header, menu and footers. open() refreshes the content, fits the layer to the parent and
 * takes the focus; a menu choice, a press beside the panel or Escape hides it again. Choices from
 * the menu and the support footer pass through navigateToPage(), which hides the drawer and then
 * calls the page callback. The navigation context decides through reload() which parts are shown,
 * while the user card also follows the AuthBloc state.
 */
#include "features/home/presentation/widgets/home_drawer.h"

#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/divider_line.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "core/widgets/eliding_label.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_sidebar_header_area.h"
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPanelWidth = 304;
}  // namespace

HomeDrawer::HomeDrawer(std::function<void(int)> onPageSelected, int selectedIndex, QWidget* parent)
    : QWidget(parent), m_onPageSelected(std::move(onPageSelected)) {
    setObjectName(QStringLiteral("homeDrawer"));
    // A child widget would otherwise appear together with its parent, so it is hidden explicitly
    // until open().
    hide();
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("homeDrawerPanel"));
    // The scrim is painted across the whole drawer, so the panel needs its own background to cover
    // it.
    m_panel->setAutoFillBackground(true);
    m_column = new QVBoxLayout(m_panel);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The user card: avatar, name and e-mail.
    m_userCard = new QWidget(m_panel);
    m_userCard->setObjectName(QStringLiteral("homeDrawerUserCard"));
    auto* card = new QHBoxLayout(m_userCard);
    card->setContentsMargins(16, 24, 16, 16);
    card->setSpacing(12);
    auto* avatar = new QLabel(m_userCard);
    avatar->setFixedSize(60, 60);
    avatar->setAlignment(Qt::AlignCenter);
    const AppTheme& theme = AppTheme::current();
    avatar->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 32, theme.primary));
    avatar->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 30px; }")
                              .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.10))));
    card->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new ElidingLabel(QString(), m_userCard);
    m_name->setObjectName(QStringLiteral("homeDrawerUserName"));
    m_name->setProperty("role", "titleLarge");
    m_email = new ElidingLabel(QString(), m_userCard);
    m_email->setObjectName(QStringLiteral("homeDrawerUserEmail"));
    m_email->setProperty("role", "bodySmall");
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_email);
    texts->addStretch();
    card->addLayout(texts, 1);
    m_column->addWidget(m_userCard);
    m_userDivider = DividerLine::create(m_panel);
    m_column->addWidget(m_userDivider);
    m_header = new HomeSidebarHeaderArea(m_panel);
    m_column->addWidget(m_header);

    const auto navigate = [this](int index) { navigateToPage(index); };
    m_menu = new HomeMenuList(navigate, m_panel);
    m_menu->setSelectedIndex(selectedIndex);
    m_column->addWidget(m_menu, 1);
    m_supportFooter = new HomeCustomerSupportSidebarFooter(selectedIndex, navigate, false, m_panel);
    m_column->addWidget(m_supportFooter);
    m_gap = new QWidget(m_panel);
    m_gap->setFixedHeight(8);
    m_column->addWidget(m_gap);

    // Qt does not resize a child along with its parent unless a layout does, so eventFilter()
    // watches the parent's resizes.
    if (parent) parent->installEventFilter(this);
    if (auto* auth = Scope::of<AuthBloc>(this))
        connect(auth, &StateHolder::changed, this, &HomeDrawer::refreshUserCard);
    HomeNavContext::followChanges(this, this, [this] {
        // A closed drawer can skip the change because open() reloads before showing.
        if (isOpen()) reload();
    });
    reload();
}

void HomeDrawer::open() {
    reload();
    // eventFilter() ignores parent resizes while the drawer is hidden, so the geometry may be
    // stale and is set again before show().
    place();
    show();
    raise();
    // Escape reaches keyPressEvent() when the focus is on the drawer or on a child that passes the
    // key up.
    setFocus();
}

void HomeDrawer::close() { hide(); }

void HomeDrawer::navigateToPage(int menuIndex) {
    close();
    if (m_onPageSelected) m_onPageSelected(menuIndex);
}

void HomeDrawer::setSelectedIndex(int selectedIndex) {
    m_menu->setSelectedIndex(selectedIndex);
    m_supportFooter->setSelectedIndex(selectedIndex);
}

void HomeDrawer::reload() {
    const HomeNavContext context = HomeNavContext::load();
    using Kind = HomeSidebarHeaderArea::Kind;
    const bool staff = !context.isStudent;
    m_userCard->setVisible(staff);
    m_userDivider->setVisible(staff);
    // isStudent is tested first here: a user who is both student and super admin gets no user card
    // and the header kind none, and the student footer stays away too, so the gap is shown.
    m_header->setKind(!staff ? Kind::none : context.isSuperAdmin ? Kind::superAdmin : Kind::school);
    // "Accueil" and "Profil" of the super admin are in the bottom bar.
    m_menu->setItems(HomeAgentNavigation::menuFor(context, HomeAgentNavigation::termsLabel(this), false));
    const bool studentFooter = context.isStudent && !context.isSuperAdmin;
    if (studentFooter && !m_studentFooter) {
        m_studentFooter = new HomeStudentSidebarFooter(false, m_panel);
        m_column->insertWidget(m_column->indexOf(m_gap), m_studentFooter);
    } else if (!studentFooter && m_studentFooter) {
        // deleteLater() waits for the event loop, so hide() takes the footer off the panel at
        // once; the null pointer lets a later reload() build a new one.
        m_studentFooter->hide();
        m_studentFooter->deleteLater();
        m_studentFooter = nullptr;
    }
    m_gap->setVisible(!studentFooter);
    refreshUserCard();
}

void HomeDrawer::refreshUserCard() {
    const auto* auth = Scope::of<AuthBloc>(this);
    // state is null both without an AuthBloc in scope and when its variant holds something other
    // than AuthAuthenticated; the fallback texts then apply.
    const auto* state = auth ? std::get_if<AuthAuthenticated>(&auth->state()) : nullptr;
    // The name the profile shows, by the same rule.
    const QString name = state ? state->user.displayName().trimmed() : QStringLiteral("Utilisateur");
    const QString email = state ? state->user.email.value_or(QString()).trimmed() : QString();
    // Trimming makes a name of blanks count as empty, so it falls back as well.
    m_name->setFullText(name.isEmpty() ? QStringLiteral("Utilisateur") : name);
    m_email->setFullText(email.isEmpty() ? QString::fromLatin1(kPlaceholderEmail) : email);
}

QString HomeDrawer::userName() const { return m_name->fullText(); }
QString HomeDrawer::userEmail() const { return m_email->fullText(); }

void HomeDrawer::place() {
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
    // Keeps 56 pixels or more of scrim to press on where the width allows: a drawer 400 wide gets
    // min(304, 344) = 304, one 320 wide gets 264, and below 56 the panel width is 0 instead of
    // negative.
    const int w = std::min(kMaxPanelWidth, std::max(0, width() - 56));
    m_panel->setGeometry(0, 0, w, height());
}

bool HomeDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

void HomeDrawer::mousePressEvent(QMouseEvent* event) {
    // A press on the scrim beside the panel closes the drawer.
    if (!m_panel->geometry().contains(event->position().toPoint())) close();
}

void HomeDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}
